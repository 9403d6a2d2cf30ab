// The runner's calls into the inventory manager: the session's records it
// works on and the display switch it asks for, lent for one call, and what
// the runner does with the outcome.
#pragma once

#include <cstdint>

#include "inventory/inventory_pass.h"

struct GameSession;

// The window's own minimum while the Armory has the display, which needs a
// larger one: kept aside when the display switches to native resolution and
// given back when it switches back.
struct ArmoryWindowMinimum {
  int32_t kept;
  int32_t width, height;
};

InventoryLoop app_inventory_loop(GameSession* session);

// Carries out what a call of the manager left to the runner: the keys it let
// go, the map walk it stopped, the pacing after a close, and the end of the
// run after a failed display switch. 0 when the switch failed.
int app_inventory_outcome(GameSession* session, uint32_t outcome);

// The --inventory opening over the session: 1 opened, 0 still pending, -1
// the display could not be switched (the run then ends with exit code 1).
int app_inventory_try_auto_open(GameSession* session);
// The I key over the session: opens the manager when closed, closes it
// when open.
void app_inventory_toggle(GameSession* session);
// The manager's steps of the pass over the session (inventory_pass_begin,
// inventory_pass_draw), each lent the records as they are at that point.
void app_inventory_pass_begin(GameSession* session);
void app_inventory_pass_draw(GameSession* session);
