// What the Armory shows when it is narrowed: the search text, the type chip
// and the "Usable by" switch, and the row selections that apply them.
//
//   list                  search   type chip   usable by
//   browser rows          yes      yes         yes
//   supply-panel rows     yes      yes         yes
//   by-unit roster cards  yes      no          no
//   type-chip counts      yes      no          yes
#pragma once

#include <array>
#include <cstdint>

#include "inventory/inventory_state.h"

struct ItemInfo;
struct RosterSnapshot;

// The index shared by the type chips, the type filter and item colouring:
// 0 All (no filter), 1..8 the weapon types (type + 1), 9 Items.
enum TypeChip : int32_t {
  TYPE_CHIP_ALL = 0,
  TYPE_CHIP_ITEMS = 9,
  TYPE_CHIP_COUNT = 10,
};
inline constexpr std::array<const char*, TYPE_CHIP_COUNT> TYPE_CHIP_LABEL = {
    "All", "Sword", "Lance", "Axe", "Bow", "Staff", "Anima", "Light", "Dark", "Items"};
inline constexpr std::array<uint32_t, TYPE_CHIP_COUNT> TYPE_CHIP_COLOUR = {
    0xffacbdd1, 0xffadbfef, 0xff8ccbe5, 0xffa4cea7, 0xffe0b285,
    0xffe6cea0, 0xff91d2bc, 0xffe8daa3, 0xffc8afe9, 0xffa7bccf};

// An item's chip; a missing item is one of the Items.
int32_t armory_type_chip(const ItemInfo* info);

// Search editing while the search box has the focus (clear works without it).
// Every change resets the list scrolls and drops the hover.
void armory_search_append(InventoryState* state, const char* text);
void armory_search_backspace(InventoryState* state);
void armory_search_clear(InventoryState* state);

// Whether every word of the search is found in the entry's item name, owner
// name or owner class ("Supply", "Convoy" for the convoy), or its chip label.
int32_t armory_search_match(const char* search, const ItemListEntry* entry, const RosterSnapshot* roster);
// Whether the unit alone, or the unit with one of its items, holds every word.
int32_t armory_unit_matches_search(const InventoryState* state, const RosterSnapshot* roster, int32_t unit_index);
// Whether the first length bytes of word occur in text, ASCII letters
// compared without regard to case. A zero-length word is always found.
int32_t armory_text_contains_ci(const char* text, const char* word, int32_t length);
// Filters are active when the search holds text, a type chip is set or
// "Usable by" is on.
int32_t armory_filters_active(const InventoryState* state);

// The browser's rows after the filters, in display order (reversed while
// sort_reverse is set): their count, and their item-list indices in rows
// (optional, room for ITEM_LIST_MAX).
int32_t armory_visible_rows(const InventoryState* state, const RosterSnapshot* roster, int32_t* rows);
// The same over the convoy's entries only, for the by-unit supply panel.
int32_t armory_visible_supply_rows(const InventoryState* state, const RosterSnapshot* roster, int32_t* rows);
// Matches per chip for the chip labels: the search and "Usable by" apply,
// the type filter does not.
void armory_type_counts(const InventoryState* state, const RosterSnapshot* roster, int32_t counts[TYPE_CHIP_COUNT]);
