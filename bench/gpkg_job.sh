#!/usr/bin/env bash
# Times a headless job into a GeoPackage against GDAL's ogr2ogr writing the
# same points.
#
#   bash bench/gpkg_job.sh [POINTS] [PAIRS]
#
# Generates POINTS (default 1,000,000) NAD83 points inside Kestava in decimal
# degrees. Trevo converts them to UTM zone 15 in metres into a GeoPackage
# (layer "points" with its R-tree); ogr2ogr writes the points Trevo wrote,
# read from a CSV of the same coordinates and fields, into a GeoPackage with
# its R-tree (SPATIAL_INDEX=YES, the default). The two run alternately PAIRS
# times (default 5); prints the median ratio of their wall times (Trevo /
# ogr2ogr: at most 1.2 is the aim) and each one's peak resident memory.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
points=${1:-1000000}
pairs=${2:-5}
build=${TREVO_BUILD_DIR:-$here/build}
trevo="$build/bin/trevo"
[ -x "$trevo" ] || { echo "build the program first (bash scripts/build.sh)" >&2; exit 1; }
command -v ogr2ogr >/dev/null || { echo "ogr2ogr is missing (Debian package gdal-bin)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export APPDATA="$work/data"
mkdir -p "$APPDATA"

awk -v n="$points" -v out="$work/in.csv" 'BEGIN {
  srand(20270103)
  for (i = 1; i <= n; i++)
    printf "%.9f,%.9f,P%d,%d,%.2f\r\n", 43.6 + rand() * 5.8, 91.0 + rand() * 4.9, i, i, 250 + rand() * 300 > out
}'
# The points as Trevo writes them, for ogr2ogr.
"$trevo" -Q "$work/in.csv" "$work/first.gpkg" -SF2 -TF17 -SP1 -TP2 -SUE -TUM -F4 2>/dev/null
ogr2ogr -f CSV "$work/points.csv" "$work/first.gpkg" -lco GEOMETRY=AS_XY >/dev/null
rm -f "$work/first.gpkg"

run() {  # label, command...
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time.$label" "$@" >/dev/null 2>"$work/err.$label" || {
    status=$?
    echo "$label failed with status $status:" >&2; tail -3 "$work/err.$label" >&2; exit 1; }
  cat "$work/time.$label"
}

ratios=()
for ((i = 1; i <= pairs; i++)); do
  rm -f "$work/trevo.gpkg" "$work/ogr.gpkg"
  read -r tw tm < <(run trevo "$trevo" -Q "$work/in.csv" "$work/trevo.gpkg" -SF2 -TF17 -SP1 -TP2 -SUE -TUM -F4)
  read -r ow om < <(run ogr2ogr ogr2ogr -f GPKG "$work/ogr.gpkg" "$work/points.csv" -nln points \
    -oo X_POSSIBLE_NAMES=X -oo Y_POSSIBLE_NAMES=Y -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:26915 \
    -lco SPATIAL_INDEX=YES -gt 65536)
  ratios+=("$(awk -v a="$tw" -v b="$ow" 'BEGIN { printf "%.3f", a / b }')")
  echo "pair $i: Trevo ${tw}s ${tm} KiB, ogr2ogr ${ow}s ${om} KiB"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "points: $points; wall time Trevo / ogr2ogr, median of $pairs pairs: $median"
