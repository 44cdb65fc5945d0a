#!/usr/bin/env bash
# Builds the browser version into build/web/ (index.html, quorvid.js, .wasm, .data) and the node
# version used to compare bot runs with the native build (build/web-build/quorvid-node.js).
# SDL2 and its libraries are built once from Debian's source packages and kept in build/web-deps/.
# Set-up first: bash scripts/setup-debian.sh --web (as root, or with sudo). QV_NATIVE_BUILD names a
# native build folder whose assets to use (default: the release preset, built here).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}
deps=$root/build/web-deps
prefix=$deps/prefix
stage=$root/build/web-stage
out=$root/build/web
say() { echo "== build-web: $*"; }

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emscripten's tools need Debian's node modules
for tool in emcmake emcc node pyftsubset; do
  command -v "$tool" >/dev/null || { echo "build-web: $tool is missing: run scripts/setup-debian.sh --web" >&2; exit 1; }
done

# ---- SDL2 and its libraries, from Debian's sources, statically, once ----------------------------
# name, source package, CMake options
dep_specs=(
  "SDL2|libsdl2|-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF"
  "freetype|freetype|-DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON"
  "SDL2_ttf|libsdl2-ttf|-DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF"
  "SDL2_mixer|libsdl2-mixer|-DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_OGG=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON"
  "SDL2_image|libsdl2-image|-DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF"
)
mkdir -p "$deps/src" "$prefix"
for entry in "${dep_specs[@]}"; do
  IFS='|' read -r lib pkg options <<<"$entry"
  if [ -f "$prefix/lib/lib$lib.a" ]; then continue; fi
  say "building $lib from Debian's $pkg source package"
  (
    cd "$deps/src"
    if ! ls -d "$pkg"-[0-9]*/ >/dev/null 2>&1 && ! ls -d "${pkg#lib}"-[0-9]*/ >/dev/null 2>&1; then
      apt-get source -qq "$pkg" >/dev/null 2>&1 || apt-get source "$pkg"
    fi
  )
  src=$(ls -d "$deps/src/$pkg"-[0-9]*/ 2>/dev/null | head -1)
  [ -n "$src" ] || src=$(ls -d "$deps/src/${pkg#lib}"-[0-9]*/ | head -1)
  # The configure step's checks (about 300 for SDL2, each a compile and a link with emcc, one after
  # another: most of the time the libraries take) give the same answers for the same emscripten and
  # the same source: the answers are kept in web/deps/LIB-checks.cmake, headed by the two, and used
  # when both match.
  checks=web/deps/$lib-checks.cmake
  key="# $(emcc --version | head -1) | $(basename "$src")"
  seed=()
  if [ -f "$checks" ] && [ "$(head -1 "$checks")" = "$key" ]; then
    seed=(-C "$root/$checks")
  fi
  # shellcheck disable=SC2086
  emcmake cmake "${seed[@]}" -S "$src" -B "$deps/build-$lib" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    $options >"$deps/$lib-configure.log" 2>&1 || { tail -30 "$deps/$lib-configure.log"; exit 1; }
  if [ ${#seed[@]} = 0 ] && [ -f "$checks" ]; then
    # The answers of this configure, for web/deps/: the toolchain or the source has changed.
    { echo "$key"
      echo "# The configure checks' answers (scripts/build-web.sh writes them after a configure that ran them)."
      grep -E '^[A-Za-z][A-Za-z0-9_]*:INTERNAL=' "$deps/build-$lib/CMakeCache.txt" |
        grep -Ev '^(CMAKE_|FIND_PACKAGE_MESSAGE_DETAILS_)|-ADVANCED:' |
        sed -E 's/^([^:]*):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
    } >"$deps/$lib-checks.cmake"
    say "$checks is for another emscripten or source: the checks ran; copy $deps/$lib-checks.cmake there"
  fi
  cmake --build "$deps/build-$lib" -j "$jobs" >"$deps/$lib-build.log" 2>&1 || { tail -30 "$deps/$lib-build.log"; exit 1; }
  cmake --install "$deps/build-$lib" >/dev/null
done

# ---- the assets: built by the native build (pictures and sounds are the same everywhere) -------
native=${QV_NATIVE_BUILD:-}
if [ -z "$native" ]; then
  say "native build for the assets"
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target assets quorvid number_table >/dev/null
  native=build/release
fi
[ -f "$native/assets/atlas.json" ] || { echo "build-web: no assets in $native" >&2; exit 1; }

# ---- what the page downloads: data, assets, and the fonts cut to the characters the data uses ----
say "staging data, assets and fonts"
rm -rf "$stage" && mkdir -p "$stage/fonts"
cp -r data "$stage/data"
cp -r "$native/assets" "$stage/assets"
rm -rf "$stage/assets/png"
python3 web/stage_fonts.py data src "$stage"

# ---- the game for the browser and for node ----------------------------------------------------
say "web build"
# In unity batches, as the native ci builds are: without precompiled headers here, each unit of its
# own would read the standard and JSON headers again.
emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_ASSETS=OFF \
  -DQV_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=ON -DQV_WEB_PREFIX="$prefix" -DQV_WEB_STAGE="$stage" >/dev/null
cmake --build build/web-build -j "$jobs"
# The home-screen icons: the desktop icon (the creature's art on its tile) at the web's sizes.
if command -v rsvg-convert >/dev/null; then
  cmake -DCREATURE=assets/art/creature/creature_full.svg -DOUT="$stage/icon.svg" -P cmake/MakeIcon.cmake
  for size in 192 512; do rsvg-convert -w $size -h $size -o "$stage/icon-$size.png" "$stage/icon.svg"; done
fi
# The page's folder: hashed names, icons, manifest, service worker, brotli and gzip copies.
node web/package.mjs build/web-build "$out" "$stage"
say "done: $out"
