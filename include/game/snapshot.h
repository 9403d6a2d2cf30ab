// The tactical map as host records: a small validated header read early in
// every pass, and the full snapshot (layers, metatile rows, units, map
// sprites) read once per pass after emulation. Both hold only values and GBA
// addresses, never host pointers, and are rebuilt from scratch on every read.
#pragma once

#include <cstdint>

#include "game/memory.h"
#include "game/profile.h"

// Side of a map cell (one metatile) in map pixels: map pixels become cells
// by floor division by it.
constexpr int MAP_CELL_PX = 16;

constexpr int MAP_DIM_MAX = 64;
constexpr int MAP_LAYER_COUNT = 7;
constexpr int MAP_LAYER_BYTES = MAP_DIM_MAX * MAP_DIM_MAX;
constexpr int MAP_UNIT_MAX = 128;
constexpr int MAP_SPRITE_MAX = 99;

// Indices into MapSnapshot::layers.
enum MapLayerIndex : int {
  MAP_LAYER_0 = 0,
  MAP_LAYER_1 = 1,
  MAP_LAYER_MOVEMENT = 2,  // below 0x80: the active unit can move there
  MAP_LAYER_RANGE = 3,     // nonzero: in attack range
  MAP_LAYER_FOG = 4,
  MAP_LAYER_5 = 5,
  MAP_LAYER_6 = 6,
};

// Snapshot flags.
constexpr uint32_t SNAP_LAYER0 = 0x1;
constexpr uint32_t SNAP_LAYER1 = 0x2;
constexpr uint32_t SNAP_MOVEMENT = 0x4;
constexpr uint32_t SNAP_RANGE = 0x8;
constexpr uint32_t SNAP_FOG = 0x10;
constexpr uint32_t SNAP_LAYER5 = 0x20;
constexpr uint32_t SNAP_LAYER6 = 0x40;
constexpr uint32_t SNAP_UNITS = 0x80;
constexpr uint32_t SNAP_SPRITES = 0x100;
constexpr uint32_t SNAP_HP_BARS = 0x200;

// Map state bits (MapHeader::state_bits).
constexpr uint8_t MAP_STATE_RANGE_OVERLAY = 0x1;
constexpr uint8_t MAP_STATE_PATH_CHOICE = 0x2;
constexpr uint8_t MAP_STATE_PREPARATIONS = 0x10;

// Faction byte of a MapUnit: which unit array it came from.
constexpr uint8_t MAP_FACTION_PLAYER = 0x00;
constexpr uint8_t MAP_FACTION_80 = 0x80;
constexpr uint8_t MAP_FACTION_40 = 0x40;

struct MapHeader {
  uint16_t map_w, map_h;  // tiles, 1..MAP_DIM_MAX
  int16_t camera_x, camera_y;  // map pixels
  uint8_t cursor_x, cursor_y;  // tile
  int16_t cursor_target_px_x, cursor_target_px_y;
  int16_t cursor_px_x, cursor_px_y;  // displayed; both pairs = 16 × tile at rest
  uint32_t active_unit;  // GBA address of the active unit's record, or 0
  uint8_t state_bits;
  uint8_t input_lock;  // nonzero while a menu or dialogue takes the input
  uint8_t map_id;
  uint8_t chapter_byte15;
  uint8_t windows_visible;  // the game's own windows are really on screen
};

struct MapUnit {
  uint8_t index;
  uint8_t faction;  // MAP_FACTION_*
  int8_t x, y;      // tile
  uint32_t state;
  uint32_t attributes;  // character attributes | class attributes
  uint32_t sprite_handle;  // GBA address of the unit's map-sprite handle
  uint8_t max_hp;
  uint8_t hp;
};

struct MapSprite {
  int16_t x, y;  // map pixels
  uint16_t attr;
  uint8_t size_class;
};

struct MapSnapshot {
  // The header's fields, in the header's order.
  uint16_t map_w, map_h;
  int16_t camera_x, camera_y;
  uint8_t cursor_x, cursor_y;
  int16_t cursor_target_px_x, cursor_target_px_y;
  int16_t cursor_px_x, cursor_px_y;
  uint32_t active_unit;
  uint8_t state_bits;
  uint8_t input_lock;
  uint8_t map_id;
  uint8_t chapter_byte15;
  uint8_t windows_visible;

  uint32_t flags;  // SNAP_*
  uint32_t metatile_rows;  // GBA address of the metatile row table (validated)
  uint32_t fog_rows;  // GBA address of the fog row table (not validated)
  uint32_t bg2_buffer;
  // Each layer packed with stride map_w: tile (x, y) at y * map_w + x.
  uint8_t layers[MAP_LAYER_COUNT][MAP_LAYER_BYTES];
  uint16_t unit_count;
  MapUnit units[MAP_UNIT_MAX];
  uint16_t sprite_count;
  MapSprite sprites[MAP_SPRITE_MAX];
};

// Reads and validates the header. Fails (header untouched) when an argument
// is missing or a profile record does not fit EWRAM; fails after zeroing it
// for a bad size, cursor or active unit. Use a header only after success.
bool snap_read_map_header(const ByteReader* reader, const GameProfile* profile, MapHeader* header);
// The header fields of a snapshot, as the header read that made it saw them.
MapHeader snap_header_of(const MapSnapshot* snapshot);

// Fills the snapshot; fails when the header, layer 0 or the metatile rows
// cannot be read. Optional parts that fail only leave their flag clear.
bool snap_read_tactical_map(const ByteReader* reader, const GameProfile* profile, MapSnapshot* snapshot);

// The steps of the snapshot, for the callers and tests that need one alone.
bool snap_windows_visible(const ByteReader* reader, const GameProfile* profile, uint8_t input_lock);
bool snap_read_map_layer(const ByteReader* reader, uint32_t variable, uint32_t map_w, uint32_t map_h, uint8_t* out);
void snap_read_units(const ByteReader* reader, uint32_t array_address, uint32_t count, uint8_t faction,
                     uint32_t map_w, uint32_t map_h, MapSnapshot* snapshot);
void snap_read_map_sprites(const ByteReader* reader, const GameProfile* profile, uint32_t map_w, uint32_t map_h,
                           MapSnapshot* snapshot);
