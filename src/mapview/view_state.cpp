#include "mapview/view_state.h"

#include <algorithm>

#include "game/snapshot.h"

namespace {

constexpr int MAP_CELL_PIXELS = 16;

// One axis of the clamp; returns the new origin.
int32_t clamp_axis(int32_t origin, int map_cells, int canvas, int camera, int gba_origin) {
  const int map_pixels = MAP_CELL_PIXELS * map_cells;
  int left = origin + camera - gba_origin;
  if (map_pixels > canvas) {
    left = std::clamp(left, 0, map_pixels - canvas);
  } else {
    left = (map_pixels - canvas) / 2;
  }
  return left - (camera - gba_origin);
}

}  // namespace

void xmap_view_state_reset(XmapViewState* view_state) {
  if (view_state) *view_state = XmapViewState{XMAP_STATE_INACTIVE, 0};
}

void xmap_viewport_clamp(int32_t* origin_x, int32_t* origin_y, const MapHeader* header, XmapViewport* viewport,
                         int gba_origin_x, int gba_origin_y) {
  if (!origin_x || !origin_y || !header || !viewport) return;
  *origin_x = clamp_axis(*origin_x, header->map_w, viewport->canvas_w, header->camera_x, gba_origin_x);
  *origin_y = clamp_axis(*origin_y, header->map_h, viewport->canvas_h, header->camera_y, gba_origin_y);
  viewport->gba_x = gba_origin_x - *origin_x;
  viewport->gba_y = gba_origin_y - *origin_y;
}

FramePlacement xmap_frame_placement(int shown, int canvas_w, int canvas_h, const FramePlacement* aligned) {
  if (shown && aligned) return *aligned;
  return FramePlacement{(canvas_w - GBA_SCREEN_W) / 2, (canvas_h - GBA_SCREEN_H) / 2, 0};
}
