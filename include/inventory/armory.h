// The Armory: the inventory manager's full-window screen while the display is
// in native mode. These are the entry points the game loop calls; positions
// are canvas pixels.
#pragma once

#include <cstdint>

#include "inventory/inventory_state.h"

// What lies under canvas point (x, y); *index gets -1 first, then the hit's
// index where the code has one.
int32_t armory_hit_test(const InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                        int32_t x, int32_t y, int32_t* index);
// Repaints the whole canvas (pixels in the display's order, stride in pixels).
void armory_draw(InventoryState* state, const RosterSnapshot* roster, uint32_t* pixels, int32_t stride, int32_t width,
                 int32_t height);

// Carries out a click's command. 1 when finished; 0 when the game loop must
// act on *code and *index, which may have been rewritten into the
// destination of a transfer. Always 0 while the Armory is not active.
int32_t armory_dispatch(InventoryState* state, const RosterSnapshot* roster, int32_t* code, int32_t* index);
// Ends a drag; a drag that carried an item drops the move with it.
void armory_cancel_drag(InventoryState* state);
// Ends a drag but keeps the move it started, for the release to drop.
void armory_forget_drag(InventoryState* state);
// Ends the drag, the move, the drop hover and the exchange popup.
void armory_cancel_all(InventoryState* state);
// What armory_toggle_pin did.
enum PinResult : int32_t {
  PIN_RESULT_UNPINNED = -1,
  PIN_RESULT_REFUSED = 0,
  PIN_RESULT_PINNED = 1,
};
// Pins the unit, or unpins it when pinned, keeping the scrolling roster's
// cards in place.
int32_t armory_toggle_pin(InventoryState* state, const RosterSnapshot* roster, int32_t unit_index);
// Unpins every unit.
void armory_clear_pins(InventoryState* state);
// Drops pins whose unit is gone and duplicate pins.
void armory_prune_pins(InventoryState* state, const RosterSnapshot* roster);

// Pointer input: a left press on a hit, motion, the release (1 finished, else
// armory_dispatch's answer for the drop target) and one wheel step.
void armory_press(InventoryState* state, const RosterSnapshot* roster, int32_t code, int32_t index, int32_t x,
                  int32_t y);
void armory_motion(InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h, int32_t x,
                   int32_t y);
int32_t armory_release(InventoryState* state, const RosterSnapshot* roster, int32_t* code, int32_t* index);
void armory_wheel(InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h, int32_t x,
                  int32_t y, int32_t delta);
// Scrolls the list under canvas column x by delta rows: only the horizontal
// position decides which.
void armory_scroll_lists(InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                         int32_t x, int32_t delta);

// Search text typed while the search box has the focus.
void armory_search_append(InventoryState* state, const char* text);
void armory_search_backspace(InventoryState* state);
void armory_search_clear(InventoryState* state);

// UI scale: step > 0 enlarges, < 0 shrinks, 0 resets; only while open and
// active. The percent in effect for a canvas.
void armory_scale_step(InventoryState* state, int32_t step, int32_t canvas_w, int32_t canvas_h);
int32_t armory_effective_percent(const InventoryState* state, int32_t canvas_w, int32_t canvas_h);
void armory_toggle_density(InventoryState* state);
