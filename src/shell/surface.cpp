/*
 * Fills axis-aligned rectangles into a 32-bit pixel surface, clipping each one to the surface, and
 * builds outlined frames from four such fills.
 */
#include "shell/surface.h"

#include <algorithm>
#include <cstddef>

// Rows are s.w pixels apart. A rectangle that misses the surface, or has zero or negative size,
// leaves x0 >= x1 or y0 >= y1 and draws nothing.
void shell_fill(const ShellSurface& s, int x, int y, int w, int h, uint32_t colour) {
  if (!s.pixels) return;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(s.w, x + w), y1 = std::min(s.h, y + h);
  for (int row = y0; row < y1; ++row) {
    uint32_t* line = s.pixels + static_cast<ptrdiff_t>(row) * s.w;
    std::fill(line + x0, line + x1, colour);
  }
}

void shell_frame(const ShellSurface& s, int x, int y, int w, int h, uint32_t colour, int thickness) {
  shell_fill(s, x, y, w, thickness, colour);
  shell_fill(s, x, y + h - thickness, w, thickness, colour);
  shell_fill(s, x, y, thickness, h, colour);
  shell_fill(s, x + w - thickness, y, thickness, h, colour);
}
