#!/usr/bin/env bash
# Installs everything the build, the tests and the desktop game need on Debian 12. Run it as root,
# or as a user with sudo: it then asks sudo for the installation itself.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    exec sudo bash "$0" "$@"
  fi
  echo "setup-debian.sh: installing packages needs root: run it as root (or install sudo)" >&2
  exit 1
fi
packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  librsvg2-bin
  fonts-dejavu-core fonts-nanum fonts-noto-cjk
  xvfb xauth
)
export DEBIAN_FRONTEND=noninteractive
if ! dpkg -s "${packages[@]}" >/dev/null 2>&1; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${packages[@]}"
fi
