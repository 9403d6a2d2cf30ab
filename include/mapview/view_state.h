// Whether the large map is shown (the view state machine), where the GBA
// frame is placed, and the viewport that keeps the map window on the map.
#pragma once

#include <cstdint>

#include "mapview/alignment.h"
#include "shared.h"

struct MapHeader;

enum XmapState : int32_t {
  XMAP_STATE_INACTIVE = 0,
  XMAP_STATE_ACTIVE = 1,
  XMAP_STATE_FROZEN = 2,
};

struct XmapViewState {
  int32_t state;    // XmapState
  uint32_t streak;  // consecutive map-like frames toward activation
};

void xmap_view_state_reset(XmapViewState* view_state);

// Brings the map origin inside the map (a map no larger than the canvas is
// centred) and sets the viewport's GBA position from it.
void xmap_viewport_clamp(int32_t* origin_x, int32_t* origin_y, const MapHeader* header, XmapViewport* viewport,
                         int gba_origin_x, int gba_origin_y);

// The alignment result when the map is shown, else the centred place.
FramePlacement xmap_frame_placement(int shown, int canvas_w, int canvas_h, const FramePlacement* aligned);
