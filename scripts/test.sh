#!/usr/bin/env bash
# Installs what Talon needs, then builds and runs every test twice: in the debug build, and in the
# AddressSanitizer + UndefinedBehaviorSanitizer build. The benchmarks are built (not run). Last,
# the release build's bot plays every mission it can play yet, each to be won with time and
# rounds to spare, the timedemo prints the frame times of the bot's mission demo, and a short
# soak runs. Each phase ends with a line "== phase (N s)", and the run with the whole time.
# The builds are CI's presets (build/ci-debug, build/ci-asan, build/ci-release: unity builds with
# line tables for debug info, the sanitizer build at -O1), apart from the developers' own.
set -euo pipefail
cd "$(dirname "$0")/.."

run_start=$SECONDS
phase_name=""
phase_start=$SECONDS
phase() {
  if [ -n "$phase_name" ]; then
    echo "== ${phase_name} ($((SECONDS - phase_start)) s)"
  fi
  phase_name="$1"
  phase_start=$SECONDS
  if [ -n "$phase_name" ]; then
    echo "== ${phase_name}"
  fi
}

phase "install-deps"
bash scripts/install-deps.sh
jobs="$(nproc)"

for preset in ci-debug ci-asan; do
  phase "${preset}: build"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -- -j"${jobs}"
  phase "${preset}: test"
  ctest --preset "${preset}" -j"${jobs}"
done

phase "release: build"
cmake --preset ci-release >/dev/null
cmake --build --preset ci-release --target talon -- -j"${jobs}"
talon=build/ci-release/app/talon

phase "release: the bot plays the missions"
bash scripts/autoplay-missions.sh "$talon"

phase "release: the timedemo on the bot's mission demo (offscreen where there is no display)"
"$talon" --timedemo content/demos/mission.rec --content content --headless

phase "release: a short soak (ten minutes of game time)"
soak_data=$(mktemp -d)
"$talon" --soak 0.17 --content content --data-dir "$soak_data" --fresh-data --seed 1
rm -rf "$soak_data"
phase ""
echo "== all ($((SECONDS - run_start)) s)"
