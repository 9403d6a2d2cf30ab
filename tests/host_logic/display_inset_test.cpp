/*
 * Tests the inset layout, which keeps a strip at the top of the output and places the canvas below
 * it. display_inset_pixels turns a strip height in window points into output pixels.
 * display_inset_canvas_rect fits the canvas into the area below the strip, and display_inset_point
 * maps window points back to canvas pixels. With no strip the result must match
 * display_window_to_canvas_math.
 */
#include <gtest/gtest.h>

#include "display/display.h"

namespace {

TEST(DisplayInset, StripHeightFollowsThePixelRatio) {
  EXPECT_EQ(display_inset_pixels(24, 640, 640), 24);
  // The strip scales by output height over window height: 24 × 1280 / 640 = 48; a zero window
  // height gives 0, not a division.
  EXPECT_EQ(display_inset_pixels(24, 640, 1280), 48);
  EXPECT_EQ(display_inset_pixels(0, 640, 640), 0);
  EXPECT_EQ(display_inset_pixels(24, 0, 640), 0);
}

TEST(DisplayInset, CanvasIsLetterboxedBelowTheStrip) {
  struct Case {
    const char* what;
    DisplayInsetGeometry g;
    DisplayRect want;
  };
  // The geometry is window w/h, output w/h, strip in output pixels, canvas w/h. With bars left and
  // right, 960x616 lies below the strip and the scale is min(960/480, 616/320) = 1.925, giving
  // 924x616 at x (960 − 924) / 2 = 18. With bars above and below the scale is 2, giving 960x320 at
  // y 24 + (616 − 320) / 2 = 172.
  const Case cases[] = {
      {"exact fit", {960, 640, 960, 640, 24, 480, 308}, {0, 24, 960, 616}},
      {"bars left and right", {960, 640, 960, 640, 24, 480, 320}, {18, 24, 924, 616}},
      {"bars above and below", {960, 640, 960, 640, 24, 480, 160}, {0, 172, 960, 320}},
      {"high-DPI output", {960, 640, 1920, 1280, 48, 480, 320}, {36, 48, 1848, 1232}},
      {"no strip", {960, 640, 960, 640, 0, 480, 320}, {0, 0, 960, 640}},
      {"no room below the strip", {960, 24, 960, 24, 24, 480, 320}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const DisplayRect r = display_inset_canvas_rect(c.g);
    EXPECT_EQ(r.x, c.want.x) << c.what;
    EXPECT_EQ(r.y, c.want.y) << c.what;
    EXPECT_EQ(r.w, c.want.w) << c.what;
    EXPECT_EQ(r.h, c.want.h) << c.what;
  }
}

TEST(DisplayInset, WindowPointsMapIntoTheCanvasBelowTheStrip) {
  // Canvas 480x320 in 924x616 at (18, 24).
  const DisplayInsetGeometry g{960, 640, 960, 640, 24, 480, 320};
  struct Case {
    const char* what;
    double x, y;
    int inside, cx, cy;
  };
  // Coordinates are written even for points outside, and they round down. 923 / 1.925 = 479.5
  // gives 479; the left bar gives (17 − 18) / 1.925 = −0.52, which becomes −1; the strip row gives
  // (10 − 24) / 1.925 = −7.3, which becomes −8. The right edge gives 924 / 1.925 = 480, one past
  // the last column.
  const Case cases[] = {
      {"top-left pixel", 18, 24, 1, 0, 0},
      {"bottom-right pixel", 941, 639, 1, 479, 319},
      {"left bar", 17, 100, 0, -1, 39},
      {"right edge", 942, 300, 0, 480, 143},
      {"on the strip", 500, 10, 0, 250, -8},
  };
  for (const Case& c : cases) {
    int cx = 12345, cy = 12345;
    EXPECT_EQ(display_inset_point(g, c.x, c.y, &cx, &cy), c.inside) << c.what;
    EXPECT_EQ(cx, c.cx) << c.what;
    EXPECT_EQ(cy, c.cy) << c.what;
  }
  // High-DPI: window points are scaled to output pixels first.
  const DisplayInsetGeometry hidpi{960, 640, 1920, 1280, 48, 480, 320};
  int cx = -1, cy = -1;
  // Window (18, 24) doubles to output (36, 48), the corner of the 1848x1232 rectangle, so it maps
  // to (0, 0).
  ASSERT_EQ(display_inset_point(hidpi, 18, 24, &cx, &cy), 1);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 0);
}

TEST(DisplayInset, WithoutAStripItAgreesWithTheLetterboxMapping) {
  const DisplayInsetGeometry g{960, 540, 1920, 1080, 0, 569, 320};
  const int points[][2] = {{480, 270}, {0, 0}, {959, 539}, {1, 300}, {700, 3}};
  for (const auto& p : points) {
    int ax = -1, ay = -1, bx = -1, by = -1;
    const int a = display_inset_point(g, p[0], p[1], &ax, &ay);
    const int b = display_window_to_canvas_math(960, 540, 1920, 1080, 569, 320, p[0], p[1], &bx, &by);
    ASSERT_EQ(a, b) << p[0] << "," << p[1];
    // Coordinates are compared only on a hit, because the plain mapping leaves its outputs
    // untouched on a miss.
    if (a) {
      EXPECT_EQ(ax, bx);
      EXPECT_EQ(ay, by);
    }
  }
  int x = 0, y = 0;
  // The centre (480, 270) becomes output (960, 540); at a scale of about 3.374 that is (284.5,
  // 160.0), which rounds down to (284, 160).
  ASSERT_EQ(display_inset_point(g, 480, 270, &x, &y), 1);
  EXPECT_EQ(x, 284);
  EXPECT_EQ(y, 160);
}

}  // namespace
