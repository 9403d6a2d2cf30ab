#include "inventory/armory_draw.h"

void armory_draw_exchange_popup(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                                const ArmoryLayout* layout) {
  // The exchange popup is not drawn yet: the frame's background shows through.
  (void)canvas, (void)state, (void)roster, (void)layout;
}
