#!/usr/bin/env bash
# Sets up, builds and runs the program's main job.
#
# With arguments, they are handed to the program. Without, on a machine with
# a display the program opens its window; without a display it converts the
# bundled sample (NAD83 latitudes and longitudes in the program's default
# form, packed degrees-minutes-seconds, to Kestava State Plane Central, US
# survey feet) unattended and shows the converted file.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
build=${TREVO_BUILD_DIR:-$here/build}
trevo="$build/bin/trevo"

if [ $# -gt 0 ]; then
  exec "$trevo" "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$trevo"
fi

sample="$build/share/trevo/samples/control-points.csv"
out="$build/sample-output"
mkdir -p "$out"
target="$out/control-points-spc.csv"
"$trevo" -Q "$sample" "$target" -SF2 -TF2 -SP1 -TP4 -SUE -TUE
echo "Converted $sample"
echo "  from Geographic NAD83 (Deg Min Sec, packed as DDDMMSS.sss)"
echo "  to   Kestava State Plane Central NAD83 (US survey feet)"
echo "Output written to $target:"
cat "$target"
