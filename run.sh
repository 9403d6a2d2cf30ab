#!/usr/bin/env bash
# Installs what is needed, builds what running needs, and runs Vantorin.
# Options are passed to the program; unless they name a ROM (with --rom, or
# as the one path of a desktop launch) it runs the project's own test
# cartridge. The tests and benchmarks are built by ./test.sh.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantorin test-cartridge test-roms
if ! ./scripts/names-rom.sh "$@"; then
  if [ -f build/test-cartridge.gba ]; then
    set -- --rom build/test-cartridge.gba "$@"
  else
    set -- --rom build/test-roms/idle.gba "$@"
  fi
fi
exec build/vantorin "$@"
