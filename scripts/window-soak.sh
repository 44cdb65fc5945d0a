#!/usr/bin/env bash
# A long window session under a private virtual display (Xvfb): the bot plays run after run in a
# real window for SECONDS (default 1800), and the process's resident memory is sampled every
# STEP seconds (default 60) from /proc. Prints one line per sample: seconds, resident KiB, and the
# game's latest account of its text and picture caches (written to its log once a minute).
#   scripts/window-soak.sh [SECONDS] [STEP]      (QV_BUILD=build/ci measures that build)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
step=${2:-60}
command -v Xvfb >/dev/null || { echo "window-soak: Xvfb is not installed (scripts/setup-debian.sh)" >&2; exit 1; }
build=${QV_BUILD:-build/release}
if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j 4 >/dev/null
fi
dir=$(mktemp -d)
game=
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; kill "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || { echo "window-soak: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(cat "$dir/display")" SDL_AUDIODRIVER=dummy \
  "$build/quorvid" --save-dir "$dir/save" --bot --career 100000 --language eng >"$dir/game.out" 2>&1 &
game=$!
start=$(date +%s)
echo "seconds resident_kib caches"
while kill -0 "$game" 2>/dev/null; do
  now=$(( $(date +%s) - start ))
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$game/status" 2>/dev/null || echo 0)
  caches=$(grep -h "window: .* texts in" "$dir/save/quorvid.log" 2>/dev/null | tail -n 1 | sed 's/.*window: //' || true)
  echo "$now $rss $caches"
  [ "$now" -ge "$seconds" ] && break
  sleep "$step"
done
if ! kill -0 "$game" 2>/dev/null; then
  echo "window-soak: the game ended before the time was up; its last words:" >&2
  tail -n 5 "$dir/game.out" >&2
fi
