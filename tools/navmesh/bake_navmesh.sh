#!/usr/bin/env bash
# Bakes every level's navigation mesh into content/navmesh/level_NN.nav (talon --bake-navmesh):
# a level's start takes its tiles from there instead of voxelising. Run it whenever the levels
# change (the game scene's generator, a level description, the soldier templates' colliders, the
# navigation settings): the level check and CTest's navmesh.baked_matches_build fail on a stale
# file with "run talon --bake-navmesh". Only files whose bytes change are written.
#   tools/navmesh/bake_navmesh.sh [TALON] [--level N]   (default: the release build's)
set -euo pipefail
cd "$(dirname "$0")/../.."
talon=build/release/app/talon
if [[ $# -gt 0 && "$1" != --* ]]; then
  talon=$1
  shift
fi
if [[ ! -x "$talon" ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target talon -- -j4
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$talon" --bake-navmesh --seed 1 --content content --data-dir "$data" --fresh-data "$@"
