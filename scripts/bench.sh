#!/usr/bin/env bash
# Builds the benchmarks in release and runs them. Figures are for reading, never for failing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target talon_bench -- -j"$(nproc)"
exec ./build/release/bench/talon_bench "$@"
