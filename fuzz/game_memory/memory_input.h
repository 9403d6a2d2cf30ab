// The input of the game-memory fuzzers, shared with the tests that write
// their seeds: CONTROL_BYTES of choices for the target, then patches of game
// memory, each a little-endian u32 address, a u16 length and that many
// bytes. Every byte no patch gives reads 0, so an input is a whole game
// memory: ROM, EWRAM, IWRAM, I/O, palette, VRAM and OAM alike.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "game/memory.h"
#include "game/profile.h"

constexpr size_t MEMORY_INPUT_CONTROL_BYTES = 8;
constexpr uint32_t MEMORY_INPUT_PAGE = 0x1000;
// More pages than any seed has; a larger input is not a memory worth reading.
constexpr size_t MEMORY_INPUT_PAGE_MAX = 4096;

struct MemoryInput {
  uint8_t control[MEMORY_INPUT_CONTROL_BYTES];
  std::unordered_map<uint32_t, std::vector<uint8_t>> pages;  // by page base
  uint64_t reads;
  // The page read last, since readers mostly walk runs of bytes.
  uint32_t last_base;
  const uint8_t* last_page;  // null when that page holds no patch
  bool last_valid;
};

inline uint8_t memory_input_read8(void* context, uint32_t address) {
  auto* in = static_cast<MemoryInput*>(context);
  ++in->reads;
  const uint32_t base = address & ~(MEMORY_INPUT_PAGE - 1);
  if (!in->last_valid || in->last_base != base) {
    auto page = in->pages.find(base);
    in->last_page = page == in->pages.end() ? nullptr : page->second.data();
    in->last_base = base;
    in->last_valid = true;
  }
  return in->last_page ? in->last_page[address - base] : 0;
}

inline ByteReader memory_input_reader(MemoryInput* in) { return ByteReader{in, memory_input_read8}; }

// The build the readers run under: the table's row the first control byte
// names, else the one recognised in the memory, else the default.
inline const GameProfile* memory_input_profile(const MemoryInput* in, const GameProfile* recognised) {
  const uint8_t choice = in->control[0] & 3;
  if (choice < GAME_PROFILE_COUNT) return &GAME_PROFILES[choice];
  return recognised ? recognised : profile_default();
}

// Copies `length` bytes to `address` on; addresses wrap at 32 bits.
inline void memory_input_put(MemoryInput* in, uint32_t address, const uint8_t* bytes, size_t length) {
  while (length > 0) {
    const uint32_t base = address & ~(MEMORY_INPUT_PAGE - 1);
    const uint32_t offset = address - base;
    const size_t n = std::min<size_t>(length, MEMORY_INPUT_PAGE - offset);
    std::vector<uint8_t>& page = in->pages[base];
    if (page.empty()) page.assign(MEMORY_INPUT_PAGE, 0);
    std::memcpy(page.data() + offset, bytes, n);
    address += uint32_t(n);
    bytes += n;
    length -= n;
  }
}

// False for an input too short for its control bytes or holding too many
// pages; a patch cut short by the input's end gives the bytes there are.
inline bool memory_input_parse(const uint8_t* data, size_t size, MemoryInput* out) {
  if (size < MEMORY_INPUT_CONTROL_BYTES) return false;
  for (size_t i = 0; i < MEMORY_INPUT_CONTROL_BYTES; ++i) out->control[i] = data[i];
  out->pages.clear();
  out->reads = 0;
  out->last_valid = false;
  size_t at = MEMORY_INPUT_CONTROL_BYTES;
  while (size - at >= 6) {
    uint32_t address = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                       uint32_t(data[at + 3]) << 24;
    size_t length = size_t(data[at + 4] | data[at + 5] << 8);
    at += 6;
    if (length > size - at) length = size - at;
    memory_input_put(out, address, data + at, length);
    if (out->pages.size() > MEMORY_INPUT_PAGE_MAX) return false;
    at += length;
  }
  return true;
}

// An input from control bytes and a list of (address, bytes) runs; runs
// longer than a patch allows are split.
struct MemoryInputRun {
  uint32_t address;
  std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> memory_input_make(std::span<const uint8_t, MEMORY_INPUT_CONTROL_BYTES> control,
                                              const std::vector<MemoryInputRun>& runs) {
  std::vector<uint8_t> input(control.begin(), control.end());
  for (const MemoryInputRun& run : runs) {
    for (size_t from = 0; from < run.bytes.size(); from += 0xFFFF) {
      size_t length = std::min<size_t>(0xFFFF, run.bytes.size() - from);
      uint32_t address = run.address + uint32_t(from);
      for (int i = 0; i < 4; ++i) input.push_back(uint8_t(address >> (8 * i)));
      input.push_back(uint8_t(length));
      input.push_back(uint8_t(length >> 8));
      input.insert(input.end(), run.bytes.begin() + std::ptrdiff_t(from),
                   run.bytes.begin() + std::ptrdiff_t(from + length));
    }
  }
  return input;
}
