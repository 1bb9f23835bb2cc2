#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
build=${TREVO_BUILD_DIR:-$here/build}
# The command-line tests must see no display; the Qt suites set offscreen
# themselves.
cd "$build" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 600
