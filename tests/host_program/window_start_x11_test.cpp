// The game window's start on a real X server: it is first shown with its
// least size (the menu strip's) already set. Set on the shown window, which
// the window manager keeps maximised, that size made SDL wait out its
// timeout for a size change that never came. Skipped without DISPLAY.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "host/session.h"
#include "test_session.h"

namespace {

const std::string CARTRIDGE = std::string(VANTORIN_BINARY_DIR) + "/test-cartridge.gba";

// The least size of the window at the moment SDL first shows it.
struct FirstShown {
  bool seen = false;
  int min_w = 0, min_h = 0;
};

int note_first_shown(void* user, SDL_Event* e) {
  FirstShown* shown = static_cast<FirstShown*>(user);
  if (shown->seen || e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_SHOWN) return 1;
  SDL_Window* window = SDL_GetWindowFromID(e->window.windowID);
  if (!window) return 1;
  shown->seen = true;
  SDL_GetWindowMinimumSize(window, &shown->min_w, &shown->min_h);
  return 1;
}

TEST(GameWindowStart, FirstShownWithItsLeastSizeSet) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  if (!std::ifstream(CARTRIDGE)) GTEST_SKIP() << "no test cartridge at " << CARTRIDGE;
  // The strip, and so the least size, comes with a real window system.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  FirstShown shown;
  SDL_AddEventWatch(note_first_shown, &shown);
  TestSession session;
  const int started = session.start({"--rom", CARTRIDGE, "--mute"});
  SDL_DelEventWatch(note_first_shown, &shown);
  ASSERT_EQ(started, 1) << session.log;
  ASSERT_TRUE(shown.seen) << "the window was never shown";
  int min_w = 0, min_h = 0;
  SDL_GetWindowMinimumSize(session.s->display.window, &min_w, &min_h);
  ASSERT_GT(session.s->display.inset, 0) << "no menu strip";
  EXPECT_EQ(shown.min_w, min_w);
  EXPECT_EQ(shown.min_h, min_h);
  EXPECT_TRUE(SDL_GetWindowFlags(session.s->display.window) & SDL_WINDOW_MAXIMIZED) << "the window is still maximised";
}

}  // namespace
