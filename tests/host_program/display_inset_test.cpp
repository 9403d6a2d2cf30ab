// The display with a menu strip above the canvas, on SDL's dummy driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/display.h"

namespace {

constexpr int STRIP = 24;

class DisplayInsetTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(display_create(&display, "test", DISPLAY_BASE_W, DISPLAY_BASE_H, 0), 1) << SDL_GetError();
  }
  void TearDown() override {
    display_destroy(&display);
    SDL_Quit();
  }
  Display display{};
};

TEST_F(DisplayInsetTest, TheStripShrinksTheCanvasAreaAtTheNextResizeCheck) {
  ASSERT_EQ(display_set_inset(&display, STRIP), 1);
  EXPECT_EQ(display.canvas_w, 480);  // a frame change: seen at the next pass
  ASSERT_EQ(display_on_resize(&display), 1);
  // The area is 960x616: fit 1.925.
  EXPECT_EQ(display.scale_model.output_w, 960);
  EXPECT_EQ(display.scale_model.output_h, 616);
  EXPECT_EQ(display.canvas_w, 499);
  EXPECT_EQ(display.canvas_h, 320);
  // SDL's logical mapping would letterbox into the whole window.
  int lw = -1, lh = -1;
  SDL_RenderGetLogicalSize(display.targets->renderer, &lw, &lh);
  EXPECT_EQ(lw, 0);
  EXPECT_EQ(lh, 0);

  ASSERT_EQ(display_set_mode(&display, DISPLAY_MODE_NATIVE), 1);
  EXPECT_EQ(display.canvas_w, 960);
  EXPECT_EQ(display.canvas_h, 616);
}

TEST_F(DisplayInsetTest, MinimumSizesCountTheStrip) {
  ASSERT_EQ(display_set_inset(&display, STRIP), 1);
  ASSERT_EQ(display_set_minimum_size(&display, 640, 480), 1);
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(display.window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480 + STRIP);
  display_minimum_size(&display, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // Taking the strip away keeps the area's minimum.
  ASSERT_EQ(display_set_inset(&display, 0), 1);
  SDL_GetWindowMinimumSize(display.window, &w, &h);
  EXPECT_EQ(h, 480);
}

TEST_F(DisplayInsetTest, MousePointsBecomeCanvasPixelsAndTheStripLiesAbove) {
  ASSERT_EQ(display_set_inset(&display, STRIP), 1);
  ASSERT_EQ(display_on_resize(&display), 1);
  // Canvas 499x320 in 960x616 below the strip: 1.925 output pixels each.
  int x = -1, y = -1;
  ASSERT_EQ(display_window_to_canvas(&display, 0, STRIP, &x, &y), 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(display_window_to_canvas(&display, 100, 10, &x, &y), 0);

  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.windowID = SDL_GetWindowID(display.window);
  event.button.x = 481;
  event.button.y = 24 + 308;
  display_map_mouse_event(&display, &event);
  EXPECT_EQ(event.button.x, 250);
  EXPECT_EQ(event.button.y, 160);

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = event.button.windowID;
  motion.motion.x = 100;
  motion.motion.y = 5;
  motion.motion.xrel = 0;
  motion.motion.yrel = -30;
  display_map_mouse_event(&display, &motion);
  EXPECT_LT(motion.motion.y, 0);  // over the strip: outside the canvas
  EXPECT_EQ(motion.motion.yrel, motion.motion.y - 5);
}

TEST_F(DisplayInsetTest, PresentsStripCanvasOverlayAndPopups) {
  ASSERT_EQ(display_set_inset(&display, STRIP), 1);
  ASSERT_EQ(display_on_resize(&display), 1);
  std::vector<uint32_t> strip(960 * STRIP, 0xfff0f0f0u);
  ASSERT_EQ(display_set_strip(&display, strip.data(), 960, STRIP), 1);
  std::vector<uint32_t> canvas(static_cast<size_t>(display.canvas_w) * display.canvas_h, 0xff0000ffu);
  std::vector<uint32_t> overlay(960 * 616, 0x00000000u);
  overlay[0] = 0xff00ff00u;
  OverlayImage image{overlay.data(), 960, 616};
  ASSERT_EQ(display_present(&display, canvas.data(), &image), 1);

  std::vector<uint32_t> popup(100 * 50, 0xffffffffu);
  const DisplayLayer layer{popup.data(), 10, STRIP, 100, 50};
  ASSERT_EQ(display_present_layers(&display, &layer, 1), 1);

  // What is on screen: strip, then the popup over the canvas, the overlay's
  // first pixel hidden under it, the canvas beside it.
  std::vector<uint32_t> shot(960 * 640);
  ASSERT_EQ(SDL_RenderReadPixels(display.targets->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, shot.data(),
                                 960 * 4),
            0)
      << SDL_GetError();
  EXPECT_EQ(shot[5 * 960 + 500], 0xfff0f0f0u);
  EXPECT_EQ(shot[(STRIP + 10) * 960 + 50], 0xffffffffu);
  EXPECT_EQ(shot[(STRIP + 10) * 960 + 500], 0xff0000ffu);
}

}  // namespace
