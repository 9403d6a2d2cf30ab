// A runner session with just what the pointer needs: default settings, a HUD
// overlay and a display (window and renderer) on the video driver in use.
#pragma once

#include <SDL2/SDL.h>

#include <cstdlib>

#include "host/session.h"

// Null when the display cannot be made (SDL_GetError says why); what was
// made is then released.
inline GameSession* pointer_session_open() {
  auto* s = static_cast<GameSession*>(std::calloc(1, sizeof(GameSession)));
  if (!s) return nullptr;
  s->hud = static_cast<HudOverlay*>(std::calloc(1, sizeof(HudOverlay)));
  settings_init_defaults(&s->settings);
  if (!s->hud || !display_create(&s->display, "test", DISPLAY_BASE_W, DISPLAY_BASE_H, 0)) {
    display_destroy(&s->display);
    std::free(s->hud);
    std::free(s);
    return nullptr;
  }
  SDL_ShowCursor(SDL_ENABLE);
  return s;
}

inline void pointer_session_close(GameSession* s) {
  if (!s) return;
  display_destroy(&s->display);
  hud_free_overlay(s->hud);
  std::free(s->hud);
  std::free(s);
}
