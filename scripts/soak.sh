#!/usr/bin/env bash
# The soak: the bot plays every mission and survival in turn for HOURS of game time in the
# release build, and prints per round of levels and at the end: peak memory and its growth, frame
# cost and its growth, live objects and their growth (round 2 against the last round, over the
# levels the last round played), the levels not won and how often, soldiers stuck for more than
# 10 s with a target, and crashes. Exit status 0 when nothing grew and no soldier got stuck.
#   scripts/soak.sh HOURS    (e.g. 10, or 0.17 for ten minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:?usage: scripts/soak.sh HOURS}

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target talon -- -j"$(nproc)"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
set +e
./build/release/app/talon --soak "$hours" --content content --data-dir "$data" --fresh-data --seed 1
status=$?
set -e
if [[ $status -gt 1 ]]; then
  echo "soak: crashes: 1 (the game ended with status $status)"
else
  echo "soak: crashes: 0"
fi
exit $status
