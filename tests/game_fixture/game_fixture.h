// A builder for the game's records over a FakeMemory, one helper per record,
// placed at the addresses of a GameProfile row. Tests build the state they
// need (a valid map, a broken pointer, a cyclic sprite list) and hand the
// fixture's reader to the code under test. The same fixture can be written
// into a bootable ROM image (fixture_rom.h) for tests on the real core.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fake_memory.h"
#include "game/memory.h"
#include "roster_fixture.h"
#include "game/profile.h"

// Free space the fixture allocates from: no fixed address of the game lies
// there. ROM records start past the first MiB, clear of the header, the boot
// code and the fixed ROM addresses below 0x08100000.
constexpr uint32_t FIXTURE_EWRAM_FREE = 0x02000000;
constexpr uint32_t FIXTURE_EWRAM_FREE_END = 0x02023400;
constexpr uint32_t FIXTURE_IWRAM_FREE = 0x03000000;
constexpr uint32_t FIXTURE_IWRAM_FREE_END = 0x03004E00;
constexpr uint32_t FIXTURE_ROM_FREE = 0x08100000;
constexpr uint32_t FIXTURE_ROM_FREE_END = 0x08400000;

// Record sizes and counts of the game (the unit's, FIXTURE_UNIT_SIZE, is the
// roster fixture's).
constexpr uint32_t FIXTURE_PLAYER_UNITS = 62;
constexpr uint32_t FIXTURE_FACTION80_UNITS = 50;
constexpr uint32_t FIXTURE_FACTION40_UNITS = 20;
constexpr uint32_t FIXTURE_CHARACTER_SIZE = 52;
constexpr uint32_t FIXTURE_CLASS_SIZE = 44;
constexpr uint32_t FIXTURE_SPRITE_NODE_SIZE = 12;
constexpr uint32_t FIXTURE_SPRITE_NODES = 99;  // after the head node
constexpr uint32_t FIXTURE_WINDOW_RECORD_SIZE = 20;

enum FixtureArea : int { FIXTURE_EWRAM = 0, FIXTURE_IWRAM = 1, FIXTURE_ROM = 2, FIXTURE_AREA_COUNT = 3 };

struct Fe8Fixture {
  FakeMemory mem;
  const GameProfile* profile;
  uint32_t next_free[FIXTURE_AREA_COUNT];  // bump allocators, one per area
};

// Empty memory (all bytes `fill`) laid out for `profile` (row 0 when null).
void fixture_init(Fe8Fixture* f, const GameProfile* profile = nullptr, uint8_t fill = 0);
ByteReader fixture_reader(Fe8Fixture* f);
ByteWriter fixture_writer(Fe8Fixture* f);
// Flat copies of the fixture's EWRAM, IWRAM and first `rom_size` ROM bytes
// under a MemoryView with no core and no fallback (so the digest is SHA-1 over
// those ROM bytes). The buffers must outlive the view.
struct FixtureViewBuffers {
  std::vector<uint8_t> ewram, iwram, rom;
};
void fixture_memory_view(const Fe8Fixture* f, FixtureViewBuffers* buffers, MemoryView* view,
                         size_t rom_size = 0x100000);
// `size` fresh bytes in the area's free space, 4-byte aligned; 0 when full.
uint32_t fixture_alloc(Fe8Fixture* f, FixtureArea area, uint32_t size);

// --- ROM header and code -----------------------------------------------------

void fixture_header(Fe8Fixture* f, std::string_view code = "BE8E", std::string_view maker = "01",
                    std::string_view title = "FIREEMBLEM2E");
// A convoy getter at `at`: `ldr r<rd>, [pc, #4*imm8]; bx lr` with its literal.
void fixture_getter(Fe8Fixture* f, uint32_t at, uint32_t rd, uint32_t literal, uint32_t imm8 = 0);
// The HP-bar hook's code bytes and its target word.
void fixture_hp_hook(Fe8Fixture* f, uint32_t target);

// --- Map state -----------------------------------------------------------------

struct FixtureMapState {
  int16_t camera_x = 0, camera_y = 0;
  uint16_t cursor_x = 0, cursor_y = 0;
  int16_t target_px_x = 0, target_px_y = 0;  // first cursor pixel pair
  int16_t px_x = 0, px_y = 0;                // displayed cursor pixel pair
  uint8_t state_bits = 0;
  uint8_t input_lock = 0;
  uint32_t active_unit = 0;
  uint8_t map_id = 0;
  uint8_t chapter_byte15 = 0;
};

// A cursor at rest on tile (x, y): both pixel pairs at 16 × the tile.
FixtureMapState fixture_cursor_at(uint16_t x, uint16_t y);
// Writes the map state, the chapter state and the active-unit variable.
void fixture_map_state(Fe8Fixture* f, const FixtureMapState& state);
void fixture_map_size(Fe8Fixture* f, uint16_t w, uint16_t h);

// The byte the fixture's layers hold at a tile: distinct per layer and tile,
// so a misplaced copy shows.
uint8_t fixture_layer_cell(int layer, uint32_t x, uint32_t y);
// The metatile value at a tile (a multiple of 4, as the game's are).
uint16_t fixture_metatile_cell(uint32_t x, uint32_t y);

// A layer: `cells` (w × h, packed rows) as separate rows in `area`, a row
// table in `area`, and the variable pointing at the table. Returns the table.
uint32_t fixture_layer(Fe8Fixture* f, uint32_t variable, uint32_t w, uint32_t h, std::span<const uint8_t> cells,
                       FixtureArea area = FIXTURE_EWRAM);
// Layer `layer` (0..6, in the snapshot's order) filled with fixture_layer_cell.
uint32_t fixture_pattern_layer(Fe8Fixture* f, int layer, uint32_t w, uint32_t h, FixtureArea area = FIXTURE_EWRAM);
// The metatile map: rows of w u16 cells in EWRAM, the row table in EWRAM and
// the ROM word naming it. Returns the table.
uint32_t fixture_metatiles(Fe8Fixture* f, uint32_t w, uint32_t h, std::span<const uint16_t> cells);
// The profile's pointer variable of snapshot layer `layer`.
uint32_t fixture_layer_variable(const Fe8Fixture* f, int layer);

// A complete valid map of w × h: size, a cursor at rest on (0, 0), layer 0
// and the metatile rows from the pattern functions. No units, an empty
// sprite list.
void fixture_map(Fe8Fixture* f, uint32_t w, uint32_t h);

// --- Units, characters, classes ----------------------------------------------------

struct FixtureUnit {
  uint32_t character = 0;
  uint32_t job = 0;  // class record
  uint8_t level = 1, exp = 0;
  uint8_t index = 0;
  uint32_t state = 0;
  int8_t x = 0, y = 0;
  uint8_t max_hp = 20, hp = 20;
  uint8_t pow = 0, skl = 0, spd = 0, def = 0, res = 0, lck = 0;
  int8_t con_bonus = 0, mov_bonus = 0;
  uint16_t items[5] = {};
  uint8_t ranks[8] = {};
  uint8_t status = 0;
  uint32_t sprite_handle = 0;
};

uint32_t fixture_unit_address(const Fe8Fixture* f, uint32_t array, uint32_t k);
// Writes record k of the unit array at `array`; returns its address.
uint32_t fixture_unit(Fe8Fixture* f, uint32_t array, uint32_t k, const FixtureUnit& unit);

struct FixtureCharacter {
  uint16_t name_id = 0, description_id = 0;
  uint8_t number = 0;
  uint16_t portrait = 0;
  int8_t base_con = 0;
  uint32_t attributes = 0;
};
struct FixtureClass {
  uint16_t name_id = 0, description_id = 0;
  uint8_t number = 0;
  int8_t base_con = 0, base_mov = 0;
  uint32_t attributes = 0;
};
// Allocate and write a record; return its address.
uint32_t fixture_character(Fe8Fixture* f, const FixtureCharacter& character, FixtureArea area = FIXTURE_ROM);
uint32_t fixture_class(Fe8Fixture* f, const FixtureClass& job, FixtureArea area = FIXTURE_ROM);
// A unit's map-sprite handle (12 bytes in EWRAM): +8 attribute, +11 size byte.
uint32_t fixture_sprite_handle(Fe8Fixture* f, uint16_t attr, uint8_t size);

// --- Map sprites ------------------------------------------------------------------

struct FixtureSprite {
  int16_t x = 0, y = 0;
  uint16_t attr = 0;
  uint8_t size_class = 0;
};

// Address of node k of the sprite list (0 = the head).
uint32_t fixture_sprite_node(const Fe8Fixture* f, uint32_t k);
// Puts the sprites in nodes 1..n and links head → 1 → … → n → 0.
void fixture_sprites(Fe8Fixture* f, std::span<const FixtureSprite> sprites);
// Sets the next link of node k (to corrupt or end a list).
void fixture_sprite_link(Fe8Fixture* f, uint32_t k, uint32_t next);

// --- Windows ----------------------------------------------------------------------

struct FixtureWindow {
  uint32_t pointer = 0x08000000;  // the record's +0 word
  uint8_t column = 0, row = 0;
  uint32_t drawn_cells = 40;  // BG1 cells drawn with the window's palette, from its corner, row by row in 10s
};

// Writes window records 0..n-1, the count byte (n unless `count` is given)
// and each window's cells into the BG1 buffer with palette i + 1, tile 1.
void fixture_windows(Fe8Fixture* f, std::span<const FixtureWindow> windows, int count = -1);
void fixture_bg1_cell(Fe8Fixture* f, uint32_t column, uint32_t row, uint16_t tile, uint16_t palette);

// --- Convoy -------------------------------------------------------------------------

// Item words at `address` (the profile's supply address when 0).
void fixture_convoy(Fe8Fixture* f, std::span<const uint16_t> words, uint32_t address = 0);
