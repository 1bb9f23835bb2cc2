#!/usr/bin/env bash
# Trevo's time as a multiple of the floor's (bench/floor/floor.cpp) on the
# same points and the same threads, and the measures that go with it.
#
#   bash bench/floor.sh [PAIRS] [SIZES]
#
# For each size in SIZES (default "1000000 10000000" points, made as
# bench/file_job.sh makes them), on all threads and on one, trevo and the
# floor run alternately PAIRS times (default 3) on the job
#   -Q SOURCE TARGET -SP1 -SUE -SF2 -TP2 -TUM -TF2 -A1
# and the line gives the median wall seconds of both, CPU microseconds per
# point of both, and the median of the pairs' ratios trevo/floor (each pair
# is run back to back, so a busy machine slows both alike). Then on the
# first size: the job with -V (its lines to a file, as every run's
# standard error goes) against the plain job,
# on all threads and on one; and trevo's peak memory on the largest size
# against the first. Last, unless FLOOR_BENCH_FORMATS=0, bench/formats.sh on
# all threads and on one: each point format's reader and writer per record
# against the delimited job.
#
# The threads: TREVO_THREADS for trevo and -t for the floor, all being the
# machine's cores (at most 16, as trevo takes).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
pairs=${1:-3}
sizes=${2:-"1000000 10000000"}
build=${TREVO_BUILD_DIR:-$here/build}
trevo="$build/bin/trevo"
floor="$build/bin/floor"
for p in "$trevo" "$floor"; do [ -x "$p" ] || { echo "build $p first (bash scripts/build.sh)" >&2; exit 1; }; done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }
all=$(nproc)
[ "$all" -gt 16 ] && all=16

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export APPDATA="$work/data"
mkdir -p "$APPDATA"
source "$here/bench/points.sh"
job=(-SP1 -SUE -SF2 -TP2 -TUM -TF2 -A1)

# One run: "wall-seconds cpu-seconds peak-kB". The target goes first, as
# neither program replaces it.
once() {  # label, command...
  local label=$1 status=0; shift
  rm -f "$work/out"
  # Wall time from the shell's clock (time's is in hundredths, too coarse
  # for a tenth of a second); CPU and peak memory from time.
  local t0=$EPOCHREALTIME
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/err.$label" || status=$?
  local t1=$EPOCHREALTIME
  if [ "$status" != 0 ]; then
    # Trevo's status 4 would mean points were refused, the floor's 3 a record
    # it does not know: either way the bench is void.
    echo "$label failed with status $status: $*" >&2; tail -3 "$work/err.$label" >&2; exit 1
  fi
  awk -v t0="$t0" -v t1="$t1" '{ printf "%.4f %.3f %s\n", t1 - t0, $1 + $2, $3 }' "$work/time"
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# A against B, alternately: medians of both and of the pairs' ratios.
# The last line of each run's figures stays in $work/last.A and last.B.
pair() {  # label, points, A's command, "--", B's command
  local label=$1 n=$2; shift 2
  local a=() b=()
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  local aw=() ac=() bw=() bc=() rs=() am=() bm=()
  for ((r = 1; r <= pairs; r++)); do
    local x y
    read -r x y z < <(once A "${a[@]}"); aw+=("$x"); ac+=("$y"); am+=("$z")
    read -r x y z < <(once B "${b[@]}"); bw+=("$x"); bc+=("$y"); bm+=("$z")
    rs+=("$(awk -v a="${aw[-1]}" -v b="$x" 'BEGIN { print (b > 0 ? a / b : 0) }')")
  done
  printf '%s\n' "${am[@]}" | median >"$work/peak.A"
  printf '%s\n' "${bm[@]}" | median >"$work/peak.B"
  awk -v l="$label" -v n="$n" -v aw="$(printf '%s\n' "${aw[@]}" | median)" \
    -v ac="$(printf '%s\n' "${ac[@]}" | median)" -v bw="$(printf '%s\n' "${bw[@]}" | median)" \
    -v bc="$(printf '%s\n' "${bc[@]}" | median)" -v r="$(printf '%s\n' "${rs[@]}" | median)" \
    -v lo="$(printf '%s\n' "${rs[@]}" | sort -n | head -1)" -v hi="$(printf '%s\n' "${rs[@]}" | sort -n | tail -1)" 'BEGIN {
    printf "%-34s %7.3f s %6.3f us/pt cpu   vs %7.3f s %6.3f us/pt cpu   ratio %5.2f (%.2f-%.2f)\n",
      l, aw, ac * 1e6 / n, bw, bc * 1e6 / n, r, lo, hi }'
}

echo "commit $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?'), load $(cut -d' ' -f1-3 /proc/loadavg)," \
  "$pairs pairs, all threads: $all"
first="" last=""
for n in $sizes; do
  bench_points "$n" "$work/in.$n.csv"
  [ -z "$first" ] && first=$n
  last=$n
  echo "trevo against the floor, $n points:"
  for t in "$all" 1; do
    pair "  $t thread(s)" "$n" env TREVO_THREADS="$t" "$trevo" -Q "$work/in.$n.csv" "$work/out" "${job[@]}" -- \
      "$floor" -t "$t" "$work/in.$n.csv" "$work/out"
    cp "$work/peak.A" "$work/trevo-peak.$n.$t"
  done
done

echo "-V against the plain job, $first points:"
for t in "$all" 1; do
  pair "  $t thread(s)" "$first" env TREVO_THREADS="$t" "$trevo" -Q "$work/in.$first.csv" "$work/out" -V "${job[@]}" -- \
    env TREVO_THREADS="$t" "$trevo" -Q "$work/in.$first.csv" "$work/out" "${job[@]}"
done

echo "trevo's peak memory, $last points against $first:"
for t in "$all" 1; do
  awk -v t="$t" -v a="$(cat "$work/trevo-peak.$last.$t")" -v b="$(cat "$work/trevo-peak.$first.$t")" 'BEGIN {
    printf "  %s thread(s): %.1f MB against %.1f MB, ratio %.2f\n", t, a / 1024, b / 1024, a / b }'
done

if [ "${FLOOR_BENCH_FORMATS:-1}" != 0 ]; then
  TREVO_THREADS=$all bash "$here/bench/formats.sh" 500000 "$pairs"
  TREVO_THREADS=1 bash "$here/bench/formats.sh" 500000 "$pairs"
fi
