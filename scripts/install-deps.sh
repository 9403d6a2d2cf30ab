#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, only when
# something is missing. Quiet and idempotent: a machine that already has
# everything runs no apt command at all.
set -euo pipefail

# What the scripts call: the build (compilers, CMake, Ninja, the libraries and
# the ARM cross compiler of the test cartridge), the clang build of .ci/run
# (the sanitizers and fuzz targets), GLib for the settings store, Xlib to keep a dialog over the game
# (and X-Resource to tell its window from another program's),
# zenity for the file choosers and message boxes, xdg-utils to open a game's
# save folder, the X server, window manager and tools of the windowed tests
# (Xvfb, openbox, xdotool, xwininfo, ImageMagick's import), the UI font the
# text tests draw with, and python3 for bench/runner/compare.sh.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libmgba-dev libsdl2-dev libfreetype-dev zlib1g-dev libssl-dev
  libglib2.0-dev libx11-dev libxres-dev zenity xdg-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb openbox xdotool x11-utils imagemagick
  gcc-arm-none-eabi
  fonts-dejavu-core
  python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
