/*
 * Blends colour over dst with source-over alpha, scaling the colour's alpha by coverage out of 255
 * and rounding each channel to nearest.
 */
#include "uitext/blend.h"

uint32_t uitext_blend(uint32_t dst, uint32_t colour, uint32_t coverage) {
  uint32_t a = ((colour >> 24) * coverage + 127) / 255;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t s = (colour >> shift) & 0xFF;
    uint32_t d = (dst >> shift) & 0xFF;
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  uint32_t dst_alpha = dst >> 24;
  out |= (a + (dst_alpha * (255 - a) + 127) / 255) << 24;
  return out;
}
