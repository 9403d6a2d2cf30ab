/*
 * Builds the small rosters the Armory interaction tests run on and opens an inventory state over
 * them. Each roster starts from roster_fixture_new and is filled through roster_fixture_add_unit,
 * _give and _store, except the full-convoy variant, which writes supply words directly and then
 * re-indexes the supply. open_armory runs init, then open over the roster, then turns the Armory
 * flag on. The remaining helpers build slot references, find a reference's item-list row and turn
 * a case description into a test name.
 */
#include "armory_fixture.h"

#include <cctype>
#include <cstdio>
#include <new>

#include "inventory/armory.h"

namespace fixture {

namespace {

// Sets the item's lock kind and adds a character to its lock bitmap: id 1, for example, sets bit 1
// of byte 0. The |= leaves bits from earlier calls in place.
void lock_to(RosterUnit* unit, int slot, uint32_t kind, uint8_t id) {
  ItemInfo& info = unit->item_infos[slot];
  info.lock_kind = kind;
  info.lock_ids[id / 8] |= uint8_t(1u << (id % 8));
}

}  // namespace

RosterHolder army() {
  RosterHolder roster = roster_fixture_new();
  RosterUnit* aldric = roster_fixture_add_unit(roster.get(), "Aldric", "Lord");
  aldric->ranks[WEAPON_TYPE_SWORD] = RANK_D;
  roster_fixture_give(aldric, 0, IRON_SWORD);
  roster_fixture_give(aldric, 1, VULNERARY);

  RosterUnit* maren = roster_fixture_add_unit(roster.get(), "Maren", "Knight");
  maren->class_id = 2;
  maren->ranks[WEAPON_TYPE_LANCE] = RANK_D;
  roster_fixture_give(maren, 0, IRON_LANCE);
  roster_fixture_give(maren, 1, STEEL_LANCE);
  roster_fixture_give(maren, 2, JAVELIN);
  roster_fixture_give(maren, 3, VULNERARY);
  roster_fixture_give(maren, 4, WARDING_SEAL);

  RosterUnit* corin = roster_fixture_add_unit(roster.get(), "Corin", "Cleric");
  corin->class_id = 3;
  corin->status = 3;
  corin->ranks[WEAPON_TYPE_STAFF] = RANK_D;
  roster_fixture_give(corin, 0, HEAL);

  RosterUnit* brant = roster_fixture_add_unit(roster.get(), "Brant", "Fighter");
  brant->class_id = 4;
  brant->ranks[WEAPON_TYPE_AXE] = RANK_D;
  roster_fixture_give(brant, 0, SUNBLADE);
  // Brant carries the Sunblade while it is locked to Aldric's character id.
  lock_to(brant, 0, LOCK_KIND_CHARACTER, aldric->character_id);

  roster_fixture_store(roster.get(), 0, STEEL_SWORD);
  roster_fixture_store(roster.get(), 1, ELIXIR);
  roster_fixture_store(roster.get(), 2, KILLER_LANCE);
  return roster;
}

RosterHolder crowd(int count) {
  RosterHolder roster = roster_fixture_new();
  for (int i = 0; i < count; ++i) {
    char name[24];  // "Unit " and any int
    std::snprintf(name, sizeof name, "Unit %d", i + 1);
    RosterUnit* unit = roster_fixture_add_unit(roster.get(), name, "Soldier");
    // A null return is skipped rather than dereferenced, so the roster holds only the units that
    // were actually added.
    if (unit) roster_fixture_give(unit, 0, IRON_SWORD);
  }
  return roster;
}

RosterHolder army_full_convoy() {
  RosterHolder roster = army();
  // Slots 0 to 2 already hold army()'s convoy items, so filling starts at 3 and runs to the last
  // slot.
  for (int slot = 3; slot < roster->supply_capacity; ++slot) {
    // Same word layout as the fixtures: item id in the low byte, uses shifted into the high byte.
    roster->supply_words[slot] = uint16_t(ELIXIR.id | ELIXIR.uses << 8);
    roster->supply_infos[slot] = roster_fixture_item_info(ELIXIR);
  }
  // The direct writes above bypass roster_fixture_store, so the supply is re-indexed once after
  // all of them.
  roster_fixture_index_supply(roster.get());
  return roster;
}

RosterHolder no_units() {
  RosterHolder roster = roster_fixture_new();
  roster_fixture_store(roster.get(), 0, STEEL_SWORD);
  roster_fixture_store(roster.get(), 1, ELIXIR);
  return roster;
}

StateHolder open_armory(const RosterSnapshot* roster) {
  StateHolder state(new (std::nothrow) InventoryState);
  inv_state_init(state.get());
  inv_open(state.get(), roster);
  // The Armory flag is set only after inv_open has run over the roster.
  state->armory_active = 1;
  return state;
}

SlotRef unit_ref(const RosterSnapshot* roster, int unit, int slot) {
  return SlotRef{SLOT_KIND_UNIT, roster->units[unit].record_addr, slot};
}

// The owner is always FIXTURE_SUPPLY_ADDR, so no roster is needed.
SlotRef supply_ref(int slot) { return SlotRef{SLOT_KIND_SUPPLY, FIXTURE_SUPPLY_ADDR, slot}; }

// Linear scan for the first entry with the same reference; -1 when the slot has no entry in the
// current list.
int32_t list_row(const InventoryState* state, SlotRef ref) {
  for (int32_t i = 0; i < state->item_count; ++i)
    if (same_ref(state->items[i].ref, ref)) return i;
  return -1;
}

std::string test_name(const char* description) {
  std::string name;
  // The cast keeps negative chars away from isalnum; "no recipient", for example, becomes
  // "no_recipient", a name gtest accepts.
  for (const char* p = description; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// Two references match only when kind, owner address and slot all match.
bool same_ref(SlotRef a, SlotRef b) { return a.kind == b.kind && a.owner == b.owner && a.slot == b.slot; }

}  // namespace fixture
