// The runner's calls into the inventory manager's loop: the session's
// records it works on, lent for one call.
#pragma once

#include "inventory/inventory_pass.h"

struct GameSession;

InventoryLoop app_inventory_loop(GameSession* session);
