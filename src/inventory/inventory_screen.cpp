/*
 * Sends the inventory screen's hit tests and drawing to one of two views: the armory view while
 * state->armory_active is set, and the classic panel otherwise. A null state or roster gives
 * INV_HIT_NONE or draws nothing.
 */
#include "inventory/inventory_screen.h"

#include "inventory/armory.h"
#include "inventory/classic_panel.h"

int32_t inv_hit_test(const InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                     int32_t x, int32_t y, int32_t* index) {
  if (!state || !roster || !index) return INV_HIT_NONE;
  if (state->armory_active) return armory_hit_test(state, roster, canvas_w, canvas_h, x, y, index);
  *index = -1;
  return invp_hit_test(state, roster, canvas_w, canvas_h, x, y, index);
}

void inv_draw(InventoryState* state, const RosterSnapshot* roster, uint32_t* pixels, int32_t stride, int32_t width,
              int32_t height) {
  if (!state || !roster) return;
  if (state->armory_active) {
    armory_draw(state, roster, pixels, stride, width, height);
    return;
  }
  // The armory branch has already returned, so this buffer check guards only the classic panel's
  // drawing.
  if (!pixels || width <= 0 || height <= 0 || stride < width) return;
  invp_draw(state, roster, pixels, stride, width, height);
}
