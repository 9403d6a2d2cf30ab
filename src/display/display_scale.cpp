// The display's scale model: from the renderer's output size, the mode and
// the zoom factor to the canvas size; and window points to canvas pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/display.h"
#include "shared/letterbox.h"

// Every field is zeroed first, so output size, canvas size, native mode and scale all stay 0 until
// display_scale_set_output supplies an output. A zoom of 1 means exactly the fitted scale.
void display_scale_init(DisplayScale* model, int base_w, int base_h, int min_w, int min_h) {
  if (!model) return;
  std::memset(model, 0, sizeof *model);
  model->base_w = base_w;
  model->base_h = base_h;
  model->min_w = min_w;
  model->min_h = min_h;
  model->zoom = 1.0;
}

// Returns nonzero only when the canvas size changed, so callers can rebuild canvas-sized state
// just then. In native mode the canvas equals the output at scale 1. Otherwise, when any base or
// min size is not positive, nothing is recomputed and 0 is returned.
int display_scale_update(DisplayScale* model) {
  if (!model) return 0;
  const int old_w = model->canvas_w, old_h = model->canvas_h;
  if (model->native) {
    model->canvas_w = model->output_w;
    model->canvas_h = model->output_h;
    model->scale = 1.0;
  } else if (model->base_w > 0 && model->base_h > 0 && model->min_w > 0 && model->min_h > 0) {
    // The largest whole-number scale at which the GBA screen still fits.
    const int whole = std::min(model->output_w / model->min_w, model->output_h / model->min_h);
    // fit is the factor at which the base size just fills the output. For example, an output of
    // 1000x700 with base 240x160 gives min(4.1667, 4.375) = 4.1667.
    double fit = std::min(static_cast<double>(model->output_w) / model->base_w,
                          static_cast<double>(model->output_h) / model->base_h);
    // A zero output would give a fit of 0 and a zero scale to divide by, so 1 is used instead.
    if (fit <= 0.0) fit = 1.0;
    model->fit = fit;
    // Zoom is capped so the scale reaches at most the larger of fit and the whole-number fit of
    // the min size. With the same output and a min of 120x80, whole = min(8, 8) = 8 and max_zoom =
    // 8 / 4.1667 = 1.92.
    const double max_zoom = std::max(fit, static_cast<double>(whole)) / fit;
    if (model->zoom < 1.0) model->zoom = 1.0;
    if (model->zoom > max_zoom) model->zoom = max_zoom;
    model->scale = model->zoom * fit;
    // A ceiling that tolerates the rounding error of the division.
    model->canvas_w = static_cast<int>(model->output_w / model->scale + 0.999999);
    model->canvas_h = static_cast<int>(model->output_h / model->scale + 0.999999);
  }
  return model->canvas_w != old_w || model->canvas_h != old_h;
}

// Sizes that are not positive leave the model unchanged and report no change.
int display_scale_set_output(DisplayScale* model, int w, int h) {
  if (!model || w <= 0 || h <= 0) return 0;
  model->output_w = w;
  model->output_h = h;
  return display_scale_update(model);
}

// Each whole step multiplies or divides zoom by 1+sensitivity, and a fractional remainder scales
// linearly. For example, steps 2.5 at sensitivity 0.1 gives 1.1² × 1.05 = 1.27. The function
// returns nonzero only if the clamped zoom actually moved, so a zoom already at its limit reports
// 0.
int display_scale_zoom(DisplayScale* model, double steps, double sensitivity) {
  if (!model || model->native || steps == 0.0 || !(sensitivity > 0.0)) return 0;
  const double magnitude = std::fabs(steps);
  const double whole = std::floor(magnitude);
  const double factor = std::pow(1.0 + sensitivity, whole) * (1.0 + sensitivity * (magnitude - whole));
  const double before = model->zoom;
  model->zoom = steps > 0.0 ? model->zoom * factor : model->zoom / factor;
  display_scale_update(model);
  return model->zoom != before;
}

// Window coordinates are first scaled to output pixels, because the window and output sizes can
// differ. The canvas is letterboxed into the whole output. On any rejection, 0 is returned and the
// outputs are left untouched.
int display_window_to_canvas_math(int window_w, int window_h, int output_w, int output_h, int canvas_w,
                                  int canvas_h, int x, int y, int* out_x, int* out_y) {
  if (window_w <= 0 || window_h <= 0 || output_w <= 0 || output_h <= 0 || canvas_w <= 0 || canvas_h <= 0)
    return 0;
  if (!out_x || !out_y) return 0;
  LetterboxRect rect;
  letterbox_fit(output_w, output_h, canvas_w, canvas_h, &rect);
  if (rect.w <= 0 || rect.h <= 0) return 0;
  // Widened to 64 bits so that left + rect_w cannot overflow.
  const int64_t left = rect.x, top = rect.y, rect_w = rect.w, rect_h = rect.h;
  const double px = static_cast<double>(output_w) * x / window_w;
  const double py = static_cast<double>(output_h) * y / window_h;
  // Points in the letterbox bars map to no pixel.
  if (px < left || py < top || px >= left + rect_w || py >= top + rect_h) return 0;
  const int cx = static_cast<int>((px - left) * canvas_w / rect_w);
  const int cy = static_cast<int>((py - top) * canvas_h / rect_h);
  // Catches a float product that rounds onto the far edge.
  if (cx < 0 || cx >= canvas_w || cy < 0 || cy >= canvas_h) return 0;
  *out_x = cx;
  *out_y = cy;
  return 1;
}

// display must not be null. This pairs the scale model's output size with the display's own canvas
// size.
LetterboxFrame display_letterbox_frame(const Display* display) {
  return LetterboxFrame{display->scale_model.output_w, display->scale_model.output_h, display->canvas_w,
                        display->canvas_h};
}
