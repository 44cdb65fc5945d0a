#!/usr/bin/env bash
# Serves the browser build (build/web, made by scripts/build-web.sh) on 127.0.0.1, compressed and
# with the cache headers a web host should send (scripts/serve_web.py).
# usage: scripts/serve-web.sh [PORT]   (default 8080); open http://127.0.0.1:PORT/
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
[ -f build/web/index.html ] || { echo "serve-web: no build/web/index.html: run scripts/build-web.sh first" >&2; exit 1; }
echo "Quorvid (Ctrl-C stops):"
exec python3 scripts/serve_web.py build/web "$port"
