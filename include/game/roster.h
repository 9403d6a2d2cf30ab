// The host copy of the player's army and the supply convoy that the
// inventory manager works on, rebuilt when it opens and after every transfer
// or undo. The game is paused meanwhile, so the copy stays true until the
// next swap.
#pragma once

#include <cstdint>

#include "game/item_rules.h"
#include "game/memory.h"
#include "game/profile.h"
#include "game/rom_data.h"
#include "game/rom_text.h"
#include "game/swap.h"

constexpr int SUPPLY_MAX = 200;
constexpr int ROSTER_NAME_MAX = 28;          // bytes, NUL included
constexpr int ROSTER_DESCRIPTION_MAX = 256;  // bytes, NUL included

struct RosterUnit {
  uint32_t record_addr;  // GBA address of the unit record: the unit's identity
  uint8_t character_id;
  uint8_t class_id;  // 0 when the class record is unusable
  uint8_t level;
  uint8_t exp;
  uint8_t hp;
  uint8_t max_hp;
  uint8_t pow, skl, spd, lck, def, res;
  uint8_t con, mov;  // derived from unit, character and class
  int16_t totals[STAT_COUNT];  // verified totals, StatIndex order; only the stats core writes them
  uint8_t totals_valid;
  uint8_t ranks[WEAPON_TYPE_COUNT];
  uint8_t status;         // 0..15
  uint32_t attributes;    // character attributes | class attributes
  uint16_t portrait_id;
  char name[ROSTER_NAME_MAX];
  char class_name[ROSTER_NAME_MAX];
  char description[ROSTER_DESCRIPTION_MAX];
  char class_description[ROSTER_DESCRIPTION_MAX];
  uint8_t portrait[PORTRAIT_PIXELS];  // palette indices, 0 = transparent
  uint32_t palette[PORTRAIT_PALETTE_SIZE];
  uint8_t portrait_valid;
  uint16_t items[UNIT_ITEM_SLOTS];  // item words by slot
  ItemInfo item_infos[UNIT_ITEM_SLOTS];
};

struct RosterSnapshot {
  uint8_t map_id;
  uint8_t unit_count;  // 0..ARMY_UNIT_COUNT
  uint16_t supply_used;
  uint16_t supply_list_len;
  uint16_t supply_capacity;     // at most SUPPLY_MAX
  uint16_t supply_first_empty;  // supply_capacity when no slot is empty
  uint32_t supply_addr;
  uint8_t preparations;  // the preparations screen is up
  RosterUnit units[ARMY_UNIT_COUNT];  // in the game's unit array order
  uint16_t supply_words[SUPPLY_MAX];
  ItemInfo supply_infos[SUPPLY_MAX];
  // Convoy slots in display order: the used ones ascending, then the first
  // empty one when there is one.
  uint16_t supply_list[SUPPLY_MAX];
};

// Rebuilds the roster. True when at least one unit was taken. When the army
// array is unusable or holds no live unit the roster is left as it was.
bool roster_snapshot_read(const ByteReader* reader, const GameProfile* profile, const RomTextContext* ctx,
                          RosterSnapshot* roster);

// The stored value of a stat (pow..mov, then max_hp for STAT_HP); 0 for a
// null unit or another index.
int roster_unit_base_stat(const RosterUnit* unit, int index);
// The verified total when there is one and base_only is 0, else the stored
// value.
int roster_unit_stat(const RosterUnit* unit, int index, int base_only);
