// The classic inventory panel: roster, the selected unit's slots and the item
// list at a whole-pixel scale, shown while the Armory is not active.
#pragma once

#include <cstdint>

#include "inventory/inventory_state.h"

// The classic panel's hit test, in canvas pixels; *index is already -1.
int32_t invp_hit_test(const InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                      int32_t x, int32_t y, int32_t* index);
// Draws the classic panel over the canvas.
void invp_draw(InventoryState* state, const RosterSnapshot* roster, uint32_t* pixels, int32_t stride, int32_t width,
               int32_t height);
