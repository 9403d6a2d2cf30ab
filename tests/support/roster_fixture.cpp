#include "roster_fixture.h"

#include <cstdio>
#include <cstring>
#include <new>

void RosterFree::operator()(RosterSnapshot* roster) const { delete roster; }

RosterHolder roster_fixture_new() {
  RosterHolder roster(new (std::nothrow) RosterSnapshot{});
  if (!roster) return roster;
  roster->supply_addr = FIXTURE_SUPPLY_ADDR;
  roster->supply_capacity = FIXTURE_SUPPLY_CAPACITY;
  roster_fixture_index_supply(roster.get());
  return roster;
}

RosterUnit* roster_fixture_add_unit(RosterSnapshot* roster, const char* name, const char* class_name) {
  if (!roster || roster->unit_count >= ROSTER_UNIT_MAX) return nullptr;
  int index = roster->unit_count++;
  RosterUnit* unit = &roster->units[index];
  *unit = RosterUnit{};
  unit->record_addr = FIXTURE_UNIT_BASE + FIXTURE_UNIT_SIZE * uint32_t(index);
  unit->character_id = uint8_t(index + 1);
  unit->class_id = 1;
  unit->level = 1;
  unit->hp = unit->max_hp = 20;
  unit->pow = 5, unit->skl = 5, unit->spd = 5, unit->lck = 5, unit->def = 5, unit->res = 5;
  unit->con = 7, unit->mov = 5;
  std::snprintf(unit->name, sizeof unit->name, "%s", name ? name : "");
  std::snprintf(unit->class_name, sizeof unit->class_name, "%s", class_name ? class_name : "");
  return unit;
}

ItemInfo roster_fixture_item_info(const FixtureItem& item) {
  ItemInfo info{};
  info.id = item.id;
  info.uses = item.uses;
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
  unit->items[slot] = uint16_t(item.id | item.uses << 8);
  unit->item_infos[slot] = roster_fixture_item_info(item);
}

void roster_fixture_store(RosterSnapshot* roster, int slot, const FixtureItem& item) {
  if (!roster || slot < 0 || slot >= roster->supply_capacity) return;
  roster->supply_words[slot] = uint16_t(item.id | item.uses << 8);
  roster->supply_infos[slot] = roster_fixture_item_info(item);
  roster_fixture_index_supply(roster);
}

void roster_fixture_index_supply(RosterSnapshot* roster) {
  if (!roster) return;
  uint16_t capacity = roster->supply_capacity;
  roster->supply_used = 0;
  roster->supply_first_empty = capacity;
  for (uint16_t i = 0; i < capacity; ++i) {
    if (roster->supply_words[i])
      roster->supply_list[roster->supply_used++] = i;
    else if (roster->supply_first_empty == capacity)
      roster->supply_first_empty = i;
  }
  roster->supply_list_len = roster->supply_used;
  if (roster->supply_first_empty < capacity) roster->supply_list[roster->supply_list_len++] = roster->supply_first_empty;
}
