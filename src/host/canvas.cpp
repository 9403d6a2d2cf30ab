/*
 * Forwards canvas and viewport requests from the session to the map-view functions, passing the
 * map view together with whichever of the session's pictures, display and game state each call
 * needs.
 */
#include "host/canvas.h"

#include "host/session.h"

int app_resize_canvas(GameSession* s) { return map_view_resize_canvas(&s->map, &s->pictures, &s->display); }

void app_centre_viewport(GameSession* s) { map_view_centre(&s->map, &s->pictures); }

CanvasAnchor app_anchor_take(const GameSession* s, int32_t x, int32_t y) {
  return map_view_anchor_take(&s->map, &s->game, x, y);
}

int app_canvas_follow_display(GameSession* s) { return map_view_follow_canvas(&s->map, &s->pictures, &s->display); }

void app_anchor_place(GameSession* s, const CanvasAnchor* anchor, int32_t x, int32_t y) {
  map_view_anchor_place(&s->map, &s->game, &s->pictures, anchor, x, y);
}
