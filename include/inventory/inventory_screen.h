// The inventory manager's screen, whichever is shown: the Armory while it is
// active, else the classic panel.
#pragma once

#include <cstdint>

#include "inventory/inventory_state.h"

// What lies under canvas point (x, y). 0 with *index untouched without a
// state, roster or index pointer; otherwise *index is -1 unless the hit has one.
int32_t inv_hit_test(const InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                     int32_t x, int32_t y, int32_t* index);
// Draws the open manager over the canvas.
void inv_draw(InventoryState* state, const RosterSnapshot* roster, uint32_t* pixels, int32_t stride, int32_t width,
              int32_t height);
