// Tiny GBA test programs built from code: an idle loop, a solid backdrop, a
// PSG tone, SRAM cartridges, a given header. Hand-assembled ARM so that the
// host tests need no cross toolchain. Nothing of any commercial game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum TestRomKind {
  TESTROM_IDLE,   // branches to itself forever
  TESTROM_SOLID,  // shows only the backdrop, in `colour`
  TESTROM_TONE,   // plays a square wave on PSG channel 2 and idles
  TESTROM_SRAM,   // writes 16 bytes of `save_byte` to SRAM at boot, then idles
};

struct TestRomSpec {
  TestRomKind kind = TESTROM_IDLE;
  std::string title = "VANTORINTEST";  // up to 12 characters
  std::string game_code = "VTST";       // 4 characters
  std::string maker = "00";             // 2 characters
  uint16_t colour = 0x03E0;             // BGR555 backdrop for TESTROM_SOLID
  uint8_t save_byte = 0x5A;             // SRAM fill for TESTROM_SRAM
  size_t size = 0x1000;                 // image size in bytes, at least 0x200
};

// Builds the image; the header carries the fixed byte 0x96 and a correct
// complement checksum, which is all the core needs to accept it.
std::vector<uint8_t> testrom_build(const TestRomSpec& spec);

// The cartridge header in the first 0xC0 bytes of `rom`: title (up to 12
// characters), game code (4), maker (2), the fixed byte and the checksum.
// The entry branch at 0 is left to the caller.
void testrom_write_header(uint8_t* rom, const std::string& title, const std::string& game_code,
                          const std::string& maker);

// Writes `bytes` to `path`; returns 1 on success.
int testrom_write_file(const std::string& path, const std::vector<uint8_t>& bytes);
