#!/usr/bin/env bash
# Installs what building and testing Trevo needs on Debian 12, when missing.
# As root it installs; as another user it prints the command to run and stops.
set -euo pipefail

packages=(cmake g++ ninja-build pkg-config qt6-base-dev libproj-dev proj-bin proj-data
          libgeographiclib-dev libgtest-dev libgmock-dev libbenchmark-dev locales
          xvfb xauth libxcb1-dev clang libclang-rt-14-dev desktop-file-utils dpkg-dev file
          poppler-utils libgdal-dev
          python3-ezdxf)  # the DXF tests' second reader

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Trevo needs these Debian packages. Run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
