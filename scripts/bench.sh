#!/usr/bin/env bash
# Builds the benchmarks in release and runs them. Figures are for reading, never for failing.
#   scripts/bench.sh [benchmark flags]   the Google Benchmark targets (bench/*_bench.cpp)
#   scripts/bench.sh --soldiers [N ...]  the soldier workload (10, 100 and 1,000 soldiers unless
#                                        told), and beside it the Godot 3 peer of
#                                        /work/shared/peers/godot when godot3-server is installed
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null

if [[ "${1:-}" == "--soldiers" ]]; then
  shift
  counts=("$@")
  [[ ${#counts[@]} -gt 0 ]] || counts=(10 100 1000)
  cmake --build --preset release --target talon_soldier_bench -- -j"$(nproc)"
  peer=/work/shared/peers/godot/run.sh
  for n in "${counts[@]}"; do
    ours=$(./build/release/bench/talon_soldier_bench "$n")
    echo "$ours"
    if [[ -x "$peer" ]] && command -v "${GODOT:-godot3-server}" >/dev/null; then
      theirs=$("$peer" "$n")
      echo "$theirs"
      awk -v a="$ours" -v b="$theirs" 'BEGIN {
        split(a, x, " "); split(b, y, " ");
        for (i in x) { split(x[i], kv, "="); ours[kv[1]] = kv[2] }
        for (i in y) { split(y[i], kv, "="); peer[kv[1]] = kv[2] }
        printf "ratio agents=%s median=%.1fx p99=%.1fx (peer time / ours)\n", ours["agents"],
               peer["median_ms"] / ours["median_ms"], peer["p99_ms"] / ours["p99_ms"] }'
    fi
  done
  exit 0
fi

cmake --build --preset release --target talon_bench -- -j"$(nproc)"
exec ./build/release/bench/talon_bench "$@"
