// The pointer entering a real X window: the enter event carries no position,
// so the runner reads the pointer in window units and maps it to the canvas.
// SDL's headless driver has no pointer to read; these cases need an X server
// and skip without one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/pointer.h"
#include "host/session.h"
#include "pointer_session.h"
#include "test_window.h"

namespace {

// How long the server gets to report the pointer inside the window.
constexpr Uint32 FOCUS_WAIT_MS = 3000;
constexpr Uint32 FOCUS_POLL_MS = 10;
constexpr int CONNECT_ATTEMPTS = 50;
constexpr Uint32 CONNECT_RETRY_MS = 20;

class X11Pointer : public testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !display[0]) GTEST_SKIP() << "needs an X server: DISPLAY is not set";
    // An X server that is still closing a connection just dropped may refuse
    // the next one for a moment; a test run right after another meets that.
    int started = -1;
    for (int attempt = 0; attempt < CONNECT_ATTEMPTS && started != 0; ++attempt) {
      if (attempt > 0) SDL_Delay(CONNECT_RETRY_MS);
      started = SDL_VideoInit("x11");
    }
    ASSERT_EQ(started, 0) << SDL_GetError();
    video_started = true;
    s = pointer_session_open();
    ASSERT_NE(s, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    pointer_session_close(s);
    if (video_started) SDL_VideoQuit();
  }

  // Warps the pointer to window point (x, y) and waits until SDL sees it
  // there, with the window under it.
  bool move_pointer_into_window(int x, int y) {
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < FOCUS_WAIT_MS) {
      SDL_WarpMouseInWindow(s->display.window, x, y);
      SDL_PumpEvents();
      int wx = -1, wy = -1;
      SDL_GetMouseState(&wx, &wy);
      if (SDL_GetMouseFocus() == s->display.window && wx == x && wy == y) return true;
      SDL_Delay(FOCUS_POLL_MS);
    }
    return false;
  }

  void enter_window() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_ENTER;
    pointer_track_event(s, &e);
  }

  GameSession* s = nullptr;
  bool video_started = false;
};

TEST_F(X11Pointer, EnteringTheWindowPlacesThePointerOnTheCanvas) {
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  // At its opening size, twice the 480x320 canvas, a window point is twice
  // its canvas point; a window manager first maximises the window.
  ASSERT_EQ(test_window_resize(s->display.window, 960, 640), 1) << "the window never took its opening size";
  int output_w = 0, output_h = 0;
  ASSERT_EQ(SDL_GetRendererOutputSize(s->display.targets->renderer, &output_w, &output_h), 0) << SDL_GetError();
  ASSERT_EQ(output_w, 960);
  ASSERT_EQ(output_h, 640);
  ASSERT_EQ(s->display.canvas_w, 480);
  ASSERT_EQ(s->display.canvas_h, 320);

  ASSERT_TRUE(move_pointer_into_window(300, 170)) << "the X server never put the pointer into the window";
  enter_window();
  EXPECT_EQ(s->input.pointer_in_canvas, 1);
  EXPECT_EQ(s->input.pointer_x, 150);
  EXPECT_EQ(s->input.pointer_y, 85);
  EXPECT_EQ(s->input.system_cursor_hidden, 1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(X11Pointer, EnteringWithMouseControlOffKeepsTheSystemCursor) {
  s->settings.mouse = 0;
  ASSERT_TRUE(move_pointer_into_window(40, 30));
  enter_window();
  EXPECT_EQ(s->input.pointer_in_canvas, 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
