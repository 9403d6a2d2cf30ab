#include "host/inventory_pass.h"

#include <cstdio>

#include "host/session.h"

int inventory_try_auto_open(GameSession* session) {
  // The manager has no screen yet, so the request stays pending and the
  // game runs on.
  (void)session;
  return 0;
}

void inventory_open_by_key(GameSession* session) {
  if (!session) return;
  if (!session->rom_is_fe8 || !roster_snapshot_read(&session->reader, session->profile, &session->text,
                                                    &session->roster)) {
    std::fprintf(stderr, "Inventory manager unavailable: no active FE8 roster\n");
    return;
  }
  // The manager has no screen yet, so it stays closed and the game runs on.
}

void inventory_close_by_key(GameSession* session) {
  // Nothing opens the manager yet, so there is nothing to close.
  (void)session;
}

int inventory_handle_event(GameSession* session, const SDL_Event* event) {
  // The manager never opens yet, so no event reaches it.
  (void)session;
  (void)event;
  return 0;
}

void inventory_handle_key(GameSession* session, const SDL_Event* event) {
  (void)session;
  (void)event;
}
