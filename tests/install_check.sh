#!/bin/sh
# Installs the build into a fresh prefix, then runs the installed program from there: a short
# headless bot run, whose recording names the data folder it used, must have used the installed
# data; a screenshot, which logs when it has no sprite pictures, must have found the installed ones.
# install_check.sh CMAKE BUILD_DIR WORK_DIR
set -eu
cmake=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
cd "$work"
prefix=$(pwd -P)/prefix
"$prefix/bin/quorvid" --headless --bot --runs 1 --seconds 5 --save-dir save --record run.jsonl >bot.txt 2>&1 ||
  { cat bot.txt; exit 1; }
if ! head -n 1 run.jsonl | grep -qF "\"data\":\"$prefix/share/quorvid/data\""; then
  echo "the installed program did not use the installed data:"
  head -n 1 run.jsonl
  exit 1
fi
"$prefix/bin/quorvid" --headless --frames 3 --save-dir save --screenshot shot.png >shot.txt 2>&1 ||
  { cat shot.txt; exit 1; }
if grep -q "no sprite pictures" shot.txt || [ ! -s shot.png ]; then
  echo "the installed program did not find its sprite pictures:"
  cat shot.txt
  exit 1
fi
echo "installed in $prefix: data and pictures found"
