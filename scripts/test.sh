#!/usr/bin/env bash
# Installs what Talon needs, then builds and runs every test twice: in the debug build, and in the
# AddressSanitizer + UndefinedBehaviorSanitizer build. The benchmarks are built (not run). Last,
# the release build's bot plays every mission it can play yet, each to be won with time and
# rounds to spare, the timedemo prints the frame times of the bot's mission demo, and a short
# soak runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs="$(nproc)"

for preset in debug asan; do
  echo "== ${preset}: build"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -- -j"${jobs}"
  echo "== ${preset}: test"
  ctest --preset "${preset}" -j"${jobs}"
done

echo "== release: the bot plays the missions"
cmake --preset release >/dev/null
cmake --build --preset release --target talon -- -j"${jobs}"
bash scripts/autoplay-missions.sh build/release/app/talon

echo "== release: the timedemo on the bot's mission demo (offscreen where there is no display)"
./build/release/app/talon --timedemo content/demos/mission.rec --content content --headless

echo "== release: a short soak (ten minutes of game time)"
soak_data=$(mktemp -d)
./build/release/app/talon --soak 0.17 --content content --data-dir "$soak_data" --fresh-data --seed 1
rm -rf "$soak_data"
