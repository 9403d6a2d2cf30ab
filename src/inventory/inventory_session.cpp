// The inventory manager's sub-record of the session: its lifecycle apart
// from the loop that works on it.
#include "inventory/inventory_pass.h"

void inventory_session_init(InventorySession* inventory, int32_t open_when_ready) {
  inv_state_init(&inventory->inv);
  inventory->pending_inventory = open_when_ready ? 1 : 0;
}

void inventory_forget_undo(InventorySession* inventory) {
  inventory->journal.count = 0;
  inventory->inv.undo_count = 0;
}
