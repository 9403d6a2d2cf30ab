// Alpha blending of text colour into 32-bit target pixels.
#pragma once

#include <cstdint>

// Blends colour (alpha in the top byte, the other three bytes in the target's
// own order) over dst at 8-bit coverage (0 leaves dst, 255 is full).
uint32_t uitext_blend(uint32_t dst, uint32_t colour, uint32_t coverage);
