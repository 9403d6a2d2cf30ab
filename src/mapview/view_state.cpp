/*
 * Tracks whether the map view is shown and places the GBA screen's box on a larger canvas. A view
 * that is not active becomes active after XMAP_ACTIVATE_STREAK straight rendered, map-like frames
 * without windows. Windows freeze an active view, and an unrendered frame, or one neither map-like
 * nor windowed, makes it inactive. Follow and center-tile each compute a canvas origin and pass it
 * through clamp, which also records where the GBA box lands; canvas_to_tile inverts that
 * placement.
 */
#include "mapview/view_state.h"

#include <algorithm>

#include "game/snapshot.h"
#include "mapview/terrain.h"
#include "shared/gba.h"

namespace {

// Rounds toward negative infinity: -1 and -16 give -1, -17 gives -2.
int floor_div16(int32_t v) { return v >= 0 ? v / 16 : -((15 - v) / 16); }

// One axis of the clamp; returns the new origin.
int32_t clamp_axis(int32_t origin, int map_cells, int canvas, int camera, int gba_origin) {
  const int map_pixels = MAP_CELL_PX * map_cells;
  // The map pixel at the canvas's left edge: the origin shifted by how far the camera sits from
  // the GBA origin.
  int left = origin + camera - gba_origin;
  if (map_pixels > canvas) {
    left = std::clamp(left, 0, map_pixels - canvas);
  } else {
    // A map narrower than the canvas is centred: 160 map pixels on a 240 canvas give left = -40.
    left = (map_pixels - canvas) / 2;
  }
  // Turns the clamped map edge back into an origin.
  return left - (camera - gba_origin);
}

// One axis of the follow: where the GBA box goes on the canvas when the
// camera moves by d. Outside the dead zone it only moves back toward it.
int follow_axis(int gba, int canvas, int screen, int d) {
  const int span = canvas - screen;
  // A canvas smaller than the screen centres the box, so the offset is negative.
  if (span < 0) return span / 2;
  // A box already left of the dead zone moves only rightward, and never past span.
  if (gba < 0) return d > 0 ? std::min(gba + d, span) : gba;
  if (gba > span) return d < 0 ? std::max(gba + d, 0) : gba;
  return std::clamp(gba + d, 0, span);
}

}  // namespace

void xmap_view_state_reset(XmapViewState* view_state) {
  if (view_state) *view_state = XmapViewState{XMAP_STATE_INACTIVE, 0};
}

int32_t xmap_view_state_update(XmapViewState* v, int rendered, int map_like, int windows) {
  if (!v) return XMAP_STATE_INACTIVE;
  if (!rendered || (!map_like && !windows)) {
    *v = XmapViewState{XMAP_STATE_INACTIVE, 0};
  } else if (v->state == XMAP_STATE_ACTIVE) {
    // Windows over an active view freeze it rather than deactivating it.
    if (windows) *v = XmapViewState{XMAP_STATE_FROZEN, 0};
  } else if (windows) {
    // Windows before activation restart the streak.
    v->streak = 0;
  } else if (v->streak + 1 >= XMAP_ACTIVATE_STREAK) {
    *v = XmapViewState{XMAP_STATE_ACTIVE, 0};
  } else {
    ++v->streak;
  }
  return v->state;
}

const char* xmap_view_state_name(int32_t state) {
  switch (state) {
    case XMAP_STATE_ACTIVE:
      return "active";
    case XMAP_STATE_FROZEN:
      return "frozen";
    default:
      return "inactive";
  }
}

void xmap_viewport_clamp(int32_t* origin_x, int32_t* origin_y, const MapHeader* header, XmapViewport* viewport,
                         int gba_origin_x, int gba_origin_y) {
  if (!origin_x || !origin_y || !header || !viewport) return;
  *origin_x = clamp_axis(*origin_x, header->map_w, viewport->canvas_w, header->camera_x, gba_origin_x);
  *origin_y = clamp_axis(*origin_y, header->map_h, viewport->canvas_h, header->camera_y, gba_origin_y);
  // The GBA screen's left edge on the canvas after clamping, used by follow and canvas_to_tile.
  viewport->gba_x = gba_origin_x - *origin_x;
  viewport->gba_y = gba_origin_y - *origin_y;
}

void xmap_viewport_follow(int32_t* origin_x, int32_t* origin_y, const MapHeader* header, XmapViewport* viewport,
                          int gba_origin_x, int gba_origin_y, int prev_camera_x, int prev_camera_y) {
  if (!origin_x || !origin_y || !header || !viewport) return;
  const int gx = follow_axis(viewport->gba_x, viewport->canvas_w, GBA_SCREEN_W, header->camera_x - prev_camera_x);
  const int gy = follow_axis(viewport->gba_y, viewport->canvas_h, GBA_SCREEN_H, header->camera_y - prev_camera_y);
  *origin_x = gba_origin_x - gx;
  *origin_y = gba_origin_y - gy;
  xmap_viewport_clamp(origin_x, origin_y, header, viewport, gba_origin_x, gba_origin_y);
}

void xmap_viewport_center_tile(int32_t* origin_x, int32_t* origin_y, const MapHeader* header,
                               XmapViewport* viewport, int gba_origin_x, int gba_origin_y, int tx, int ty) {
  if (!origin_x || !origin_y || !header || !viewport) return;
  const int half = MAP_CELL_PX / 2;
  *origin_x = MAP_CELL_PX * tx + half - viewport->canvas_w / 2 + gba_origin_x - header->camera_x;
  *origin_y = MAP_CELL_PX * ty + half - viewport->canvas_h / 2 + gba_origin_y - header->camera_y;
  xmap_viewport_clamp(origin_x, origin_y, header, viewport, gba_origin_x, gba_origin_y);
}

bool xmap_canvas_to_tile(const MapRenderDesc* desc, const XmapViewport* viewport, int canvas_x, int canvas_y,
                         int* tx, int* ty) {
  if (!desc || !viewport || !tx || !ty) return false;
  // Canvas point to map pixel: subtract the box offset, add the camera.
  const int cx = floor_div16(desc->camera_x - viewport->gba_x + canvas_x);
  const int cy = floor_div16(desc->camera_y - viewport->gba_y + canvas_y);
  if (cx < 0 || cy < 0 || cx >= desc->map_w || cy >= desc->map_h) {
    *tx = 0;
    *ty = 0;
    return false;
  }
  *tx = cx;
  *ty = cy;
  return true;
}

FramePlacement xmap_frame_placement(int shown, int canvas_w, int canvas_h, const FramePlacement* aligned) {
  if (shown && aligned) return *aligned;
  // Without an aligned placement, the frame is centred on the canvas.
  return FramePlacement{(canvas_w - GBA_SCREEN_W) / 2, (canvas_h - GBA_SCREEN_H) / 2, 0};
}
