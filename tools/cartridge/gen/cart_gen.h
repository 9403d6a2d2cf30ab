// The test cartridge's generator: its content (map, terrain, units, items,
// texts), the pictures it draws, the two encoders the ROM formats need
// (Huffman-coded messages, LZ77-compressed blobs) and the assembly of the
// 16 MiB image around the compiled program. Deterministic: the same source
// gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "../cartridge_layout.h"

enum CartVariant : int {
  CART_VARIANT_BASE = 0,       // profile row 0: convoy at 0x0203A81C, 100 slots
  CART_VARIANT_THORNWAKE = 1,  // profile row 1: convoy at 0x0203B200, 200 slots, HP-bar hook
};

constexpr int CART_MAP_W = 30;
constexpr int CART_MAP_H = 20;
constexpr int CART_MAP_ID = 1;
constexpr int CART_PORTRAIT_W = 80;
constexpr int CART_PORTRAIT_H = 72;
constexpr size_t CART_PORTRAIT_SHEET_BYTES = 4096;
constexpr size_t CART_PORTRAIT_MINI_BYTES = 512;
constexpr uint8_t CART_WEAPON_NONE = 9;

// ---- Content.

enum CartTerrainKind : uint8_t {
  TERRAIN_PLAIN,
  TERRAIN_WOODS,
  TERRAIN_HILL,
  TERRAIN_PEAK,
  TERRAIN_LAKE,
  TERRAIN_SHORE,
  TERRAIN_ROAD,
  TERRAIN_DECK,
  TERRAIN_FORT,
  TERRAIN_HOUSE,
  TERRAIN_WALL,
  TERRAIN_KIND_COUNT,
};

// Metatile pictures; a map symbol stands for one of them.
enum CartMetatile : uint8_t {
  MT_PLAIN,
  MT_FLOWERS,
  MT_WOODS,
  MT_HILL,
  MT_PEAK,
  MT_LAKE,
  MT_SHORE_WEST,  // grass to the west, water to the east
  MT_SHORE_EAST,
  MT_ROAD_ACROSS,
  MT_ROAD_DOWN,
  MT_ROAD_CROSSING,
  MT_DECK,
  MT_FORT,
  MT_HOUSE,
  MT_WALL,
  MT_COUNT,
};

struct CartSymbol {
  char symbol;
  CartMetatile metatile;
  CartTerrainKind kind;
};

struct CartItemDef {
  const char* name;  // also the label the unit window shows (9 characters at most)
  const char* description;
  bool plain_description;  // stored as plain text instead of Huffman-coded
  uint8_t type;
  uint32_t attributes;
  uint8_t uses, might, hit, weight, crit, range, rank;
};

struct CartClassDef {
  const char* name;
  const char* description;
  int8_t con, mov;
  uint32_t attributes;
};

struct PortraitLook {
  uint16_t skin, hair, clothes, eyes;
  int hair_style;  // 0 short, 1 long, 2 bald with beard, 3 hood
};

struct CartCharacterDef {
  const char* name;
  const char* description;
  int8_t con;
  uint32_t attributes;
  PortraitLook look;
};

struct CartUnitDef {
  int array;  // 0 player, 1 faction 0x80, 2 faction 0x40
  int slot;
  uint8_t character, class_number;
  uint8_t level, exp;
  uint32_t state;
  int x, y;
  uint8_t max_hp, hp, pow, skl, spd, def, res, lck;
  int8_t con_bonus, mov_bonus;
  std::array<uint16_t, CART_UNIT_ITEM_SLOTS> items;
  std::array<uint8_t, 8> ranks;
};

// Index = item id, class number, character number; entry 0 is unused.
std::span<const CartItemDef> cart_items();
std::span<const CartClassDef> cart_classes();
std::span<const CartCharacterDef> cart_characters();
std::span<const CartUnitDef> cart_units();
std::span<const uint16_t> cart_convoy_seed();
std::span<const CartSymbol> cart_symbols();
std::span<const CartTerrainInfo> cart_terrain_info();  // by CartTerrainKind
std::span<const char* const> cart_map_rows();          // CART_MAP_H rows of CART_MAP_W symbols
std::span<const char* const> cart_fog_rows();          // '#' under fog
std::span<const char* const> cart_menu_labels();
// The unit the cursor starts on.
int cart_start_unit();
uint16_t cart_item_word(uint8_t id, uint8_t uses);

// ---- Pictures.

// All 256 BG colours: terrain slot k at palette k + CART_ROTATION_NORMAL (fog:
// CART_ROTATION_FOG), windows, font and squares at their palettes, and every
// colour index unique across the 16 palettes.
std::array<uint16_t, 256> cart_art_bg_palettes();
std::array<uint16_t, 256> cart_art_obj_palettes();

struct CartTerrainArt {
  std::vector<uint8_t> tiles;     // 4bpp tiles for char base 2, tile 0 blank
  std::vector<uint16_t> tileset;  // four entries per metatile, in CartMetatile order
};
CartTerrainArt cart_art_terrain();

// Char block 0 (windows, font, range squares) and the OBJ tiles (2-D layout).
std::vector<uint8_t> cart_art_bg_tiles();
std::vector<uint8_t> cart_art_obj_tiles();
// OBJ sprite number of each class's first animation frame; the second is +1.
std::vector<uint8_t> cart_art_class_sprites();

struct CartPortrait {
  std::array<uint8_t, CART_PORTRAIT_W * CART_PORTRAIT_H> pixels;  // palette indices
  std::array<uint16_t, 16> palette;
};
CartPortrait cart_art_portrait(const PortraitLook& look);
// The portrait as the game's 4096-byte main sheet and 512-byte mini portrait.
std::vector<uint8_t> cart_portrait_sheet(const CartPortrait& p);
std::vector<uint8_t> cart_portrait_mini(const CartPortrait& p);

// ---- Encoders.

// GBA BIOS LZ77 (type 0x10): header, then flag bytes and tokens. Every
// back-reference stays inside the output written so far.
std::vector<uint8_t> cart_lz77_compress(std::span<const uint8_t> data);

// A Huffman tree over the characters of a set of messages (and the end code
// 0), laid out as the game's node array: leaves have bit 31 set, internal
// nodes hold two child indices, the root is the last node.
struct CartHuffman {
  std::vector<uint32_t> nodes;
  uint32_t root = 0;
  std::array<std::string, 256> codes;  // '0'/'1' per symbol, empty when unused
};
int cart_huffman_build(std::span<const std::string> messages, CartHuffman* out);
// The message and its end code, bits taken least significant first.
std::vector<uint8_t> cart_huffman_encode(const CartHuffman& tree, const std::string& text);

// ---- The image.

// Builds the whole image around `program` (the raw bytes of the program
// linked at CART_ROM_PROGRAM). Returns 1, or 0 with `image` empty when the
// program does not fit or the content breaks one of the image's rules.
int cart_build_image(std::span<const uint8_t> program, CartVariant variant, std::vector<uint8_t>* image,
                     std::string* error);

int cart_read_file(const std::string& path, std::vector<uint8_t>* bytes);
int cart_write_file(const std::string& path, std::span<const uint8_t> bytes);
