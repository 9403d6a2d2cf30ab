// A small army for the Armory's tests: two units with weapons and an item,
// a convoy of three, and the state opened over it on the Armory.
#pragma once

#include <memory>

#include "inventory/armory.h"
#include "roster_fixture.h"

inline const FixtureItem FIX_IRON_SWORD{0x01, "Iron Sword", WEAPON_TYPE_SWORD, 46, ITEM_ATTR_WEAPON, 0};
inline const FixtureItem FIX_STEEL_LANCE{0x15, "Steel Lance", WEAPON_TYPE_LANCE, 30, ITEM_ATTR_WEAPON, 31};
inline const FixtureItem FIX_VULNERARY{0x6C, "Vulnerary", 9, 3, 0, 0};
inline const FixtureItem FIX_HEAL{0x4B, "Heal", WEAPON_TYPE_STAFF, 30, ITEM_ATTR_STAFF, 0};
inline const FixtureItem FIX_IRON_AXE{0x1F, "Iron Axe", WEAPON_TYPE_AXE, 45, ITEM_ATTR_WEAPON, 0};
inline const FixtureItem FIX_ELIXIR{0x6D, "Elixir", 9, 3, 0, 0};

struct ArmoryFixture {
  RosterHolder roster = roster_fixture_new();
  std::unique_ptr<InventoryState> state = std::make_unique<InventoryState>();

  // Aldric (Lord): Iron Sword, Vulnerary. Maren (Cleric): Heal, Steel Lance.
  // Convoy: Iron Axe, Elixir, Iron Sword.
  ArmoryFixture() {
    RosterUnit* aldric = roster_fixture_add_unit(roster.get(), "Aldric", "Lord");
    roster_fixture_give(aldric, 0, FIX_IRON_SWORD);
    roster_fixture_give(aldric, 1, FIX_VULNERARY);
    RosterUnit* maren = roster_fixture_add_unit(roster.get(), "Maren", "Cleric");
    roster_fixture_give(maren, 0, FIX_HEAL);
    roster_fixture_give(maren, 1, FIX_STEEL_LANCE);
    roster_fixture_store(roster.get(), 0, FIX_IRON_AXE);
    roster_fixture_store(roster.get(), 1, FIX_ELIXIR);
    roster_fixture_store(roster.get(), 2, FIX_IRON_SWORD);
    inv_state_init(state.get());
    open();
  }
  void open() {
    inv_open(state.get(), roster.get());
    state->armory_active = 1;
  }
  // The item-list index of the entry at a slot, or -1.
  int list_index(int kind, uint32_t owner, int slot) const {
    for (int i = 0; i < state->item_count; ++i) {
      const SlotRef& r = state->items[i].ref;
      if (r.kind == kind && r.owner == owner && r.slot == slot) return i;
    }
    return -1;
  }
};
