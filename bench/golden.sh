#!/usr/bin/env bash
# Byte-for-byte record of what the program writes for a generated job of
# 200,000 points over every accuracy, unit pair, lat/long form and height
# column: the target file, standard error and the exit status of each run.
#
#   bash bench/golden.sh make    records bench/golden/expected.txt
#   bash bench/golden.sh check   runs again and compares (exit 1 on any change)
#   bash bench/golden.sh check REGEX   only the runs whose names match
#
# Work that makes the program faster must leave every line unchanged. The
# record holds SHA-256 sums, not the files themselves (they are large); a
# difference names the run, so it can be run by hand and compared.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-check}
only=${2:-}
[ "$mode" = make ] && [ -n "$only" ] && { echo "a record is made of every run" >&2; exit 1; }
build=${TREVO_BUILD_DIR:-$here/build}
trevo="$build/bin/trevo"
expected="$here/bench/golden/expected.txt"
[ -x "$trevo" ] || { echo "build the program first (bash scripts/build.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export APPDATA="$work/data"
mkdir -p "$APPDATA"
export TREVO_NADCON_GRID=${TREVO_NADCON_GRID:-$here/../shared/grids/us_noaa_conus.tif}

# Points of one run: NAD83 positions over the state in the given lat/long
# form (S packed DMS, D decimal degrees, M packed degrees and minutes) or as
# Central zone state plane feet (P); every 97th lies far outside the state;
# elevation, geoid and ellipsoid heights vary, some empty. The numbers come
# from a generator of the script's own (the Park-Miller one, whose products
# stay exact in any awk's doubles), so every awk makes the same points.
points() {  # form count seed
  awk -v form="$1" -v n="$2" -v seed="$3" '
  function rnd() { state = (state * 16807) % 2147483647; return state / 2147483647 }
  BEGIN {
    state = seed * 7919 + 1
    for (k = 0; k < 8; k++) rnd()
    for (i = 1; i <= n; i++) {
      lat = 43.6 + rnd() * 5.8; lon = 89.7 + rnd() * 7.6
      if (i % 97 == 0) lat = 60 + rnd()
      if (form == "P") {
        y = sprintf("%.4f", 300000 + rnd() * 900000); x = sprintf("%.4f", 2000000 + rnd() * 1200000)
        if (i % 97 == 0) y = "9" y
      } else if (form == "D") {
        y = sprintf("%.9f", lat); x = sprintf("%.9f", lon)
      } else if (form == "M") {
        y = sprintf("%d%07.4f", int(lat), (lat - int(lat)) * 60); x = sprintf("%d%07.4f", int(lon), (lon - int(lon)) * 60)
      } else {
        split("", a); v[1] = lat; v[2] = lon
        for (k = 1; k <= 2; k++) {
          ms = int(v[k] * 3600000 + 0.5)
          a[k] = sprintf("%d%02d%06.3f", int(ms / 3600000), int((ms % 3600000) / 60000), (ms % 60000) / 1000)
        }
        y = a[1]; x = a[2]
      }
      e = (i % 5 == 0) ? "" : sprintf("%.3f", 200 + rnd() * 400)
      g = (i % 3 == 0) ? "" : sprintf("%.2f", -30 + rnd() * 5)
      h = (i % 4 == 0) ? "" : sprintf("%.3f", 150 + rnd() * 400)
      num = (i % 7 == 0) ? "" : i
      printf "%s,%s,P%d,%s,%s,%s,%s,rest %d\r\n", y, x, i, num, e, g, h, i
    }
  }'
}

results="$work/results.txt"
: >"$results"
run=0 ran=0
record() {  # name, then the program's arguments after the two file names
  local name=$1 form=$2; shift 2
  run=$((run + 1))
  [ -z "$only" ] || [[ $name =~ $only ]] || return 0
  ran=$((ran + 1))
  points "$form" 850 "$run" >"$work/in.csv"
  local status=0
  "$trevo" -Q "$work/in.csv" "$work/out.csv" "$@" 2>"$work/err.txt" || status=$?
  # One thread and many write the same bytes.
  local status1=0
  TREVO_THREADS=1 "$trevo" -Q "$work/in.csv" "$work/one.csv" "$@" 2>"$work/err1.txt" || status1=$?
  if ! cmp -s "$work/out.csv" "$work/one.csv" || ! cmp -s "$work/err.txt" "$work/err1.txt" || [ "$status" != "$status1" ]; then
    echo "golden: $name differs between one thread and many" >&2
    exit 1
  fi
  printf '%s %s %s %s\n' "$name" "$(sha256sum <"$work/out.csv" | cut -c1-64)" \
    "$(sha256sum <"$work/err.txt" | cut -c1-64)" "$status" >>"$results"
  rm -f "$work/out.csv" "$work/out.csv.partial" "$work/one.csv"
}

for a in 1 2 3 4 5 6; do
  for su in E M; do
    for tu in E M; do
      # Geographic NAD83 in each lat/long form to UTM, state plane and a county.
      for f in 2:S 4:D 5:M; do
        record "geo-F${f%%:*}-A$a-$su$tu-utm" "${f##*:}" -SF2 -TF2 -SP1 -TP2 -SU$su -TU$tu -F${f%%:*} -A$a
        record "geo-F${f%%:*}-A$a-$su$tu-spc" "${f##*:}" -SF2 -TF2 -SP1 -TP4 -SU$su -TU$tu -F${f%%:*} -A$a
      done
      record "geo-F2-A$a-$su$tu-county" S -SF2 -TF2 -SP1 -TP40 -SU$su -TU$tu -F2 -A$a
      # State plane to geographic NAD83 and NAD27, and to UTM on NAD27.
      record "spc-A$a-$su$tu-geo83" P -SF2 -TF2 -SP4 -TP1 -SU$su -TU$tu -A$a
      record "spc-A$a-$su$tu-geo27" P -SF2 -TF2 -SP4 -TP104 -SU$su -TU$tu -A$a
      record "spc-A$a-$su$tu-utm27" P -SF2 -TF2 -SP4 -TP105 -SU$su -TU$tu -A$a
    done
  done
done

points=$((ran * 850))
if [ "$mode" = make ]; then
  { echo "# name, SHA-256 of the target, SHA-256 of standard error, exit status ($run runs, $points points)"
    cat "$results"; } >"$expected"
  echo "recorded $run runs ($points points) in $expected"
  exit 0
fi
if diff <(grep -v '^#' "$expected" | awk -v only="$only" '$1 ~ only') "$results" >"$work/diff.txt"; then
  echo "golden: all $ran runs ($points points) unchanged"
else
  echo "golden: these runs changed (< recorded, > now):" >&2
  cat "$work/diff.txt" >&2
  exit 1
fi
