// Where the GBA frame lies over the rendered map, and how well it matches:
// exact pixel equality on a sparse grid, a coarse search over a square of
// offsets and a fine search around its best.
#pragma once

#include <cstdint>

// Sampling steps of the two searches.
constexpr int ALIGN_COARSE_STEP = 16;
constexpr int ALIGN_FINE_STEP = 4;

struct FramePlacement {
  int32_t x, y;    // canvas position of the frame's top-left pixel
  uint32_t match;  // percent of equal sampled pixels
};

// Percent of equal pixels with the frame's top-left at canvas (x, y),
// sampled every `step`-th row and column (a step below 1 samples every
// pixel); samples outside the canvas do not count. 0 when nothing compared.
unsigned align_match_percent(const uint32_t* frame, int frame_w, int frame_h, int frame_stride,
                             const uint32_t* canvas, int canvas_w, int canvas_h, int canvas_stride, int x, int y,
                             int step);

// Best placement within `radius` of (start_x, start_y), scored at the fine
// step; equal scores go to the nearer position, then the earlier in scan
// order.
FramePlacement align_find_offset(const uint32_t* frame, int frame_w, int frame_h, int frame_stride,
                                 const uint32_t* canvas, int canvas_w, int canvas_h, int canvas_stride,
                                 int start_x, int start_y, int radius);
