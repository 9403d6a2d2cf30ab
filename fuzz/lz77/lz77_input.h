// The input of the LZ77 fuzzer, shared with the tests that write its seeds:
// output capacity (u16), flags, the blob's offset in the image, then the ROM
// image, placed so that it ends exactly at the end of the ROM space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "../message/message_input.h"

constexpr size_t LZ77_INPUT_HEADER = 4;
constexpr uint8_t LZ77_FLAG_AS_BLOB = 0x1;  // through the blob loader, not the LZ77 decoder alone
constexpr uint32_t LZ77_ROM_SPACE_END = GBA_ROM_BASE + GBA_ROM_SPACE;

struct Lz77Input {
  size_t capacity;
  bool as_blob;
  uint32_t offset;  // of the blob in the image; past its end lies outside the ROM space
  std::span<const uint8_t> rom;
};

inline bool lz77_input_parse(const uint8_t* data, size_t size, Lz77Input* out) {
  if (size < LZ77_INPUT_HEADER || size - LZ77_INPUT_HEADER > GBA_ROM_SPACE) return false;
  out->capacity = size_t(data[0] | data[1] << 8);
  out->as_blob = (data[2] & LZ77_FLAG_AS_BLOB) != 0;
  out->offset = data[3];
  out->rom = std::span<const uint8_t>(data + LZ77_INPUT_HEADER, size - LZ77_INPUT_HEADER);
  return true;
}

inline std::vector<uint8_t> lz77_input_make(size_t capacity, bool as_blob, uint8_t offset,
                                            const std::vector<uint8_t>& rom) {
  std::vector<uint8_t> input{uint8_t(capacity), uint8_t(capacity >> 8), uint8_t(as_blob ? LZ77_FLAG_AS_BLOB : 0),
                             offset};
  input.insert(input.end(), rom.begin(), rom.end());
  return input;
}

inline uint32_t lz77_image_base(const Lz77Input& in) { return LZ77_ROM_SPACE_END - uint32_t(in.rom.size()); }
