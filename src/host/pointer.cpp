#include "host/pointer.h"

#include <SDL2/SDL.h>

#include "host/session.h"

namespace {

// The pointer is followed for the map mouse and for the inventory manager.
int pointer_followed(const GameSession* s) { return s->settings.mouse || s->inventory.inv.open; }

void hide_system_cursor(GameSession* s) {
  if (s->inventory.inv.open || s->input.system_cursor_hidden) return;
  SDL_ShowCursor(SDL_DISABLE);
  s->input.system_cursor_hidden = 1;
}

// Over the picture the program's own arrow stands in for the system cursor.
void show_pointer_at(GameSession* s, int cx, int cy) {
  s->input.pointer_in_canvas = 1;
  s->input.pointer_x = cx;
  s->input.pointer_y = cy;
  hide_system_cursor(s);
}

void on_motion(GameSession* s, int x, int y) {
  int cx = 0, cy = 0;
  if (pointer_followed(s) && display_canvas_contains(&s->display, x, y, &cx, &cy)) {
    show_pointer_at(s, cx, cy);
    return;
  }
  s->input.pointer_in_canvas = 0;
  pointer_restore_system_cursor(s);
}

void on_enter(GameSession* s) {
  if (!pointer_followed(s)) return;
  // Enter events carry no position; the pointer is read in window units.
  int wx = 0, wy = 0, cx = 0, cy = 0;
  SDL_GetMouseState(&wx, &wy);
  if (!display_window_to_canvas(&s->display, wx, wy, &cx, &cy)) return;
  show_pointer_at(s, cx, cy);
}

void on_leave(GameSession* s) {
  // A cursor walk toward a cell the pointer no longer shows would surprise.
  xmap_mouse_stop_walk(&s->map.map_mouse);
  s->input.pointer_in_canvas = 0;
  pointer_restore_system_cursor(s);
}

}  // namespace

void pointer_track_event(GameSession* s, const SDL_Event* event) {
  if (!s || !event) return;
  if (event->type == SDL_MOUSEMOTION) {
    on_motion(s, event->motion.x, event->motion.y);
  } else if (event->type == SDL_WINDOWEVENT) {
    if (event->window.event == SDL_WINDOWEVENT_LEAVE) on_leave(s);
    if (event->window.event == SDL_WINDOWEVENT_ENTER) on_enter(s);
  }
}

void pointer_after_resize(GameSession* s) {
  // Only a pointer over the window is placed; one elsewhere left it.
  if (!s || !s->display.window || !pointer_followed(s) || SDL_GetMouseFocus() != s->display.window) return;
  int gx = 0, gy = 0, wx = 0, wy = 0, ww = 0, wh = 0, cx = 0, cy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(s->display.window, &wx, &wy);
  SDL_GetWindowSize(s->display.window, &ww, &wh);
  const int x = gx - wx, y = gy - wy;
  if (x < 0 || y < 0 || x >= ww || y >= wh || !display_window_to_canvas(&s->display, x, y, &cx, &cy)) {
    on_leave(s);
    return;
  }
  on_motion(s, cx, cy);
}

void pointer_restore_system_cursor(GameSession* s) {
  if (!s || !s->input.system_cursor_hidden) return;
  SDL_ShowCursor(SDL_ENABLE);
  s->input.system_cursor_hidden = 0;
}

void pointer_pass_draw(GameSession* s) {
  if (!s) return;
  if (s->inventory.inv.open) {
    // The manager's screen is worked with the system cursor.
    SDL_ShowCursor(SDL_ENABLE);
    s->input.system_cursor_hidden = 0;
    return;
  }
  if (s->settings.mouse && s->input.pointer_in_canvas)
    hud_draw_pointer(s->map.hud, &s->display, s->input.pointer_x, s->input.pointer_y);
}

void pointer_before_menu(void* session) {
  auto* s = static_cast<GameSession*>(session);
  if (!s || s->inventory.inv.open || !s->map.hud) return;
  s->input.pointer_in_canvas = 0;
  pointer_restore_system_cursor(s);
  // No arrow was drawn since the overlay was last finished: finishing it
  // again takes the arrow shown away.
  hud_finish_overlay(s->map.hud);
  display_present(&s->display, s->pictures.canvas, &s->map.hud->published);
}
