#!/usr/bin/env bash
# Sets up, builds and makes the Debian package build/trevo_<version>_<arch>.deb
# (or in $TREVO_BUILD_DIR). Install it with: apt install ./build/trevo_*.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
build=${TREVO_BUILD_DIR:-$here/build}
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/trevo_*.deb
