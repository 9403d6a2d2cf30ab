// Small armies for the Armory's interaction tests, and an open Armory over
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inventory/inventory_state.h"
#include "roster_fixture.h"

namespace fixture {

constexpr uint32_t WEAPON = ITEM_ATTR_WEAPON;
constexpr uint32_t STAFF = ITEM_ATTR_STAFF;
constexpr uint8_t RANK_E = 1, RANK_D = 31, RANK_C = 71, RANK_B = 121;

inline const FixtureItem IRON_SWORD{0x01, "Iron Sword", WEAPON_TYPE_SWORD, 46, WEAPON, RANK_E};
inline const FixtureItem STEEL_SWORD{0x03, "Steel Sword", WEAPON_TYPE_SWORD, 30, WEAPON, RANK_D};
inline const FixtureItem IRON_LANCE{0x14, "Iron Lance", WEAPON_TYPE_LANCE, 45, WEAPON, RANK_E};
inline const FixtureItem STEEL_LANCE{0x15, "Steel Lance", WEAPON_TYPE_LANCE, 30, WEAPON, RANK_C};
inline const FixtureItem KILLER_LANCE{0x18, "Killer Lance", WEAPON_TYPE_LANCE, 20, WEAPON, RANK_B};
inline const FixtureItem JAVELIN{0x1A, "Javelin", WEAPON_TYPE_LANCE, 20, WEAPON, RANK_E};
inline const FixtureItem SUNBLADE{0x09, "Sunblade", WEAPON_TYPE_SWORD, 25, WEAPON, RANK_E};
inline const FixtureItem HEAL{0x4B, "Heal", WEAPON_TYPE_STAFF, 30, STAFF, RANK_E};
inline const FixtureItem VULNERARY{0x6C, "Vulnerary", 9, 3, 0, 0};
inline const FixtureItem ELIXIR{0x6D, "Elixir", 9, 3, 0, 0};
inline const FixtureItem WARDING_SEAL{0x7A, "Warding Seal", 9, 1, 0, 0, 0};

// The army the tables use, in roster order:
//   0 Aldric (Lord, character 1): Iron Sword, Vulnerary, three free slots;
//   1 Maren (Knight): a full loadout whose slot 4 holds a fixed Warding Seal;
//     lance rank D, so the Steel Lance (C) is out of reach;
//   2 Corin (Cleric): silenced, with a Heal staff;
//   3 Brant (Fighter): no sword rank, carrying Aldric's personal Sunblade.
// The convoy holds a Steel Sword (0), an Elixir (1) and a Killer Lance (2);
// slot 3 is its first empty slot.
enum ArmyUnit { ALDRIC, MAREN, CORIN, BRANT };
RosterHolder army();
// count units "Unit 1" .. with one Iron Sword each and an empty convoy.
RosterHolder crowd(int count);
// The army with every convoy slot occupied.
RosterHolder army_full_convoy();
// A convoy (Steel Sword, Elixir) and no units.
RosterHolder no_units();

struct StateFree {
  void operator()(InventoryState* state) const { delete state; }
};
using StateHolder = std::unique_ptr<InventoryState, StateFree>;

// The Armory open over the roster, by item, with Aldric (unit 0) as the
// recipient when there is one.
StateHolder open_armory(const RosterSnapshot* roster);

SlotRef unit_ref(const RosterSnapshot* roster, int unit, int slot);
SlotRef supply_ref(int slot);
// The item-list index of a slot, or -1.
int32_t list_row(const InventoryState* state, SlotRef ref);
bool same_ref(SlotRef a, SlotRef b);
// A table row's description as a test name: letters and digits kept, the
// rest underscores.
std::string test_name(const char* description);

}  // namespace fixture
