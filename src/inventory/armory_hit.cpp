#include "inventory/armory.h"

int32_t armory_hit_test(const InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                        int32_t x, int32_t y, int32_t* index) {
  // The Armory is not laid out yet: nothing can be hit.
  (void)state, (void)roster, (void)canvas_w, (void)canvas_h, (void)x, (void)y;
  if (index) *index = -1;
  return INV_HIT_NONE;
}
