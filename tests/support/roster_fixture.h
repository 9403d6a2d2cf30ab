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

// Gives the unit a made-up portrait (a face-like pattern in 15 colours, the
// palette already in canvas order) that varies with `seed`.
void roster_fixture_portrait(RosterUnit* unit, int seed);
// A varied army for drawing and timing: `units` units (at most 62) with
// names, classes, ranks, portraits (all but the second unit) and loadouts of
// up to five items across every weapon type, verified totals on every
// second unit, and `supply_items` items in a convoy of
// max(FIXTURE_SUPPLY_CAPACITY, supply_items) slots (at most SUPPLY_MAX).
RosterHolder roster_fixture_army(int units, int supply_items, bool full_loadouts = false);
