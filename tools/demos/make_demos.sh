#!/usr/bin/env bash
# Remakes the recordings in content/demos/, each a run played by the bot (--autoplay) from fresh
# data on seed 1, and checks that each plays back matched. Run it again whenever the levels
# change: a recording holds the inputs of a run and the state they led to, so a changed level
# no longer matches the old one. The tests replay every demo; scripts/test.sh times one.
#   tools/demos/make_demos.sh [TALON]   (default: the release build's)
set -euo pipefail
cd "$(dirname "$0")/../.."
talon=${1:-build/release/app/talon}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p content/demos

# record NAME OPTION... : the bot plays with OPTIONS, recorded to content/demos/NAME.rec.
record() {
  local name=$1
  shift
  "$talon" --headless --autoplay --seed 1 --content content --data-dir "$data/$name" --fresh-data \
    --record "content/demos/$name.rec" "$@" | grep '^level ' || true
  "$talon" --replay "content/demos/$name.rec" --content content
}

# A mission played to its end: the courier taken out before he notices, then the fight.
record mission --level 12
# Survival: twenty seconds of thrown bottles.
record survival --level 51 --seconds 20
