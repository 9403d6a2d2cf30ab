// The inventory manager's share of the runner's pass.
#pragma once

struct GameSession;

// The --inventory opening, tried at start-up and once per pass while it is
// pending. 1 opened, 0 still pending, -1 the display could not be switched
// (the run then ends with exit code 1).
int inventory_try_auto_open(GameSession* session);
