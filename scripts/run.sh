#!/usr/bin/env bash
# Sets up, builds and runs the program's main job.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
build=${TREVO_BUILD_DIR:-$here/build}
exec "$build/bin/trevo" "$@"
