/*
 * Turns game message ids into printable ASCII, using tables located through a GameProfile.
 * rom_text_ctx_init resolves the message table, Huffman root, node array, item table and portrait
 * table once into a RomTextContext. It marks the context valid only when each of them lies in ROM
 * with room to read, and rom_message_decode refuses a context that is not valid. A message table
 * entry points either at plain bytes, flagged by ROM_MESSAGE_PLAIN_BIT, or at a Huffman bit
 * stream. Both paths send each code to rom_text_emit_char, which applies the extra letters and
 * tags of the build whose item table equals THIRD_BUILD_ITEM_TABLE before the ASCII rule.
 */
#include "game/rom_text.h"

#include <array>
#include <string_view>

namespace {

// The root variable holds the address of a word that holds the root's
// address, so the middle word is tested before it is read.
constexpr uint32_t POINTER_BYTES = 4;
constexpr uint32_t HUFFMAN_NODE_BYTES = 4;
// A node word with this bit set is a leaf holding up to two codes in its low two bytes; any other
// node is followed to a child.
constexpr uint32_t HUFFMAN_LEAF_BIT = 0x80000000u;
// The context needs two item records and one portrait record of room.
constexpr uint32_t ITEM_TABLE_MIN_BYTES = 72;
constexpr uint32_t PORTRAIT_TABLE_MIN_BYTES = 28;

constexpr char FIRST_PRINTABLE = 0x20;
constexpr char LAST_PRINTABLE = 0x7E;
constexpr uint8_t THIRD_BUILD_SPACE = 0xBC;
constexpr uint8_t THIRD_BUILD_TAG_FIRST = 0xB3;
constexpr uint8_t THIRD_BUILD_TAG_LAST = 0xBA;

// Letters of the second derived build's extra codes; 0 where a code has
// none. The gaps (no i, l, m, w, I, M, N, T, W) are the build's own.
constexpr std::array<char, 256> make_third_build_letters() {
  // Zero-initialised, so every code outside the runs maps to 0 and falls through to the other
  // rules; the last run ends at 0xB2, just below the tag codes.
  std::array<char, 256> t{};
  auto run = [&t](int first, std::string_view letters) {
    for (size_t i = 0; i < letters.size(); ++i) t[first + i] = letters[i];
  };
  run(0x81, "abcdefgh");
  run(0x89, "jk");
  run(0x8B, "nopqrs");
  run(0x95, "tuv");
  run(0x98, "xyz");
  run(0x9B, "ABCDEF");
  run(0xA2, "GH");
  run(0xA4, "JKL");
  run(0xA7, "OPQ");
  run(0xAC, "RS");
  run(0xAE, "UV");
  run(0xB0, "XYZ");
  return t;
}
constexpr std::array<char, 256> THIRD_BUILD_LETTERS = make_third_build_letters();

// Indexed by code minus THIRD_BUILD_TAG_FIRST; for example, 0xB5 gives "[Axe]".
constexpr std::array<std::string_view, THIRD_BUILD_TAG_LAST - THIRD_BUILD_TAG_FIRST + 1> THIRD_BUILD_TAGS = {
    "[Sword]", "[Lance]", "[Axe]", "[Bow]", "[Light]", "[Anima]", "[Dark]", "[Staff]",
};


bool in_rom_space(uint32_t address) { return mem_rom_fits(address, 1); }

bool printable(uint8_t code) { return code >= FIRST_PRINTABLE && code <= LAST_PRINTABLE; }

// Writes only while one byte stays free for the terminator: with capacity 8, at most 7 characters
// land and later ones are dropped silently.
void append(char* buf, size_t capacity, size_t* position, char c) {
  if (*position + 1 < capacity) buf[(*position)++] = c;
}

// Control and unmapped codes become a single space, never a leading one.
void append_separator(char* buf, size_t capacity, size_t* position) {
  if (*position != 0 && buf[*position - 1] != ' ') append(buf, capacity, position, ' ');
}

void emit_plain(const ByteReader* reader, const RomTextContext* ctx, uint32_t address, char* buf, size_t capacity,
                size_t* position) {
  // Stops at a zero byte, at the first byte outside ROM, or after ROM_MESSAGE_PLAIN_MAX bytes,
  // whichever comes first.
  for (uint32_t i = 0; i < ROM_MESSAGE_PLAIN_MAX; ++i) {
    if (!in_rom_space(address + i)) return;
    uint8_t code = mem_read8(reader, address + i);
    if (code == 0) return;
    rom_text_emit_char(ctx, buf, capacity, position, code);
  }
}

void emit_huffman(const ByteReader* reader, const RomTextContext* ctx, uint32_t address, char* buf, size_t capacity,
                  size_t* position) {
  uint32_t node = ctx->text_root;
  // Bits are taken least significant first within each byte: bit b = 10 is bit 2 of the byte at
  // address + 1.
  for (uint32_t b = 0; b < ROM_MESSAGE_BITS_MAX; ++b) {
    uint32_t byte_address = address + b / 8;
    if (!in_rom_space(byte_address)) return;
    uint32_t bit = (mem_read8(reader, byte_address) >> (b % 8)) & 1;
    // Each internal node holds two u16 child indices, the 0-branch at offset 0 and the 1-branch at
    // offset 2. The walk starts at text_root, but every child index points into text_nodes, at 4
    // bytes per node.
    uint16_t child = mem_read16(reader, node + 2 * bit);
    node = ctx->text_nodes + HUFFMAN_NODE_BYTES * child;
    if (!mem_rom_fits(node, HUFFMAN_NODE_BYTES)) return;
    uint32_t value = mem_read32(reader, node);
    if (!(value & HUFFMAN_LEAF_BIT)) continue;
    uint8_t first = uint8_t(value & 0xFF);
    uint8_t second = uint8_t((value >> 8) & 0xFF);
    // A leaf whose first code is 0 ends the message, and a zero second code means the leaf holds
    // one character; after a leaf the walk restarts from the root.
    if (first == 0) return;
    rom_text_emit_char(ctx, buf, capacity, position, first);
    if (second != 0) rom_text_emit_char(ctx, buf, capacity, position, second);
    node = ctx->text_root;
  }
}

}  // namespace

bool rom_text_ctx_init(const ByteReader* reader, const GameProfile* profile, RomTextContext* ctx) {
  if (!mem_reader_usable(reader) || !profile || !ctx) return false;
  *ctx = RomTextContext{};
  ctx->messages = mem_read32(reader, profile->message_table_var);
  uint32_t root_word = mem_read32(reader, profile->text_root_var);
  // The root is reached through the word named by the variable; when that word is not in ROM the
  // root stays 0, which then fails the validity test below.
  ctx->text_root = mem_rom_fits(root_word, POINTER_BYTES) ? mem_read32(reader, root_word) : 0;
  ctx->text_nodes = mem_read32(reader, profile->text_nodes_var);
  ctx->item_table = profile->item_table_addr;
  ctx->immovable_mask = profile->immovable_mask;
  ctx->lock_table = profile->lock_table_addr;
  ctx->portrait_table = mem_read32(reader, profile->portrait_table_var);
  // Any failure leaves valid false, so rom_message_decode refuses the context.
  ctx->valid = mem_rom_fits(ctx->messages, POINTER_BYTES) && mem_rom_fits(ctx->text_root, HUFFMAN_NODE_BYTES) &&
               mem_rom_fits(ctx->text_nodes, HUFFMAN_NODE_BYTES) &&
               mem_rom_fits(ctx->item_table, ITEM_TABLE_MIN_BYTES) &&
               mem_rom_fits(ctx->portrait_table, PORTRAIT_TABLE_MIN_BYTES);
  return ctx->valid;
}

void rom_text_emit_char(const RomTextContext* ctx, char* buf, size_t capacity, size_t* position, uint8_t code) {
  if (!buf || !position) return;
  // A null ctx skips the build-specific codes and uses only the ASCII rule.
  if (ctx && ctx->item_table == THIRD_BUILD_ITEM_TABLE) {
    if (THIRD_BUILD_LETTERS[code]) {
      append(buf, capacity, position, THIRD_BUILD_LETTERS[code]);
      return;
    }
    if (code == THIRD_BUILD_SPACE) {
      append(buf, capacity, position, ' ');
      return;
    }
    // A tag gets a separator before it and a space after it, so code 0xB3 after "a" gives "a
    // [Sword] ".
    if (code >= THIRD_BUILD_TAG_FIRST && code <= THIRD_BUILD_TAG_LAST) {
      append_separator(buf, capacity, position);
      for (char c : THIRD_BUILD_TAGS[code - THIRD_BUILD_TAG_FIRST]) append(buf, capacity, position, c);
      append(buf, capacity, position, ' ');
      return;
    }
  }
  // Code 0 adds nothing. Printable ASCII 0x20 to 0x7E is copied, and any other code collapses into
  // at most one space.
  if (code == 0) return;
  if (printable(code))
    append(buf, capacity, position, char(code));
  else
    append_separator(buf, capacity, position);
}

bool rom_message_decode(const ByteReader* reader, const RomTextContext* ctx, uint16_t message_id, char* buf,
                        size_t capacity) {
  if (!buf || capacity == 0) return false;
  // Terminated before the other checks, so the caller gets an empty string on every later failure
  // path.
  buf[0] = 0;
  if (!mem_reader_usable(reader) || !ctx || !ctx->valid) return false;

  // The table's own end is unknown, so each entry is tested like any other
  // pointer taken from the game.
  uint32_t entry_address = ctx->messages + 4u * message_id;
  if (!mem_rom_fits(entry_address, POINTER_BYTES)) return false;
  uint32_t entry = mem_read32(reader, entry_address);
  // The plain flag is stripped before the address test, so the flag bit is never part of the
  // address that is followed.
  uint32_t address = entry & ~ROM_MESSAGE_PLAIN_BIT;
  if (!in_rom_space(address)) return false;

  size_t position = 0;
  if (entry & ROM_MESSAGE_PLAIN_BIT)
    emit_plain(reader, ctx, address, buf, capacity, &position);
  else
    emit_huffman(reader, ctx, address, buf, capacity, &position);

  while (position > 0 && buf[position - 1] == ' ') --position;
  buf[position] = 0;
  return position > 0;
}
