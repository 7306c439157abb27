#!/usr/bin/env bash
# Builds the benchmarks in release and runs them. Figures are for reading, never for failing.
#   scripts/bench.sh [benchmark flags]   the Google Benchmark targets (bench/*_bench.cpp)
#   scripts/bench.sh --soldiers [N ...]  the soldier workload (10, 100 and 1,000 soldiers unless
#                                        told), and beside it the Godot 3 peer of
#                                        /work/shared/peers/godot when godot3-server is installed
#   scripts/bench.sh --real-soldiers [N ...]  the game's own soldiers (templates and brain) in the
#                                        same yard, with heap allocations per pass, beside the peer
#   scripts/bench.sh --autoplay [LEVEL ...]  the bot plays missions headless (1, 25, 50 and survival
#                                        unless told), three runs each: simulated seconds per wall
#                                        second of play, and the mean frame cost (TALON=path: that
#                                        build of the game instead)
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

if [[ "${1:-}" == "--autoplay" ]]; then
  shift
  levels=("$@")
  [[ ${#levels[@]} -gt 0 ]] || levels=(1 25 50 51)
  # TALON=path runs another build of the game (an older one, to compare).
  talon=${TALON:-./build/release/app/talon}
  [[ -n "${TALON:-}" ]] || cmake --build --preset release --target talon -- -j4
  data=$(mktemp -d)
  trap 'rm -rf "$data"' EXIT
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
  for level in "${levels[@]}"; do
    for run in 1 2 3; do
      start=$(date +%s.%N)
      line=$("$talon" --headless --autoplay --level "$level" --seed 1 --content content \
        --data-dir "$data/$level-$run" --fresh-data | grep '^level ')
      end=$(date +%s.%N)
      # The report line gives the game time played ("13.7 s of 90 s") and the wall time of the
      # play ("0.34 s wall"), which holds the level's set-up: its navmesh build or the load of its
      # baked mesh (from the log) is shown apart, the frames are the rest. The process's time adds
      # the start-up.
      navmesh=$(grep -hoE 'navmesh (built|loaded) in [0-9.]* ms' "$data/$level-$run/talon.log" | awk '{ ms += $4 } END { print ms / 1000 }')
      echo "$line" | awk -v process="$(echo "$end - $start" | bc)" -v run="$run" -v navmesh="$navmesh" '{
        for (i = 1; i <= NF; ++i) {
          if ($(i + 1) == "s" && $(i + 2) == "of" && !played) played = $i
          if ($(i + 1) == "s" && $(i + 2) == "wall") wall = $i
        }
        frames = wall - navmesh
        printf "%s run %d: %.1f s played in %.2f s wall (navmesh %.3f s): %.0f simulated s per wall s, %.0f without the navmesh build; %.1f us a frame; process %.2f s\n",
               $1 " " $2, run, played, wall, navmesh, (wall > 0 ? played / wall : 0), (frames > 0 ? played / frames : 0),
               (played > 0 ? 1e6 * frames / (played * 60) : 0), process }'
    done
  done
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi

cmake --build --preset release --target talon_bench -- -j4
exec ./build/release/bench/talon_bench "$@"
