/*
 * Writes the game's ROM tables into an Fe8Fixture's fake memory. Space comes from fixture_alloc in
 * the ROM area. romfx_text_tables points the profile's ROM variables at the message, portrait and
 * Huffman node tables, so it must run before any message or portrait write. Those writes find
 * their table by reading the variables back. Messages, items, lock lists and portraits are then
 * stored as fixed-layout records at offsets computed from their ids.
 */
#include "rom_data_fixture.h"

namespace {

// Item record stride; romfx_item_at zeroes all 36 bytes before setting the known fields.
constexpr uint32_t ITEM_SIZE = 36;
constexpr uint32_t PORTRAIT_SIZE = 28;

FakeMemory* mem(Fe8Fixture* f) { return &f->mem; }

// A table address of 0 selects the profile's lock table.
uint32_t lock_table_of(const Fe8Fixture* f, uint32_t table) { return table ? table : f->profile->lock_table_addr; }

}  // namespace

HuffmanTree romfx_text_tables(Fe8Fixture* f, const std::vector<std::string>& texts,
                              const std::vector<std::string>& pair_leaves) {
  // One 32-bit entry per message id, ROMFX_MESSAGE_COUNT entries in all.
  uint32_t messages = fixture_alloc(f, FIXTURE_ROM, 4 * ROMFX_MESSAGE_COUNT);
  uint32_t portraits = fixture_alloc(f, FIXTURE_ROM, PORTRAIT_SIZE * ROMFX_PORTRAIT_COUNT);
  fake_mem_put32(mem(f), f->profile->message_table_var, messages);
  fake_mem_put32(mem(f), f->profile->portrait_table_var, portraits);
  HuffmanTree tree = huffman_tree_build(texts, pair_leaves);
  romfx_text_tree(f, tree);
  return tree;
}

void romfx_text_tree(Fe8Fixture* f, const HuffmanTree& tree) {
  uint32_t nodes = fixture_alloc(f, FIXTURE_ROM, uint32_t(4 * tree.nodes.size()));
  // Node words are stored 4 bytes apart in the tree's index order, so a child index i in a word
  // names the node at nodes + 4 * i.
  for (size_t i = 0; i < tree.nodes.size(); ++i) fake_mem_put32(mem(f), nodes + uint32_t(4 * i), tree.nodes[i]);
  uint32_t root_word = fixture_alloc(f, FIXTURE_ROM, 4);
  // The root variable holds the address of a word that holds the root node's address, one
  // indirection more than the node variable.
  fake_mem_put32(mem(f), root_word, nodes + 4 * tree.root_index);
  fake_mem_put32(mem(f), f->profile->text_root_var, root_word);
  fake_mem_put32(mem(f), f->profile->text_nodes_var, nodes);
}

uint32_t romfx_message_table(const Fe8Fixture* f) { return fake_mem_get32(&f->mem, f->profile->message_table_var); }

uint32_t romfx_portrait_table(const Fe8Fixture* f) {
  return fake_mem_get32(&f->mem, f->profile->portrait_table_var);
}

uint32_t romfx_rom_bytes(Fe8Fixture* f, const std::vector<uint8_t>& bytes) {
  uint32_t at = fixture_alloc(f, FIXTURE_ROM, uint32_t(bytes.size()));
  fake_mem_put_bytes(mem(f), at, bytes);
  return at;
}

void romfx_message_entry(Fe8Fixture* f, uint16_t id, uint32_t entry) {
  // The table address is read back from the fake memory on each call; e.g. id 3 writes at table +
  // 12.
  fake_mem_put32(mem(f), romfx_message_table(f) + 4u * id, entry);
}

void romfx_message_plain(Fe8Fixture* f, uint16_t id, std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  // The plain bit is OR-ed into the address, so the entry marks an uncoded NUL-terminated string.
  romfx_message_entry(f, id, romfx_rom_bytes(f, bytes) | ROMFX_PLAIN_BIT);
}

void romfx_message_stream(Fe8Fixture* f, uint16_t id, const std::vector<uint8_t>& stream) {
  romfx_message_entry(f, id, romfx_rom_bytes(f, stream));
}

void romfx_message_huffman(Fe8Fixture* f, const HuffmanTree& tree, uint16_t id, std::string_view text) {
  std::vector<uint8_t> stream;
  // If encoding fails, an empty stream is stored, so the entry is still set.
  if (!huffman_encode(tree, text, &stream)) stream.clear();
  romfx_message_stream(f, id, stream);
}

void romfx_item_at(Fe8Fixture* f, uint32_t table, uint8_t id, const RomfxItem& item) {
  uint32_t at = table + ITEM_SIZE * id;
  for (uint32_t i = 0; i < ITEM_SIZE; ++i) fake_mem_put8(mem(f), at + i, 0);
  fake_mem_put16(mem(f), at + 0, item.name_id);
  fake_mem_put16(mem(f), at + 2, item.description_id);
  // A negative own_id stores the record's own id; e.g. -1 for id 7 writes 7. Bytes 4-5, 12-19,
  // 26-27 and 29-35 stay zero.
  fake_mem_put8(mem(f), at + 6, item.own_id < 0 ? id : uint8_t(item.own_id));
  fake_mem_put8(mem(f), at + 7, item.weapon_type);
  fake_mem_put32(mem(f), at + 8, item.attributes);
  fake_mem_put8(mem(f), at + 20, item.max_uses);
  fake_mem_put8(mem(f), at + 21, item.might);
  fake_mem_put8(mem(f), at + 22, item.hit);
  fake_mem_put8(mem(f), at + 23, item.weight);
  fake_mem_put8(mem(f), at + 24, item.crit);
  fake_mem_put8(mem(f), at + 25, item.range);
  fake_mem_put8(mem(f), at + 28, item.rank);
}

void romfx_item(Fe8Fixture* f, uint8_t id, const RomfxItem& item) {
  romfx_item_at(f, f->profile->item_table_addr, id, item);
}

void romfx_lock_entry(Fe8Fixture* f, uint8_t number, uint32_t address, uint32_t table) {
  fake_mem_put32(mem(f), lock_table_of(f, table) + 4u * number, address);
}

uint32_t romfx_lock_list(Fe8Fixture* f, uint8_t number, uint8_t kind, const std::vector<uint8_t>& numbers,
                         bool terminated, uint32_t table) {
  // The list is the kind byte, then the numbers, then the optional 0; e.g. kind 2 with {5, 6},
  // terminated, gives 02 05 06 00.
  std::vector<uint8_t> bytes{kind};
  bytes.insert(bytes.end(), numbers.begin(), numbers.end());
  if (terminated) bytes.push_back(0);
  uint32_t at = romfx_rom_bytes(f, bytes);
  romfx_lock_entry(f, number, at, table);
  return at;
}

uint32_t romfx_palette(Fe8Fixture* f, const std::array<uint16_t, 16>& colours) {
  uint32_t at = fixture_alloc(f, FIXTURE_ROM, 32);
  for (uint32_t i = 0; i < 16; ++i) fake_mem_put16(mem(f), at + 2 * i, colours[i]);
  return at;
}

void romfx_portrait(Fe8Fixture* f, uint16_t id, uint32_t sheet, uint32_t mini, uint32_t palette) {
  // Only the first 12 bytes of the 28-byte record are written.
  uint32_t at = romfx_portrait_table(f) + PORTRAIT_SIZE * id;
  fake_mem_put32(mem(f), at + 0, sheet);
  fake_mem_put32(mem(f), at + 4, mini);
  fake_mem_put32(mem(f), at + 8, palette);
}

TileImage romfx_blank_sheet() { return TileImage{std::vector<uint8_t>(4096, 0), 32}; }

TileImage romfx_blank_mini() { return TileImage{std::vector<uint8_t>(512, 0), 4}; }

void romfx_tile_pixel(TileImage* image, int x, int y, uint8_t index) {
  // Tiles run row-major, tiles_wide to a row. Each tile is 32 bytes: 4 bytes per pixel row, two
  // pixels per byte. E.g. (9, 2) in a sheet is tile 1, byte 32 + 8 + 0 = 40, and since x is odd it
  // lands in the high nibble.
  int tile = (y / 8) * image->tiles_wide + x / 8;
  uint8_t& pair = image->bytes[size_t(tile * 32 + (y % 8) * 4 + (x % 8) / 2)];
  pair = (x & 1) ? uint8_t((pair & 0x0F) | index << 4) : uint8_t((pair & 0xF0) | (index & 0x0F));
}
