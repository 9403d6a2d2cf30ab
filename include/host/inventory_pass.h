// The inventory manager's share of the runner's pass.
#pragma once

struct GameSession;
union SDL_Event;

// The --inventory opening, tried at start-up and once per pass while it is
// pending. 1 opened, 0 still pending, -1 the display could not be switched
// (the run then ends with exit code 1).
int inventory_try_auto_open(GameSession* session);

// The I key's first press while the manager is closed (the menu's "&Armory"
// sends the same press).
void inventory_open_by_key(GameSession* session);
// I or Escape, not a repeat, while the manager is open.
void inventory_close_by_key(GameSession* session);
// Every event while the manager is open, first. 1 when the manager took it;
// a key event it leaves goes on to the extended-renderer hotkey and the I
// key, and then to inventory_handle_key.
int inventory_handle_event(GameSession* session, const SDL_Event* event);
// A key event while open that nothing before it took.
void inventory_handle_key(GameSession* session, const SDL_Event* event);
