/*
 * Exercises the display on SDL's dummy driver with a software renderer, starting from a 960x640
 * window showing a 480x320 canvas. The tests check how mode, filter, zoom, resizing and a menu
 * strip change the canvas size and fit, how window points become canvas pixels, and what present
 * puts on screen. SetUp creates the display and TearDown destroys it before SDL quits; the last
 * test uses a record that was never created.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "display/display.h"
#include "sdl_events.h"

namespace {

class DisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    // Overwrite flag 0 lets a driver already chosen in the environment win; the dummy video and
    // software renderer let the tests run without a screen.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(display_create(&display, "test", DISPLAY_BASE_W, DISPLAY_BASE_H, 0), 1) << SDL_GetError();
  }
  void TearDown() override {
    display_destroy(&display);
    SDL_Quit();
  }
  Display display{};
};

TEST_F(DisplayTest, StartsScaledAtTheBaseArea) {
  int w = 0, h = 0;
  SDL_GetWindowSize(display.window, &w, &h);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 640);
  EXPECT_EQ(display.canvas_w, 480);
  EXPECT_EQ(display.canvas_h, 320);
  EXPECT_DOUBLE_EQ(display.scale_model.scale, 2.0);
  EXPECT_EQ(display.filter, 0);
}

TEST_F(DisplayTest, ModeAndFilterRefuseWhatTheyDoNotKnow) {
  // Only known modes are accepted: 4 and -1 are refused and leave the 480x320 canvas as it was;
  // filter 1 is refused while 0 is accepted.
  EXPECT_EQ(display_set_mode(&display, 4), 0);
  EXPECT_EQ(display_set_mode(&display, -1), 0);
  EXPECT_EQ(display.canvas_w, 480);
  EXPECT_EQ(display_set_filter(&display, 1), 0);
  EXPECT_EQ(display.filter, 0);
  EXPECT_EQ(display_set_filter(&display, 0), 1);

  ASSERT_EQ(display_set_mode(&display, DISPLAY_MODE_NATIVE), 1);
  EXPECT_EQ(display.canvas_w, 960);
  EXPECT_EQ(display.canvas_h, 640);
  EXPECT_EQ(display_zoom(&display, 1.0, 0.005), 0);  // no zoom in native mode
  ASSERT_EQ(display_set_mode(&display, DISPLAY_MODE_SCALED), 1);
  EXPECT_EQ(display.canvas_w, 480);
  EXPECT_EQ(display.canvas_h, 320);
}

TEST_F(DisplayTest, ZoomRebuildsTheCanvas) {
  // Zoom rebuilds the canvas at once, so the resize check that follows finds nothing new and
  // returns 0.
  ASSERT_EQ(display_zoom(&display, 1.0, 0.005), 1);
  EXPECT_EQ(display.canvas_w, 478);
  EXPECT_EQ(display.canvas_h, 319);
  EXPECT_EQ(display_on_resize(&display), 0);  // nothing changed since
}

TEST_F(DisplayTest, ResizeReachesTheCanvas) {
  SDL_SetWindowSize(display.window, 1200, 640);
  SDL_PumpEvents();
  // The new window size reaches SDL only once events are pumped; on_resize then returns 1, and 0
  // on the next call with no change.
  ASSERT_EQ(display_on_resize(&display), 1);
  // fit = min(1200/480, 640/320) = 2.
  EXPECT_EQ(display.canvas_w, 600);
  EXPECT_EQ(display.canvas_h, 320);
  EXPECT_EQ(display_on_resize(&display), 0);
}

TEST_F(DisplayTest, PresentsCanvasAndOverlay) {
  std::vector<uint32_t> canvas(static_cast<size_t>(display.canvas_w) * display.canvas_h, 0xff00ff00u);
  EXPECT_EQ(display_present(&display, canvas.data(), nullptr), 1);
  // An overlay with null pixels counts as none: present still succeeds and no overlay texture is
  // made.
  OverlayImage none{nullptr, 960, 640};
  EXPECT_EQ(display_present(&display, canvas.data(), &none), 1);
  EXPECT_EQ(display.targets->overlay, nullptr);

  std::vector<uint32_t> overlay(960 * 640, 0x80ff0000u);
  OverlayImage image{overlay.data(), 960, 640};
  ASSERT_EQ(display_present(&display, canvas.data(), &image), 1);
  EXPECT_EQ(display.targets->overlay_w, 960);
  EXPECT_EQ(display.targets->overlay_h, 640);
  // An overlay of another size gets a texture of its own size.
  OverlayImage smaller{overlay.data(), 100, 50};
  ASSERT_EQ(display_present(&display, canvas.data(), &smaller), 1);
  EXPECT_EQ(display.targets->overlay_w, 100);
  EXPECT_EQ(display.targets->overlay_h, 50);
  // The logical size is back on the canvas after the overlay.
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(display.targets->renderer, &lw, &lh);
  EXPECT_EQ(lw, 480);
  EXPECT_EQ(lh, 320);
  EXPECT_EQ(display_present(&display, nullptr, nullptr), 0);
}

TEST_F(DisplayTest, WindowPointsAndCanvasPoints) {
  int x = -1, y = -1;
  // Window (480, 320) divided by the scale of 2 gives canvas (240, 160); x 960 lies past the
  // window's right edge and is refused.
  ASSERT_EQ(display_window_to_canvas(&display, 480, 320, &x, &y), 1);
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 160);
  EXPECT_EQ(display_window_to_canvas(&display, 960, 10, &x, &y), 0);
  // canvas_contains bounds-checks a canvas point: 479 and 319 are the last column and row, 480 and
  // -1 fall outside, and a null output pointer gives 0.
  EXPECT_EQ(display_canvas_contains(&display, 479, 319, &x, &y), 1);
  EXPECT_EQ(x, 479);
  EXPECT_EQ(display_canvas_contains(&display, 480, 0, &x, &y), 0);
  EXPECT_EQ(display_canvas_contains(&display, 0, -1, &x, &y), 0);
  EXPECT_EQ(display_canvas_contains(&display, 0, 0, nullptr, &y), 0);
}

// With a menu strip above the canvas.
constexpr int MENU_STRIP = 24;

TEST_F(DisplayTest, TheStripShrinksTheCanvasAreaAtTheNextResizeCheck) {
  ASSERT_EQ(display_set_inset(&display, MENU_STRIP), 1);
  EXPECT_EQ(display.canvas_w, 480);  // a frame change: seen at the next pass
  ASSERT_EQ(display_on_resize(&display), 1);
  // The area is 960x616: fit 1.925.
  EXPECT_EQ(display.scale_model.output_w, 960);
  EXPECT_EQ(display.scale_model.output_h, 616);
  // 499 is 960 / 1.925, about 498.7, rounded; the height stays 320 because 616 / 320 = 1.925 is
  // the smaller ratio.
  EXPECT_EQ(display.canvas_w, 499);
  EXPECT_EQ(display.canvas_h, 320);
  // SDL's logical mapping would letterbox into the whole window.
  int lw = -1, lh = -1;
  SDL_RenderGetLogicalSize(display.targets->renderer, &lw, &lh);
  EXPECT_EQ(lw, 0);
  EXPECT_EQ(lh, 0);

  ASSERT_EQ(display_set_mode(&display, DISPLAY_MODE_NATIVE), 1);
  EXPECT_EQ(display.canvas_w, 960);
  // Native mode takes the area below the strip, 960x616, as the canvas.
  EXPECT_EQ(display.canvas_h, 616);
}

TEST_F(DisplayTest, MinimumSizesCountTheStrip) {
  ASSERT_EQ(display_set_inset(&display, MENU_STRIP), 1);
  ASSERT_EQ(display_set_minimum_size(&display, 640, 480), 1);
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(display.window, &w, &h);
  EXPECT_EQ(w, 640);
  // The window minimum adds the strip to the requested area, while display_minimum_size reports
  // the area alone.
  EXPECT_EQ(h, 480 + MENU_STRIP);
  display_minimum_size(&display, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // Taking the strip away keeps the area's minimum.
  ASSERT_EQ(display_set_inset(&display, 0), 1);
  SDL_GetWindowMinimumSize(display.window, &w, &h);
  EXPECT_EQ(h, 480);
}

TEST_F(DisplayTest, MousePointsBecomeCanvasPixelsAndTheStripLiesAbove) {
  ASSERT_EQ(display_set_inset(&display, MENU_STRIP), 1);
  ASSERT_EQ(display_on_resize(&display), 1);
  // Canvas 499x320 in 960x616 below the strip: 1.925 output pixels each.
  int x = -1, y = -1;
  ASSERT_EQ(display_window_to_canvas(&display, 0, MENU_STRIP, &x, &y), 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(display_window_to_canvas(&display, 100, 10, &x, &y), 0);

  const Uint32 window_id = SDL_GetWindowID(display.window);
  // 481 / 1.925 is about 249.9, giving 250; 332 - 24 = 308 below the strip, and 308 / 1.925 = 160.
  SDL_Event event = test_event_in_window(test_button_event(SDL_MOUSEBUTTONDOWN, 481, 24 + 308), window_id);
  display_map_mouse_event(&display, &event);
  EXPECT_EQ(event.button.x, 250);
  EXPECT_EQ(event.button.y, 160);

  SDL_Event motion = test_event_in_window(test_motion_event(100, 5), window_id);
  motion.motion.yrel = -30;
  display_map_mouse_event(&display, &motion);
  EXPECT_LT(motion.motion.y, 0);  // over the strip: outside the canvas
  // yrel is rewritten from the mapped y rather than kept at -30: it equals the mapped y minus 5.
  EXPECT_EQ(motion.motion.yrel, motion.motion.y - 5);
}

TEST_F(DisplayTest, PresentsStripCanvasOverlayAndPopups) {
  ASSERT_EQ(display_set_inset(&display, MENU_STRIP), 1);
  ASSERT_EQ(display_on_resize(&display), 1);
  std::vector<uint32_t> strip(960 * MENU_STRIP, 0xfff0f0f0u);
  ASSERT_EQ(display_set_strip(&display, strip.data(), 960, MENU_STRIP), 1);
  std::vector<uint32_t> canvas(static_cast<size_t>(display.canvas_w) * display.canvas_h, 0xff0000ffu);
  std::vector<uint32_t> overlay(960 * 616, 0x00000000u);
  overlay[0] = 0xff00ff00u;
  OverlayImage image{overlay.data(), 960, 616};
  ASSERT_EQ(display_present(&display, canvas.data(), &image), 1);

  std::vector<uint32_t> popup(100 * 50, 0xffffffffu);
  const DisplayLayer layer{popup.data(), 10, MENU_STRIP, 100, 50};
  ASSERT_EQ(display_present_layers(&display, &layer, 1), 1);

  // What is on screen: strip, then the popup over the canvas, the overlay's
  // first pixel hidden under it, the canvas beside it.
  std::vector<uint32_t> shot(960 * 640);
  // Reading back as ABGR8888 lets the expected values below be the very values written into the
  // strip, popup and canvas buffers.
  ASSERT_EQ(SDL_RenderReadPixels(display.targets->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, shot.data(),
                                 960 * 4),
            0)
      << SDL_GetError();
  // (500, 5) lies in the strip; (50, 34) is inside the popup spanning x 10..109 and y 24..73;
  // (500, 34) is right of it, where the transparent overlay lets the canvas show.
  EXPECT_EQ(shot[5 * 960 + 500], 0xfff0f0f0u);
  EXPECT_EQ(shot[(MENU_STRIP + 10) * 960 + 50], 0xffffffffu);
  EXPECT_EQ(shot[(MENU_STRIP + 10) * 960 + 500], 0xff0000ffu);
}

TEST(DisplayLifecycle, DestroyIsSafeOnAnyRecord) {
  // A zero-initialised record that was never created can be destroyed twice, and the calls below
  // on it return 0.
  Display never{};
  display_destroy(&never);
  display_destroy(&never);
  EXPECT_EQ(never.window, nullptr);
  EXPECT_EQ(display_present(&never, nullptr, nullptr), 0);
  EXPECT_EQ(display_set_vsync(&never, 1), 0);
  EXPECT_EQ(display_on_resize(&never), 0);
}

}  // namespace
