// The image the map view hands the display to blend over the canvas, at the
// display's output resolution.
#pragma once

#include <cstdint>

#include "shared/overlay_rects.h"

// An image at the renderer's output resolution, in canvas pixel order with
// alpha; stride = width. A null image or null pixels means none.
//
// With by_rects set the image also says what it holds, so that the display
// touches only that: every pixel outside the `drawn` rectangles (pairwise
// disjoint) is 0 and only they are blended; only the `changed` rectangles
// differ from the image the display was last given. Without it the whole
// image is uploaded and blended.
struct OverlayImage {
  uint32_t* pixels;
  int width;
  int height;
  int32_t by_rects = 0;
  OverlayRects drawn = {};
  OverlayRects changed = {};
};
