#!/usr/bin/env bash
# Installs what the web build needs on Debian 12 (run as root, or with sudo): the native build's
# packages, emscripten, Chromium for the browser test, and the source packages of SDL2 and its
# libraries (emscripten's own ports would download them; these come from Debian's archive).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
packages=(emscripten nodejs npm chromium dpkg-dev xz-utils fonttools)
export DEBIAN_FRONTEND=noninteractive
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
