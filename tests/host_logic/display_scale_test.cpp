/*
 * Tests DisplayScale, which sizes a canvas for an output. display_scale_init sets base and minimum
 * sizes, and display_scale_set_output computes fit, scale and canvas size. display_scale_zoom
 * multiplies zoom by wheel notches and clamps it, display_scale_update recomputes after a direct
 * zoom change, and each returns 1 only when something changed. A parameterised table then checks
 * display_window_to_canvas_math over hi-DPI, pillarbox and letterbox layouts, edge pixels and
 * empty sizes.
 */
#include <gtest/gtest.h>

#include "display/display.h"

namespace {

// Gives a scale at the default base and minimum, sized for one output.
DisplayScale scaled(int output_w, int output_h) {
  DisplayScale m;
  display_scale_init(&m, DISPLAY_BASE_W, DISPLAY_BASE_H, DISPLAY_MIN_W, DISPLAY_MIN_H);
  display_scale_set_output(&m, output_w, output_h);
  return m;
}

TEST(DisplayScale, Output960x640) {
  DisplayScale m = scaled(960, 640);
  EXPECT_DOUBLE_EQ(m.fit, 2.0);
  EXPECT_EQ(m.canvas_w, 480);
  EXPECT_EQ(m.canvas_h, 320);
  // One notch in at the default sensitivity.
  EXPECT_EQ(display_scale_zoom(&m, 1.0, 0.005), 1);
  EXPECT_DOUBLE_EQ(m.zoom, 1.005);
  // scale is fit × zoom = 2 × 1.005. The canvas sizes round up: 960 / 2.01 = 477.6 becomes 478 and
  // 640 / 2.01 = 318.4 becomes 319.
  EXPECT_NEAR(m.scale, 2.01, 1e-12);
  EXPECT_EQ(m.canvas_w, 478);
  EXPECT_EQ(m.canvas_h, 319);
  // The maximum zoom shows exactly the GBA screen.
  display_scale_zoom(&m, 1.0, 10.0);
  EXPECT_DOUBLE_EQ(m.zoom, 2.0);
  EXPECT_EQ(m.canvas_w, 240);
  EXPECT_EQ(m.canvas_h, 160);
  EXPECT_EQ(display_scale_zoom(&m, 1.0, 0.005), 0);  // clamped: nothing changes
}

TEST(DisplayScale, Output1920x1080) {
  DisplayScale m = scaled(1920, 1080);
  // The height limits here: 1080 / 320 = 3.375, and 1920 / 3.375 = 568.9 rounds up to 569.
  EXPECT_DOUBLE_EQ(m.fit, 3.375);
  EXPECT_EQ(m.canvas_w, 569);
  EXPECT_EQ(m.canvas_h, 320);
  m.zoom = 1.5;
  EXPECT_EQ(display_scale_update(&m), 1);
  // With zoom 1.5 the scale is 5.0625: 1920 / 5.0625 = 379.3 becomes 380 and 1080 / 5.0625 = 213.3
  // becomes 214.
  EXPECT_EQ(m.canvas_w, 380);
  EXPECT_EQ(m.canvas_h, 214);
  m.zoom = 100.0;
  display_scale_update(&m);
  // An oversized zoom is clamped so that the scale is 6.0, giving 1920 / 6 by 1080 / 6 = 320x180.
  EXPECT_NEAR(m.zoom, 6.0 / 3.375, 1e-12);
  EXPECT_EQ(m.canvas_w, 320);
  EXPECT_EQ(m.canvas_h, 180);
}

TEST(DisplayScale, OutputSmallerThanTheGbaScreen) {
  DisplayScale m = scaled(200, 100);
  // 100 / 320 = 0.3125 limits the scale, so the canvas is 200 / 0.3125 = 640 wide. Zooming in is
  // refused here and zoom stays 1.0.
  EXPECT_DOUBLE_EQ(m.scale, 0.3125);
  EXPECT_EQ(m.canvas_w, 640);
  EXPECT_EQ(m.canvas_h, 320);
  EXPECT_EQ(display_scale_zoom(&m, 1.0, 0.005), 0);
  EXPECT_DOUBLE_EQ(m.zoom, 1.0);
}

TEST(DisplayScale, NativeModeFollowsTheOutputAndIgnoresTheWheel) {
  DisplayScale m = scaled(960, 640);
  m.native = 1;
  // In native mode each output pixel is a canvas pixel at scale 1, whatever the zoom.
  display_scale_set_output(&m, 1920, 1080);
  EXPECT_EQ(m.canvas_w, 1920);
  EXPECT_EQ(m.canvas_h, 1080);
  EXPECT_DOUBLE_EQ(m.scale, 1.0);
  EXPECT_EQ(display_scale_zoom(&m, 1.0, 0.005), 0);
}

TEST(DisplayScale, ZoomSteps) {
  DisplayScale m = scaled(1920, 1080);
  // 2.5 notches: (1+s)^2 * (1 + s*0.5), and zooming out by the same returns.
  EXPECT_EQ(display_scale_zoom(&m, 2.5, 0.01), 1);
  // Zooming out by −2.5 notches divides by the same factors, which is why zoom comes back to 1.0
  // within rounding.
  EXPECT_NEAR(m.zoom, 1.01 * 1.01 * 1.005, 1e-12);
  EXPECT_EQ(display_scale_zoom(&m, -2.5, 0.01), 1);
  EXPECT_NEAR(m.zoom, 1.0, 1e-12);
  // Zero notches or zero sensitivity change nothing and return 0.
  EXPECT_EQ(display_scale_zoom(&m, 0.0, 0.01), 0);
  EXPECT_EQ(display_scale_zoom(&m, 1.0, 0.0), 0);
  EXPECT_EQ(display_scale_zoom(&m, -1.0, 0.01), 0);  // already at the minimum
  // A zero output size is refused and the earlier output is kept.
  EXPECT_EQ(display_scale_set_output(&m, 0, 1080), 0);
  EXPECT_EQ(m.output_w, 1920);
}

struct MapCase {
  const char* name;
  int window_w, window_h, output_w, output_h, canvas_w, canvas_h, x, y;
  int ok, cx, cy;
};

class WindowToCanvas : public testing::TestWithParam<MapCase> {};

TEST_P(WindowToCanvas, Maps) {
  const MapCase& c = GetParam();
  // −7 is a sentinel that shows whether a failed mapping wrote its outputs.
  int cx = -7, cy = -7;
  EXPECT_EQ(display_window_to_canvas_math(c.window_w, c.window_h, c.output_w, c.output_h, c.canvas_w, c.canvas_h,
                                          c.x, c.y, &cx, &cy),
            c.ok);
  if (c.ok) {
    EXPECT_EQ(cx, c.cx);
    EXPECT_EQ(cy, c.cy);
  } else {
    EXPECT_EQ(cx, -7);  // outputs untouched on failure
  }
}

// Pillarbox check: the scale is min(1200/480, 640/320) = 2, so the canvas covers 960 pixels from x
// 120. Pixel 1079 gives (1079 − 120) / 2 = 479.5, which becomes 479, and 1080 is the first pixel
// past it. In hi-DPI, window y 540 doubles to output row 1080, below the 1079-row rectangle.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowToCanvas,
    testing::Values(
        // High-DPI: window points are half the output pixels; the rectangle
        // is 1920x1079 at (0, 0).
        MapCase{"hidpi_centre", 960, 540, 1920, 1080, 569, 320, 480, 270, 1, 284, 160},
        MapCase{"hidpi_origin", 960, 540, 1920, 1080, 569, 320, 0, 0, 1, 0, 0},
        MapCase{"hidpi_bottom_row_outside", 960, 540, 1920, 1080, 569, 320, 0, 540, 0, 0, 0},
        MapCase{"exact_fit", 960, 640, 960, 640, 480, 320, 959, 639, 1, 479, 319},
        // Pillarbox: canvas 480x320 in 1200x640 is 960 wide at x 120.
        MapCase{"left_bar", 1200, 640, 1200, 640, 480, 320, 119, 300, 0, 0, 0},
        MapCase{"left_edge", 1200, 640, 1200, 640, 480, 320, 120, 300, 1, 0, 150},
        MapCase{"right_edge_is_outside", 1200, 640, 1200, 640, 480, 320, 1080, 300, 0, 0, 0},
        MapCase{"last_column", 1200, 640, 1200, 640, 480, 320, 1079, 300, 1, 479, 150},
        // Letterbox: 480x320 in 960x800 is 640 high at y 80.
        MapCase{"top_bar", 960, 800, 960, 800, 480, 320, 10, 79, 0, 0, 0},
        MapCase{"below_top_bar", 960, 800, 960, 800, 480, 320, 10, 80, 1, 5, 0},
        MapCase{"negative_point", 960, 640, 960, 640, 480, 320, -1, 10, 0, 0, 0},
        MapCase{"no_window", 0, 640, 960, 640, 480, 320, 10, 10, 0, 0, 0},
        MapCase{"no_canvas", 960, 640, 960, 640, 0, 320, 10, 10, 0, 0, 0}),
    [](const testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

}  // namespace
