/*
 * Chooses which entries of state->items the item list shows, and counts entries per type chip.
 * select_rows walks the items, backwards when sort_reverse is set. It keeps entries that have an
 * item word and that match the type chip, pass "Usable by" for the current recipient, and match
 * the search. The two public list functions are that walk with and without the supply-only
 * restriction. armory_type_counts applies the same tests minus the type chip, so each chip shows
 * how many items choosing it would leave.
 */
#include <algorithm>

#include "game/roster.h"
#include "game/usability.h"
#include "inventory/armory_filters.h"

namespace {

// The "Usable by" switch: without a recipient nothing passes.
bool passes_usable_by(const InventoryState* state, const RosterUnit* recipient, const ItemListEntry& entry) {
  if (!state->usable_by) return true;
  return recipient && entry.info && roster_item_restriction(recipient, entry.info) == RESTRICT_READY;
}

bool passes_filters(const InventoryState* state, const RosterSnapshot* roster, const RosterUnit* recipient,
                    const ItemListEntry& entry) {
  if (!entry.word) return false;
  // TYPE_CHIP_ALL lets every type through.
  if (state->type_filter != TYPE_CHIP_ALL && state->type_filter != armory_type_chip(entry.info)) return false;
  return passes_usable_by(state, recipient, entry) && armory_search_match(state->search, &entry, roster);
}

int32_t select_rows(const InventoryState* state, const RosterSnapshot* roster, bool supply_only, int32_t* rows) {
  if (!state || !roster) return 0;
  const RosterUnit* recipient = inv_recipient(state, roster);
  const int32_t count = std::min(state->item_count, ITEM_LIST_MAX);
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Reversed order starts from the last entry: i = 0 reads item_count - 1.
    const int32_t index = state->sort_reverse ? state->item_count - 1 - i : i;
    const ItemListEntry& entry = state->items[index];
    if (supply_only && entry.ref.kind != SLOT_KIND_SUPPLY) continue;
    if (!passes_filters(state, roster, recipient, entry)) continue;
    // A null rows only counts the entries; otherwise rows needs room for every kept index.
    if (rows) rows[kept] = index;
    ++kept;
  }
  return kept;
}

void count_entry(const InventoryState* state, const RosterSnapshot* roster, const RosterUnit* recipient,
                 const ItemListEntry& entry, int32_t* counts) {
  // Leaving out the type test keeps each chip's count independent of which chip is chosen. Each
  // passing entry adds one to ALL and one to its own chip.
  if (!entry.word || !passes_usable_by(state, recipient, entry) ||
      !armory_search_match(state->search, &entry, roster))
    return;
  ++counts[TYPE_CHIP_ALL];
  ++counts[armory_type_chip(entry.info)];
}

}  // namespace

int32_t armory_visible_rows(const InventoryState* state, const RosterSnapshot* roster, int32_t* rows) {
  return select_rows(state, roster, false, rows);
}

int32_t armory_visible_supply_rows(const InventoryState* state, const RosterSnapshot* roster, int32_t* rows) {
  return select_rows(state, roster, true, rows);
}

void armory_type_counts(const InventoryState* state, const RosterSnapshot* roster, int32_t counts[TYPE_CHIP_COUNT]) {
  if (!counts) return;
  std::fill(counts, counts + TYPE_CHIP_COUNT, 0);
  if (!state || !roster) return;
  const RosterUnit* recipient = inv_recipient(state, roster);
  const int32_t count = std::min(state->item_count, ITEM_LIST_MAX);
  for (int32_t i = 0; i < count; ++i) count_entry(state, roster, recipient, state->items[i], counts);
  // The convoy-only list leaves out what the army carries; the by-unit chips
  // still count it.
  if (state->view != ARMORY_VIEW_BY_UNIT || state->supply_only != 1) return;
  // Each non-empty unit slot becomes an entry owned by u, so the search also matches against that
  // unit's name and class.
  for (int32_t u = 0; u < roster->unit_count; ++u) {
    const RosterUnit& unit = roster->units[u];
    for (int slot = 0; slot < UNIT_ITEM_SLOTS; ++slot) {
      if (!unit.items[slot]) continue;
      ItemListEntry entry{SlotRef{SLOT_KIND_UNIT, unit.record_addr, slot}, &unit.item_infos[slot], unit.items[slot], u};
      count_entry(state, roster, recipient, entry, counts);
    }
  }
}
