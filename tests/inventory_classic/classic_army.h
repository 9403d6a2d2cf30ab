// A small army for the classic panel's tests: six units, Aldric first with a
// sword, a fixed tome, a vulnerary and two empty slots, a few items in the
// convoy, and an opened manager over them.
#pragma once

#include <memory>

#include "inventory/inventory_state.h"
#include "roster_fixture.h"

constexpr FixtureItem ARMY_IRON_EDGE{1, "Iron Edge", WEAPON_TYPE_SWORD, 46, ITEM_ATTR_WEAPON, 1};
constexpr FixtureItem ARMY_SPELL{2, "Ember", WEAPON_TYPE_ANIMA, 30, ITEM_ATTR_WEAPON, 1, 0};
constexpr FixtureItem ARMY_SALVE{3, "Salve", 9, 3, 0, 0};
constexpr FixtureItem ARMY_LANCE{4, "Steel Pike", WEAPON_TYPE_LANCE, 30, ITEM_ATTR_WEAPON, 71};
constexpr FixtureItem ARMY_HEAL{5, "Mend", WEAPON_TYPE_STAFF, 20, ITEM_ATTR_STAFF, 1};

struct Army {
  RosterHolder roster;
  std::unique_ptr<InventoryState> state;
};

// The army with the manager opened on it (recipient Aldric, list built).
Army army_new();
