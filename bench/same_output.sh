#!/usr/bin/env bash
# Every point format pair through two builds of the program: the build
# under test on one thread and on eight against a reference build on one
# thread, on generated files of 300, 8,193 and 9,000 points (with points
# without numbers, lines that are no points and points outside the state)
# and on the sample files of tests/fixtures. Prints each run whose target,
# standard error or exit status differs, and a count at the end.
#
#   bash bench/same_output.sh REFERENCE_TREVO [TREVO]
#
# TREVO defaults to build/bin/trevo. A reference built from an older commit
# shows that a change of structure changed no output. Targets that carry the
# time of the run (SDMS, Waypoints+) can differ when a minute turns between
# two runs: run those again before believing them.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
old=${1:?usage: same_output.sh REFERENCE_TREVO [TREVO]}
new=${2:-$here/build/bin/trevo}
w=$(mktemp -d)
trap 'rm -rf "$w"' EXIT
export APPDATA=$w/data
mkdir -p "$APPDATA"
export TREVO_NADCON_GRID=${TREVO_NADCON_GRID:-$here/../shared/grids/us_noaa_conus.tif}
fx=$here/tests/fixtures

gen() {  # count seed form (S packed DMS, P state plane)
  awk -v n="$1" -v seed="$2" -v form="$3" '
  function rnd() { s = (s * 16807) % 2147483647; return s / 2147483647 }
  BEGIN {
    s = seed * 7919 + 1
    for (i = 1; i <= n; i++) {
      lat = 43.6 + rnd() * 5.8; lon = 89.7 + rnd() * 7.6
      if (i % 97 == 0) lat = 60 + rnd()
      if (form == "P") {
        y = sprintf("%.4f", 300000 + rnd() * 900000); x = sprintf("%.4f", 2000000 + rnd() * 1200000)
      } else {
        v[1] = lat; v[2] = lon
        for (k = 1; k <= 2; k++) {
          ms = int(v[k] * 3600000 + 0.5)
          a[k] = sprintf("%d%02d%06.3f", int(ms / 3600000), int((ms % 3600000) / 60000), (ms % 60000) / 1000)
        }
        y = a[1]; x = a[2]
      }
      e = (i % 5 == 0) ? "" : sprintf("%.3f", 200 + rnd() * 400)
      num = (i % 7 == 0) ? "" : i
      if (i % 53 == 0) { print "no point on line " i "\r"; continue }
      printf "%s,%s,P%d,%s,%s\r\n", y, x, i, num, e
    }
  }'
}

# Sources of every readable format, made by the reference build.
make() { "$old" -Q "$@" 2>/dev/null; }
for n in 300 8193 9000; do
  gen "$n" "$n" S >"$w/geo$n.csv"
  gen "$n" "$((n + 1))" P >"$w/spc$n.csv"
  make "$w/spc$n.csv" "$w/s$n.ucc" -SF2 -TF3 -SP4 -TP4 -SUE -TUE -A1
  make "$w/spc$n.csv" "$w/s$n.blu" -SF2 -TF4 -SP4 -TP4 -SUE -TUM -A1
  make "$w/spc$n.csv" "$w/s$n.sdms" -SF2 -TF5 -SP4 -TP4 -SUE -TUE -A1
  make "$w/geo$n.csv" "$w/g$n.blu" -SF2 -TF4 -SP1 -TP1 -SUE -TUE -F2 -A1
  make "$w/geo$n.csv" "$w/g$n.mxf" -SF2 -TF13 -SP1 -TP1 -SUE -TUE -F2 -A1
  make "$w/geo$n.csv" "$w/g$n.txt" -SF2 -TF14 -SP1 -TP1 -SUE -TUE -F2 -A1
done

# Source format (-SF), file, source projection (-SP, M: metres) and options.
sources=(
  "2 $w/geo300.csv 1 -F2" "2 $w/geo9000.csv 1 -F2" "2 $w/spc9000.csv 4" "2 $w/geo8193.csv 1 -F2 -V"
  "3 $w/s300.ucc 4" "3 $w/s9000.ucc 4" "3 $w/s8193.ucc 4 -V" "3 $fx/survey/plain.ucc 4" "3 $fx/survey/alignment.ucc 4"
  "4 $w/s9000.blu 4M" "4 $w/s8193.blu 4M" "4 $w/g9000.blu 1" "4 $w/g8193.blu 1"
  "4 $fx/survey/points80.blu 1" "4 $fx/survey/points81.blu 1"
  "5 $w/s9000.sdms 4" "5 $w/s8193.sdms 4 -V" "5 $fx/survey/sample.sdms 4"
  "6 $fx/survey/trimble-geographic.log 1" "6 $fx/survey/trimble-stateplane.log 4"
  "7 $fx/survey/trimble-stateplane.log 4"
  "8 $fx/survey/geopak-xy.txt 4" "8 $fx/survey/geopak-ne.txt 4"
  "12 $w/g9000.mxf 1" "12 $w/g8193.mxf 1" "13 $w/g9000.txt 1" "13 $w/g8193.txt 1 -V"
)
same() { [ -e "$1" ] || [ -e "$2" ] || return 0; cmp -s "$1" "$2"; }
runs=0 written=0 differ=0
for s in "${sources[@]}"; do
  read -r sf in sp extra <<<"$s"
  [ -f "$in" ] || { echo "no source $in (the reference build did not write it)"; continue; }
  su=E
  [[ $sp == *M ]] && { su=M; sp=${sp%M}; }
  for tf in 2 3 4 5 6 7 8 9 13 14 15 16; do
    ext=out
    [ "$tf" = 14 ] && ext=txt
    for tp in 1 2 4 40; do
      args=(-SF"$sf" -TF"$tf" -SP"$sp" -TP"$tp" -SU"$su" -TUE $extra -A1)
      rm -f "$w"/r.* "$w"/n1.* "$w"/n8.*
      TREVO_THREADS=1 "$old" -Q "$in" "$w/r.$ext" "${args[@]}" 2>"$w/r.err"; sr=$?
      TREVO_THREADS=1 "$new" -Q "$in" "$w/n1.$ext" "${args[@]}" 2>"$w/n1.err"; s1=$?
      TREVO_THREADS=8 "$new" -Q "$in" "$w/n8.$ext" "${args[@]}" 2>"$w/n8.err"; s8=$?
      runs=$((runs + 1))
      [ -e "$w/r.$ext" ] && written=$((written + 1))
      for v in r n1 n8; do sed -i "s#$w/$v\\.#TARGET.#g" "$w/$v.err"; done
      for v in n1:$s1 n8:$s8; do
        if ! same "$w/r.$ext" "$w/${v%%:*}.$ext" || ! cmp -s "$w/r.err" "$w/${v%%:*}.err" || [ "$sr" != "${v##*:}" ]; then
          differ=$((differ + 1))
          echo "differs (${v%%:*}): $(basename "$in") ${args[*]} (status $sr, ${v##*:})"
        fi
      done
    done
  done
done
echo "same_output: $runs runs ($written wrote a target), $differ differences"
[ "$differ" = 0 ]
