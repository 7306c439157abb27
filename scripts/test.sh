#!/usr/bin/env bash
# Installs what Talon needs, then builds and runs every test twice: in the debug build, and in the
# AddressSanitizer + UndefinedBehaviorSanitizer build. The benchmarks are built (not run).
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
