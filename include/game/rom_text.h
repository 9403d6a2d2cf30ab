// Numbered messages of the ROM (item, character and class names and
// descriptions), plain or coded with the game's Huffman tree, decoded into
// short NUL-terminated ASCII strings. The ROM addresses every ROM decoder
// needs are resolved once into a RomTextContext.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/memory.h"
#include "game/profile.h"

// The item table of the second derived build; it keys that build's extra
// character codes and description rewrites.
constexpr uint32_t THIRD_BUILD_ITEM_TABLE = 0x09AA54F8;

// A plain message stops after this many bytes, a Huffman one after this many
// bits, whether or not its end marker came.
constexpr int ROM_MESSAGE_PLAIN_MAX = 255;
constexpr int ROM_MESSAGE_BITS_MAX = 2048;

// Message table entry bit: the rest of the entry addresses plain text.
constexpr uint32_t ROM_MESSAGE_PLAIN_BIT = 0x80000000u;

struct RomTextContext {
  uint32_t messages;        // message table: one u32 entry per message id
  uint32_t text_root;       // Huffman root node (an address, not an index)
  uint32_t text_nodes;      // Huffman node array, 4 bytes per node
  uint32_t item_table;      // 36-byte item records
  uint32_t portrait_table;  // 28-byte portrait records
  uint32_t immovable_mask;  // item attribute bits that pin an item in place
  uint32_t lock_table;      // 256 lock-list addresses, 0 when the build has none
  uint8_t valid;            // every decoder refuses a context without it
};

// Resolves the context from the profile's ROM columns. False, context
// untouched, for missing arguments; otherwise returns `valid`.
bool rom_text_ctx_init(const ByteReader* reader, const GameProfile* profile, RomTextContext* ctx);

// Decodes message `message_id` into `buf` (capacity includes the NUL). The
// buffer always ends up NUL-terminated (empty on failure) when it has room
// for one. True when the decoded text, trailing spaces removed, is not empty.
bool rom_message_decode(const ByteReader* reader, const RomTextContext* ctx, uint16_t message_id, char* buf,
                        size_t capacity);

// Appends one game character code to the text being built at *position
// (advanced by what is appended). Never writes at or past capacity - 1, so
// the caller always has room for the NUL; does not write the NUL itself.
void rom_text_emit_char(const RomTextContext* ctx, char* buf, size_t capacity, size_t* position, uint8_t code);
