/*
 * Picks the address profile for the running game from a three-row table, and checks the ROM header
 * before any row but the first can be chosen. Each row comes from profile_row, which fills the RAM
 * and ROM addresses shared by all rows and takes only the convoy, item table, getter, capacity,
 * mask and lock table as arguments. profile_select runs the header test first, then a ROM digest
 * test for the third row, then a decode of the convoy getter's literal for the second row. It
 * falls back to the first row whenever a test fails.
 */
#include "game/profile.h"

#include <algorithm>

namespace {

// ROM header: game code and maker code of the supported game.
constexpr uint32_t ROM_GAME_CODE_ADDR = 0x080000AC;
constexpr uint32_t ROM_MAKER_ADDR = 0x080000B0;
// Compared over exactly four and two bytes, so the terminating zero of each literal is never
// compared.
constexpr char FE8_GAME_CODE[] = "BE8E";
constexpr char FE8_MAKER[] = "01";

// A Thumb `ldr rN, [pc, #imm]` has 01001 in its top five bits; the mask keeps only those bits, so
// any register and offset match.
constexpr uint16_t THUMB_LDR_PC_MASK = 0xF800;
constexpr uint16_t THUMB_LDR_PC = 0x4800;
constexpr uint16_t THUMB_BX_LR = 0x4770;

// Addresses shared by every build; only the convoy and the ROM data tables
// differ between the rows.
constexpr GameProfile profile_row(uint32_t supply_addr, const char* display_name, uint32_t item_table_addr,
                                  uint32_t supply_getter_addr, uint32_t supply_capacity,
                                  uint32_t immovable_mask, uint32_t lock_table_addr) {
  // Value-initialised, so every field not set below starts at zero.
  GameProfile p{};
  p.map_state_addr = 0x0202BCB0;
  p.chapter_state_addr = 0x0202BCF0;
  p.map_size_addr = 0x0202E4D4;
  p.map_layer1_var = 0x0202E4D8;
  p.map_layer0_var = 0x0202E4DC;
  p.movement_map_var = 0x0202E4E0;
  p.range_map_var = 0x0202E4E4;
  p.fog_map_var = 0x0202E4E8;
  p.map_layer5_var = 0x0202E4EC;
  p.map_layer6_var = 0x0202E4F0;
  p.metatile_rows_var = 0x0859A9D4;
  p.tileset_addr = 0x02030B8C;
  p.faction00_units_addr = 0x0202BE4C;
  p.faction80_units_addr = 0x0202CFBC;
  p.faction40_units_addr = 0x0202DDCC;
  p.active_unit_var = 0x03004E50;
  p.map_sprite_list_addr = 0x0203A018;
  p.window_block_addr = 0x0203E1F0;
  p.bg1_buffer_addr = 0x020234A8;
  p.bg2_buffer_addr = 0x02023CA8;
  p.supply_addr = supply_addr;
  p.display_name = display_name;
  p.message_table_var = 0x0800A2A0;
  p.text_root_var = 0x080006DC;
  p.text_nodes_var = 0x080006E0;
  p.item_table_addr = item_table_addr;
  p.portrait_table_var = 0x08005524;
  p.supply_getter_addr = supply_getter_addr;
  p.supply_capacity = supply_capacity;
  p.immovable_mask = immovable_mask;
  p.lock_table_addr = lock_table_addr;
  return p;
}

// Reads one byte at a time through the reader's callback and stops at the first mismatch; text
// need not be zero-terminated within length.
bool bytes_match(const ByteReader* reader, uint32_t address, const char* text, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    if (reader->read8(reader->context, address + i) != static_cast<uint8_t>(text[i])) return false;
  }
  return true;
}

}  // namespace

// Row order is relied on: profile_default returns index 0, and profile_select returns rows 1 and 2
// by index.
const GameProfile GAME_PROFILES[GAME_PROFILE_COUNT] = {
    profile_row(0x0203A81C, "Fire Emblem 8 (FE8U)", 0x08809B10, 0x0803159C, 100, 0, 0),
    profile_row(0x0203B200, "Thornwake", 0x08809B10, 0x0803159C, 200, 6, 0),
    profile_row(0x0203B200, "Fire Emblem: Velquist", 0x09AA54F8, 0x08031500, 200, 0, 0x08B2BAE4),
};

bool profile_rom_is_fe8(const ByteReader* reader) {
  // An unusable reader yields false before any byte is read, which also sends profile_select to
  // the default row.
  if (!mem_reader_usable(reader)) return false;
  return bytes_match(reader, ROM_GAME_CODE_ADDR, FE8_GAME_CODE, 4) && bytes_match(reader, ROM_MAKER_ADDR, FE8_MAKER, 2);
}

const GameProfile* profile_default() { return &GAME_PROFILES[0]; }

const GameProfile* profile_select(const ByteReader* reader) {
  if (!profile_rom_is_fe8(reader)) return profile_default();

  // Only a MemoryView carries the ROM digest; any other reader can tell at
  // most the getter apart.
  if (reader->read8 == mem_view_read8) {
    const uint8_t* digest = mem_view_rom_digest(static_cast<const MemoryView*>(reader->context));
    // The digest must equal profile_digest_row2 in all SHA1_BYTES bytes; a null digest skips this
    // test instead of failing the selection.
    if (digest && std::equal(digest, digest + SHA1_BYTES, profile_digest_row2)) return &GAME_PROFILES[2];
  }

  // The first derived build is told apart by the literal of its convoy
  // getter, which names its convoy.
  const GameProfile& row1 = GAME_PROFILES[1];
  uint32_t literal = 0;
  // The second row's getter address is probed on every ROM that passes the header test; the row is
  // chosen only when the decoded literal equals that row's own convoy address.
  if (profile_getter_literal(reader, row1.supply_getter_addr, &literal) && literal == row1.supply_addr) return &row1;
  return profile_default();
}

bool profile_getter_literal(const ByteReader* reader, uint32_t getter, uint32_t* literal) {
  const uint16_t h1 = mem_read16(reader, getter);
  const uint16_t h2 = mem_read16(reader, getter + 2);
  // Only a two-instruction getter, a PC-relative load followed by `bx lr`, is accepted; anything
  // else returns false and leaves *literal untouched.
  if ((h1 & THUMB_LDR_PC_MASK) != THUMB_LDR_PC || h2 != THUMB_BX_LR) return false;
  *literal = mem_read32(reader, ((getter + 4) & ~3u) + 4u * (h1 & 0xFFu));
  return true;
}
