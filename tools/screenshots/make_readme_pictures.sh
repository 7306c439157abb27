#!/usr/bin/env bash
# Retakes the README's pictures: each is a scenario of docs/images/ played headless on a fresh
# data folder with seed 1, its last frame written to docs/images/NAME.png.
#   tools/screenshots/make_readme_pictures.sh [TALON] [NAME ...]   (default: the release build's, all)
set -euo pipefail
cd "$(dirname "$0")/../.."

# name, scenario, extra options
PICTURES=(
  "menu menu.scn"
  "level-select level-select.scn"
  "shop shop.scn"
  "mission mission.scn"
  "touch mission.scn --touch"
  "third-person third-person.scn"
  "survival survival.scn"
  "mission-bomb mission-bomb.scn"
  "win-panel win-panel.scn"
  "firefight firefight.scn"
  "patrol patrol.scn"
  "perception perception.scn --overlay"
  "soldier-list perception.scn --overlay --panel"
)

talon=${1:-build/release/app/talon}
shift || true
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for entry in "${PICTURES[@]}"; do
  read -r name scenario options <<< "$entry"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  rm -rf "${data:?}"/*
  # shellcheck disable=SC2086
  if ! "$talon" --headless --seed 1 --data-dir "$data" --fresh-data ${options:-} --script "docs/images/$scenario" \
      --screenshot "docs/images/$name.png" > "$data/out.txt" 2>&1; then
    echo "$name: failed"
    tail -5 "$data/out.txt"
    exit 1
  fi
  echo "wrote docs/images/$name.png"
done
