#!/usr/bin/env bash
# A window session of the release game under a private virtual display (Xvfb): the lobby for
# SECONDS (default 10), then the program's own account of it from its log ("window: N frames in
# S s ...": frames per second, CPU time, resident memory) and the whole process's figures.
#   scripts/window-session.sh [SECONDS] [software|opengl]   (default: SDL's choice, OpenGL under Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
renderer=${2:-}
command -v Xvfb >/dev/null || { echo "window-session: Xvfb is not installed (scripts/setup-debian.sh)" >&2; exit 1; }
build=${QV_BUILD:-build/release}  # QV_BUILD=build/ci measures that build instead
if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" >/dev/null
fi
dir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || { echo "window-session: Xvfb did not start" >&2; exit 1; }
env=(DISPLAY=":$(cat "$dir/display")" SDL_AUDIODRIVER=dummy)
if [ -n "$renderer" ]; then env+=(SDL_RENDER_DRIVER="$renderer"); fi
env "${env[@]}" /usr/bin/time -f "process: %e s wall, %U s user, %S s system, %M KiB peak resident" \
  "$build/quorvid" --save-dir "$dir/save" --seconds "$seconds" 2>"$dir/time" || true
grep -h "sdl: renderer\|window:" "$dir/save/quorvid.log" || true
tail -n 1 "$dir/time"
