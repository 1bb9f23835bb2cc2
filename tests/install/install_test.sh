#!/usr/bin/env bash
# Installs the build to a fresh prefix and runs the installed program as a
# user would: from another folder, under an empty home, with no grid or PROJ
# variable set. A NAD27 -> NAD83 job must use the grid installed with the
# program; nothing may change inside the install, and only the data folder
# may appear under the home.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
prefix="$tmp/prefix with blank"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# Where start-up looks for each piece.
for f in bin/trevo share/trevo/catalogue.txt share/trevo/mapsheets.txt share/trevo/Trevo.cdf \
         share/trevo/grids/us_noaa_conus.tif share/trevo/help/index.html share/trevo/help/guide.html \
         share/trevo/help/images/main-window.png \
         share/trevo/icons/trevo-64.png share/icons/hicolor/48x48/apps/trevo.png \
         share/icons/hicolor/scalable/apps/trevo.svg share/applications/trevo.desktop \
         share/man/man1/trevo.1 lib/trevo/libtrevo_gdal.so; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/trevo.desktop" || fail "desktop file not valid"
fi
grep -q '^Exec=trevo %f$' "$prefix/share/applications/trevo.desktop" || fail "menu entry does not pass the file"
grep -q 'text/csv' "$prefix/share/applications/trevo.desktop" || fail "no .csv association"
# The manual page holds the text "trevo -h" prints, line for line.
sed -n '/^\.nf$/,/^\.fi$/p' "$prefix/share/man/man1/trevo.1" | sed '1d;$d' |
  sed -e 's/^\\&//' -e 's/\\-/-/g' -e 's/\\e/\\/g' >"$tmp/man.txt"
env -i HOME="$tmp" "$prefix/bin/trevo" -h >"$tmp/help.txt"
cmp -s "$tmp/man.txt" "$tmp/help.txt" || fail "manual page and -h differ: $(diff "$tmp/man.txt" "$tmp/help.txt")"
chmod -R a-w "$prefix"
(cd "$prefix" && find . -type f -exec sha256sum {} + | sort) >"$tmp/before"

work="$tmp/elsewhere"
mkdir -p "$work/home"
printf 'Latitude,Longitude,Name,Number,Elevation\r\n45.0,95.0,P1,1,100\r\n' >"$work/in27.csv"
run() {
  (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 "$@")
}
status=0
run "$prefix/bin/trevo" -Q in27.csv out83.csv -SF2 -TF2 -SP104 -TP1 -SUE -TUE -F4 \
  >"$tmp/stdout" 2>"$tmp/stderr" || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/stderr" >&2; fail "NAD27 job ended with status $status"; }
# 45N 95W on NAD27 is 44.999962341 N 95.000281402 W on NAD83 (PROJ's cs2cs
# with the same grid): packed degrees, minutes and seconds.
grep -q '^445959.86443,-950001.01305,P1,1,100.000' "$work/out83.csv" ||
  { cat "$work/out83.csv" >&2; fail "NAD27 point not shifted by the grid"; }

# Started through a link in another folder, the program still finds its data.
ln -s "$prefix/bin/trevo" "$work/trevo-link"
run "$work/trevo-link" -Q in27.csv again.csv -SF2 -TF2 -SP104 -TP1 -SUE -TUE -F4 2>/dev/null ||
  fail "program started through a link failed"
cmp -s "$work/out83.csv" "$work/again.csv" || fail "a link gives another result"
# The GDAL module is found in the install, from elsewhere.
run "$prefix/bin/trevo" --version >"$tmp/version.txt" || fail "--version ended with an error"
grep -q '^GDAL 3\.' "$tmp/version.txt" || fail "GDAL not loaded by the installed program: $(cat "$tmp/version.txt")"
# (Into a file: grep -q leaving early would end the program with a broken pipe.)
run "$prefix/bin/trevo" -h >"$tmp/help2.txt" || fail "-h ended with an error"
grep -q 'running a conversion from the command line' "$tmp/help2.txt" || fail "-h"

(cd "$prefix" && find . -type f -exec sha256sum {} + | sort) >"$tmp/after"
cmp -s "$tmp/before" "$tmp/after" || fail "the install folder changed: $(diff "$tmp/before" "$tmp/after")"
[ -z "$(find "$prefix" -newer "$tmp/before")" ] || fail "something was written into the install"

appeared=$(cd "$work/home" && find . -mindepth 1 | sort)
echo "under the home: $appeared"
stray=$(printf '%s\n' "$appeared" | grep -v '^\./\.local$' | grep -v '^\./\.local/share$' |
        grep -v '^\./\.local/share/QzAppsData' || true)
[ -z "$stray" ] || fail "outside the data folder: $stray"
chmod -R u+w "$prefix"
echo "installed program ran from $work"
