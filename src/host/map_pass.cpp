/*
 * Draws each map pass while no terrain renderer exists. Every pass clears the map view state and
 * any mouse path, pan and hover, fills the canvas with the backdrop, and blits the HUD overlay of
 * the GBA frame at the place xmap_frame_placement gives. canvas_fill and canvas_blit_frame are the
 * clipping pixel helpers for this. map_pass_reset clears learned terrain, cached tiles and view
 * state.
 */
#include "host/map_pass.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/session.h"

void canvas_fill(uint32_t* canvas, int canvas_w, int canvas_h, uint32_t value) {
  if (!canvas || canvas_w <= 0 || canvas_h <= 0) return;
  // The product is taken in size_t, so a large width times height does not overflow int.
  std::fill_n(canvas, static_cast<size_t>(canvas_w) * static_cast<size_t>(canvas_h), value);
}

void canvas_blit_frame(uint32_t* canvas, int canvas_w, int canvas_h, const uint32_t* picture, int x, int y) {
  if (!canvas || !picture || canvas_w <= 0 || canvas_h <= 0) return;
  // Clipping example: with x = -10 and canvas_w = 200, x0 = 0 and x1 = min(230, 200) = 200. Each
  // row then copies 200 pixels, starting at column 10 of the picture.
  const int x0 = std::max(x, 0), x1 = std::min(x + GBA_SCREEN_W, canvas_w);
  const int y0 = std::max(y, 0), y1 = std::min(y + GBA_SCREEN_H, canvas_h);
  if (x0 >= x1 || y0 >= y1) return;
  for (int cy = y0; cy < y1; ++cy) {
    const uint32_t* src = picture + static_cast<size_t>(cy - y) * GBA_SCREEN_W + (x0 - x);
    // 4 is the byte size of one uint32_t pixel.
    std::memcpy(canvas + static_cast<size_t>(cy) * canvas_w + x0, src, static_cast<size_t>(x1 - x0) * 4);
  }
}

void map_pass_reset(GameSession* s) {
  s->map_identity_known = 0;
  terrain_reset_learning(&s->learning);
  terrain_cache_invalidate(s->tile_cache);
  xmap_view_state_reset(&s->view_state);
  s->cached_render_valid = 0;
  s->prev_camera_known = 0;
  s->last_pass_active = 0;
}

void map_pass_draw(GameSession* s) {
  s->map_shown = 0;
  s->sprites_drawn = 0;

  // The map is drawn only once the terrain renderer exists; until then every
  // pass is one in which nothing was rendered, which the view state turns
  // into "inactive".
  xmap_view_state_reset(&s->view_state);
  s->prev_camera_known = 0;
  s->last_pass_active = 0;

  if (s->path.active) mouse_path_cancel(&s->path);
  s->panning = 0;
  s->hover_known = 0;
  s->hover_tile_known = 0;

  s->viewport.gba_x = s->gba_origin_x;
  s->viewport.gba_y = s->gba_origin_y;
  s->cached_render_valid = 0;
  s->origin_x = 0;
  s->origin_y = 0;
  canvas_fill(s->canvas, s->canvas_w, s->canvas_h, XMAP_BACKDROP);
  // The flag limits this to one message for as long as it stays set.
  if (s->rom_is_fe8 && !s->inactive_reported) {
    std::fprintf(stderr, "Extended renderer inactive: no validated tactical-map state\n");
    s->inactive_reported = 1;
  }

  const FramePlacement placement = xmap_frame_placement(0, s->canvas_w, s->canvas_h, nullptr);
  // last_pass_active was cleared above, so the overlay is built with enabled 0 on every pass here.
  const int enabled = s->snapshot_ok && s->last_pass_active && !s->inv.open;
  const uint32_t* picture = hud_build_overlay(s->hud, &s->display, &s->map_reader, &s->snapshot, s->frame,
                                              enabled, placement.x, placement.y);
  canvas_blit_frame(s->canvas, s->canvas_w, s->canvas_h, picture, placement.x, placement.y);
}
