// A runner session with just what the pointer needs: default settings, a HUD
// overlay and a display (window and renderer) on the video driver in use.
#pragma once

#include <SDL2/SDL.h>

#include <cstdlib>

#include "host/runner.h"
#include "host/session.h"

// Null when the display cannot be made (SDL_GetError says why); what was
// made is then released.
inline GameSession* pointer_session_open() {
  GameSession* s = app_new_session();
  if (!s) return nullptr;
  const int map = map_view_init(&s->map);
  settings_init_defaults(&s->settings);
  if (!map || !display_create(&s->display, "test", DISPLAY_BASE_W, DISPLAY_BASE_H, 0)) {
    display_destroy(&s->display);
    app_free_session(s);
    return nullptr;
  }
  SDL_ShowCursor(SDL_ENABLE);
  return s;
}

inline void pointer_session_close(GameSession* s) {
  if (!s) return;
  display_destroy(&s->display);
  app_free_session(s);
}
