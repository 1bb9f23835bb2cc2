#!/usr/bin/env bash
# Screenshots of the desktop windows as a user sees them: the program runs
# under a virtual X display (Xvfb) with a window manager (openbox) and is
# worked from the keyboard with xdotool. Writes PNG files into DIR:
#
#   main-window.png        the main window, filled in from the command line
#   error-box.png          the box of the first point that cannot be converted
#   error-box-choice.png   the box of the second one, offering Stop and
#                          Convert the Rest, beside the progress window
#   progress.png           the progress window with its Stop button
#   result-grid.png        the result grid at the end of the long job, with
#                          the points not converted listed under it
#   result-grid-factors.png  the same with its scale factor columns, on the
#                          1600 x 1000 screen
#   result-grid-none.png   the shipped sample read in the wrong lat/long form:
#                          no point converted, the hint names the right one
#   keyboard-failed.png    the entry window after a typed point that failed,
#                          its values kept for correction
#   result-grid-inverses.png  a closed traverse in the result grid with Show
#                          Inverses: bearings, distances, totals, misclosure
#   inverse-window.png     the Inverse / Forward window for the last two rows
#                          of that grid, computed, with a forward leg typed
#   printed-page-1.png     the first and the last page of a printed report
#   printed-page-last.png  (PDF rendered with pdftoppm)
#
# Needs: xvfb openbox xdotool imagemagick x11-apps poppler-utils, and a built
# program (TREVO_BUILD_DIR, default build/).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
out=$(mkdir -p "$1" && cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TREVO_BUILD_DIR:-$here/build}
trevo="$build/bin/trevo"
for tool in Xvfb openbox xdotool import pdftoppm; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
[ -x "$trevo" ] || { echo "$0: build the program first ($trevo)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=97
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The program's per-user data and its report go to the work folder; the
# printer set-up's "print to file" writes print.pdf there.
export HOME="$work" APPDATA="$work/appdata" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$APPDATA" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
cd "$work"

wait_window() {  # wait_window TITLE [SECONDS]: the id of a visible window
  local title=$1 seconds=${2:-20} id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -1 || true)
    if [ -n "$id" ]; then
      sleep 0.8  # mapped is not yet painted and taking keys
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "$0: no window \"$title\" after ${seconds}s (the screen is in $out/failed.png)" >&2
  import -window root "$out/failed.png" || true
  return 1
}
key() {  # key WINDOW KEYS...: keys to a window, made active first
  local id=$1
  shift
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "$@"
}
# A delimited job asks for the source's layout, then the target's: the
# layouts shown are accepted (Accept and Continue, Alt+O).
accept_layouts() {
  local id
  for _ in 1 2; do
    id=$(wait_window "User-Defined Delimited Format" 10 2>/dev/null) || { rm -f "$out/failed.png"; return 0; }
    key "$id" alt+o
    sleep 0.5
  done
}
# Whatever box the job ends with ("Output File Written"...), then Exit.
finish_job() {
  local id
  for _ in 1 2 3; do
    id=$(xdotool search --onlyvisible --name "^(Finished|Trevo)$" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && key "$id" Return
    sleep 0.3
  done
  key "$main" alt+x
  wait "$app" || true
}
shot() {
  sleep 0.4
  import -window root "$out/$1"
  echo "wrote $out/$1"
}

# --- A printed report: 40 points (three pages) with a description. -------
awk 'BEGIN {
  for (i = 1; i <= 40; i++)
    printf "45%02d%02d.%03d,93%02d%02d.%03d,CONTROL POINT %d,%d,%.2f\r\n",
           10 + i % 40, i % 60, i * 7 % 1000, 10 + i % 30, (i * 3) % 60, i * 11 % 1000, i, 100 + i, 900 + i / 4
}' >print.csv
# A US locale: the printer starts on Letter paper.
LANG=en_US.UTF-8 "$trevo" print.csv print-out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE >/dev/null 2>&1 &
app=$!
main=$(wait_window "^Trevo")
key "$main" alt+u           # Send Trevo Output to a Printer
sleep 0.6                    # an access key clicks a moment later
key "$main" Tab space        # its printer button: the printer set-up
setup=$(wait_window "Printer Setup")
key "$setup" Return          # print to file, print.pdf
sleep 0.5
key "$main" alt+d
sleep 0.3
xdotool type --delay 5 "Screenshots of the printed report"
key "$main" alt+c            # Convert
accept_layouts
grid=$(wait_window "Conversion Output" 60)
key "$grid" Return
sleep 0.5
key "$main" alt+x
wait "$app" || true
pdf=$(ls "$work"/*.pdf 2>/dev/null | head -1 || true)
if [ -n "$pdf" ]; then
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$pdf" "$out/printed-page-1"
  pdftoppm -png -r 80 -f "${pages:-1}" -l "${pages:-1}" -singlefile "$pdf" "$out/printed-page-last"
  echo "wrote $out/printed-page-1.png and printed-page-last.png ($pages pages)"
else
  echo "$0: the printed report was not written" >&2
fi

# --- A long job with two points that cannot be converted. ----------------
# Minutes of 70 are no angle: the engine refuses those two points.
awk 'BEGIN {
  for (i = 1; i <= 600000; i++) {
    if (i == 2000 || i == 300000) { printf "457012.000,931500.000,BAD MINUTES %d,%d,0\r\n", i, i; continue }
    printf "45%02d%02d.%03d,93%02d%02d.%03d,PT %d,%d,%.2f\r\n",
           10 + i % 40, i % 60, i % 1000, 10 + i % 30, (i * 7) % 60, i % 997, i, i, 900 + i % 500
  }
}' >long.csv
"$trevo" long.csv long-out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE >/dev/null 2>&1 &
app=$!
main=$(wait_window "^Trevo")
shot main-window.png
key "$main" alt+c
accept_layouts
box=$(wait_window "TrevoX Conversion Error" 60)
shot error-box.png
key "$box" Return            # OK: go on
sleep 0.3
box=$(wait_window "TrevoX Conversion Error" 60)
shot error-box-choice.png
key "$box" alt+r             # Convert the Rest
sleep 0.2
shot progress.png
grid=$(wait_window "Conversion Output" 120)
shot result-grid.png
key "$grid" alt+f            # Show Scale Factors
sleep 0.8
shot result-grid-factors.png
key "$grid" alt+f
sleep 0.3
key "$grid" Return
sleep 0.5
finish_job

# --- The shipped sample in decimal degrees: every point refused. ----------
"$trevo" "$here/data/samples/control-points.csv" sample-out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE -F4 >/dev/null 2>&1 &
app=$!
main=$(wait_window "^Trevo")
key "$main" alt+c
accept_layouts
box=$(wait_window "TrevoX Conversion Error" 60)
key "$box" Return
box=$(wait_window "TrevoX Conversion Error" 60)
key "$box" alt+r             # Convert the Rest
grid=$(wait_window "Conversion Output" 60)
shot result-grid-none.png
key "$grid" Return
sleep 0.5
finish_job

# --- A closed traverse with its inverses. ---------------------------------
# Nine stations round a field, and station 1 again, 0.02 ft off in the last
# decimal places its surveyor carried.
awk 'BEGIN {
  split("451012.000 451015.210 451019.744 451023.012 451024.530 451021.902 451017.333 451013.480 451010.905", lat)
  split("932015.000 932010.422 932008.918 932010.730 932015.601 932020.114 932022.870 932021.405 932018.266", lon)
  for (i = 1; i <= 9; i++) printf "%s,%s,STA %d,%d,%.2f\r\n", lat[i], lon[i], i, i, 905 + i * 1.5
  printf "451012.0002,932015.0001,STA 1,1,906.50\r\n"
}' >traverse.csv
# The first run turns Show Inverses on (kept for the next run); the second
# one works them out.
for run in 1 2; do
  "$trevo" traverse.csv traverse-out.csv -SF2 -TF2 -SP1 -TP4 -SUE -TUE >/dev/null 2>&1 &
  app=$!
  main=$(wait_window "^Trevo")
  key "$main" alt+c
  accept_layouts
  grid=$(wait_window "Conversion Output" 60)
  if [ "$run" = 1 ]; then
    key "$grid" alt+i          # Show Inverses
    sleep 0.5
  else
    shot result-grid-inverses.png
    key "$grid" shift+Up       # the last two rows: station 9 and station 1 again
    sleep 0.3
    key "$grid" alt+r          # Inverse of the Selected Rows
    inverse=$(wait_window "Inverse / Forward")
    key "$inverse" alt+i
    xdotool type --delay 10 "N 12 30 00 E"
    key "$inverse" alt+s
    xdotool type --delay 10 "250"
    key "$inverse" Return      # Compute
    sleep 0.5
    shot inverse-window.png
    key "$inverse" Escape
    sleep 0.3
  fi
  key "$grid" Return
  sleep 0.5
  finish_job
done

# --- A typed point outside the state. -------------------------------------
"$trevo" >/dev/null 2>&1 &
app=$!
main=$(wait_window "^Trevo")
key "$main" alt+c
entry=$(wait_window "Keyboard Coordinate Entry")
xdotool type --delay 15 "65 31 27.01"
xdotool key Tab
xdotool type --delay 15 "93 24 45.00"
xdotool key alt+n
xdotool type --delay 15 "FAR NORTH"
xdotool key alt+c
box=$(wait_window "TrevoX Conversion Error")
key "$box" Return
entry=$(wait_window "Keyboard Coordinate Entry")
shot keyboard-failed.png
key "$entry" Escape
sleep 0.5
key "$main" alt+x
wait "$app" || true
