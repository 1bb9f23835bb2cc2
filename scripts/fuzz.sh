#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the sanitizers into
# build-fuzz (or $TREVO_FUZZ_DIR) and runs each for a given time.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Without targets every fuzz/fuzz_*.cpp runs, one after the other; with
# TREVO_FUZZ_JOBS=N, N at a time. A target's seeds are the folders its
# source names on a line "// Seeds: folder [folder...]" (relative to the
# checkout); its corpus grows in build-fuzz/corpus/<target>. A crash, a leak
# or a hang ends the script with status 1 and leaves the input in
# build-fuzz/findings/<target>.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
seconds=${1:-60}
shift || true
build=${TREVO_FUZZ_DIR:-$here/build-fuzz}
gen=()
command -v ninja >/dev/null && [ ! -f "$build/Makefile" ] && gen=(-G Ninja)
CC=clang CXX=clang++ cmake -S "$here" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTREVO_FUZZ=ON -DTREVO_BUILD_TESTS=OFF -DTREVO_BUILD_GUI=OFF -DTREVO_BUILD_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

run_one() {
  local t=$1
  local corpus="$build/corpus/$t" findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  local seeds=()
  for d in $(sed -n 's|^// Seeds: ||p' "$here/fuzz/$t.cpp"); do
    [ -d "$here/$d" ] && seeds+=("$here/$d")
  done
  if "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$build/$t.log" 2>&1; then
    echo "$t: clean for ${seconds}s ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$') runs)"
  else
    echo "$t: FOUND A FAULT, see $build/$t.log and $findings" >&2
    return 1
  fi
}
export -f run_one
export build seconds here
status=0
printf '%s\n' "${targets[@]}" | xargs -P "${TREVO_FUZZ_JOBS:-1}" -I{} bash -c 'run_one {}' || status=1
exit $status
