// Where the GBA frame lies over the rendered map, and how well it matches.
#pragma once

#include <cstdint>

struct FramePlacement {
  int32_t x, y;    // canvas position of the frame's top-left pixel
  uint32_t match;  // percent of equal sampled pixels
};
