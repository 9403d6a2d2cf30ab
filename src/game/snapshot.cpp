/*
 * Captures the tactical map into a MapSnapshot: header values, byte layers, metatile rows, units
 * of three factions and map sprites. It also records whether game windows are drawn and whether
 * the ROM carries an HP-bar hook. snap_read_tactical_map drives the reads in a fixed order. It
 * reads and validates the header into a local first, because its width and height bound every
 * later read, and only then clears and fills the snapshot. Layer 0 and the metatile rows are
 * required; the other layers, the units and the sprites are optional, and each part that reads set
 * its bit in snapshot->flags.
 */
#include "game/snapshot.h"

#include <array>
#include <bitset>
#include <cstring>

#include "game/records.h"

namespace {

// Sizes the records must have room for before they are read.
constexpr uint32_t MAP_SIZE_SIZE = 4;
constexpr uint32_t POINTER_SIZE = 4;
constexpr uint32_t WINDOW_BLOCK_SIZE = 100;
constexpr uint32_t BG1_BUFFER_SIZE = 2048;

// Map-sprite list: a head node followed by 99 nodes of 12 bytes; every link
// must name one of those nodes.
constexpr uint32_t SPRITE_NODE_SIZE = 12;
constexpr uint32_t SPRITE_LIST_SIZE = SPRITE_NODE_SIZE * (MAP_SPRITE_MAX + 1);
constexpr uint32_t SPRITE_NEXT = 0;
constexpr uint32_t SPRITE_X = 4;
constexpr uint32_t SPRITE_Y = 6;
constexpr uint32_t SPRITE_ATTR = 8;
constexpr uint32_t SPRITE_SIZE_CLASS = 11;
// Sprites this far off the map's edge are still kept: they slide in from
// outside.
constexpr int SPRITE_MARGIN_PX = 32;
constexpr int SPRITE_EDGE_TILES = 2;

// Window block and the BG1 buffer its windows are drawn into.
constexpr uint32_t WINDOW_RECORD_SIZE = 20;
constexpr uint32_t WINDOW_COUNT_OFFSET = 94;
// Byte offsets in a window record of its top-left cell in screen tiles, checked against the 30 by
// 20 visible screen.
constexpr uint32_t WINDOW_COLUMN = 16;
constexpr uint32_t WINDOW_ROW = 17;
constexpr uint32_t SCREEN_COLUMNS = 30;
constexpr uint32_t SCREEN_ROWS = 20;
constexpr uint32_t BG_BUFFER_STRIDE = 32;  // cells per buffer row
// Only a 4-row by 10-column patch from each window's corner is probed, clipped at the screen edge.
constexpr uint32_t WINDOW_PROBE_ROWS = 4;
constexpr uint32_t WINDOW_PROBE_COLUMNS = 10;
constexpr uint32_t WINDOW_MIN_CELLS = 4;  // per window
constexpr uint16_t BG_TILE_MASK = 0x3FF;
// A BG cell keeps its tile index in bits 0 to 9 and its palette in bits 12 to 15.
constexpr uint32_t BG_PALETTE_SHIFT = 12;

// The HP-bar hook: `ldr r3, [pc, #0]; bx r3` followed by a Thumb entry.
constexpr uint32_t HP_HOOK_ADDR = 0x080276B4;
constexpr uint32_t HP_HOOK_TARGET_ADDR = 0x080276B8;
constexpr std::array<uint8_t, 4> HP_HOOK_BYTES = {0x00, 0x4B, 0x18, 0x47};



// Reinterprets the u16 as signed, so 0xFFF0 reads as -16; camera, cursor and sprite positions can
// be negative.
int16_t rd16s(const ByteReader* reader, uint32_t address) {
  return static_cast<int16_t>(mem_read16(reader, address));
}

bool fits_ram(uint32_t address, uint32_t n) { return mem_ewram_fits(address, n) || mem_iwram_fits(address, n); }

bool fits_any(uint32_t address, uint32_t n) { return fits_ram(address, n) || mem_rom_fits(address, n); }

// Both sides must lie in 1..MAP_DIM_MAX; this bound also keeps the rows array of
// snap_read_map_layer in range.
bool map_dims_valid(uint32_t w, uint32_t h) { return w >= 1 && w <= MAP_DIM_MAX && h >= 1 && h <= MAP_DIM_MAX; }

// The attribute word of a character or class record, or 0 when the record
// cannot lie where its address says.
uint32_t record_attributes(const ByteReader* reader, uint32_t record) {
  // The fit test covers ATTRIBUTE_RECORD_SIZE bytes from the record start, in RAM or ROM.
  if (!fits_any(record, ATTRIBUTE_RECORD_SIZE)) return 0;
  return mem_read32(reader, record + RECORD_ATTRIBUTES);
}

bool rom_has_hp_bar_hook(const ByteReader* reader) {
  for (uint32_t i = 0; i < HP_HOOK_BYTES.size(); ++i) {
    if (mem_read8(reader, HP_HOOK_ADDR + i) != HP_HOOK_BYTES[i]) return false;
  }
  uint32_t target = mem_read32(reader, HP_HOOK_TARGET_ADDR);
  // The target must have bit 0 set, marking a Thumb entry, and with that bit cleared must be a GBA
  // pointer.
  return (target & 1u) && mem_is_gba_pointer(target & ~1u);
}

// Every row of the metatile map must hold map_w u16 cells in EWRAM.
bool metatile_rows_valid(const ByteReader* reader, const GameProfile* profile, uint32_t w, uint32_t h,
                         uint32_t* rows) {
  // Unlike the layer variables, this variable lives in ROM, so it is checked to fit there before
  // being read.
  if (!mem_rom_fits(profile->metatile_rows_var, POINTER_SIZE)) return false;
  uint32_t table = mem_read32(reader, profile->metatile_rows_var);
  // The table holds h row pointers, and each row must hold w two-byte cells in EWRAM; *rows is
  // written only after all rows pass.
  if (!mem_ewram_fits(table, POINTER_SIZE * h)) return false;
  for (uint32_t r = 0; r < h; ++r) {
    if (!mem_ewram_fits(mem_read32(reader, table + POINTER_SIZE * r), 2 * w)) return false;
  }
  *rows = table;
  return true;
}

// Field-for-field copy into the snapshot; snap_header_of does the reverse, so both must list the
// same fields.
void copy_header(const MapHeader& h, MapSnapshot* s) {
  s->map_w = h.map_w;
  s->map_h = h.map_h;
  s->camera_x = h.camera_x;
  s->camera_y = h.camera_y;
  s->cursor_x = h.cursor_x;
  s->cursor_y = h.cursor_y;
  s->cursor_target_px_x = h.cursor_target_px_x;
  s->cursor_target_px_y = h.cursor_target_px_y;
  s->cursor_px_x = h.cursor_px_x;
  s->cursor_px_y = h.cursor_px_y;
  s->active_unit = h.active_unit;
  s->state_bits = h.state_bits;
  s->input_lock = h.input_lock;
  s->map_id = h.map_id;
  s->chapter_byte15 = h.chapter_byte15;
  s->windows_visible = h.windows_visible;
}

// Pairs a GameProfile member pointer, naming a layer's pointer variable, with that layer's slot in
// snapshot->layers and the flag set when it reads.
struct OptionalLayer {
  uint32_t GameProfile::*variable;
  int index;
  uint32_t flag;
};

// Layer 0 is absent because snap_read_tactical_map reads it as required; the fog variable is read
// both as a layer here and as the raw fog_rows word.
constexpr std::array<OptionalLayer, 6> OPTIONAL_LAYERS = {{
    {&GameProfile::map_layer1_var, MAP_LAYER_1, SNAP_LAYER1},
    {&GameProfile::movement_map_var, MAP_LAYER_MOVEMENT, SNAP_MOVEMENT},
    {&GameProfile::range_map_var, MAP_LAYER_RANGE, SNAP_RANGE},
    {&GameProfile::fog_map_var, MAP_LAYER_FOG, SNAP_FOG},
    {&GameProfile::map_layer5_var, MAP_LAYER_5, SNAP_LAYER5},
    {&GameProfile::map_layer6_var, MAP_LAYER_6, SNAP_LAYER6},
}};

}  // namespace

bool snap_windows_visible(const ByteReader* reader, const GameProfile* profile, uint8_t input_lock) {
  // A zero input_lock counts as no window open, so nothing is read.
  if (!mem_reader_usable(reader) || !profile || input_lock == 0) return false;
  const uint32_t block = profile->window_block_addr;
  const uint32_t bg1 = profile->bg1_buffer_addr;
  if (!mem_ewram_fits(block, WINDOW_BLOCK_SIZE) || !mem_ewram_fits(bg1, BG1_BUFFER_SIZE)) return false;

  uint32_t count = mem_read8(reader, block + WINDOW_COUNT_OFFSET);
  // Only one or two windows are probed; any other count, including 0, reads as no window.
  if (count != 1 && count != 2) return false;

  uint32_t cells = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = block + WINDOW_RECORD_SIZE * i;
    uint32_t column = mem_read8(reader, record + WINDOW_COLUMN);
    uint32_t row = mem_read8(reader, record + WINDOW_ROW);
    if (column >= SCREEN_COLUMNS || row >= SCREEN_ROWS) return false;
    // The record's first word must look like a pointer, and its corner must lie on the visible
    // screen.
    if (!mem_is_gba_pointer(mem_read32(reader, record))) return false;
    // A window record can outlive its window; only the window's own palette
    // in the BG1 buffer shows that it is really drawn.
    const uint32_t palette = i + 1;
    for (uint32_t r = row; r < row + WINDOW_PROBE_ROWS && r < SCREEN_ROWS; ++r) {
      for (uint32_t c = column; c < column + WINDOW_PROBE_COLUMNS && c < SCREEN_COLUMNS; ++c) {
        // Cells are u16 in a 32-wide buffer: row 3, column 5 is at bg1 + 2 * (3 * 32 + 5) = bg1 +
        // 202.
        uint16_t cell = mem_read16(reader, bg1 + 2 * (r * BG_BUFFER_STRIDE + c));
        // A cell counts when its tile index is nonzero and its palette equals the window's number:
        // palette 1 for the first window, 2 for the second.
        if ((cell & BG_TILE_MASK) != 0 && (cell >> BG_PALETTE_SHIFT) == palette) ++cells;
      }
    }
  }
  // Cells are summed over the windows, so two windows need at least 8 matching cells together, not
  // 4 each.
  return cells >= WINDOW_MIN_CELLS * count;
}

bool snap_read_map_header(const ByteReader* reader, const GameProfile* profile, MapHeader* header) {
  if (!mem_reader_usable(reader) || !profile || !header) return false;
  const uint32_t ms = profile->map_state_addr;
  const uint32_t cs = profile->chapter_state_addr;
  if (!mem_ewram_fits(ms, MAP_STATE_SIZE) || !mem_ewram_fits(cs, CHAPTER_STATE_SIZE) ||
      !mem_ewram_fits(profile->map_size_addr, MAP_SIZE_SIZE)) {
    return false;
  }

  *header = MapHeader{};
  header->map_w = mem_read16(reader, profile->map_size_addr);
  header->map_h = mem_read16(reader, profile->map_size_addr + 2);
  // Dimensions are checked first, because the cursor and pixel tests below depend on them.
  if (!map_dims_valid(header->map_w, header->map_h)) return false;

  header->camera_x = rd16s(reader, ms + MAP_STATE_CAMERA_X);
  header->camera_y = rd16s(reader, ms + MAP_STATE_CAMERA_Y);
  // The game keeps the cursor tile as u16; only the low byte is meaningful.
  header->cursor_x = mem_read8(reader, ms + MAP_STATE_CURSOR_X);
  header->cursor_y = mem_read8(reader, ms + MAP_STATE_CURSOR_Y);
  header->cursor_target_px_x = rd16s(reader, ms + MAP_STATE_TARGET_PX_X);
  header->cursor_target_px_y = rd16s(reader, ms + MAP_STATE_TARGET_PX_Y);
  header->cursor_px_x = rd16s(reader, ms + MAP_STATE_CURSOR_PX_X);
  header->cursor_px_y = rd16s(reader, ms + MAP_STATE_CURSOR_PX_Y);
  header->active_unit = mem_read32(reader, profile->active_unit_var);
  header->state_bits = mem_read8(reader, ms + MAP_STATE_FLAGS);
  header->input_lock = mem_read8(reader, ms + MAP_STATE_INPUT_LOCK);
  header->map_id = mem_read8(reader, cs + CHAPTER_MAP_ID);
  header->chapter_byte15 = mem_read8(reader, cs + CHAPTER_BYTE15);
  // Window visibility depends on input_lock, so it must be computed after that byte is read.
  header->windows_visible = snap_windows_visible(reader, profile, header->input_lock) ? 1 : 0;

  // A nonzero active-unit pointer must cover a whole unit record in EWRAM.
  if (header->active_unit != 0 && !mem_ewram_fits(header->active_unit, UNIT_RECORD_SIZE)) return false;
  if (header->cursor_x >= header->map_w || header->cursor_y >= header->map_h) return false;
  // Cursor pixels are map pixels of a tile's top-left corner, so never past
  // the last tile; anything else is a half-written or foreign map state.
  const int max_px_x = MAP_CELL_PX * header->map_w - MAP_CELL_PX;
  const int max_px_y = MAP_CELL_PX * header->map_h - MAP_CELL_PX;
  for (int v : {header->cursor_target_px_x, header->cursor_target_px_y, header->cursor_px_x, header->cursor_px_y}) {
    if (v < 0) return false;
  }
  if (header->cursor_target_px_x > max_px_x || header->cursor_px_x > max_px_x) return false;
  if (header->cursor_target_px_y > max_px_y || header->cursor_px_y > max_px_y) return false;
  return true;
}

bool snap_read_map_layer(const ByteReader* reader, uint32_t variable, uint32_t w, uint32_t h, uint8_t* out) {
  if (!mem_reader_usable(reader) || !out) return false;
  // variable is the EWRAM address of the pointer to the row table. out must hold w * h bytes,
  // filled with row r at out + r * w.
  if (!mem_ewram_fits(variable, POINTER_SIZE) || !map_dims_valid(w, h)) return false;

  const uint32_t table = mem_read32(reader, variable);
  // The row table and the rows may be in EWRAM or IWRAM, and each row needs w one-byte cells.
  if (!fits_ram(table, POINTER_SIZE * h)) return false;

  // Every row is tested before any is copied, so a failed layer leaves `out`
  // as it was.
  std::array<uint32_t, MAP_DIM_MAX> rows{};
  for (uint32_t r = 0; r < h; ++r) {
    rows[r] = mem_read32(reader, table + POINTER_SIZE * r);
    if (!fits_ram(rows[r], w)) return false;
  }
  for (uint32_t r = 0; r < h; ++r) {
    uint8_t* dst = out + r * w;
    for (uint32_t x = 0; x < w; ++x) dst[x] = mem_read8(reader, rows[r] + x);
  }
  return true;
}

void snap_read_units(const ByteReader* reader, uint32_t base, uint32_t n, uint8_t faction, uint32_t w, uint32_t h,
                     MapSnapshot* snapshot) {
  if (!mem_reader_usable(reader) || !snapshot) return;
  // Computed in 64 bits, so n * UNIT_RECORD_SIZE cannot wrap before it is compared with the EWRAM
  // size.
  const uint64_t span = uint64_t{n} * UNIT_RECORD_SIZE;
  if (base < GBA_EWRAM_BASE || span > GBA_EWRAM_SIZE || !mem_ewram_fits(base, static_cast<uint32_t>(span))) return;

  // Stops once snapshot->units is full, so factions read later lose their units first.
  for (uint32_t k = 0; k < n && snapshot->unit_count < MAP_UNIT_MAX; ++k) {
    const uint32_t unit = base + UNIT_RECORD_SIZE * k;
    const uint32_t state = mem_read32(reader, unit + UNIT_STATE);
    const uint32_t character = mem_read32(reader, unit + UNIT_CHARACTER);
    const uint32_t job = mem_read32(reader, unit + UNIT_CLASS);
    // Coordinates are signed bytes: 0xFF reads as -1 and is rejected below as off the map.
    const int x = static_cast<int8_t>(mem_read8(reader, unit + UNIT_X));
    const int y = static_cast<int8_t>(mem_read8(reader, unit + UNIT_Y));
    // A slot is kept only when its character word is a pointer, the off-map state bit is clear and
    // its tile lies inside w by h.
    if (!mem_is_gba_pointer(character) || (state & UNIT_STATE_OFF_MAP) != 0) continue;
    if (x < 0 || y < 0 || x >= static_cast<int>(w) || y >= static_cast<int>(h)) continue;

    MapUnit& out = snapshot->units[snapshot->unit_count++];
    // Attributes merge the character and class words; a record that does not fit contributes 0
    // instead of dropping the unit.
    out.attributes = record_attributes(reader, character) | record_attributes(reader, job);
    out.index = mem_read8(reader, unit + UNIT_INDEX);
    out.faction = faction;
    out.x = static_cast<int8_t>(x);
    out.y = static_cast<int8_t>(y);
    out.state = state;
    out.sprite_handle = mem_read32(reader, unit + UNIT_SPRITE_HANDLE);
    out.max_hp = mem_read8(reader, unit + UNIT_MAX_HP);
    out.hp = mem_read8(reader, unit + UNIT_HP);
  }
}

void snap_read_map_sprites(const ByteReader* reader, const GameProfile* profile, uint32_t w, uint32_t h,
                           MapSnapshot* snapshot) {
  if (!mem_reader_usable(reader) || !profile || !snapshot) return;
  const uint32_t head = profile->map_sprite_list_addr;
  if (!mem_ewram_fits(head, SPRITE_LIST_SIZE)) return;

  uint32_t node = mem_read32(reader, head + SPRITE_NEXT);
  // An empty list is a complete read, so the flag is set with zero sprites.
  if (node == 0) {
    snapshot->flags |= SNAP_SPRITES;
    return;
  }

  // Positions up to SPRITE_EDGE_TILES cells past the far edges are kept, matching the
  // SPRITE_MARGIN_PX allowance before the near edges.
  const int max_x = MAP_CELL_PX * (static_cast<int>(w) + SPRITE_EDGE_TILES);
  const int max_y = MAP_CELL_PX * (static_cast<int>(h) + SPRITE_EDGE_TILES);
  // A corrupted or cyclic list must not hang the pass: every link has to name
  // an unvisited node of the fixed node array.
  std::bitset<MAP_SPRITE_MAX + 1> visited;
  uint32_t visited_count = 0;
  for (;;) {
    // With MAP_SPRITE_MAX nodes visited and the list still going, the pass discards the sprites it
    // collected and leaves SNAP_SPRITES clear.
    if (visited_count == MAP_SPRITE_MAX) {
      snapshot->sprite_count = 0;
      return;
    }
    // The link must land on slots 1..MAP_SPRITE_MAX at a node boundary: head + 36 gives offset 36
    // and slot 3, while head + 30 fails the remainder test. A bad or repeated link ends the pass,
    // keeping the sprites gathered so far but without SNAP_SPRITES.
    if (node < head + SPRITE_NODE_SIZE || node > head + SPRITE_NODE_SIZE * MAP_SPRITE_MAX) return;
    const uint32_t offset = node - head;
    if (offset % SPRITE_NODE_SIZE != 0) return;
    const uint32_t slot = offset / SPRITE_NODE_SIZE;
    if (visited[slot]) return;
    visited[slot] = true;
    ++visited_count;

    const int x = rd16s(reader, node + SPRITE_X);
    const int y = rd16s(reader, node + SPRITE_Y);
    if (x >= -SPRITE_MARGIN_PX && y >= -SPRITE_MARGIN_PX && x <= max_x && y <= max_y &&
        snapshot->sprite_count < MAP_SPRITE_MAX) {
      MapSprite& out = snapshot->sprites[snapshot->sprite_count++];
      out.x = static_cast<int16_t>(x);
      out.y = static_cast<int16_t>(y);
      out.attr = mem_read16(reader, node + SPRITE_ATTR);
      out.size_class = mem_read8(reader, node + SPRITE_SIZE_CLASS);
    }

    node = mem_read32(reader, node + SPRITE_NEXT);
    // Only reaching a zero link marks the sprite list complete.
    if (node == 0) {
      snapshot->flags |= SNAP_SPRITES;
      return;
    }
  }
}

bool snap_read_tactical_map(const ByteReader* reader, const GameProfile* profile, MapSnapshot* snapshot) {
  if (!snapshot) return false;
  MapHeader header{};
  // The header goes into a local, so a failed header leaves the snapshot untouched.
  if (!snap_read_map_header(reader, profile, &header)) return false;

  // Cleared only after the header passes; a later required read that fails returns false with the
  // snapshot cleared and partly filled.
  std::memset(snapshot, 0, sizeof *snapshot);
  // The hook test reads fixed ROM bytes and does not depend on the map.
  if (rom_has_hp_bar_hook(reader)) snapshot->flags |= SNAP_HP_BARS;
  copy_header(header, snapshot);
  snapshot->bg2_buffer = profile->bg2_buffer_addr;

  const uint32_t w = header.map_w;
  const uint32_t h = header.map_h;
  if (!snap_read_map_layer(reader, profile->map_layer0_var, w, h, snapshot->layers[MAP_LAYER_0])) return false;
  snapshot->flags |= SNAP_LAYER0;
  // Stored as the raw pointer word, without a fit test.
  snapshot->fog_rows = mem_read32(reader, profile->fog_map_var);

  uint32_t metatile_rows = 0;
  if (!metatile_rows_valid(reader, profile, w, h, &metatile_rows)) return false;
  snapshot->metatile_rows = metatile_rows;

  for (const OptionalLayer& layer : OPTIONAL_LAYERS) {
    // A layer that fails leaves its slot zeroed by the memset and its flag clear; the other layers
    // are still read.
    if (snap_read_map_layer(reader, profile->*layer.variable, w, h, snapshot->layers[layer.index])) {
      snapshot->flags |= layer.flag;
    }
  }

  // Player units are read first, so when MAP_UNIT_MAX is reached it is the units read afterwards
  // that are dropped.
  snap_read_units(reader, profile->faction00_units_addr, ARMY_UNIT_COUNT, MAP_FACTION_PLAYER, w, h, snapshot);
  snap_read_units(reader, profile->faction80_units_addr, FACTION80_UNIT_COUNT, MAP_FACTION_80, w, h, snapshot);
  snap_read_units(reader, profile->faction40_units_addr, FACTION40_UNIT_COUNT, MAP_FACTION_40, w, h, snapshot);
  if (snapshot->unit_count > 0) snapshot->flags |= SNAP_UNITS;

  // Sprites are read last and do not affect the return value.
  snap_read_map_sprites(reader, profile, w, h, snapshot);
  return true;
}

MapHeader snap_header_of(const MapSnapshot* m) {
  // A null snapshot yields a zeroed header. The braced list must follow MapHeader's field order,
  // the same fields that copy_header copies.
  if (!m) return MapHeader{};
  return MapHeader{m->map_w,       m->map_h,       m->camera_x,           m->camera_y,
                   m->cursor_x,    m->cursor_y,    m->cursor_target_px_x, m->cursor_target_px_y,
                   m->cursor_px_x, m->cursor_px_y, m->active_unit,        m->state_bits,
                   m->input_lock,  m->map_id,      m->chapter_byte15,     m->windows_visible};
}
