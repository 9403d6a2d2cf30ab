#include "inventory/armory_draw.h"

void armory_draw_unit_view(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                           const ArmoryLayout* layout) {
  // The by-unit view is not drawn yet: the frame's background shows through.
  (void)canvas, (void)state, (void)roster, (void)layout;
}
