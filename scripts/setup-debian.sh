#!/usr/bin/env bash
# Installs everything the build, the tests and the desktop game need on Debian 12. Run it as root,
# or as a user with sudo: it then asks sudo for the installation itself. With --web, also what the
# browser build and its test need: emscripten, Chromium, and the source packages of SDL2 and its
# libraries (scripts/build-web.sh builds them).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    exec sudo bash "$0" "$@"
  fi
  echo "setup-debian.sh: installing packages needs root: run it as root (or install sudo)" >&2
  exit 1
fi
cd "$(dirname "$0")/.."
web=0
for arg in "$@"; do
  case "$arg" in
    --web) web=1 ;;
    *) echo "setup-debian: unknown option $arg (use --web)" >&2; exit 2 ;;
  esac
done
packages=(
  build-essential cmake ninja-build pkg-config ccache
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  librsvg2-bin
  fonts-dejavu-core fonts-nanum fonts-noto-cjk
  xvfb xauth openbox xdotool
  clang libclang-rt-14-dev clang-format
  gnuplot-nox
  dpkg-dev help2man desktop-file-utils appstream
  libcpp-httplib-dev libsqlite3-dev libpqxx-dev postgresql
)
export DEBIAN_FRONTEND=noninteractive
if ! dpkg -s "${packages[@]}" >/dev/null 2>&1; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${packages[@]}"
fi

if [ "$web" = 1 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  packages=(emscripten chromium dpkg-dev xz-utils fonttools)
  # A node of the machine's own (for example from its vendor) is kept; Debian's is the fallback.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
  if ! dpkg -s "${packages[@]}" >/dev/null 2>&1; then
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${packages[@]}"
  fi
  # Source entries for the archive that is already configured, so `apt-get source` works.
  src_list=/etc/apt/sources.list.d/quorvid-web-src.sources
  if [ ! -f "$src_list" ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    uris=$(grep -h '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 | cut -d' ' -f2-)
    uris=${uris:-http://deb.debian.org/debian}
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$uris" | $SUDO tee "$src_list" >/dev/null
    $SUDO apt-get update -qq
  fi
  # The browser test's driver, from the npm registry (it downloads no browser of its own).
  if [ ! -d web/test/node_modules/puppeteer-core ]; then
    (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
