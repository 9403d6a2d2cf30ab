// Where the GBA picture lies on the canvas around which the large map is
// drawn, and the colour of the canvas where no map is.
#pragma once

#include <cstdint>

// Canvas value behind and around the large map, and for map cells that cannot
// be drawn.
constexpr uint32_t XMAP_BACKDROP = 0xff101418;

// Where the GBA screen lies on the canvas. Map pixel (mx, my) is drawn at
// canvas (gba_x + mx - camera x, gba_y + my - camera y).
struct XmapViewport {
  int canvas_w;
  int canvas_h;
  int gba_x;
  int gba_y;
};
