// Rosters made in a test, without game memory: units with names, stats and
// item slots, and a convoy. For the inventory manager's model, drawing and
// hit-testing tests. Addresses follow the supported build's layout.
#pragma once

#include <cstdint>
#include <memory>

#include "game/roster.h"

constexpr uint32_t FIXTURE_UNIT_BASE = 0x0202BE4C;
constexpr uint32_t FIXTURE_UNIT_SIZE = 0x48;
constexpr uint32_t FIXTURE_SUPPLY_ADDR = 0x0203A81C;
constexpr uint16_t FIXTURE_SUPPLY_CAPACITY = 100;

struct FixtureItem {
  uint8_t id;
  const char* name;
  int weapon_type;  // WEAPON_TYPE_*, 8 and above for none
  uint8_t uses;
  uint32_t attributes;    // ITEM_ATTR_* bits
  uint8_t required_rank;  // 0 for none
  uint8_t movable = 1;
};

struct RosterFree {
  void operator()(RosterSnapshot* roster) const;
};
using RosterHolder = std::unique_ptr<RosterSnapshot, RosterFree>;

// An empty roster (no units) with an empty convoy of FIXTURE_SUPPLY_CAPACITY.
RosterHolder roster_fixture_new();
// Appends a unit at the next record address with plain stats; its character
// id is its index + 1. Null when the roster is full.
RosterUnit* roster_fixture_add_unit(RosterSnapshot* roster, const char* name, const char* class_name);
// Resolved item info of a fixture item (uses and max uses from `uses`).
ItemInfo roster_fixture_item_info(const FixtureItem& item);
// Puts the item into a unit's slot (0..4).
void roster_fixture_give(RosterUnit* unit, int slot, const FixtureItem& item);
// Puts the item into a convoy slot and rebuilds the convoy's list.
void roster_fixture_store(RosterSnapshot* roster, int slot, const FixtureItem& item);
// Rebuilds supply_used, supply_first_empty and supply_list from the words,
// as the roster read does: used slots ascending, then the first empty one.
void roster_fixture_index_supply(RosterSnapshot* roster);
