#!/bin/sh
# Builds the Debian package from this build (CPack, the package's layout), checks what it holds and
# what it depends on, unpacks it into a temporary root and plays a headless bot run from there, from
# an unrelated current folder; the desktop entry and the AppStream data must validate, and the manual
# page must name every option --help gives. Exits 77 (skipped) without dpkg-deb.
# package_check.sh CPACK BUILD_DIR WORK_DIR
set -eu
cpack=$1 build=$2 work=$3
for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool not found (scripts/setup-debian.sh installs it)"
    exit 77
  fi
done
rm -rf "$work"
mkdir -p "$work/run"
work=$(cd "$work" && pwd -P)
(cd "$build" && QV_INSTALL_LAYOUT=debian "$cpack" -G DEB --config CPackConfig.cmake -B "$work/out" >"$work/cpack.txt" 2>&1) ||
  { cat "$work/cpack.txt"; exit 1; }
deb=$(ls "$work"/out/quorvid_*.deb)
fail() { echo "$deb: $*"; exit 1; }

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents.txt"
for path in ./usr/games/quorvid ./usr/lib/games/quorvid/quorvid-window.so ./usr/share/games/quorvid/data/scenes/index.json \
  ./usr/share/games/quorvid/assets/atlas.json ./usr/share/applications/quorvid.desktop \
  ./usr/share/icons/hicolor/48x48/apps/quorvid.png ./usr/share/icons/hicolor/256x256/apps/quorvid.png \
  ./usr/share/icons/hicolor/scalable/apps/quorvid.svg ./usr/share/metainfo/quorvid.metainfo.xml \
  ./usr/share/man/man6/quorvid.6.gz; do
  grep -qxF "$path" "$work/contents.txt" || fail "does not hold $path"
done
if [ -x "$build/quorvid-server" ]; then
  grep -qxF ./usr/bin/quorvid-server "$work/contents.txt" || fail "does not hold ./usr/bin/quorvid-server"
fi
if grep -q '^\./usr/bin/quorvid$\|/png/' "$work/contents.txt"; then
  fail "holds the program outside /usr/games or the unpacked sprite pictures"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 \
  fonts-dejavu-core fonts-nanum fonts-noto-cjk; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$package\( \|$\)" || fail "does not depend on $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "is not in the games section"

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/quorvid.desktop" || fail "desktop entry does not validate"
grep -qxF 'Exec=/usr/games/quorvid' "$root/usr/share/applications/quorvid.desktop" || fail "desktop entry's Exec"
grep -qxF 'Categories=Game;ArcadeGame;' "$root/usr/share/applications/quorvid.desktop" || fail "desktop entry's Categories"
appstreamcli validate --no-net "$root/usr/share/metainfo/quorvid.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "AppStream data does not validate"; }

program="$root/usr/games/quorvid"
"$program" --help >"$work/help.txt"
gzip -dc "$root/usr/share/man/man6/quorvid.6.gz" | sed 's/\\-/-/g' >"$work/man.txt"
for option in $(grep -o -- '--[a-z-]*' "$work/help.txt" | sort -u); do
  grep -qF -- "$option" "$work/man.txt" || fail "manual page does not name $option"
done

# From an unrelated folder, with its own XDG data folder: the player's files go there.
cd "$work/run"
XDG_DATA_HOME="$work/run/xdg" "$program" --headless --bot --runs 1 --seconds 5 --record run.jsonl >bot.txt 2>&1 ||
  { cat bot.txt; fail "the unpacked program's bot run failed"; }
head -n 1 run.jsonl | grep -qF "\"data\":\"$root/usr/share/games/quorvid/data\"" ||
  { head -n 1 run.jsonl; fail "the unpacked program did not use its packaged data"; }
[ -f "$work/run/xdg/quorvid/quorvid.log" ] || fail "the player's files are not in the XDG data folder"
XDG_DATA_HOME="$work/run/xdg" "$program" --headless --frames 3 --screenshot shot.png >shot.txt 2>&1 ||
  { cat shot.txt; fail "the unpacked program's screenshot failed"; }
if grep -q "no sprite pictures" shot.txt || [ ! -s shot.png ]; then
  cat shot.txt
  fail "the unpacked program did not find its sprite pictures"
fi
echo "$deb: $(du -k "$deb" | cut -f1) KiB, $(dpkg-deb -f "$deb" Installed-Size) KiB installed; plays from $root"
