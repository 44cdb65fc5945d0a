#!/usr/bin/env bash
# Builds the Debian package from the release build: build/release/package/quorvid_VERSION_ARCH.deb,
# the game in /usr/games, its data and pictures in /usr/share/games/quorvid, the services server
# (where it is built) in /usr/bin, with a menu entry, icons, AppStream data and a manual page.
# Install it with: sudo apt install ./build/release/package/quorvid_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QV_BUILD_DIR:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset release >/dev/null
fi
targets=(quorvid assets desktop_files)
if cmake --build "$build" --target help 2>/dev/null | grep -q '^quorvid-server:'; then
  targets+=(quorvid-server)
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
(cd "$build" && QV_INSTALL_LAYOUT=debian cpack -G DEB --config CPackConfig.cmake >/dev/null)
for deb in "$build"/package/quorvid_*.deb; do
  echo "$deb: $(du -h "$deb" | cut -f1) ($(dpkg-deb -f "$deb" Installed-Size) KiB installed)"
done
