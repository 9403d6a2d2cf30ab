#include "inventory/classic_panel.h"

int32_t invp_hit_test(const InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                      int32_t x, int32_t y, int32_t* index) {
  // The classic panel is not laid out yet: nothing can be hit.
  (void)state, (void)roster, (void)canvas_w, (void)canvas_h, (void)x, (void)y, (void)index;
  return INV_HIT_NONE;
}
