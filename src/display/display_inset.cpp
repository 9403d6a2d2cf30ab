// Where the canvas lies below the menu strip, and window points mapped into
// it. SDL's own logical-size mapping letterboxes into the whole output, so a
// window with a strip maps its points here instead.
#include <cmath>
#include <cstdint>

#include "display/display.h"
#include "shared/letterbox.h"

int display_inset_pixels(int inset, int window_h, int output_h) {
  if (inset <= 0 || window_h <= 0 || output_h <= 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(inset) * output_h / window_h));
}

DisplayRect display_inset_canvas_rect(const DisplayInsetGeometry& g) {
  LetterboxRect r;
  if (!letterbox_fit(g.output_w, g.output_h - g.strip, g.canvas_w, g.canvas_h, &r) || r.w <= 0 || r.h <= 0)
    return DisplayRect{};
  return DisplayRect{r.x, g.strip + r.y, r.w, r.h};
}

int display_inset_point(const DisplayInsetGeometry& g, double x, double y, int* out_x, int* out_y) {
  if (!out_x || !out_y || g.window_w <= 0 || g.window_h <= 0) return 0;
  const DisplayRect rect = display_inset_canvas_rect(g);
  if (rect.w <= 0 || rect.h <= 0) return 0;
  const double px = static_cast<double>(g.output_w) * x / g.window_w;
  const double py = static_cast<double>(g.output_h) * y / g.window_h;
  const double cx = std::floor((px - rect.x) * g.canvas_w / rect.w);
  const double cy = std::floor((py - rect.y) * g.canvas_h / rect.h);
  constexpr double LIMIT = 1e9;  // far outside any canvas, still an int
  *out_x = static_cast<int>(std::fmax(-LIMIT, std::fmin(LIMIT, cx)));
  *out_y = static_cast<int>(std::fmax(-LIMIT, std::fmin(LIMIT, cy)));
  return *out_x >= 0 && *out_y >= 0 && *out_x < g.canvas_w && *out_y < g.canvas_h;
}
