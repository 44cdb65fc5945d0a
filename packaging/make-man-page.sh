#!/bin/sh
# Writes the manual page from the program's --help and --version (help2man), so they never differ.
# make-man-page.sh PROGRAM INCLUDE OUT.gz (compressed, as Debian keeps manual pages)
set -eu
program=$1 include=$2 out=$3
if ! command -v help2man >/dev/null 2>&1; then
  echo "make-man-page.sh: help2man not found (scripts/setup-debian.sh installs it)" >&2
  exit 1
fi
# The program writes its log to the save folder even for --help: keep that out of the user's.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
XDG_DATA_HOME=$tmp help2man --no-info --section 6 --name "one-button side-scrolling runner" \
  --include "$include" --output "$out.tmp" "$program"
gzip -9n <"$out.tmp" >"$out.gz.tmp"
rm -f "$out.tmp"
mv "$out.gz.tmp" "$out"
