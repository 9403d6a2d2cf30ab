#include "host/map_mouse.h"

#include "host/session.h"

int xmap_mouse_panel_event(GameSession* session, const SDL_Event* event) {
  // No panels are lifted out yet, so no point can lie on one.
  (void)session;
  (void)event;
  return 0;
}

int xmap_mouse_event(GameSession* session, const SDL_Event* event) {
  // The map takes no mouse input yet; the game is played from the keyboard.
  (void)session;
  (void)event;
  return 0;
}
