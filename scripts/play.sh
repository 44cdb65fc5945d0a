#!/usr/bin/env bash
# Builds the release game and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/quorvid "$@"
