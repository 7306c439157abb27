#!/usr/bin/env bash
# Runs one fuzz target for SECONDS seconds on one core:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# TARGET is scene, scenario, bindings, services, settings, clips or replay
# (tests/fuzz/TARGET_fuzz.cpp). The corpus grows in build/fuzz/work/TARGET/corpus, starting from
# the committed tests/fuzz/corpus
# and tests/fuzz/regressions; a crashing input lands in build/fuzz/work/TARGET/crashes. Keep
# each crash as a regression case: copy it to tests/fuzz/regressions/TARGET/ and mend it.
# Pass -fork=1 -ignore_crashes=1 to go on past the first crash.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
case "$target" in
  scene | scenario | bindings | services | settings | clips | replay | navmesh) ;;
  *) echo "fuzz.sh: unknown target \"$target\" (scene, scenario, bindings, services, settings, clips, replay, navmesh)" >&2; exit 2 ;;
esac

scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target" -- -j4

work=build/fuzz/work/$target
mkdir -p "$work/corpus" "$work/crashes" "tests/fuzz/regressions/$target"
options=(-max_total_time="$seconds" -max_len=16384 -timeout=10 -artifact_prefix="$work/crashes/" -print_final_stats=1)
case "$target" in
  scene | bindings | services | clips) options+=(-dict=tests/fuzz/json.dict) ;;
  # The store syncs every write; on a disk that is a few runs a second, in memory hundreds.
  settings) [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm ;;
esac
# A target that never crashed has no regressions folder yet.
seeds=("tests/fuzz/corpus/$target")
[ -d "tests/fuzz/regressions/$target" ] && seeds+=("tests/fuzz/regressions/$target")
exec "build/fuzz/tests/fuzz/fuzz_$target" "${options[@]}" "$@" "$work/corpus" "${seeds[@]}"
