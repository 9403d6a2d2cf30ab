#include "host/canvas.h"

#include "host/session.h"
#include "mapview/map_pass.h"

int app_resize_canvas(GameSession* s) {
  return map_view_resize_canvas(&s->map, &s->pictures, &s->display);
}

void app_centre_viewport(GameSession* s) { map_view_centre(&s->map, &s->pictures); }

CanvasAnchor app_anchor_take(const GameSession* s, int32_t x, int32_t y) {
  if (!s->game.snapshot_ok) return CanvasAnchor{0, 0, 0};
  return CanvasAnchor{1, s->game.snapshot.camera_x + x - s->map.viewport.gba_x,
                      s->game.snapshot.camera_y + y - s->map.viewport.gba_y};
}

int app_canvas_follow_display(GameSession* s) {
  if (!app_resize_canvas(s)) return 0;
  if (s->map.view_state.state != XMAP_STATE_ACTIVE) {
    xmap_view_state_reset(&s->map.view_state);
    s->map.last_pass_active = 0;
  }
  s->map.cached_render_valid = 0;
  app_centre_viewport(s);
  return 1;
}

void app_anchor_place(GameSession* s, const CanvasAnchor* anchor, int32_t x, int32_t y) {
  if (!anchor->known) return;
  s->map.map_mouse.origin_x = anchor->map_x - s->game.snapshot.camera_x - x + s->pictures.gba_origin_x;
  s->map.map_mouse.origin_y = anchor->map_y - s->game.snapshot.camera_y - y + s->pictures.gba_origin_y;
  const MapHeader header = snap_header_of(&s->game.snapshot);
  xmap_viewport_clamp(&s->map.map_mouse.origin_x, &s->map.map_mouse.origin_y, &header, &s->map.viewport,
                      s->pictures.gba_origin_x, s->pictures.gba_origin_y);
}
