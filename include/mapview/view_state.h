// Whether the large map is shown (the view state machine), where the GBA
// frame is placed, and the viewport that keeps the map window on the map and
// follows the game's camera.
#pragma once

#include <cstdint>

#include "mapview/alignment.h"
#include "mapview/viewport.h"

struct MapHeader;
struct MapRenderDesc;

enum XmapState : int32_t {
  XMAP_STATE_INACTIVE = 0,
  XMAP_STATE_ACTIVE = 1,
  XMAP_STATE_FROZEN = 2,
};

// Consecutive map-like frames that switch the large map on.
constexpr uint32_t XMAP_ACTIVATE_STREAK = 2;

struct XmapViewState {
  int32_t state;    // XmapState
  uint32_t streak;  // consecutive map-like frames toward activation
};

void xmap_view_state_reset(XmapViewState* view_state);
// One pass: `rendered` the terrain render succeeded, `map_like` the frame
// looks like the map, `windows` the game shows its own windows. Returns the
// new state (inactive for a null record).
int32_t xmap_view_state_update(XmapViewState* view_state, int rendered, int map_like, int windows);
// "inactive", "active" or "frozen".
const char* xmap_view_state_name(int32_t state);

// Brings the map origin inside the map (a map no larger than the canvas is
// centred) and sets the viewport's GBA position from it.
void xmap_viewport_clamp(int32_t* origin_x, int32_t* origin_y, const MapHeader* header, XmapViewport* viewport,
                         int gba_origin_x, int gba_origin_y);
// Dead-zone follow of the camera's move from (prev_camera_x, prev_camera_y):
// the GBA box slides over a still map until it meets the canvas edge.
void xmap_viewport_follow(int32_t* origin_x, int32_t* origin_y, const MapHeader* header, XmapViewport* viewport,
                          int gba_origin_x, int gba_origin_y, int prev_camera_x, int prev_camera_y);
// Centres the canvas on the middle of cell (tx, ty), then clamps.
void xmap_viewport_center_tile(int32_t* origin_x, int32_t* origin_y, const MapHeader* header,
                               XmapViewport* viewport, int gba_origin_x, int gba_origin_y, int tx, int ty);
// The map cell under a canvas point; false (outputs zeroed) off the map.
bool xmap_canvas_to_tile(const MapRenderDesc* desc, const XmapViewport* viewport, int canvas_x, int canvas_y,
                         int* tx, int* ty);

// The alignment result when the map is shown, else the centred place.
FramePlacement xmap_frame_placement(int shown, int canvas_w, int canvas_h, const FramePlacement* aligned);
