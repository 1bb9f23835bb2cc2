#!/usr/bin/env bash
# Checks that the floor (bench/floor/floor.cpp) writes byte for byte what
# trevo writes for the job the benches time, on files trevo converts whole,
# and that it refuses, leaving no target, the files trevo does not convert
# whole and those it converts by rules the floor lacks.
#
#   bash bench/floor_check.sh [POINTS]
#
# POINTS (default 1,000,000) is the size of the bench's own file; the other
# files are small ones with what a delimited file holds besides plain
# records, and one of several blocks with those things spread through it.
# Each is run on all threads and on one. Exit 1 on any difference.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
points=${1:-1000000}
build=${TREVO_BUILD_DIR:-$here/build}
trevo="$build/bin/trevo"
floor="$build/bin/floor"
for p in "$trevo" "$floor"; do [ -x "$p" ] || { echo "build $p first" >&2; exit 1; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export APPDATA="$work/data"
mkdir -p "$APPDATA"
source "$here/bench/points.sh"
status=0

# Converts a file with both and compares.
same() {  # name file
  local name=$1 file=$2 t
  rm -f "$work/t.out"
  if ! "$trevo" -Q "$file" "$work/t.out" -SP1 -SUE -SF2 -TP2 -TUM -TF2 -A1 2>"$work/t.err"; then
    echo "$name: trevo did not convert it whole:" >&2; cat "$work/t.err" >&2; status=1; return
  fi
  for t in "" 1; do
    rm -f "$work/f.out"
    if ! "$floor" ${t:+-t $t} "$file" "$work/f.out" 2>"$work/f.err"; then
      echo "$name${t:+ (one thread)}: the floor refused it: $(cat "$work/f.err")" >&2; status=1
    elif ! cmp -s "$work/t.out" "$work/f.out"; then
      echo "$name${t:+ (one thread)}: the floor wrote something else: $(cmp "$work/t.out" "$work/f.out" || true)" >&2
      status=1
    else
      echo "$name${t:+ (one thread)}: same"
    fi
  done
}

# A file trevo does not convert whole, or converts by rules the floor does not
# have (a point it numbers, a quoted text): the floor says so and writes
# nothing.
refused() {  # name file
  local name=$1 file=$2 t code
  for t in "" 1; do
    rm -f "$work/f.out"
    code=0
    "$floor" ${t:+-t $t} "$file" "$work/f.out" 2>"$work/f.err" || code=$?
    if [ "$code" -ne 3 ] || [ -e "$work/f.out" ] || compgen -G "$work/f.out.*" >/dev/null; then
      echo "$name${t:+ (one thread)}: the floor did not refuse it cleanly (status $code)" >&2; status=1
    else
      echo "$name${t:+ (one thread)}: refused ($(cat "$work/f.err"))"
    fi
  done
}

bench_points "$points" "$work/bench.csv"
same "$points points" "$work/bench.csv"

# What a delimited file holds besides plain records: a heading line, titles
# and blank lines, LF line ends, fields past the elevation (heights, the
# rest of the line), an elevation of zero or none, blanks around the texts,
# a last line without its line end.
printf 'Latitude,Longitude,Name,Number,Elevation\r\n\r\nJob 17\r\n' >"$work/edges.csv"
printf '443612.345,0931542.100,BM 1,101,250.00\r\n' >>"$work/edges.csv"
printf '\n452030.000,921005.5,  CP 2  ,  102 ,0\n' >>"$work/edges.csv"
printf '460000.1,940000.2,P3,103,,1.5,-30.25,note,with,commas\r\n' >>"$work/edges.csv"
printf '$Trevo#0$ NAD83 Geographic NAD83\r\n' >>"$work/edges.csv"
printf '470101.01,930101.01,,104,-12.5\r\n' >>"$work/edges.csv"
printf '480000,950000,P5,105,0.0001,,,' >>"$work/edges.csv"
same "edges" "$work/edges.csv"

# The same things spread through a file of several blocks, so that they
# fall on the edges of blocks and of the threads' shares.
awk 'NR > 400000 { exit } NR % 977 == 0 { printf "\r\n" } NR % 1319 == 0 { printf "Page %d\r\n", NR }
     NR % 1543 == 0 { sub(/\r$/, ""); print; next } NR % 2011 == 0 { sub(/\r$/, ""); printf "%s,1.25,,x\r\n", $0; next }
     { print }' "$work/bench.csv" >"$work/spread.csv"
same "spread edges" "$work/spread.csv"

# Files trevo does not convert whole, then files beyond the floor's rules.
printf '443612.345,931542.1,P1,1,250\r\n' >"$work/good.csv"
one_bad() {  # name line
  { cat "$work/good.csv"; printf '%s\r\n' "$2"; cat "$work/good.csv"; } >"$work/bad.csv"
  refused "$1" "$work/bad.csv"
}
one_bad "a point outside the state" "303612.345,931542.1,P2,2,250"
one_bad "a point without coordinates" "0,931542.1,P2,2,250"
one_bad "a record of no digits past the first" "Lat,Lon,P2,2,250"
one_bad "a point without a number" "443612.345,931542.1,P2,,250"
one_bad "a quoted name" '443612.345,931542.1,"P, 2",2,250'
exit "$status"
