#!/usr/bin/env bash
# The browser build's checks, against a native build: the number texts of both builds, bot runs
# and a replay with the same digests, then the page itself in headless Chromium.
# usage: web/test/run.sh NATIVE_BUILD_DIR [SCREENSHOT_DIR]   (exit 77: skipped, no web build)
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:?native build folder}
native=$(cd "$native" && pwd)
shots=${2:-}
web=build/web-build
if [ ! -f build/web/index.html ] || [ ! -f "$web/quorvid-node.js" ]; then
  echo "SKIP: no web build (scripts/build-web.sh makes it)"
  exit 77
fi
command -v node >/dev/null || { echo "SKIP: node is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# 1. The same number texts.
"$native/tools/number_table" >"$work/numbers-native.txt"
node "$web/number_table-node.js" >"$work/numbers-web.txt"
if diff -u "$work/numbers-native.txt" "$work/numbers-web.txt"; then
  echo "ok: number texts match ($(wc -l <"$work/numbers-native.txt") lines)"
else
  echo "FAIL: number texts differ"; fail=1
fi

# 2. The same bot runs, by their state digest.
for seed in 1 7; do
  "$native/quorvid" --headless --bot --runs 2 --seed "$seed" --data data --save-dir "$work/n$seed" --stats "$work/n$seed.jsonl" >/dev/null
  node "$web/quorvid-node.js" --headless --bot --runs 2 --seed "$seed" --data data --save-dir "$work/w$seed" --stats "$work/w$seed.jsonl" >/dev/null
  n=$(grep -o '"digest":"[0-9a-f]*"' "$work/n$seed.jsonl" | tail -1)
  w=$(grep -o '"digest":"[0-9a-f]*"' "$work/w$seed.jsonl" | tail -1)
  if [ -n "$n" ] && [ "$n" = "$w" ]; then echo "ok: 2 bot runs, seed $seed: same $n"; else echo "FAIL: seed $seed: native $n, web $w"; fail=1; fi
done

# 3. A session recorded natively replays in the browser build to the same digest (a new profile:
#    the lobby's first-run tutorial starts the run).
printf 'frames 5\nclick Canvas/StartButton\nframes 5\nclick Canvas/TitlePanel\nframes 60\nclick Canvas/Tutorial/Step0\nframes 30\nclick Canvas/Tutorial/Step0/StartButton\nwait 3\nhold\nwait 2\nrelease\nwait 4\n' \
  | "$native/quorvid" --headless --data data --save-dir "$work/rec" --record "$work/session.rec" --script - >/dev/null
if node "$web/quorvid-node.js" --headless --data data --save-dir "$work/rep" --replay "$work/session.rec" >"$work/replay.txt"; then
  echo "ok: the native recording replays with its digest: $(cat "$work/replay.txt")"
else
  echo "FAIL: the native recording does not replay the same"; cat "$work/replay.txt"; fail=1
fi

# 4. The page, by touch, in headless Chromium.
set +e
(cd web/test && node browser_test.mjs ../../build/web ${shots:+"$shots"})
code=$?
set -e
if [ "$code" -eq 77 ]; then echo "(the browser part was skipped)"; elif [ "$code" -ne 0 ]; then fail=1; fi

# 5. The page as the client of the game-services server that serves it, and the desktop game on
#    the profile the page saved there.
set +e
(cd web/test && node services_test.mjs ../../build/web "$native" ../../data ${shots:+"$shots"})
code=$?
set -e
if [ "$code" -eq 77 ]; then echo "(the services part was skipped)"; elif [ "$code" -ne 0 ]; then fail=1; fi
exit $fail
