// The inventory manager's sub-record of the session: its lifecycle apart
// from the loop that works on it.
#include <cstring>

#include "inventory/inventory_pass.h"

void inventory_session_init(InventorySession* inventory) { inv_state_init(&inventory->inv); }

void inventory_session_reset(InventorySession* inventory) {
  std::memset(&inventory->journal, 0, sizeof inventory->journal);
  inventory->pending_inventory = 0;
  inventory_session_init(inventory);
}

void inventory_session_free(InventorySession*) {}
