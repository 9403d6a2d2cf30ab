/*
 * Reads the player's army and convoy into a RosterSnapshot, resolving each unit's character and
 * class records, names, descriptions, portrait and item details. roster_snapshot_read clears the
 * snapshot, locates the convoy, and walks the player unit records, handing each live one to
 * read_unit. read_convoy then fills the convoy words and the slot list. Afterwards, the stat
 * accessors serve either the base values read here or the totals, once totals_valid is set.
 */
#include "game/roster.h"

#include <algorithm>
#include <cstring>

#include "game/records.h"
#include "game/snapshot.h"

namespace {

// Room a class record needs for each use: its number, its name ids, the
// Con, Mov and attribute fields.
constexpr uint32_t CLASS_NUMBER_BYTES = 5;
constexpr uint32_t CLASS_NAMES_BYTES = 4;
constexpr uint32_t CLASS_STATS_BYTES = 44;

constexpr uint32_t MAP_STATE_FLAGS_BYTES = 5;

constexpr const char* UNKNOWN_UNIT_NAME = "Unknown unit";
constexpr const char* UNKNOWN_CLASS_NAME = "Unknown class";

int8_t read_s8(const ByteReader* reader, uint32_t address) { return int8_t(mem_read8(reader, address)); }

// Sums of signed bytes can fall below 0 or rise above 255; both ends are clamped, so a sum of -3
// stores 0.
uint8_t clamp_stat(int value) { return uint8_t(std::clamp(value, 0, 255)); }

void copy_text(char* out, size_t capacity, const char* text) {
  // capacity must be at least 1. The last byte is always zeroed because strncpy leaves the copy
  // unterminated when text is capacity - 1 characters or longer.
  std::strncpy(out, text, capacity - 1);
  out[capacity - 1] = 0;
}

void read_unit(const ByteReader* reader, const RomTextContext* ctx, uint32_t record, RosterUnit* unit) {
  // The character pointer is not tested here, because roster_snapshot_read passes only records
  // whose character pointer already fits a live character record in ROM. The class pointer is
  // tested below at three sizes, one for each use.
  uint32_t character = mem_read32(reader, record + UNIT_CHARACTER);
  uint32_t class_record = mem_read32(reader, record + UNIT_CLASS);
  bool class_named = mem_rom_fits(class_record, CLASS_NAMES_BYTES);

  unit->record_addr = record;
  unit->character_id = mem_read8(reader, character + RECORD_NUMBER);
  unit->class_id =
      mem_rom_fits(class_record, CLASS_NUMBER_BYTES) ? mem_read8(reader, class_record + RECORD_NUMBER) : 0;
  unit->level = mem_read8(reader, record + UNIT_LEVEL);
  unit->exp = mem_read8(reader, record + UNIT_EXP);
  unit->max_hp = mem_read8(reader, record + UNIT_MAX_HP);
  unit->hp = mem_read8(reader, record + UNIT_HP);
  unit->pow = mem_read8(reader, record + UNIT_POW);
  unit->skl = mem_read8(reader, record + UNIT_SKL);
  unit->spd = mem_read8(reader, record + UNIT_SPD);
  unit->def = mem_read8(reader, record + UNIT_DEF);
  unit->res = mem_read8(reader, record + UNIT_RES);
  unit->lck = mem_read8(reader, record + UNIT_LCK);
  unit->status = mem_read8(reader, record + UNIT_STATUS) & UNIT_STATUS_MASK;
  unit->portrait_id = mem_read16(reader, character + CHARACTER_PORTRAIT);
  unit->attributes = mem_read32(reader, character + RECORD_ATTRIBUTES);
  for (int t = 0; t < WEAPON_TYPE_COUNT; ++t) unit->ranks[t] = mem_read8(reader, record + UNIT_RANKS + t);

  if (mem_rom_fits(class_record, CLASS_STATS_BYTES)) {
    // Con sums the unit bonus, the character base and the class base as signed bytes: bonus 2,
    // character -1 and class 5 give 6. Mov has no character term. Con, Mov and the class
    // attributes stay at zero when the class record is too short.
    unit->con = clamp_stat(read_s8(reader, record + UNIT_CON_BONUS) + read_s8(reader, character + CHARACTER_CON) +
                           read_s8(reader, class_record + CLASS_CON));
    unit->mov = clamp_stat(read_s8(reader, record + UNIT_MOV_BONUS) + read_s8(reader, class_record + CLASS_MOV));
    // Class attributes are merged into the character's, so a flag from either record shows on the
    // unit.
    unit->attributes |= mem_read32(reader, class_record + RECORD_ATTRIBUTES);
  }

  // Failed names fall back to fixed text, so the name fields are never empty. Descriptions instead
  // stay empty when their id is 0 or decoding fails, since the snapshot was cleared and
  // rom_message_decode empties its buffer.
  if (!rom_message_decode(reader, ctx, mem_read16(reader, character + RECORD_NAME_ID), unit->name, sizeof unit->name))
    copy_text(unit->name, sizeof unit->name, UNKNOWN_UNIT_NAME);
  if (!class_named || !rom_message_decode(reader, ctx, mem_read16(reader, class_record + RECORD_NAME_ID),
                                          unit->class_name, sizeof unit->class_name))
    copy_text(unit->class_name, sizeof unit->class_name, UNKNOWN_CLASS_NAME);

  uint16_t description_id = mem_read16(reader, character + RECORD_DESCRIPTION_ID);
  if (description_id != 0)
    rom_message_decode(reader, ctx, description_id, unit->description, sizeof unit->description);
  if (class_named) {
    uint16_t class_description_id = mem_read16(reader, class_record + RECORD_DESCRIPTION_ID);
    if (class_description_id != 0)
      rom_message_decode(reader, ctx, class_description_id, unit->class_description, sizeof unit->class_description);
  }

  unit->portrait_valid = rom_portrait_load(reader, ctx, unit->portrait_id, unit->portrait, unit->palette);

  // Every slot is copied, empty ones included, and rom_item_info_read is called for each word.
  for (int s = 0; s < UNIT_ITEM_SLOTS; ++s) {
    unit->items[s] = mem_read16(reader, record + UNIT_ITEMS_OFFSET + 2u * s);
    rom_item_info_read(reader, ctx, unit->items[s], &unit->item_infos[s]);
  }
}

void read_convoy(const ByteReader* reader, const RomTextContext* ctx, RosterSnapshot* roster) {
  uint32_t capacity = roster->supply_capacity;
  // The whole convoy, two bytes per slot, must sit in EWRAM, or nothing is read and the convoy
  // stays empty.
  if (!mem_ewram_fits(roster->supply_addr, 2 * capacity)) return;
  for (uint32_t i = 0; i < capacity; ++i) {
    uint16_t word = mem_read16(reader, roster->supply_addr + 2 * i);
    roster->supply_words[i] = word;
    // Occupied slots are listed in index order. supply_first_empty starts at capacity as a "none
    // found" mark and takes the first empty index only once.
    if (word != 0) {
      roster->supply_list[roster->supply_used++] = uint16_t(i);
      rom_item_info_read(reader, ctx, word, &roster->supply_infos[i]);
    } else if (roster->supply_first_empty == capacity) {
      roster->supply_first_empty = uint16_t(i);
    }
  }
  // The list holds the occupied slots followed by the first empty slot, if any: words 5, 0, 7, 0
  // give list 0, 2, 1, with supply_used 2 and supply_list_len 3.
  roster->supply_list_len = roster->supply_used;
  if (roster->supply_first_empty < capacity)
    roster->supply_list[roster->supply_list_len++] = roster->supply_first_empty;
}

}  // namespace

bool roster_snapshot_read(const ByteReader* reader, const GameProfile* profile, const RomTextContext* ctx,
                          RosterSnapshot* roster) {
  if (!roster || !game_army_live(reader, profile)) return false;

  // The record is large; cleared in place rather than through a temporary.
  std::memset(roster, 0, sizeof *roster);
  uint32_t convoy = 0, capacity = 0;
  // convoy and capacity start at 0, so they hold a defined value if the locate call writes
  // neither.
  game_convoy_locate(reader, profile, &convoy, &capacity);
  roster->supply_addr = convoy;
  roster->supply_capacity = uint16_t(capacity);
  // A first-empty index equal to capacity tells read_convoy that no empty slot has been found yet.
  roster->supply_first_empty = uint16_t(capacity);

  // Read only when the flags byte fits in EWRAM; otherwise preparations stays false.
  roster->preparations = mem_ewram_fits(profile->map_state_addr, MAP_STATE_FLAGS_BYTES) &&
                         (mem_read8(reader, profile->map_state_addr + MAP_STATE_FLAGS) & MAP_STATE_PREPARATIONS);
  roster->map_id = mem_read8(reader, profile->chapter_state_addr + CHAPTER_MAP_ID);

  for (uint32_t k = 0; k < ARMY_UNIT_COUNT; ++k) {
    uint32_t record = profile->faction00_units_addr + k * UNIT_RECORD_SIZE;
    // A slot counts only when its character pointer lands on a live character record in ROM and
    // the not-taken state bit is clear. read_unit relies on the first test for its unchecked
    // character reads.
    if (!mem_rom_fits(mem_read32(reader, record + UNIT_CHARACTER), CHARACTER_RECORD_LIVE_BYTES)) continue;
    if (mem_read32(reader, record + UNIT_STATE) & UNIT_STATE_NOT_TAKEN) continue;
    read_unit(reader, ctx, record, &roster->units[roster->unit_count++]);
  }

  read_convoy(reader, ctx, roster);
  // An army with no live unit returns false, even though the convoy has been read.
  return roster->unit_count > 0;
}

// HP maps to max_hp, and an unknown index returns 0.
int roster_unit_base_stat(const RosterUnit* unit, int index) {
  if (!unit) return 0;
  switch (index) {
    case STAT_POW: return unit->pow;
    case STAT_SKL: return unit->skl;
    case STAT_SPD: return unit->spd;
    case STAT_LCK: return unit->lck;
    case STAT_DEF: return unit->def;
    case STAT_RES: return unit->res;
    case STAT_CON: return unit->con;
    case STAT_MOV: return unit->mov;
    case STAT_HP: return unit->max_hp;
    default: return 0;
  }
}

int roster_unit_stat(const RosterUnit* unit, int index, int base_only) {
  if (!unit) return 0;
  // A nonzero base_only, or totals not yet valid, falls back to the base values; totals are
  // indexed only inside 0..STAT_COUNT-1.
  if (base_only || !unit->totals_valid) return roster_unit_base_stat(unit, index);
  return index >= 0 && index < STAT_COUNT ? unit->totals[index] : 0;
}
