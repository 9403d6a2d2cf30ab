// The arrow in the output overlay: placed by the letterbox mapping, enlarged
// by the fit, over the panels when there are any, and never leaving a trail
// in an overlay that holds nothing but the arrow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "display/display.h"
#include "mapview/hud.h"
#include "mapview/hud_pointer.h"

namespace {

// Only the fields the overlay reads; no window is needed.
Display display_of(int canvas_w, int canvas_h, int output_w, int output_h, double fit) {
  Display d{};
  d.canvas_w = canvas_w;
  d.canvas_h = canvas_h;
  d.scale_model.output_w = output_w;
  d.scale_model.output_h = output_h;
  d.scale_model.fit = fit;
  return d;
}

struct OverlayHolder {
  HudOverlay* hud = static_cast<HudOverlay*>(std::calloc(1, sizeof(HudOverlay)));
  ~OverlayHolder() {
    hud_free_overlay(hud);
    std::free(hud);
  }
};

// A new pass: nothing is published until the panels or the arrow are.
void next_pass(HudOverlay* hud) { hud->published.pixels = nullptr; }

// The arrow alone at output point (px, py), enlarged s times, on w x h.
std::vector<uint32_t> arrow_image(int w, int h, int px, int py, int s, uint32_t background = 0) {
  std::vector<uint32_t> image(static_cast<size_t>(w) * h, background);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int col = x - px, row = y - py;
      if (col < 0 || row < 0 || col >= POINTER_ART_W * s || row >= POINTER_ART_H * s) continue;
      const char c = POINTER_ART[row / s][col / s];
      if (c == 'K') image[static_cast<size_t>(y) * w + x] = POINTER_OUTLINE;
      if (c == 'W') image[static_cast<size_t>(y) * w + x] = POINTER_FILL;
    }
  }
  return image;
}

std::vector<uint32_t> published(const HudOverlay* hud) {
  const OverlayImage& o = hud->published;
  return std::vector<uint32_t>(o.pixels, o.pixels + static_cast<size_t>(o.width) * o.height);
}

int differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(PointerOverlay, ArrowIsPlacedByTheLetterboxAndEnlargedByTheFit) {
  // A 1920x1080 output shows the 569x320 canvas 1920x1079 from the top:
  // canvas point (100, 50) lands on output (337, 168); fit 3.375 gives 2x.
  const Display d = display_of(569, 320, 1920, 1080, 3.375);
  OverlayHolder o;
  hud_draw_pointer(o.hud, &d, 100, 50);
  ASSERT_NE(o.hud->published.pixels, nullptr);
  EXPECT_EQ(o.hud->published.width, 1920);
  EXPECT_EQ(o.hud->published.height, 1080);
  EXPECT_EQ(o.hud->pointer_only, 1);
  EXPECT_EQ(differences(published(o.hud), arrow_image(1920, 1080, 337, 168, 2)), 0);
  EXPECT_EQ(o.hud->pointer_rect.x, 337);
  EXPECT_EQ(o.hud->pointer_rect.y, 168);
  EXPECT_EQ(o.hud->pointer_rect.w, POINTER_ART_W * 2);
  EXPECT_EQ(o.hud->pointer_rect.h, POINTER_ART_H * 2);
}

TEST(PointerOverlay, MovingTheArrowLeavesNothingBehind) {
  const Display d = display_of(480, 320, 960, 640, 2.0);
  OverlayHolder o;
  // Across the image, into each corner (clipped) and back.
  const int path[][2] = {{10, 10}, {240, 160}, {470, 315}, {0, 0}, {479, 0}, {0, 319}, {479, 319}, {200, 100}};
  for (const auto& p : path) {
    next_pass(o.hud);
    hud_draw_pointer(o.hud, &d, p[0], p[1]);
    ASSERT_NE(o.hud->published.pixels, nullptr);
    EXPECT_EQ(differences(published(o.hud), arrow_image(960, 640, 2 * p[0], 2 * p[1], 1)), 0)
        << "at " << p[0] << "," << p[1];
  }
}

TEST(PointerOverlay, PassesWithoutTheArrowDoNotLeaveItBehindEither) {
  const Display d = display_of(480, 320, 960, 640, 2.0);
  OverlayHolder o;
  hud_draw_pointer(o.hud, &d, 100, 100);
  next_pass(o.hud);  // the pointer left the canvas for a pass
  next_pass(o.hud);
  hud_draw_pointer(o.hud, &d, 300, 50);
  EXPECT_EQ(differences(published(o.hud), arrow_image(960, 640, 600, 100, 1)), 0);
}

TEST(PointerOverlay, AStalePointerOnlyImageIsErasedEvenWhenStillPublished) {
  // A pass that did not rebuild the overlay still publishes last pass's arrow.
  const Display d = display_of(480, 320, 960, 640, 2.0);
  OverlayHolder o;
  hud_draw_pointer(o.hud, &d, 100, 100);
  hud_draw_pointer(o.hud, &d, 110, 120);
  EXPECT_EQ(differences(published(o.hud), arrow_image(960, 640, 220, 240, 1)), 0);
}

TEST(PointerOverlay, ANewOutputSizeClearsTheWholeImage) {
  Display d = display_of(480, 320, 960, 640, 2.0);
  OverlayHolder o;
  hud_draw_pointer(o.hud, &d, 300, 200);
  // Smaller output: the buffer is reused with another stride, so the old
  // arrow's pixels now sit elsewhere in the image.
  d = display_of(480, 320, 800, 600, 800.0 / 480);
  next_pass(o.hud);
  hud_draw_pointer(o.hud, &d, 10, 10);
  // 480x320 in 800x600 is shown 800x533 at (0, 33): (10, 10) lands on (16, 49).
  EXPECT_EQ(differences(published(o.hud), arrow_image(800, 600, 16, 49, 1)), 0);
}

TEST(PointerOverlay, ArrowGoesOverPublishedPanelsWhichThenGoAway) {
  constexpr uint32_t PANEL = 0x80336699;  // translucent panel pixels
  const Display d = display_of(480, 320, 960, 640, 2.0);
  OverlayHolder o;
  ASSERT_TRUE(hud_reserve_overlay(o.hud, 960, 640));
  std::fill_n(o.hud->overlay_pixels, 960 * 640, PANEL);
  o.hud->published = OverlayImage{o.hud->overlay_pixels, 960, 640};
  o.hud->pointer_only = 0;

  hud_draw_pointer(o.hud, &d, 50, 60);
  EXPECT_EQ(o.hud->pointer_only, 0);
  EXPECT_EQ(differences(published(o.hud), arrow_image(960, 640, 100, 120, 1, PANEL)), 0);

  // The next pass has no panels: the overlay holds the arrow alone.
  next_pass(o.hud);
  hud_draw_pointer(o.hud, &d, 51, 60);
  EXPECT_EQ(o.hud->pointer_only, 1);
  EXPECT_EQ(differences(published(o.hud), arrow_image(960, 640, 102, 120, 1)), 0);
}

TEST(PointerOverlay, NothingIsPublishedWithoutAnOutput) {
  const Display d = display_of(480, 320, 0, 0, 1.0);
  OverlayHolder o;
  hud_draw_pointer(o.hud, &d, 10, 10);
  EXPECT_EQ(o.hud->published.pixels, nullptr);
  hud_draw_pointer(nullptr, &d, 10, 10);
  hud_draw_pointer(o.hud, nullptr, 10, 10);
}

}  // namespace
