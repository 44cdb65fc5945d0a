#!/usr/bin/env bash
# Reports the C++ files that differ from .clang-format; changes nothing.
#   scripts/check-format.sh            every tracked .h/.cpp file
#   scripts/check-format.sh FILE...    only these
# Exit codes: 0 all formatted, 1 some files are not (listed), 2 clang-format is missing.
# CLANG_FORMAT picks the program (default clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${CLANG_FORMAT:-clang-format}
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "check-format: $tool not found (install clang-format, or set CLANG_FORMAT)" >&2
  exit 2
fi
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.h' '*.cpp')
fi
unformatted=0
for f in "${files[@]}"; do
  if ! "$tool" --style=file "$f" | cmp -s - "$f"; then
    echo "$f"
    unformatted=$((unformatted + 1))
  fi
done
if [ "$unformatted" -gt 0 ]; then
  echo "check-format: $unformatted of ${#files[@]} file(s) differ from .clang-format" \
       "(clang-format -i FILE formats one)" >&2
  exit 1
fi
echo "check-format: ${#files[@]} file(s) formatted"
