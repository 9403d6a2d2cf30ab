// The input of the message fuzzer, shared with the tests that write its
// seeds: four control bytes (message id, capacity - 1, build flags), then a
// ROM image placed near the end of the ROM space. The image starts with the
// four ROM words the text context is resolved from (message table, root
// variable, node array, portrait table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/memory.h"
#include "game/profile.h"
#include "game/rom_text.h"

constexpr uint32_t MESSAGE_IMAGE_BASE = 0x09FF0000;
constexpr size_t MESSAGE_INPUT_HEADER = 4;
constexpr uint8_t MESSAGE_FLAG_THIRD_BUILD = 0x1;
// The base game's item table, for the builds without the extra codes.
constexpr uint32_t MESSAGE_BASE_ITEM_TABLE = 0x08809B10;

struct MessageInput {
  uint16_t id;
  size_t capacity;  // 1..256
  bool third_build;
  std::span<const uint8_t> rom;
};

// Game memory for a fuzz run: the image at its base, zeros for the rest of
// the ROM space, and every read outside the ROM space counted as stray.
struct RomImage {
  std::span<const uint8_t> rom;
  uint32_t base;
  uint64_t reads;
  uint64_t stray_reads;
};

inline uint8_t rom_image_read8(void* context, uint32_t address) {
  auto* image = static_cast<RomImage*>(context);
  ++image->reads;
  if (!mem_rom_fits(address, 1)) {
    ++image->stray_reads;
    return 0;
  }
  if (address >= image->base && address - image->base < image->rom.size()) return image->rom[address - image->base];
  return 0;
}

inline ByteReader rom_image_reader(RomImage* image) { return ByteReader{image, rom_image_read8}; }

inline bool message_input_parse(const uint8_t* data, size_t size, MessageInput* out) {
  if (size < MESSAGE_INPUT_HEADER) return false;
  out->id = uint16_t(data[0] | data[1] << 8);
  out->capacity = size_t(data[2]) + 1;
  out->third_build = (data[3] & MESSAGE_FLAG_THIRD_BUILD) != 0;
  out->rom = std::span<const uint8_t>(data + MESSAGE_INPUT_HEADER, size - MESSAGE_INPUT_HEADER);
  return true;
}

inline std::vector<uint8_t> message_input_make(uint16_t id, size_t capacity, bool third_build,
                                               const std::vector<uint8_t>& rom) {
  std::vector<uint8_t> input{uint8_t(id), uint8_t(id >> 8), uint8_t(capacity - 1),
                             uint8_t(third_build ? MESSAGE_FLAG_THIRD_BUILD : 0)};
  input.insert(input.end(), rom.begin(), rom.end());
  return input;
}

// A profile whose text variables are the image's first four words.
inline GameProfile message_input_profile(bool third_build) {
  GameProfile profile{};
  profile.message_table_var = MESSAGE_IMAGE_BASE;
  profile.text_root_var = MESSAGE_IMAGE_BASE + 4;
  profile.text_nodes_var = MESSAGE_IMAGE_BASE + 8;
  profile.portrait_table_var = MESSAGE_IMAGE_BASE + 12;
  profile.item_table_addr = third_build ? THIRD_BUILD_ITEM_TABLE : MESSAGE_BASE_ITEM_TABLE;
  return profile;
}
