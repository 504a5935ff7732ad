#!/usr/bin/env bash
# Installs what the build and the tests need (only what is missing), then
# configures and builds the terminal in build/. Safe to run again and again.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$repo/build}

packages=(
  # build
  cmake g++ make pkgconf qt6-base-dev qt6-serialport-dev libgl1-mesa-dev libxcb1-dev
  # the Song-style CJK font the windows are drawn in
  fonts-arphic-uming
  # whole-program tests: X server, window manager, driving, device end, screenshots
  xvfb xauth xdotool socat openbox x11-utils imagemagick
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [[ $(id -u) -eq 0 ]]; then
    as_root=()
  elif command -v sudo >/dev/null; then
    as_root=(sudo)
  else
    echo "setup: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y "${missing[@]}"
else
  echo "setup: all packages present"
fi

cmake -S "$repo" -B "$build_dir"
cmake --build "$build_dir" -j "$(nproc)"
