// The army in the Armory: the recipient sidebar and its stat strip, the unit
// cards, the details panel with its weapon comparison, and the stat tooltip.
// The small queries here decide what those views show; drawing and tests
// both call them, so what is tested is what is drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "inventory/armory_draw.h"

// "Lv 5 · EXP 42", or "EXP --" for a unit that gains no more (EXP 255).
void armory_level_text(const RosterUnit* unit, char* out, size_t size);
// A unit's eight stats Pow..Mov from x to x + w, per_row cells a row, rows
// row_h high from y; the caller draws the background.
void armory_draw_stat_strip(ArmoryCanvas* canvas, const InventoryState* state, const RosterUnit* unit, int32_t x,
                            int32_t y, int32_t w, int32_t per_row, int32_t row_h);
// The by-unit card of the roster's unit at unit_index with its top at y. The
// layout's card_h and card_pitch are the ones in effect for the section.
void armory_draw_unit_card(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                           const ArmoryLayout* layout, int32_t unit_index, int32_t y, int32_t pinned);

// The slot being acted on (moving, else selected) into *ref; 1 only when it
// holds an item.
int32_t armory_current_item(const InventoryState* state, const RosterSnapshot* roster, SlotRef* ref);
// The description of the hovered ally's character or class, with its name
// in *name (null first); null when nothing of a unit is hovered.
const char* inv_hover_description(const InventoryState* state, const RosterSnapshot* roster, const char** name);
// Wrapped secondary text in a box of its own, scrolled up by whole lines and
// clipped to the box.
void armory_draw_text_box(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
                          int32_t scroll_lines);
// The shown weapon against the comparison reference, or the prompt to pick one.
void armory_draw_compare(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                         const ItemInfo* item, int32_t x, int32_t y, int32_t w, int32_t compact);

// What the details panel shows and what its buttons can do.
struct ArmoryDetailsView {
  SlotRef ref;            // the shown slot
  const ItemInfo* item;   // null when nothing is shown
  uint16_t word;
  int32_t current;        // armory_current_item succeeded
  SlotRef compare_ref;    // the comparison reference
  const ItemInfo* compare;  // null unless the reference qualifies
  uint16_t compare_word;
  int32_t can_act, carried, give, store;
};
void armory_details_view(const InventoryState* state, const RosterSnapshot* roster, ArmoryDetailsView* out);
// The give button's label (when give is possible) into out.
void armory_give_label(const ArmoryDetailsView* view, const RosterUnit* recipient, char* out, size_t size);

// What the stat tooltip explains.
enum ArmoryTooltipMode : int32_t {
  ARMORY_TOOLTIP_NONE = 0,
  ARMORY_TOOLTIP_BUTTON = 1,  // the stats-mode button
  ARMORY_TOOLTIP_STAT = 2,
};
struct ArmoryTooltip {
  int32_t mode;
  int32_t unit;  // roster index, -1 for none
  int32_t stat;  // STAT_POW..STAT_HP, -1 for none
  int32_t x, y;  // the box's top-left, logical
};
void armory_stat_tooltip_at(const InventoryState* state, const RosterSnapshot* roster, const ArmoryLayout* layout,
                            float scale, ArmoryTooltip* out);
