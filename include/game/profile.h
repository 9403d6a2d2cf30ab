// The supported builds of the game and where each keeps its state and data.
// One constant row per build, chosen once after the ROM loads.
#pragma once

#include <cstdint>

#include "game/memory.h"

struct GameProfile {
  uint32_t map_state_addr;
  uint32_t chapter_state_addr;
  uint32_t map_size_addr;
  uint32_t map_layer1_var;
  uint32_t map_layer0_var;
  uint32_t movement_map_var;
  uint32_t range_map_var;
  uint32_t fog_map_var;
  uint32_t map_layer5_var;
  uint32_t map_layer6_var;
  uint32_t metatile_rows_var;
  uint32_t tileset_addr;
  uint32_t faction00_units_addr;
  uint32_t faction80_units_addr;
  uint32_t faction40_units_addr;
  uint32_t active_unit_var;
  uint32_t map_sprite_list_addr;
  uint32_t window_block_addr;
  uint32_t bg1_buffer_addr;
  uint32_t bg2_buffer_addr;
  uint32_t supply_addr;
  const char* display_name;
  uint32_t message_table_var;
  uint32_t text_root_var;
  uint32_t text_nodes_var;
  uint32_t item_table_addr;
  uint32_t portrait_table_var;
  uint32_t supply_getter_addr;
  uint32_t supply_capacity;
  uint32_t immovable_mask;
  uint32_t lock_table_addr;
};

constexpr int GAME_PROFILE_COUNT = 3;

// The profile table, rows 0 (the base game), 1 and 2 (the derived builds).
extern const GameProfile GAME_PROFILES[GAME_PROFILE_COUNT];

// SHA-1 of the second derived build's ROM (also the stats core's build 1).
inline constexpr uint8_t profile_digest_row2[SHA1_BYTES] = {0x22, 0x0d, 0x1d, 0x6b, 0x5f, 0x56, 0xc9, 0xe2, 0x5e, 0xb6,
                                                    0x66, 0xa7, 0xf3, 0xdd, 0x7c, 0x48, 0x6a, 0x75, 0x94, 0x17};

// Whether the ROM behind the reader is the supported game.
bool profile_rom_is_fe8(const ByteReader* reader);
const GameProfile* profile_select(const ByteReader* reader);

// The literal a convoy getter at `getter` returns: the getter is the Thumb
// routine `ldr Rd, [pc, #4*imm8]; bx lr`, whose literal lies at the
// word-aligned PC (instruction + 4) plus 4 × imm8. False when the two
// halfwords there are not that routine.
bool profile_getter_literal(const ByteReader* reader, uint32_t getter, uint32_t* literal);
const GameProfile* profile_default();
