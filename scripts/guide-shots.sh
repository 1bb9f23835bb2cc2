#!/usr/bin/env bash
# Takes the user guide's pictures (data/help/images/*.png) from the real
# program, built in ./build, on a virtual screen: Xvfb with the openbox window
# manager, driven by xdotool as a user would drive it, each window taken with
# scrot. Runs under an empty home, so the pictures show a first start.
#
#   bash scripts/guide-shots.sh [SCENE...]
#
# Scenes: keyboard (main-window, keyboard-entry, keyboard-result,
# keyboard-factors), filejob (printer-setup, filejob-window, filejob-done,
# report-file, printout), editor (delimited-editor), survey (survey-window,
# survey-file), geodb (geodb-window, geodb-lines, geodb-file), commandline
# (command-line), nad27 (nad27-window, nad27-warning, nad27-result,
# grid-damaged). Without names every scene runs; a scene that fails is named
# at the end (status 1). The virtual screen takes the first free display from
# TREVO_GUIDE_DISPLAY (91 when unset) up. Needs (installed as root when missing): xvfb openbox
# xdotool scrot xterm poppler-utils pngquant.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TREVO_BUILD_DIR:-$here/build}
out=$here/data/help/images
trevo=$build/bin/trevo

need=(xvfb openbox xdotool scrot xterm poppler-utils pngquant gdal-bin)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Run as root: apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
[ -x "$trevo" ] || "$here/scripts/build.sh"

# A fixed folder, so that the paths the pictures show read the same each time.
work=${TMPDIR:-/tmp}/trevo-guide
# One run at a time owns it.
exec 9>"$work.lock"
if ! flock -n 9; then
  echo "Another run is taking the pictures in $work; try again when it has ended." >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  sleep 0.3
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number, from TREVO_GUIDE_DISPLAY (91 without it) up. A
# display another program took meanwhile makes our server end at once: the
# next number is tried, so that nothing is ever typed into someone else's.
n=${TREVO_GUIDE_DISPLAY:-91}
xvfb=
for _ in $(seq 10); do
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    kill -0 "$xvfb" 2>/dev/null || break
    DISPLAY=:$n xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  kill -0 "$xvfb" 2>/dev/null && break
  xvfb=
  n=$((n + 1))
done
if [ -z "$xvfb" ]; then
  echo "No virtual screen could be started." >&2
  exit 1
fi
pids+=("$xvfb")
export DISPLAY=:$n
HOME=$work openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

export HOME=$work/home
mkdir -p "$HOME" "$work/jobs"
unset TREVO_NADCON_GRID PROJ_DATA PROJ_LIB XDG_DATA_HOME XDG_CONFIG_HOME
cd "$work/jobs"

# The window whose title matches, once it is the active one; its id.
wait_title() {
  local pattern=$1 id name
  for _ in $(seq 100); do
    id=$(xdotool getactivewindow 2>/dev/null || true)
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    if [[ -n $id && $name =~ $pattern ]]; then
      sleep 0.4  # let it paint
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "no window \"$pattern\" (active: \"$name\")" >&2
  return 1
}

# A picture made small: a palette of the colours it uses.
shrink() { pngquant --quality 70-95 --speed 1 --force --output "$1" "$1"; }

# The active window, frame and title included.
shot() {
  scrot -o -u -b "$out/$1.png"
  shrink "$out/$1.png"
  echo "  $1.png"
}

# Clicks a point of a window, in the window's own coordinates.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }

# Accepts the layout window a delimited job opens, as often as it opens.
accept_layouts() {
  local id name
  for _ in $(seq 30); do
    sleep 0.2
    id=$(xdotool getactivewindow 2>/dev/null || true)
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    if [[ $name =~ Delimited\ Format ]]; then
      # Accept and Continue, at the window's lower right corner (its "C"
      # is also the access key of Copy).
      eval "$(xdotool getwindowgeometry --shell "$id")"
      click "$id" $((WIDTH - 72)) $((HEIGHT - 27))
      sleep 0.5
    elif [[ $name =~ ${1:-Conversion\ Output} ]]; then
      return 0
    fi
  done
}

# A text file in a terminal of its own, titled title and columns wide, as
# high as its first lines (at most rows of them) need; the cursor hidden.
show() {
  local title=$1 columns=$2 file=$3 rows=${4:-100} lines
  lines=$(awk 'END { print NR }' "$file")
  [ "$lines" -le "$rows" ] || lines=$rows
  xterm -geometry "${columns}x$lines" -fa Monospace -fs 10 -bg white -fg black -T "$title" \
    -e bash -c "head -n $lines '$file' | head -c -1; printf '\033[?25l'; exec sleep 60" &
}

trevo_pid=
start() {
  "$trevo" "$@" >"$work/trevo.log" 2>&1 &
  trevo_pid=$!
  pids+=("$trevo_pid")
}
# Ends the program as the window manager's close would not: a signal, and
# after a moment (a window may still be open) the hard one.
stop() {
  kill "$trevo_pid" 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$trevo_pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$trevo_pid" 2>/dev/null || true
  wait "$trevo_pid" 2>/dev/null || true
}

# The sample that ships with the program: NAD83 latitudes and longitudes in
# the default form, Deg Min Sec packed as DDDMMSS.sss.
cp "$here/data/samples/control-points.csv" .

wanted=("$@")


scene_keyboard() {
  start
  w=$(wait_title '^Trevo Version')
  shot main-window
  xdotool key alt+c
  wait_title 'Keyboard Coordinate Entry' >/dev/null
  xdotool type --delay 15 "45 31 27.01"
  xdotool key Tab
  xdotool type --delay 15 "93 24 45.00"
  xdotool key Tab
  xdotool type --delay 15 "912.35"
  xdotool key alt+n
  xdotool type --delay 15 "BRASS CAP"
  xdotool key alt+o
  xdotool type --delay 15 "101"
  sleep 0.3
  shot keyboard-entry
  xdotool key alt+c
  r=$(wait_title 'Conversion Output')
  xdotool windowsize "$r" 1000 300
  sleep 0.5
  shot keyboard-result
  # The same point with its scale factors (a typed point always has them),
  # the grid scrolled to its last column: the window is as wide as the screen.
  xdotool key alt+f
  sleep 0.8
  xdotool key shift+Tab End
  sleep 0.4
  shot keyboard-factors
  # The box is kept for the next start: off again, for the scenes after.
  xdotool key alt+f
  sleep 0.5
  stop
}

scene_filejob() {
  start "$work/jobs/control-points.csv" "$work/jobs/points-spc.csv" -SF2 -TF2 -SP1 -TP4 -SUE -TUE -Y11
  w=$(wait_title '^Trevo Version')
  # The report's description, then the printer: Qt's "Print to File (PDF)"
  # (there is no printer here), which writes ~/print.pdf.
  click "$w" 21 316
  xdotool type --delay 10 "Section 12 control, field book 7"
  click "$w" 28 398
  click "$w" 268 399
  wait_title '^Printer Setup' >/dev/null
  shot printer-setup
  xdotool key Return
  xdotool windowactivate --sync "$w"
  sleep 0.4
  shot filejob-window
  xdotool key alt+c
  accept_layouts
  r=$(wait_title 'Conversion Output')
  xdotool windowsize "$r" 1000 300
  sleep 0.5
  shot filejob-done
  stop
  # The report file (UTF-8, as a terminal shows it) and the printout's first page.
  report=$(ls "$HOME"/.local/share/QzAppsData/Trevo*.rpt | head -1)
  cp "$report" "$work/report.txt"
  show "Report $(basename "$report")" 82 "$work/report.txt" 40
  pids+=($!)
  xterm_pid=$!
  wait_title '^Report' >/dev/null
  sleep 0.5
  shot report-file
  kill "$xterm_pid"
  pdftoppm -png -r 80 -f 1 -l 1 -x 0 -y 0 -W 680 -H 250 -singlefile "$HOME/print.pdf" "$out/printout"
  shrink "$out/printout.png"
  echo "  printout.png"
}

scene_editor() {
  start
  w=$(wait_title '^Trevo Version')
  xdotool key alt+f
  sleep 0.6
  xdotool key d
  wait_title 'Delimited' >/dev/null
  shot delimited-editor
  stop
}

scene_survey() {
  # Delimited points to a survey format: the Geopak XY input file.
  start "$work/jobs/control-points.csv" "$work/jobs/points.gpk" -SF2 -TF15 -SP1 -TP4 -SUE -TUE -Y11
  w=$(wait_title '^Trevo Version')
  shot survey-window
  xdotool key alt+c
  accept_layouts
  r=$(wait_title 'Conversion Output')
  stop
  show points.gpk 92 "$work/jobs/points.gpk"
  pids+=($!)
  xterm_pid=$!
  wait_title '^points.gpk' >/dev/null
  sleep 0.5
  shot survey-file
  kill "$xterm_pid"
}

scene_gis() {
  # Delimited points to a GeoPackage, and what a GIS reads of it.
  start "$work/jobs/control-points.csv" "$work/jobs/points.gpkg" -SF2 -TF17 -SP1 -TP4 -SUE -TUE -Y11
  w=$(wait_title '^Trevo Version')
  shot gis-window
  xdotool key alt+c
  accept_layouts
  r=$(wait_title 'Conversion Output')
  stop
  ogrinfo -so -al "$work/jobs/points.gpkg" 2>/dev/null | sed -n '4,36p' >"$work/gpkg.txt"
  show "ogrinfo points.gpkg" 84 "$work/gpkg.txt"
  pids+=($!)
  xterm_pid=$!
  wait_title '^ogrinfo' >/dev/null
  sleep 0.5
  shot gis-file
  kill "$xterm_pid"
}

scene_geodb() {
  # A geodetic database batch job: Geodetics Special, chosen in the window.
  cp "$here/tests/fixtures/geodb/gs_input.txt" "$work/jobs/stations.txt"
  start
  w=$(wait_title '^Trevo Version')
  click "$w" 232 38
  for _ in $(seq 8); do xdotool key Down; done
  xdotool key Return
  wait_title 'Open|Source|Select|File' >/dev/null
  xdotool type --delay 5 "$work/jobs/stations.txt"
  xdotool key Return
  wait_title 'Save|Target|File' >/dev/null
  xdotool type --delay 5 "$work/jobs/stations-out.txt"
  xdotool key Return
  wait_title '^Trevo Version' >/dev/null
  shot geodb-window
  xdotool key alt+c
  # The stations the job could not convert, listed at its end.
  wait_title 'Lines Not Converted' >/dev/null
  shot geodb-lines
  stop
  show stations-out.txt 100 "$work/jobs/stations-out.txt"
  pids+=($!)
  xterm_pid=$!
  wait_title '^stations-out' >/dev/null
  sleep 0.5
  shot geodb-file
  kill "$xterm_pid"
}

scene_commandline() {
  cat >"$work/cmd.sh" <<SH
cd "$work/jobs"
PS1='\$ '
echo '\$ trevo -Q control-points.csv points-spc.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE'
"$trevo" -Q control-points.csv points-spc.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE; echo "(exit status \$?)"
echo '\$ cat points-spc.csv'
cat points-spc.csv
printf '\033[?25l'
exec sleep 60
SH
  xterm -geometry 100x12 -fa Monospace -fs 10 -bg white -fg black -T "Terminal" -e bash "$work/cmd.sh" &
  pids+=($!)
  xterm_pid=$!
  wait_title '^Terminal' >/dev/null
  sleep 1
  shot command-line
  kill "$xterm_pid"
}

scene_nad27() {
  start "$work/jobs/control-points.csv" "$work/jobs/points-nad27.csv" -SF2 -TF2 -SP1 -TP104 -SUE -TUE -Y86
  w=$(wait_title '^Trevo Version')
  shot nad27-window
  xdotool key alt+c
  wait_title '^Warning' >/dev/null
  shot nad27-warning
  xdotool key Return
  accept_layouts
  r=$(wait_title 'Conversion Output')
  xdotool windowsize "$r" 1000 300
  sleep 0.5
  shot nad27-result
  stop
  # A damaged grid: the job is refused with one message.
  mkdir -p "$HOME/grids"
  head -c 60000 "$here/data/grids/us_noaa_conus.tif" >"$HOME/grids/us_noaa_conus.tif"
  TREVO_NADCON_GRID=$HOME/grids/us_noaa_conus.tif start "$work/jobs/control-points.csv" "$work/jobs/points-nad27.csv" \
    -SF2 -TF2 -SP1 -TP104 -SUE -TUE -Y86
  w=$(wait_title '^Trevo Version')
  xdotool key alt+c
  wait_title '^Warning' >/dev/null
  xdotool key Return
  sleep 0.5
  wait_title 'Error' >/dev/null
  shot grid-damaged
  stop
}

# Each scene runs in a subshell of its own: one that fails (a window that does
# not exist in this build) ends its programs and leaves the others to run.
scenes=(keyboard filejob editor survey gis geodb commandline nad27)
[ ${#wanted[@]} -gt 0 ] && scenes=("${wanted[@]}")
echo "Pictures in $out:"
failed=()
for scene in "${scenes[@]}"; do
  set +e
  (
    pids=()
    trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
    set -e
    "scene_$scene"
  )
  status=$?
  set -e
  [ $status -eq 0 ] || failed+=("$scene")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Not taken: ${failed[*]}" >&2
  exit 1
fi
