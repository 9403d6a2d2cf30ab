#!/usr/bin/env bash
# Installs what is needed, builds what running needs, and runs Vantorin.
# Options are passed to the program; unless they name a ROM (with --rom, or
# as the one path of a desktop launch) it runs the project's own test
# cartridge. The build happens in the project's folder; the program runs in
# the caller's, so relative paths name the caller's files. The tests and
# benchmarks are built by ./test.sh.
set -euo pipefail
project=$(cd "$(dirname "$0")" && pwd)
(
  cd "$project"
  ./scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target vantorin test-cartridge test-roms
)
if ! "$project/scripts/names-rom.sh" "$@"; then
  if [ -f "$project/build/test-cartridge.gba" ]; then
    set -- --rom "$project/build/test-cartridge.gba" "$@"
  else
    set -- --rom "$project/build/test-roms/idle.gba" "$@"
  fi
fi
exec "$project/build/vantorin" "$@"
