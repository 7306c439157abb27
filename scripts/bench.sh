#!/usr/bin/env bash
# Builds the benchmarks in release and runs them. Figures are for reading, never for failing.
#   scripts/bench.sh [benchmark flags]   the Google Benchmark targets (bench/*_bench.cpp)
#   scripts/bench.sh --soldiers [N ...]  the soldier workload (10, 100 and 1,000 soldiers unless
#                                        told), and beside it the Godot 3 peer of
#                                        /work/shared/peers/godot when godot3-server is installed
#   scripts/bench.sh --real-soldiers [N ...]  the game's own soldiers (templates and brain) in the
#                                        same yard, with heap allocations per pass, beside the peer
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null

# Runs `program` for each count and, when the peer is installed, the peer right after it, with
# the ratio of the two (peer time over ours: above 1 is faster than the peer).
beside_peer() {
  local program=$1
  shift
  local counts=("$@")
  [[ ${#counts[@]} -gt 0 ]] || counts=(10 100 1000)
  local peer=/work/shared/peers/godot/run.sh
  for n in "${counts[@]}"; do
    ours=$("$program" "$n")
    echo "$ours"
    if [[ -x "$peer" ]] && command -v "${GODOT:-godot3-server}" >/dev/null; then
      theirs=$("$peer" "$n")
      echo "$theirs"
      awk -v a="$ours" -v b="$theirs" 'BEGIN {
        split(a, x, " "); split(b, y, " ");
        for (i in x) { split(x[i], kv, "="); ours[kv[1]] = kv[2] }
        for (i in y) { split(y[i], kv, "="); peer[kv[1]] = kv[2] }
        printf "ratio agents=%s median=%.2fx p99=%.2fx (peer time / ours)\n", ours["agents"],
               peer["median_ms"] / ours["median_ms"], peer["p99_ms"] / ours["p99_ms"] }'
    fi
  done
}

if [[ "${1:-}" == "--soldiers" ]]; then
  shift
  cmake --build --preset release --target talon_soldier_bench -- -j4
  beside_peer ./build/release/bench/talon_soldier_bench "$@"
  exit 0
fi

if [[ "${1:-}" == "--real-soldiers" ]]; then
  shift
  cmake --build --preset release --target talon_real_soldier_bench -- -j4
  beside_peer ./build/release/bench/talon_real_soldier_bench "$@"
  exit 0
fi

cmake --build --preset release --target talon_bench -- -j4
exec ./build/release/bench/talon_bench "$@"
