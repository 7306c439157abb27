#!/usr/bin/env bash
# Installs what Talon needs, builds it (release) and runs the game. Arguments go to talon,
# e.g. `bash scripts/run.sh --seconds 10`.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target talon -- -j"$(nproc)"
exec ./build/release/app/talon "$@"
