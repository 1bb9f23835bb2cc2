#!/usr/bin/env bash
# Times a headless delimited file job against PROJ's cs2cs on the same points.
#
#   bash bench/file_job.sh [POINTS] [PAIRS]
#
# Generates POINTS (default 1,000,000) NAD83 points inside Kestava, writes
# them as packed degrees-minutes-seconds for Trevo and as decimal degrees
# for cs2cs, then runs the two alternately PAIRS times (default 5): Trevo
# converts to UTM zone 15 in metres with the standard layout, cs2cs from
# EPSG:4269 to EPSG:26915 with three decimals. Prints points per second of
# both, the ratio of their wall times (median of the pairs; below 1 Trevo is
# faster) and each one's peak resident memory.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
points=${1:-1000000}
pairs=${2:-5}
build=${TREVO_BUILD_DIR:-$here/build}
trevo="$build/bin/trevo"
[ -x "$trevo" ] || { echo "build the program first (bash scripts/build.sh)" >&2; exit 1; }
command -v cs2cs >/dev/null || { echo "cs2cs is missing (Debian package proj-bin)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export APPDATA="$work/data"
mkdir -p "$APPDATA"

# The same pseudo-random points for both programs: latitude 43.6-49.4 N,
# longitude 91.0-95.9 W (inside UTM zone 15 and inside the state).
awk -v n="$points" -v dms="$work/in.csv" -v dd="$work/in.dd" 'BEGIN {
  srand(20261218)
  for (i = 1; i <= n; i++) {
    lat = 43.6 + rand() * 5.8; lon = 91.0 + rand() * 4.9
    # Packed DDMMSS.sss from whole thousandths of a second, so that both files
    # hold exactly the same angle.
    split("", p)
    for (k = 1; k <= 2; k++) {
      v = (k == 1 ? lat : lon)
      ms = int(v * 3600000 + 0.5)
      d = int(ms / 3600000); m = int((ms % 3600000) / 60000); s = (ms % 60000) / 1000
      p[k] = sprintf("%d%02d%06.3f", d, m, s)
      q[k] = sprintf("%.9f", ms / 3600000)
    }
    printf "%s,%s,P%d,%d,%.2f\r\n", p[1], p[2], i, i, 250 + rand() * 300 > dms
    printf "%s %s\n", q[1], "-" q[2] > dd
  }
}'

run() {  # label, output file, command...
  local label=$1 out=$2; shift 2
  /usr/bin/time -f "%e %M" -o "$work/time.$label" "$@" >"$out" 2>"$work/err.$label" || {
    status=$?
    # Trevo's status 4 would mean points were refused: the bench is void.
    echo "$label failed with status $status:" >&2; tail -3 "$work/err.$label" >&2; exit 1; }
  cat "$work/time.$label"
}

ratios=()
for ((i = 1; i <= pairs; i++)); do
  # Both start without their output of the pair before: the shell empties
  # cs2cs's before the clock starts, so Trevo's (which would be replaced when
  # the new one is complete) goes before it too.
  rm -f "$work/out.csv" "$work/out.cs2cs"
  read -r tt tm < <(run trevo /dev/null "$trevo" -Q "$work/in.csv" "$work/out.csv" -SP1 -SUE -SF2 -TP2 -TUM -TF2 -A1)
  read -r ct cm < <(run cs2cs "$work/out.cs2cs" cs2cs -f %.3f EPSG:4269 EPSG:26915 "$work/in.dd")
  ratio=$(awk -v a="$tt" -v b="$ct" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')
  ratios+=("$ratio")
  printf 'pair %d: trevo %6.2f s (%8.0f points/s, %6.1f MB)   cs2cs %6.2f s (%8.0f points/s, %6.1f MB)   ratio %s\n' \
    "$i" "$tt" "$(awk -v n="$points" -v t="$tt" 'BEGIN{print (t>0?n/t:0)}')" "$(awk -v m="$tm" 'BEGIN{print m/1024}')" \
    "$ct" "$(awk -v n="$points" -v t="$ct" 'BEGIN{print (t>0?n/t:0)}')" "$(awk -v m="$cm" 'BEGIN{print m/1024}')" "$ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }')
echo "points: $points, pairs: $pairs, median ratio trevo/cs2cs: $median"
