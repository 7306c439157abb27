#!/usr/bin/env bash
# Installs the Debian packages Talon needs to build, run and test.
# Idempotent: apt-get runs only when a package is missing.
#   scripts/install-deps.sh          the packages of the debug, release and asan builds
#   scripts/install-deps.sh --fuzz   and clang with libFuzzer, for the fuzz preset
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libglm-dev libsqlite3-dev nlohmann-json3-dev
  libbullet-dev librecast-dev libopenal-dev libvorbis-dev libstb-dev
  libsdl2-dev libepoxy-dev libimgui-dev fonts-dejavu-core libgl1-mesa-dri libegl1 libegl-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
