// What lies under a point of the Armory, and the division of the by-unit
// roster into a pinned section and a scrolling section that the hit test,
// the by-unit drawing and the stat tooltip share.
#pragma once

#include <cstdint>

#include "inventory/armory_layout.h"

struct RosterSnapshot;

// The by-unit roster's two sections; all zero when an argument is missing.
struct ArmoryRosterSections {
  int32_t pinned[ARMORY_PIN_MAX];    // roster indices, in pin order
  int32_t matching[ARMORY_PIN_MAX];  // unpinned units that match the search, in roster order
  int32_t pinned_count;
  int32_t matching_count;
  int32_t unpinned_count;  // matching or not
  int32_t match_total;     // pinned or not
  int32_t pinned_rows;     // cards shown in the pinned section
  int32_t matching_rows;   // cards shown in the scrolling section
  int32_t pinned_first;    // index into pinned of the first card shown
  int32_t matching_first;  // index into matching of the first card shown
  int32_t pinned_top;
  int32_t matching_top;
  int32_t pitch;           // card pitch in effect
  int32_t section_card_h;  // card height in effect
};

// Gap above the scrolling section that holds its heading.
constexpr int32_t ARMORY_SECTION_GAP = 22;

// The by-unit body at logical (lx, ly); called by armory_hit_test.
int32_t armory_hit_test_by_unit(const InventoryState* state, const RosterSnapshot* roster, const ArmoryLayout* layout,
                                int32_t lx, int32_t ly, int32_t* index);
void armory_roster_layout(const InventoryState* state, const RosterSnapshot* roster, const ArmoryLayout* layout,
                          ArmoryRosterSections* sections);
// The roster index of the card at logical y, or -1; *top (optional) gets the
// card's top.
int32_t armory_roster_row_at(const ArmoryRosterSections* sections, int32_t y, int32_t* top);
// The item-list index of the first empty convoy slot, or -1 when the convoy
// is full.
int32_t armory_first_empty_supply(const InventoryState* state);
