#!/usr/bin/env bash
# Time per record of every point format against the delimited job on the
# same points and projections.
#
#   bash bench/formats.sh [POINTS] [RUNS]
#
# Generates POINTS (default 500,000) NAD83 points in the Central zone, then
# times, in RUNS pairs of runs (default 5) of each job:
#  - every writer: the delimited geographic file into the format, against
#    the delimited job into a delimited file (state plane feet; geographic
#    for the Blue Book, whose plane records must be metres);
#  - every reader: a file of the format (made by its writer, or generated for
#    Coords.log and the Geopak print points) into a delimited UTM file,
#    against the same points read from a delimited file.
# Each job and its delimited baseline run alternately; prints the median
# microseconds per record of both and the median of the pairs' ratios (below
# 1.5 is the goal). TREVO_THREADS is passed on, so TREVO_THREADS=1 shows the
# one-thread figures.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
points=${1:-500000}
runs=${2:-5}
build=${TREVO_BUILD_DIR:-$here/build}
trevo="$build/bin/trevo"
[ -x "$trevo" ] || { echo "build the program first (bash scripts/build.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export APPDATA="$work/data"
mkdir -p "$APPDATA"

# Point numbers stay below 10,000 and names short, so that no format has to
# cut them (each cut is a line on standard error).
awk -v n="$points" 'BEGIN {
  srand(20261218)
  for (i = 1; i <= n; i++) {
    lat = 44.6 + rand() * 1.6; lon = 93.0 + rand() * 2.5
    split("", p)
    for (k = 1; k <= 2; k++) {
      v = (k == 1 ? lat : lon)
      ms = int(v * 3600000 + 0.5)
      p[k] = sprintf("%d%02d%06.3f", int(ms / 3600000), int((ms % 3600000) / 60000), (ms % 60000) / 1000)
    }
    printf "%s,%s,P%d,%d,%.2f\r\n", p[1], p[2], i % 9999, i % 9999 + 1, 250 + rand() * 300
  }
}' >"$work/geo.csv"

# One run's seconds.
once() {  # command...
  local status=0
  /usr/bin/time -f "%e" -o "$work/time" "$@" >/dev/null 2>"$work/err" || status=$?
  if [ "$status" != 0 ]; then
    echo "failed with status $status: $*" >&2
    tail -3 "$work/err" >&2
    exit 1
  fi
  cat "$work/time"
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
# The job against its delimited baseline, run alternately $runs times: the
# medians of both and of the pairs' ratios (a busy machine slows both alike).
pair() {  # label, then the job's arguments, "--", the baseline's arguments
  local label=$1; shift
  local job=() base=()
  while [ "$1" != -- ]; do job+=("$1"); shift; done
  shift
  base=("$@")
  local ts=() bs=() rs=()
  for ((r = 1; r <= runs; r++)); do
    local t b
    t=$(once "$trevo" -Q "${job[@]}")
    b=$(once "$trevo" -Q "${base[@]}")
    ts+=("$t"); bs+=("$b")
    rs+=("$(awk -v t="$t" -v b="$b" 'BEGIN { print (b > 0 ? t / b : 0) }')")
  done
  awk -v l="$label" -v t="$(printf '%s\n' "${ts[@]}" | median)" -v b="$(printf '%s\n' "${bs[@]}" | median)" \
    -v r="$(printf '%s\n' "${rs[@]}" | median)" -v n="$points" 'BEGIN {
    printf "%-24s %7.3f us/record   delimited %7.3f us/record   ratio %5.2f\n", l, t * 1e6 / n, b * 1e6 / n, r }'
}

echo "points: $points, $runs pairs of runs, threads: ${TREVO_THREADS:-all} (ratio: median of the pairs)"
# The same points as a delimited state plane source.
"$trevo" -Q "$work/geo.csv" "$work/spc.csv" -SP1 -SUE -SF2 -TP4 -TUE -TF2 2>/dev/null

echo "writers (delimited geographic source):"
for w in "3:80-column:4" "4:Blue Book:1" "5:SDMS:4" "6:Trimble waypoints:1" "7:DeLorme:1" \
  "8:Geodimeter control:4" "9:Geodimeter alignment:4" "13:Maptech:1" "14:Waypoints+:1" \
  "15:Geopak XY:4" "16:Geopak NE:4"; do
  IFS=: read -r tf name tp <<<"$w"
  out="$work/out.$tf"
  [ "$tf" = 14 ] && out="$out.txt"
  pair "$name" "$work/geo.csv" "$out" -SP1 -SUE -SF2 -TP"$tp" -TUE -TF"$tf" -- \
    "$work/geo.csv" "$work/b.csv" -SP1 -SUE -SF2 -TP"$tp" -TUE -TF2
done

# Readers: into delimited UTM zone 15 (metres) from the Central zone in feet
# or from geographic NAD83.
awk -F, 'NR > 1 {
  if (NR == 2) printf "Coordinate Log\nProject : BENCH\nDatum : NAD-83\nCoordinate System : 1983 State Plane Lambert\nZone : Kestava Central\n\nPOINT DESCRIPTION\n----------------------------------------\n\n"
  printf "%s %s\n          Y=%49s\n          X=%49s\n          ORTHO HT=%42s\n\n", $4, $3, $1, $2, $5
}' "$work/spc.csv" >"$work/in.log"
awk -F, 'NR > 1 {
  if (NR == 2) printf "   Point      Northing       Easting        Station      Elevation\n----------- -------------- -------------- ------------ ------------\n"
  printf "%-11s %14s %14s %12s %s\n", $4, $1, $2, "", $5
}' "$work/spc.csv" >"$work/in.gpk"

echo "readers (delimited UTM target):"
for r in "3:80-column:out.3:4" "4:Blue Book:out.4:1" "5:SDMS:out.5:4" "6:Coords.log:in.log:4" \
  "8:Geopak print points:in.gpk:4" "12:Maptech:out.13:1" "13:Waypoints+:out.14.txt:1"; do
  IFS=: read -r sf name file sp <<<"$r"
  base="$work/spc.csv"
  [ "$sp" = 1 ] && base="$work/geo.csv"
  pair "$name" "$work/$file" "$work/r.csv" -SP"$sp" -SUE -SF"$sf" -TP2 -TUM -TF2 -- \
    "$base" "$work/b.csv" -SP"$sp" -SUE -SF2 -TP2 -TUM -TF2
done
