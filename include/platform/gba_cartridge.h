// What the cartridge and its files are, for every library that names them:
// the largest ROM the GBA's cartridge bus addresses, and the size of the
// SHA-1 digests that name a ROM.
#pragma once

#include <cstddef>
#include <cstdint>

// 32 MiB from the ROM's base address.
constexpr uint32_t GBA_ROM_SPACE = 0x2000000;
constexpr size_t SHA1_BYTES = 20;
