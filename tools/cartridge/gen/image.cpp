// Assembles the cartridge image: the header, the words and tables at the
// supported build's fixed ROM addresses, the generator's data behind the
// directory, and the program.
#include <cstdio>
#include <cstring>

#include "cart_gen.h"
#include "testrom.h"

namespace {

// Title, game code and maker code are handed to `testrom_write_header`.
constexpr const char* ROM_TITLE = "FIREEMBLEM2E";
constexpr const char* ROM_CODE = "BE8E";
constexpr const char* ROM_MAKER = "01";
// ARM unconditional branch opcode; its low 24 bits hold the word offset from the branch address
// plus 8.
constexpr uint32_t ARM_BRANCH = 0xEA000000u;
// In Thumb state PC reads as the instruction address plus 4, word-aligned, so at getter+0 this
// loads the word at getter+4.
constexpr uint16_t THUMB_LDR_R0_PC = 0x4800;  // ldr r0, [pc, #0]
constexpr uint16_t THUMB_BX_LR = 0x4770;
// Set in a branch target to run the routine in Thumb state.
constexpr uint32_t THUMB_ADDRESS_BIT = 1u;
// The same pattern with r3: it loads the word at hook+4 and jumps to it.
constexpr uint8_t HP_HOOK_BYTES[4] = {0x00, 0x4B, 0x18, 0x47};  // ldr r3, [pc, #0]; bx r3
// Set in a message table entry to mark a NUL-terminated string that is stored as is, not
// Huffman-coded.
constexpr uint32_t MESSAGE_PLAIN = 0x80000000u;
// Each portrait record is 28 bytes; its first 12 bytes hold three addresses and the rest stays
// zero.
constexpr uint32_t PORTRAIT_RECORD_SIZE = 28;
constexpr uint8_t LZ77_BLOB = 0x10;
constexpr uint8_t RAW_BLOB = 0x00;

// Places data upwards from a ROM address and writes words anywhere.
struct RomWriter {
  // `rom` is a reference, so the writer must not outlive the vector it writes into.
  std::vector<uint8_t>& rom;
  // A bus address, not an offset: the next free byte for `place`.
  uint32_t next;

  // Translates a bus address into an index of `rom`, with no bounds check.
  uint8_t* at(uint32_t address) { return &rom[address - CART_ROM_BASE]; }
  uint32_t place(const void* data, size_t n, uint32_t align = 4) {
    // Rounds up to `align`, which must be a power of two: 0x08000123 with align 4 becomes
    // 0x08000124.
    next = (next + align - 1) & ~(align - 1);
    uint32_t address = next;
    // Data that would pass the end of the image is not copied, but `next` still advances, so the
    // final check in `cart_build_image` still sees the overflow.
    if (address - CART_ROM_BASE + n <= rom.size()) std::memcpy(at(address), data, n);
    next += uint32_t(n);
    return address;
  }
  template <typename T>
  uint32_t place(const std::vector<T>& v, uint32_t align = 4) {
    return place(v.data(), v.size() * sizeof(T), align);
  }
  void put8(uint32_t address, uint8_t v) { *at(address) = v; }
  void put16(uint32_t address, uint16_t v) { std::memcpy(at(address), &v, 2); }
  void put32(uint32_t address, uint32_t v) { std::memcpy(at(address), &v, 4); }
};

// Message ids are indexes into `texts`, with `plain` in step; the id is truncated to 16 bits.
struct MessageIds {
  std::vector<std::string> texts;
  std::vector<bool> plain;
  uint16_t add(const std::string& text, bool as_plain) {
    texts.push_back(text);
    plain.push_back(as_plain);
    return uint16_t(texts.size() - 1);
  }
};

// Only ASCII a–z are changed; every other byte is kept.
std::string upper_label(const char* text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

void header(RomWriter& w) {
  // Branch from the first word to the program. If the program started 0xC0 bytes in, the offset
  // would be (0xC0 − 8) >> 2 = 0x2E.
  w.put32(CART_ROM_BASE, ARM_BRANCH | (((CART_ROM_PROGRAM - CART_ROM_BASE) - 8) >> 2));
  testrom_write_header(w.at(CART_ROM_BASE), ROM_TITLE, ROM_CODE, ROM_MAKER);
}

// Checks the content against the rules the map and its reader rely on.
bool content_valid(std::string* error) {
  // Row widths are checked before any cell is read.
  auto rows = cart_map_rows();
  auto fog = cart_fog_rows();
  for (int y = 0; y < CART_MAP_H; ++y) {
    if (std::strlen(rows[size_t(y)]) != CART_MAP_W || std::strlen(fog[size_t(y)]) != CART_MAP_W) {
      *error = "map row " + std::to_string(y) + " is not " + std::to_string(CART_MAP_W) + " cells wide";
      return false;
    }
  }
  // Linear search of the symbol list; returns -1 for a symbol it does not know.
  auto kind_at = [&](int x, int y) -> int {
    for (const CartSymbol& s : cart_symbols())
      if (s.symbol == rows[size_t(y)][x]) return s.kind;
    return -1;
  };
  for (int y = 0; y < CART_MAP_H; ++y) {
    for (int x = 0; x < CART_MAP_W; ++x) {
      if (kind_at(x, y) < 0) {
        *error = std::string("unknown map symbol '") + rows[size_t(y)][x] + "'";
        return false;
      }
    }
  }
  auto units = cart_units();
  for (size_t i = 0; i < units.size(); ++i) {
    const CartUnitDef& u = units[i];
    // Off-map units skip both the ground check and the shared-cell check.
    if (u.state & CART_UNIT_STATE_OFF_MAP) continue;
    int kind = kind_at(u.x, u.y);
    if (kind < 0 || cart_terrain_info()[size_t(kind)].move_cost == CART_MOVE_BLOCKED) {
      *error = "unit " + std::to_string(i) + " stands on impassable ground";
      return false;
    }
    // Each unit is compared with every earlier on-map unit.
    for (size_t j = 0; j < i; ++j) {
      if (!(units[j].state & CART_UNIT_STATE_OFF_MAP) && units[j].x == u.x && units[j].y == u.y) {
        *error = "units " + std::to_string(j) + " and " + std::to_string(i) + " share a cell";
        return false;
      }
    }
  }
  if (units.size() > CART_UNIT_MAX) {
    *error = "too many units";
    return false;
  }
  return true;
}

bool art_valid(const CartTerrainArt& terrain, const std::array<uint16_t, 256>& bg, std::string* error) {
  // Terrain never uses colour index 0: the GBA shows it as the backdrop, the
  // large map as colour 0 of the tile's palette.
  for (size_t t = 1; t < terrain.tiles.size() / 32; ++t) {
    for (size_t b = 0; b < 32; ++b) {
      uint8_t v = terrain.tiles[t * 32 + b];
      if ((v & 0x0F) == 0 || (v & 0xF0) == 0) {
        *error = "terrain tile " + std::to_string(t) + " uses colour index 0";
        return false;
      }
    }
  }
  // For each colour index, no two of the 16 BG palettes may hold the same 15-bit colour; bit 15 is
  // masked off.
  for (int i = 0; i < 16; ++i)
    for (int p = 0; p < 16; ++p)
      for (int q = 0; q < p; ++q)
        if ((bg[size_t(p * 16 + i)] & 0x7FFF) == (bg[size_t(q * 16 + i)] & 0x7FFF)) {
          *error = "BG palettes " + std::to_string(q) + " and " + std::to_string(p) + " share colour " +
                   std::to_string(i);
          return false;
        }
  return true;
}

// Palettes, the terrain's tileset and tiles, and the BG and OBJ tiles.
void place_video(RomWriter& w, CartDirectory& dir, const CartTerrainArt& terrain,
                 const std::array<uint16_t, 256>& bg_palettes) {
  std::array<uint16_t, 256> obj_palettes = cart_art_obj_palettes();
  // Each `place` returns the address at which the directory records that block.
  dir.bg_palettes = w.place(bg_palettes.data(), sizeof bg_palettes);
  dir.obj_palettes = w.place(obj_palettes.data(), sizeof obj_palettes);
  dir.tileset = w.place(terrain.tileset);
  // The size counts two bytes per tileset entry.
  dir.tileset_size = uint32_t(terrain.tileset.size() * 2);
  dir.terrain_tiles = w.place(terrain.tiles);
  dir.terrain_tiles_size = uint32_t(terrain.tiles.size());
  std::vector<uint8_t> bg_tiles = cart_art_bg_tiles(), obj_tiles = cart_art_obj_tiles();
  dir.bg_tiles = w.place(bg_tiles);
  dir.bg_tiles_size = uint32_t(bg_tiles.size());
  dir.obj_tiles = w.place(obj_tiles);
  dir.obj_tiles_size = uint32_t(obj_tiles.size());
}

// The map: metatile value 4k for picture k (the four entries of a metatile
// lie at tileset + 2m), terrain kinds and fog.
void place_map(RomWriter& w, CartDirectory& dir) {
  std::vector<uint16_t> cells;
  std::vector<uint8_t> kinds, fog;
  for (int y = 0; y < CART_MAP_H; ++y) {
    for (int x = 0; x < CART_MAP_W; ++x) {
      for (const CartSymbol& s : cart_symbols()) {
        if (s.symbol != cart_map_rows()[size_t(y)][x]) continue;
        // `content_valid` has already checked every symbol; metatile 3 gives the value 12.
        cells.push_back(uint16_t(4 * s.metatile));
        kinds.push_back(s.kind);
      }
      // '#' in the fog rows marks a fogged cell (1); any other character gives 0.
      fog.push_back(cart_fog_rows()[size_t(y)][x] == '#' ? 1 : 0);
    }
  }
  dir.map_cells = w.place(cells);
  dir.map_kinds = w.place(kinds);
  dir.map_fog = w.place(fog);
  dir.terrain_info = w.place(cart_terrain_info().data(), cart_terrain_info().size_bytes());
  // A count of entries, where `terrain_info` above is placed as raw bytes.
  dir.terrain_kinds = uint32_t(cart_terrain_info().size());
}

// The message ids of every name and description, by record number.
struct MessageNumbers {
  std::vector<uint16_t> char_name, char_desc;
  std::vector<uint16_t> class_name, class_desc;
  std::vector<uint16_t> item_name, item_desc;
};

// Messages: every name and description, most Huffman-coded, with the tree
// and the message table the build's words point to.
bool place_messages(RomWriter& w, MessageNumbers* numbers, std::string* error) {
  MessageIds ids;
  // Id 0 is an empty plain message, so every id left at 0 points to an empty string.
  ids.add("", true);
  auto characters = cart_characters();
  auto classes = cart_classes();
  auto items = cart_items();
  MessageNumbers& n = *numbers;
  // Record 0 of each table keeps id 0, because the loops below start at 1.
  n.char_name.assign(characters.size(), 0);
  n.char_desc.assign(characters.size(), 0);
  n.class_name.assign(classes.size(), 0);
  n.class_desc.assign(classes.size(), 0);
  n.item_name.assign(items.size(), 0);
  n.item_desc.assign(items.size(), 0);
  for (size_t i = 1; i < characters.size(); ++i) {
    n.char_name[i] = ids.add(characters[i].name, false);
    n.char_desc[i] = ids.add(characters[i].description, false);
  }
  for (size_t i = 1; i < classes.size(); ++i) {
    n.class_name[i] = ids.add(classes[i].name, false);
    n.class_desc[i] = ids.add(classes[i].description, false);
  }
  for (size_t i = 1; i < items.size(); ++i) {
    n.item_name[i] = ids.add(items[i].name, false);
    // Item descriptions are the only messages that may be stored plain.
    n.item_desc[i] = ids.add(items[i].description, items[i].plain_description);
  }
  std::vector<std::string> coded;
  for (size_t i = 0; i < ids.texts.size(); ++i)
    if (!ids.plain[i]) coded.push_back(ids.texts[i]);
  CartHuffman tree;
  // This fails when the coded text has fewer than two distinct symbols, counting the terminator.
  if (!cart_huffman_build(coded, &tree)) {
    *error = "the message text cannot be Huffman-coded";
    return false;
  }
  std::vector<uint32_t> table(ids.texts.size());
  for (size_t i = 0; i < ids.texts.size(); ++i) {
    if (ids.plain[i]) {
      const std::string& t = ids.texts[i];
      // Plain text is byte-aligned with its NUL, and its address carries MESSAGE_PLAIN.
      table[i] = w.place(t.c_str(), t.size() + 1, 1) | MESSAGE_PLAIN;
    } else {
      table[i] = w.place(cart_huffman_encode(tree, ids.texts[i]), 1);
    }
  }
  uint32_t nodes = w.place(tree.nodes);
  // A word holding the root node's address: with root 510, it holds `nodes + 2040`.
  uint32_t root_word = w.place(std::vector<uint32_t>{nodes + 4 * tree.root});
  uint32_t messages = w.place(table);
  // The build's fixed variables are pointed at the tree and at the message table.
  w.put32(CART_ROM_TEXT_ROOT_VAR, root_word);
  w.put32(CART_ROM_TEXT_NODES_VAR, nodes);
  w.put32(CART_ROM_MESSAGE_TABLE_VAR, messages);
  return true;
}

// Portraits, one per character: an LZ77 main sheet, a raw mini portrait and
// a palette.
bool place_portraits(RomWriter& w, std::string* error) {
  auto characters = cart_characters();
  // Record 0 stays zero-filled.
  std::vector<uint8_t> portrait_table(PORTRAIT_RECORD_SIZE * characters.size(), 0);
  for (size_t i = 1; i < characters.size(); ++i) {
    CartPortrait p = cart_art_portrait(characters[i].look);
    std::vector<uint8_t> sheet = cart_lz77_compress(cart_portrait_sheet(p));
    std::vector<uint8_t> mini = cart_portrait_mini(p);
    // Type byte 0, then the size in bits 8–31, counting the 4 header bytes: 256 mini bytes give
    // 0x00010400.
    uint32_t raw_header = RAW_BLOB | (uint32_t(mini.size() + 4) << 8);
    std::vector<uint8_t> raw(4);
    std::memcpy(raw.data(), &raw_header, 4);
    raw.insert(raw.end(), mini.begin(), mini.end());
    // Sheet, raw mini portrait and palette addresses are stored in that order in the record.
    uint32_t words[3] = {w.place(sheet), w.place(raw), w.place(p.palette.data(), sizeof p.palette)};
    std::memcpy(&portrait_table[i * PORTRAIT_RECORD_SIZE], words, sizeof words);
    // The type byte from `cart_lz77_compress` is checked after placement.
    if (sheet[0] != LZ77_BLOB) {
      *error = "portrait sheet is not LZ77";
      return false;
    }
  }
  w.put32(CART_ROM_PORTRAIT_TABLE_VAR, w.place(portrait_table));
  return true;
}

// Where the character and class records were placed, by record number.
struct RecordAddresses {
  std::vector<uint32_t> classes, characters;
};

// Character and class records.
RecordAddresses place_records(RomWriter& w, const MessageNumbers& n) {
  auto characters = cart_characters();
  auto classes = cart_classes();
  // Record number 0 of each table keeps address 0.
  RecordAddresses addr{std::vector<uint32_t>(classes.size(), 0), std::vector<uint32_t>(characters.size(), 0)};
  for (size_t i = 1; i < classes.size(); ++i) {
    std::vector<uint8_t> r(CART_CLASS_SIZE, 0);
    std::memcpy(&r[CART_CLASS_NAME], &n.class_name[i], 2);
    std::memcpy(&r[CART_CLASS_DESCRIPTION], &n.class_desc[i], 2);
    r[CART_CLASS_NUMBER] = uint8_t(i);
    r[CART_CLASS_BASE_CON] = uint8_t(classes[i].con);
    r[CART_CLASS_BASE_MOV] = uint8_t(classes[i].mov);
    std::memcpy(&r[CART_CLASS_ATTRIBUTES], &classes[i].attributes, 4);
    addr.classes[i] = w.place(r);
  }
  for (size_t i = 1; i < characters.size(); ++i) {
    std::vector<uint8_t> r(CART_CHARACTER_SIZE, 0);
    // The portrait number is the character number, matching the index used for the portrait table.
    uint16_t portrait = uint16_t(i);
    std::memcpy(&r[CART_CHAR_NAME], &n.char_name[i], 2);
    std::memcpy(&r[CART_CHAR_DESCRIPTION], &n.char_desc[i], 2);
    r[CART_CHAR_NUMBER] = uint8_t(i);
    std::memcpy(&r[CART_CHAR_PORTRAIT], &portrait, 2);
    r[CART_CHAR_BASE_CON] = uint8_t(characters[i].con);
    std::memcpy(&r[CART_CHAR_ATTRIBUTES], &characters[i].attributes, 4);
    addr.characters[i] = w.place(r);
  }
  return addr;
}

// Items, at the build's fixed table.
void place_items(RomWriter& w, const MessageNumbers& n) {
  auto items = cart_items();
  for (size_t id = 1; id < items.size(); ++id) {
    const CartItemDef& it = items[id];
    // Items go into the build's fixed table at `id * CART_ITEM_SIZE`; entry 0 is not written.
    uint32_t r = CART_ROM_ITEM_TABLE + uint32_t(id) * CART_ITEM_SIZE;
    w.put16(r + CART_ITEM_NAME, n.item_name[id]);
    w.put16(r + CART_ITEM_DESCRIPTION, n.item_desc[id]);
    w.put8(r + CART_ITEM_ID, uint8_t(id));
    w.put8(r + CART_ITEM_TYPE, it.type);
    w.put32(r + CART_ITEM_ATTRIBUTES, it.attributes);
    w.put8(r + CART_ITEM_MAX_USES, it.uses);
    w.put8(r + CART_ITEM_MIGHT, it.might);
    w.put8(r + CART_ITEM_HIT, it.hit);
    w.put8(r + CART_ITEM_WEIGHT, it.weight);
    w.put8(r + CART_ITEM_CRIT, it.crit);
    w.put8(r + CART_ITEM_RANGE, it.range);
    w.put8(r + CART_ITEM_RANK, it.rank);
  }
}

// Unit records as the program copies them into the unit arrays; each has
// its own map-sprite handle in the cartridge's EWRAM. The cursor starts on
// the starting unit.
void place_units(RomWriter& w, CartDirectory& dir, const RecordAddresses& addr) {
  // Indexed by `u.array` and ORed with `slot + 1`: array 1, slot 2 gives 0x83.
  static const uint8_t FACTION[3] = {0x00, 0x80, 0x40};
  std::vector<CartUnitSeed> seeds;
  auto units = cart_units();
  for (size_t i = 0; i < units.size(); ++i) {
    const CartUnitDef& u = units[i];
    CartUnitSeed s{};
    s.array = uint32_t(u.array);
    s.slot = uint32_t(u.slot);
    uint8_t* r = s.record;
    // Each unit index gets its own sprite handle address in EWRAM.
    uint32_t handle = CART_SPRITE_HANDLES_ADDR + uint32_t(i) * CART_HANDLE_SIZE;
    // `addr` is indexed by record number; character or class 0 yields address 0.
    std::memcpy(&r[CART_UNIT_CHARACTER], &addr.characters[u.character], 4);
    std::memcpy(&r[CART_UNIT_CLASS], &addr.classes[u.class_number], 4);
    r[CART_UNIT_LEVEL] = u.level;
    r[CART_UNIT_EXP] = u.exp;
    r[CART_UNIT_INDEX] = uint8_t(FACTION[u.array] | (u.slot + 1));
    std::memcpy(&r[CART_UNIT_STATE], &u.state, 4);
    r[CART_UNIT_X] = uint8_t(u.x);
    r[CART_UNIT_Y] = uint8_t(u.y);
    r[CART_UNIT_MAX_HP] = u.max_hp;
    r[CART_UNIT_HP] = u.hp;
    r[CART_UNIT_POW] = u.pow;
    r[CART_UNIT_SKL] = u.skl;
    r[CART_UNIT_SPD] = u.spd;
    r[CART_UNIT_DEF] = u.def;
    r[CART_UNIT_RES] = u.res;
    r[CART_UNIT_LCK] = u.lck;
    r[CART_UNIT_CON_BONUS] = uint8_t(u.con_bonus);
    r[CART_UNIT_MOV_BONUS] = uint8_t(u.mov_bonus);
    std::memcpy(&r[CART_UNIT_ITEMS], u.items.data(), 2 * CART_UNIT_ITEM_SLOTS);
    std::memcpy(&r[CART_UNIT_RANKS], u.ranks.data(), 8);
    std::memcpy(&r[CART_UNIT_SPRITE_HANDLE], &handle, 4);
    seeds.push_back(s);
  }
  dir.units = w.place(seeds);
  dir.unit_count = uint32_t(seeds.size());
  // The cursor starts on the cell of the starting unit.
  dir.cursor_x = uint32_t(units[size_t(cart_start_unit())].x);
  dir.cursor_y = uint32_t(units[size_t(cart_start_unit())].y);
}

// What the program's windows show: class sprites, name labels, the convoy's
// first contents and the action menu.
void place_window_data(RomWriter& w, CartDirectory& dir) {
  auto characters = cart_characters();
  auto items = cart_items();
  std::vector<uint8_t> sprites = cart_art_class_sprites();
  dir.class_sprites = w.place(sprites);
  dir.class_count = uint32_t(sprites.size());
  std::vector<char> labels(characters.size() * CART_LABEL, 0);
  for (size_t i = 1; i < characters.size(); ++i)
    std::strncpy(&labels[i * CART_LABEL], upper_label(characters[i].name).c_str(), CART_LABEL - 1);
  dir.char_labels = w.place(labels);
  dir.char_count = uint32_t(characters.size());
  // `assign` zeroes the buffer again before it is reused for item labels.
  labels.assign(items.size() * CART_LABEL, 0);
  for (size_t i = 1; i < items.size(); ++i)
    std::strncpy(&labels[i * CART_LABEL], upper_label(items[i].name).c_str(), CART_LABEL - 1);
  dir.item_labels = w.place(labels);
  dir.item_count = uint32_t(items.size());
  dir.convoy_seed = w.place(cart_convoy_seed().data(), cart_convoy_seed().size_bytes());
  dir.convoy_seed_count = uint32_t(cart_convoy_seed().size());
  std::vector<char> menu(CART_MENU_ITEMS * CART_MENU_LABEL, 0);
  for (int i = 0; i < CART_MENU_ITEMS; ++i)
    std::strncpy(&menu[size_t(i) * CART_MENU_LABEL], upper_label(cart_menu_labels()[size_t(i)]).c_str(),
                 CART_MENU_LABEL - 1);
  dir.menu = w.place(menu);
}

// The build's fixed code: the convoy getter, and in Thornwake the hook of
// its HP-bar code (a jump to a Thumb routine of ours that returns).
void place_fixed_code(RomWriter& w, CartVariant variant) {
  // The convoy address and the getter's returned word depend on the variant.
  uint32_t convoy = variant == CART_VARIANT_THORNWAKE ? CART_CONVOY_THORNWAKE_ADDR : CART_CONVOY_ADDR;
  w.put16(CART_ROM_CONVOY_GETTER, THUMB_LDR_R0_PC);
  w.put16(CART_ROM_CONVOY_GETTER + 2, THUMB_BX_LR);
  w.put32(CART_ROM_CONVOY_GETTER + 4, convoy);
  if (variant == CART_VARIANT_THORNWAKE) {
    // The stub is a single `bx lr` at 2-byte alignment, so the hooked HP-bar code returns at once.
    uint32_t stub = w.place(std::vector<uint16_t>{THUMB_BX_LR}, 2);
    std::memcpy(w.at(CART_ROM_HP_HOOK), HP_HOOK_BYTES, 4);
    // Bit 0 set makes `bx r3` enter Thumb state.
    w.put32(CART_ROM_HP_HOOK + 4, stub | THUMB_ADDRESS_BIT);
  }
  w.put32(CART_ROM_METATILE_ROWS_VAR, CART_METATILE_ROW_TABLE_ADDR);
}

}  // namespace

int cart_build_image(std::span<const uint8_t> program, CartVariant variant, std::vector<uint8_t>* image,
                     std::string* error) {
  std::string scratch;
  // `scratch` lets callers pass a null `error`.
  if (!error) error = &scratch;
  // The image is cleared first, so every failure leaves it empty.
  image->clear();
  // The program must be at least 4 bytes and fit between CART_ROM_PROGRAM and the end of the ROM.
  if (program.size() < 4 || program.size() > CART_ROM_SIZE - (CART_ROM_PROGRAM - CART_ROM_BASE)) {
    *error = "the program does not fit its ROM area";
    return 0;
  }
  if (!content_valid(error)) return 0;
  CartTerrainArt terrain = cart_art_terrain();
  std::array<uint16_t, 256> bg_palettes = cart_art_bg_palettes();
  if (!art_valid(terrain, bg_palettes, error)) return 0;

  std::vector<uint8_t> rom(CART_ROM_SIZE, 0);
  // Data starts right after the directory's slot; the directory itself is written last.
  RomWriter w{rom, CART_ROM_DIRECTORY + uint32_t(sizeof(CartDirectory))};
  header(w);
  // The program is copied first. Placed data reaching this area would overwrite it, but the
  // `w.next` check below then rejects the image.
  std::memcpy(w.at(CART_ROM_PROGRAM), program.data(), program.size());

  CartDirectory dir{};
  dir.magic = CART_DIRECTORY_MAGIC;
  dir.variant = uint32_t(variant);
  dir.convoy_capacity = variant == CART_VARIANT_THORNWAKE ? 200 : 100;
  dir.map_id = CART_MAP_ID;
  dir.map_w = CART_MAP_W;
  dir.map_h = CART_MAP_H;

  // The call order fixes the ROM layout. Messages come before records and items, which need their
  // ids, and records come before units, which need their addresses.
  place_video(w, dir, terrain, bg_palettes);
  place_map(w, dir);
  MessageNumbers messages;
  if (!place_messages(w, &messages, error)) return 0;
  if (!place_portraits(w, error)) return 0;
  const RecordAddresses records = place_records(w, messages);
  place_items(w, messages);
  place_units(w, dir, records);
  place_window_data(w, dir);
  place_fixed_code(w, variant);

  if (w.next > CART_ROM_DATA_END) {
    *error = "the generated data runs into the program";
    return 0;
  }
  // The directory is copied in only once every field is filled.
  std::memcpy(w.at(CART_ROM_DIRECTORY), &dir, sizeof dir);
  *image = std::move(rom);
  return 1;
}

int cart_read_file(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  // Reads the whole file in 64 KiB chunks from a stack buffer.
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  // The loop ends on end-of-file or error; `ferror` tells them apart.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok ? 1 : 0;
}

int cart_write_file(const std::string& path, std::span<const uint8_t> bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The `fclose` result counts, because buffered data is flushed there.
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}
