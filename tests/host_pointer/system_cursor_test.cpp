// The system cursor over the game window: hidden where the software arrow
// stands in for it, shown again wherever the arrow is not drawn.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/pointer.h"
#include "host/session.h"
#include "mapview/hud.h"
#include "mapview/hud_pointer.h"
#include "pointer_session.h"
#include "sdl_events.h"

namespace {

class SystemCursor : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    s = pointer_session_open();
    ASSERT_NE(s, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    pointer_session_close(s);
    SDL_Quit();
  }

  void motion(int x, int y) {
    const SDL_Event e = test_motion_event(x, y);
    pointer_track_event(s, &e);
  }
  void window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    pointer_track_event(s, &e);
  }
  static bool cursor_shown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

  GameSession* s = nullptr;
};

TEST_F(SystemCursor, HiddenOverTheCanvasAndShownBesideIt) {
  motion(100, 60);
  EXPECT_EQ(s->input.pointer_in_canvas, 1);
  EXPECT_EQ(s->input.pointer_x, 100);
  EXPECT_EQ(s->input.pointer_y, 60);
  EXPECT_EQ(s->input.system_cursor_hidden, 1);
  EXPECT_FALSE(cursor_shown());

  motion(200, 70);  // still over the canvas: stays hidden
  EXPECT_FALSE(cursor_shown());
  EXPECT_EQ(s->input.pointer_x, 200);

  motion(480, 70);  // the canvas is 480 wide
  EXPECT_EQ(s->input.pointer_in_canvas, 0);
  EXPECT_EQ(s->input.system_cursor_hidden, 0);
  EXPECT_TRUE(cursor_shown());
  EXPECT_EQ(s->input.pointer_x, 200);  // the last point over the canvas stays
}

TEST_F(SystemCursor, LeavingTheWindowShowsItAndStopsTheCursorWalk) {
  motion(10, 10);
  s->map.map_mouse.path.active = 1;
  s->map.map_mouse.hover_known = 1;
  s->map.map_mouse.hover_tile_known = 1;
  window(SDL_WINDOWEVENT_LEAVE);
  EXPECT_TRUE(cursor_shown());
  EXPECT_EQ(s->input.system_cursor_hidden, 0);
  EXPECT_EQ(s->input.pointer_in_canvas, 0);
  EXPECT_EQ(s->map.map_mouse.path.active, 0);
  EXPECT_EQ(s->map.map_mouse.hover_known, 0);
  EXPECT_EQ(s->map.map_mouse.hover_tile_known, 0);
}

TEST_F(SystemCursor, EnteringTheWindowHidesItWhereThePointerIs) {
  // The headless pointer rests at window point (0, 0), the canvas's corner.
  window(SDL_WINDOWEVENT_ENTER);
  EXPECT_EQ(s->input.pointer_in_canvas, 1);
  EXPECT_EQ(s->input.pointer_x, 0);
  EXPECT_EQ(s->input.pointer_y, 0);
  EXPECT_FALSE(cursor_shown());
}

TEST_F(SystemCursor, MouseControlOffLeavesItAlone) {
  s->settings.mouse = 0;
  motion(100, 60);
  window(SDL_WINDOWEVENT_ENTER);
  EXPECT_EQ(s->input.pointer_in_canvas, 0);
  EXPECT_TRUE(cursor_shown());
}

TEST_F(SystemCursor, TheInventoryManagerFollowsThePointerWithTheSystemCursor) {
  s->settings.mouse = 0;
  s->inventory.inv.open = 1;
  motion(100, 60);
  EXPECT_EQ(s->input.pointer_in_canvas, 1);
  EXPECT_EQ(s->input.pointer_x, 100);
  EXPECT_TRUE(cursor_shown());
}

TEST_F(SystemCursor, ThePassDrawsTheArrowOrShowsTheCursor) {
  motion(100, 60);
  pointer_pass_draw(s);
  ASSERT_NE(s->map.hud->published.pixels, nullptr);
  // The arrow's tip at the canvas point, in the 960x640 output.
  EXPECT_EQ(s->map.hud->published.pixels[120 * s->map.hud->published.width + 200], POINTER_OUTLINE);
  EXPECT_FALSE(cursor_shown());

  s->map.hud->published.pixels = nullptr;
  s->inventory.inv.open = 1;
  pointer_pass_draw(s);
  EXPECT_EQ(s->map.hud->published.pixels, nullptr);
  EXPECT_TRUE(cursor_shown());
  EXPECT_EQ(s->input.system_cursor_hidden, 0);
}

// A flick onto the menu strip and a click within one frame: the menu's
// popup is shown over the last picture before any pass runs, with the
// system cursor showing; the arrow goes from that picture at once.
TEST_F(SystemCursor, TheArrowLeavesThePictureBeforeAMenuShows) {
  motion(100, 60);
  pointer_pass_draw(s);
  hud_finish_overlay(s->map.hud);
  const OverlayImage& image = s->map.hud->published;
  ASSERT_NE(image.pixels, nullptr);
  ASSERT_EQ(image.pixels[120 * image.width + 200], POINTER_OUTLINE);
  motion(480, 70);
  EXPECT_TRUE(cursor_shown());
  pointer_before_menu(s);
  EXPECT_EQ(image.pixels[120 * image.width + 200], 0u) << "the arrow is still drawn beside the system cursor";
  EXPECT_EQ(s->input.pointer_in_canvas, 0);
  EXPECT_TRUE(cursor_shown());
}

}  // namespace
