// Builder helpers for the game's ROM text and data over an Fe8Fixture: the
// message table with plain and Huffman-coded messages, item records, lock
// lists, portraits (raw and LZ77 blobs, palettes) and 4-bit tile sheets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "blob_encoder.h"
#include "game_fixture.h"
#include "huffman_encoder.h"

// Message and portrait ids the default tables have room for.
constexpr uint32_t ROMFX_MESSAGE_COUNT = 1024;
constexpr uint32_t ROMFX_PORTRAIT_COUNT = 64;
constexpr uint32_t ROMFX_PLAIN_BIT = 0x80000000u;

// Allocates the message table and the portrait table in ROM and points the
// profile's ROM variables at them, with a Huffman tree of `texts` (which
// romfx_message_huffman can then code). Returns the tree.
HuffmanTree romfx_text_tables(Fe8Fixture* f, const std::vector<std::string>& texts = {},
                              const std::vector<std::string>& pair_leaves = {});
// Writes `tree`'s nodes into ROM and points the root and node variables at
// them (the root as the address of its node).
void romfx_text_tree(Fe8Fixture* f, const HuffmanTree& tree);

uint32_t romfx_message_table(const Fe8Fixture* f);
uint32_t romfx_portrait_table(const Fe8Fixture* f);

// Bytes in fresh ROM space; returns their address.
uint32_t romfx_rom_bytes(Fe8Fixture* f, const std::vector<uint8_t>& bytes);

// Message `id` as plain text (NUL added), as a Huffman stream coded with
// `tree`, as raw stream bytes, or as an arbitrary table entry.
void romfx_message_plain(Fe8Fixture* f, uint16_t id, std::string_view text);
void romfx_message_huffman(Fe8Fixture* f, const HuffmanTree& tree, uint16_t id, std::string_view text);
void romfx_message_stream(Fe8Fixture* f, uint16_t id, const std::vector<uint8_t>& stream);
void romfx_message_entry(Fe8Fixture* f, uint16_t id, uint32_t entry);

struct RomfxItem {
  uint16_t name_id = 0, description_id = 0;
  uint8_t weapon_type = 8;
  uint32_t attributes = 0;
  uint8_t max_uses = 0, might = 0, hit = 0, weight = 0, crit = 0;
  uint8_t range = 0x11;  // minimum in bits 4-7, maximum in bits 0-3
  uint8_t rank = 0;
  int own_id = -1;  // the record's +6 byte; -1 for the item's own id
};
// Item record `id` in the profile's item table.
void romfx_item(Fe8Fixture* f, uint8_t id, const RomfxItem& item);
// Item records for `id` at an arbitrary table address.
void romfx_item_at(Fe8Fixture* f, uint32_t table, uint8_t id, const RomfxItem& item);

// Lock list `number` in the table at `table` (the profile's lock table when
// 0): the kind byte, the numbers and, when `terminated`, a 0 byte. Returns
// the list's address.
uint32_t romfx_lock_list(Fe8Fixture* f, uint8_t number, uint8_t kind, const std::vector<uint8_t>& numbers,
                         bool terminated = true, uint32_t table = 0);
// Sets entry `number` of the lock table at `table` (the profile's when 0).
void romfx_lock_entry(Fe8Fixture* f, uint8_t number, uint32_t address, uint32_t table = 0);

// A 16-colour BGR555 palette in ROM; returns its address.
uint32_t romfx_palette(Fe8Fixture* f, const std::array<uint16_t, 16>& colours);
// Portrait record `id` naming the three addresses as given.
void romfx_portrait(Fe8Fixture* f, uint16_t id, uint32_t sheet, uint32_t mini, uint32_t palette);

// 4-bit tile images: `tiles_wide` tiles per row, 32 bytes per tile.
struct TileImage {
  std::vector<uint8_t> bytes;
  int tiles_wide;
};
// An all-transparent main sheet (32 x 4 tiles, 4096 bytes) or mini portrait
// (4 x 4 tiles, 512 bytes).
TileImage romfx_blank_sheet();
TileImage romfx_blank_mini();
// Pixel (x, y) of the tile grid.
void romfx_tile_pixel(TileImage* image, int x, int y, uint8_t index);
