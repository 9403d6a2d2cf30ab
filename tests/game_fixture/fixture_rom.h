// The fixture as a bootable cartridge: its ROM bytes at their addresses, a
// valid header, and a boot routine of hand-assembled ARM that copies the
// fixture's EWRAM and IWRAM bytes into place and then halts. After a few
// frames the real core holds the same game state the FakeMemory does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game_fixture.h"
#include "test_core.h"

constexpr size_t FIXTURE_ROM_IMAGE_SIZE = 0x1000000;  // 16 MiB: room for the item table past 8 MiB
// Frames after which the boot copy of a 64 × 64 fixture map has finished.
constexpr int FIXTURE_BOOT_FRAMES = 12;

// The image of `size` bytes (at least 0x10000), or empty when the fixture's
// RAM bytes do not fit into the ROM space it leaves free. The header's title,
// code and maker are taken from the fixture's ROM bytes.
std::vector<uint8_t> fixture_rom_image(const Fe8Fixture* f, size_t size = FIXTURE_ROM_IMAGE_SIZE);

// A real core running an image, with the library's log output discarded.
using FixtureCore = TestCore;

// Loads the image, resets the core and runs `frames` frames. False (and
// nothing held) when the core refuses the image.
inline bool fixture_core_start(FixtureCore* fc, std::span<const uint8_t> image, int frames = FIXTURE_BOOT_FRAMES) {
  if (!test_core_open_image(fc, image)) return false;
  test_core_run(fc, frames);
  return true;
}
inline void fixture_core_run(FixtureCore* fc, int frames) { test_core_run(fc, frames); }
inline void fixture_core_free(FixtureCore* fc) { test_core_close(fc); }
