#include "host/canvas.h"

#include <cstdlib>

#include "host/session.h"

int app_resize_canvas(GameSession* s) {
  const int w = s->display.canvas_w, h = s->display.canvas_h;
  if (w <= 0 || h <= 0) return 0;
  if (!s->canvas || w != s->canvas_w || h != s->canvas_h) {
    auto* pixels = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    if (!pixels) return 0;
    std::free(s->canvas);
    s->canvas = pixels;
    s->canvas_w = w;
    s->canvas_h = h;
  }
  s->viewport.canvas_w = w;
  s->viewport.canvas_h = h;
  s->gba_origin_x = (w - GBA_SCREEN_W) / 2;
  s->gba_origin_y = (h - GBA_SCREEN_H) / 2;
  return 1;
}

void app_centre_viewport(GameSession* s) {
  s->viewport.gba_x = s->gba_origin_x;
  s->viewport.gba_y = s->gba_origin_y;
}

CanvasAnchor app_anchor_take(const GameSession* s, int32_t x, int32_t y) {
  if (!s->snapshot_ok) return CanvasAnchor{0, 0, 0};
  return CanvasAnchor{1, s->snapshot.camera_x + x - s->viewport.gba_x, s->snapshot.camera_y + y - s->viewport.gba_y};
}

int app_canvas_follow_display(GameSession* s) {
  if (!app_resize_canvas(s)) return 0;
  if (s->view_state.state != XMAP_STATE_ACTIVE) {
    xmap_view_state_reset(&s->view_state);
    s->last_pass_active = 0;
  }
  s->cached_render_valid = 0;
  app_centre_viewport(s);
  return 1;
}

void app_anchor_place(GameSession* s, const CanvasAnchor* anchor, int32_t x, int32_t y) {
  if (!anchor->known) return;
  s->map_mouse.origin_x = anchor->map_x - s->snapshot.camera_x - x + s->gba_origin_x;
  s->map_mouse.origin_y = anchor->map_y - s->snapshot.camera_y - y + s->gba_origin_y;
  const MapHeader header = snap_header_of(&s->snapshot);
  xmap_viewport_clamp(&s->map_mouse.origin_x, &s->map_mouse.origin_y, &header, &s->viewport, s->gba_origin_x,
                      s->gba_origin_y);
}
