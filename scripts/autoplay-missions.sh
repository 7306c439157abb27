#!/usr/bin/env bash
# The bot plays missions 1 to 50 and survival (51) one by one; each must be won (survival: 60
# bottles broken with chances left) with a fifth of its time and a fifth of its rounds to spare
# (tests/autoplay_check.sh). Missions the bot cannot play yet would be listed in NOT_YET and skipped.
#   scripts/autoplay-missions.sh [TALON]   (default: the release build's)
set -euo pipefail
cd "$(dirname "$0")/.."
talon=${1:-build/release/app/talon}
NOT_YET=" "
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failed=0
for level in $(seq 1 51); do
  if [[ "$NOT_YET" == *" $level "* ]]; then
    echo "level $level: skipped (the bot cannot play it yet)"
    continue
  fi
  if ! sh tests/autoplay_check.sh "$talon" content "$data/$level" "$level"; then
    failed=$((failed + 1))
  fi
done
echo "autoplay: $failed levels not won with enough to spare"
[[ $failed -eq 0 ]]
