/*
 * Builds roster snapshots in memory for tests: a holder that owns a RosterSnapshot, units appended
 * with default stats, items placed in unit or convoy slots, and made-up portraits. An item word
 * packs the id in its low byte and the uses in its high byte, with a matching resolved ItemInfo
 * kept beside it. The convoy list is derived state, so roster_fixture_index_supply must run after
 * supply_words change, as roster_fixture_store and roster_fixture_army do. roster_fixture_army
 * combines these pieces into a varied army that is the same on every call.
 */
#include "roster_fixture.h"

#include <cstdio>
#include <cstring>
#include <new>

// Pairs with the nothrow new in roster_fixture_new; every RosterHolder frees through this.
void RosterFree::operator()(RosterSnapshot* roster) const { delete roster; }

RosterHolder roster_fixture_new() {
  // A failed allocation yields null instead of throwing, and the caller gets an empty holder.
  RosterHolder roster(new (std::nothrow) RosterSnapshot{});
  if (!roster) return roster;
  roster->supply_addr = FIXTURE_SUPPLY_ADDR;
  roster->supply_capacity = FIXTURE_SUPPLY_CAPACITY;
  // Indexes the still-empty convoy, so supply_first_empty is 0 and the list holds only slot 0.
  roster_fixture_index_supply(roster.get());
  return roster;
}

RosterUnit* roster_fixture_add_unit(RosterSnapshot* roster, const char* name, const char* class_name) {
  // unit_count is the next free index; appending stops at ARMY_UNIT_COUNT units.
  if (!roster || roster->unit_count >= ARMY_UNIT_COUNT) return nullptr;
  int index = roster->unit_count++;
  RosterUnit* unit = &roster->units[index];
  *unit = RosterUnit{};
  // Record addresses step by FIXTURE_UNIT_SIZE: the unit at index 2 sits at FIXTURE_UNIT_BASE + 2
  // * FIXTURE_UNIT_SIZE.
  unit->record_addr = FIXTURE_UNIT_BASE + FIXTURE_UNIT_SIZE * uint32_t(index);
  unit->character_id = uint8_t(index + 1);
  unit->class_id = 1;
  unit->level = 1;
  unit->hp = unit->max_hp = 20;
  unit->pow = 5, unit->skl = 5, unit->spd = 5, unit->lck = 5, unit->def = 5, unit->res = 5;
  unit->con = 7, unit->mov = 5;
  // snprintf truncates to the buffer and always terminates it; a null name becomes empty.
  std::snprintf(unit->name, sizeof unit->name, "%s", name ? name : "");
  std::snprintf(unit->class_name, sizeof unit->class_name, "%s", class_name ? class_name : "");
  return unit;
}

ItemInfo roster_fixture_item_info(const FixtureItem& item) {
  ItemInfo info{};
  info.id = item.id;
  info.uses = item.uses;
  // A fixture item starts unused, so max_uses equals its current uses.
  info.max_uses = item.uses;
  info.weapon_type = uint8_t(item.weapon_type);
  info.attributes = item.attributes;
  info.required_rank = item.required_rank;
  info.movable = item.movable;
  info.range_min = info.range_max = 1;
  std::snprintf(info.name, sizeof info.name, "%s", item.name ? item.name : "");
  return info;
}

void roster_fixture_give(RosterUnit* unit, int slot, const FixtureItem& item) {
  if (!unit || slot < 0 || slot >= UNIT_ITEM_SLOTS) return;
  // Packs the id in the low byte and the uses in the high byte: id 0x01 with 46 uses gives 46 *
  // 256 + 1 = 11777.
  unit->items[slot] = uint16_t(item.id | item.uses << 8);
  unit->item_infos[slot] = roster_fixture_item_info(item);
}

void roster_fixture_store(RosterSnapshot* roster, int slot, const FixtureItem& item) {
  // Slots are checked against supply_capacity, not against the array's size.
  if (!roster || slot < 0 || slot >= roster->supply_capacity) return;
  roster->supply_words[slot] = uint16_t(item.id | item.uses << 8);
  roster->supply_infos[slot] = roster_fixture_item_info(item);
  roster_fixture_index_supply(roster);
}

void roster_fixture_index_supply(RosterSnapshot* roster) {
  if (!roster) return;
  uint16_t capacity = roster->supply_capacity;
  roster->supply_used = 0;
  // capacity stands for "no empty slot found" and stays so when every slot is used.
  roster->supply_first_empty = capacity;
  for (uint16_t i = 0; i < capacity; ++i) {
    if (roster->supply_words[i])
      roster->supply_list[roster->supply_used++] = i;
    else if (roster->supply_first_empty == capacity)
      roster->supply_first_empty = i;
  }
  // The list holds the used slots, then the first empty one when there is one: nonzero words at
  // slots 0 and 2 of 4 give list 0, 2, 1, supply_list_len 3 and supply_used 2.
  roster->supply_list_len = roster->supply_used;
  if (roster->supply_first_empty < capacity) roster->supply_list[roster->supply_list_len++] = roster->supply_first_empty;
}

namespace {

// Items that roster_fixture_army cycles through; weapon type 9 is in the header's range for no
// weapon type.
const FixtureItem ARMY_ITEMS[] = {
    {0x01, "Iron Sword", WEAPON_TYPE_SWORD, 46, ITEM_ATTR_WEAPON, 0},
    {0x03, "Steel Sword", WEAPON_TYPE_SWORD, 30, ITEM_ATTR_WEAPON, 31},
    {0x14, "Iron Lance", WEAPON_TYPE_LANCE, 45, ITEM_ATTR_WEAPON, 0},
    {0x1B, "Javelin", WEAPON_TYPE_LANCE, 20, ITEM_ATTR_WEAPON, 71},
    {0x1F, "Iron Axe", WEAPON_TYPE_AXE, 45, ITEM_ATTR_WEAPON, 0},
    {0x26, "Hand Axe", WEAPON_TYPE_AXE, 20, ITEM_ATTR_WEAPON, 31},
    {0x2D, "Iron Bow", WEAPON_TYPE_BOW, 45, ITEM_ATTR_WEAPON, 0},
    {0x4B, "Heal", WEAPON_TYPE_STAFF, 30, ITEM_ATTR_STAFF, 0},
    {0x4D, "Mend", WEAPON_TYPE_STAFF, 5, ITEM_ATTR_STAFF, 71},
    {0x38, "Fire", WEAPON_TYPE_ANIMA, 40, ITEM_ATTR_WEAPON, 0},
    {0x3F, "Lightning", WEAPON_TYPE_LIGHT, 35, ITEM_ATTR_WEAPON, 0},
    {0x45, "Flux", WEAPON_TYPE_DARK, 45, ITEM_ATTR_WEAPON, 0},
    {0x6C, "Vulnerary", 9, 3, 0, 0},
    {0x6D, "Elixir", 9, 1, 0, 0},
    {0x78, "Master Seal", 9, 1, 0, 0},
    {0x7A, "Door Key", 9, 1, 0, 0},
    {0x85, "Rapier", WEAPON_TYPE_SWORD, 40, ITEM_ATTR_WEAPON, 0, 0},  // fixed
    {0x86, "Sacred Tome", WEAPON_TYPE_LIGHT, 0, ITEM_ATTR_WEAPON | ITEM_ATTR_UNBREAKABLE, 0},
};
constexpr int ARMY_ITEM_COUNT = sizeof ARMY_ITEMS / sizeof ARMY_ITEMS[0];

const char* const ARMY_NAMES[] = {"Aldric", "Maren", "Ilsa", "Corvin", "Tamsin", "Bryn", "Oswin", "Linnea",
                                  "Garth", "Perrin", "Sable", "Edda", "Rowan", "Wystan", "Feyre", "Halden"};
const char* const ARMY_CLASSES[] = {"Lord", "Cleric", "Sage", "Knight", "Archer", "Cavalier", "Fighter", "Monk"};

}  // namespace

void roster_fixture_portrait(RosterUnit* unit, int seed) {
  if (!unit) return;
  // Index 0 is left all zero; indices from 1 up get opaque colours, with red in the low byte, each
  // channel kept in a band by its modulo.
  for (int k = 1; k < PORTRAIT_PALETTE_SIZE; ++k) {
    const uint32_t r = uint32_t(60 + (k * 37 + seed * 53) % 190), g = uint32_t(50 + (k * 71 + seed * 29) % 180),
                   b = uint32_t(40 + (k * 23 + seed * 97) % 200);
    unit->palette[k] = 0xff000000u | b << 16 | g << 8 | r;
  }
  unit->palette[0] = 0;
  for (int y = 0; y < PORTRAIT_H; ++y)
    for (int x = 0; x < PORTRAIT_W; ++x) {
      // The pattern is centred on x 40, y 34; each later test overrides the earlier ones for the
      // same pixel, so eyes cover face and hair.
      const int dx = x - 40, dy = y - 34;
      uint8_t index = 0;
      if (dx * dx + dy * dy * 2 < 700) index = uint8_t(1 + (seed % 5));           // face
      if (y < 22 && dx * dx < 500 - y * 8) index = uint8_t(6 + (seed % 4));        // hair
      if ((dx == -9 || dx == 9 || dx == -8 || dx == 8) && (dy == -4 || dy == -3)) index = 15;  // eyes
      if (y > 60 && dx * dx < 900) index = uint8_t(10 + (seed % 5));              // shoulders
      unit->portrait[y * PORTRAIT_W + x] = index;
    }
  unit->portrait_valid = 1;
}

RosterHolder roster_fixture_army(int units, int supply_items, bool full_loadouts) {
  RosterHolder roster = roster_fixture_new();
  if (!roster) return roster;
  // Caps supply_items at SUPPLY_MAX, and the convoy never has fewer than FIXTURE_SUPPLY_CAPACITY
  // slots: 30 items still get 100 slots.
  if (supply_items > SUPPLY_MAX) supply_items = SUPPLY_MAX;
  roster->supply_capacity = uint16_t(supply_items > FIXTURE_SUPPLY_CAPACITY ? supply_items : FIXTURE_SUPPLY_CAPACITY);
  for (int i = 0; i < units && i < ARMY_UNIT_COUNT; ++i) {
    char name[ROSTER_NAME_MAX];
    const int names = int(sizeof ARMY_NAMES / sizeof ARMY_NAMES[0]);
    // Past the end of the name list, names repeat with a round number: with 16 names, index 16
    // gets the first name followed by 2.
    if (i < names)
      std::snprintf(name, sizeof name, "%s", ARMY_NAMES[i]);
    else
      std::snprintf(name, sizeof name, "%s %d", ARMY_NAMES[i % names], i / names + 1);
    RosterUnit* unit = roster_fixture_add_unit(roster.get(), name, ARMY_CLASSES[i % 8]);
    unit->level = uint8_t(1 + i % 20);
    unit->exp = uint8_t(i * 7 % 100);
    // A rank is set only where i + t is a multiple of 3, and a set rank lies between 31 and 250.
    for (int t = 0; t < WEAPON_TYPE_COUNT; ++t) unit->ranks[t] = uint8_t((i + t) % 3 == 0 ? 31 + (i * 13 + t * 29) % 220 : 0);
    // The unit at index 1 keeps no portrait.
    if (i != 1) roster_fixture_portrait(unit, i);
    const int carried = full_loadouts ? UNIT_ITEM_SLOTS : 1 + i % UNIT_ITEM_SLOTS;
    for (int s = 0; s < carried; ++s) roster_fixture_give(unit, s, ARMY_ITEMS[(i * 3 + s * 5) % ARMY_ITEM_COUNT]);
    // On every even index, the totals differ from the base stats by -1, 0 or +1, repeating over
    // the stat index.
    if (i % 2 == 0) {
      unit->totals_valid = 1;
      for (int k = 0; k < STAT_COUNT; ++k) unit->totals[k] = int16_t(roster_unit_base_stat(unit, k) + (k % 3) - 1);
    }
  }
  // Words are written straight into the first supply_items slots, and one pass at the end indexes
  // them, rather than re-indexing for each item.
  for (int s = 0; s < supply_items; ++s) {
    const FixtureItem& item = ARMY_ITEMS[(s * 7 + 3) % ARMY_ITEM_COUNT];
    roster->supply_words[s] = uint16_t(item.id | item.uses << 8);
    roster->supply_infos[s] = roster_fixture_item_info(item);
  }
  roster_fixture_index_supply(roster.get());
  return roster;
}
