#include "inventory/armory.h"

// The Armory's pointer input is not built yet: presses, motion and the wheel
// change nothing, and a release is finished at once.

void armory_press(InventoryState* state, const RosterSnapshot* roster, int32_t code, int32_t index, int32_t x,
                  int32_t y) {
  (void)state, (void)roster, (void)code, (void)index, (void)x, (void)y;
}

void armory_motion(InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h, int32_t x,
                   int32_t y) {
  (void)state, (void)roster, (void)canvas_w, (void)canvas_h, (void)x, (void)y;
}

int32_t armory_release(InventoryState* state, const RosterSnapshot* roster, int32_t* code, int32_t* index) {
  (void)state, (void)roster, (void)code, (void)index;
  return 1;
}

void armory_wheel(InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h, int32_t x,
                  int32_t y, int32_t delta) {
  (void)state, (void)roster, (void)canvas_w, (void)canvas_h, (void)x, (void)y, (void)delta;
}
