#include "inventory/classic_panel.h"

void invp_draw(InventoryState* state, const RosterSnapshot* roster, uint32_t* pixels, int32_t stride, int32_t width,
               int32_t height) {
  // The classic panel draws nothing yet: the frozen GBA picture stays.
  (void)state, (void)roster, (void)pixels, (void)stride, (void)width, (void)height;
}
