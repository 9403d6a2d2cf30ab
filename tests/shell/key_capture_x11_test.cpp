// The key capture on a real X server: the window appears over a game
// window as its dialog and takes the keyboard focus itself, with or without
// a window manager, and one key typed by xdotool without any click is the one
// bound. Skipped without DISPLAY.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/key_capture.h"
#include "x11_harness.h"

// Last: its X11 headers define names gtest uses.
#include <SDL2/SDL_syswm.h>

namespace {

const std::string SCREENSHOT = std::string(VANTORIN_BINARY_DIR) + "/key-capture-x11.png";
const std::string DRIVER_LOG = std::string(VANTORIN_BINARY_DIR) + "/key-capture-x11-driver.err";
// Bounds of the driver's waits, in tenths of a second.
constexpr int DRIVER_WAIT_TENTHS = 100;

class KeyCaptureX11 : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    xtest_become_reaper();
  }
  // Whatever happened, nothing the test started outlives it.
  void TearDown() override { xtest_end_all(); }
};

// One capture over a game window; with click_owner the user first clicks
// the frozen game window once the capture has the focus, and the capture
// must take the keyboard back.
void capture_once(bool click_owner) {
  // This test is about the X11 driver, whatever the headless default says.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
  SDL_Window* game = SDL_CreateWindow("Vantorin", 40, 40, 480, 320, SDL_WINDOW_SHOWN);
  ASSERT_NE(game, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(game, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  SDL_SetRenderDrawColor(renderer, 0x18, 0x14, 0x10, 0xff);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  // The game's X window, once its renderer made it what it stays.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(game, &info), SDL_TRUE) << SDL_GetError();
  char game_xid[32];
  std::snprintf(game_xid, sizeof game_xid, "0x%lx", static_cast<unsigned long>(info.info.x11.window));

  // The user: the pointer stays over the game window and nothing is
  // clicked; once the capture window holds the keyboard focus, F1 is
  // pressed once. Exit code 2: the capture window never got the focus; 4:
  // the window that has it is not the game's dialog (the X window the
  // modal hint went to was made anew when first drawn).
  const std::string user =
      "i=0; until w=$(xdotool search --onlyvisible --name '^Keyboard binding$' | head -1) && [ -n \"$w\" ]; do "
      "i=$((i+1)); [ $i -gt " + std::to_string(DRIVER_WAIT_TENTHS) + " ] && exit 1; sleep 0.1; done; "
      "xdotool mousemove 300 330; "
      "i=0; until [ \"$(xdotool getwindowfocus getwindowname)\" = 'Keyboard binding' ]; do "
      "i=$((i+1)); [ $i -gt " + std::to_string(DRIVER_WAIT_TENTHS) + " ] && exit 2; sleep 0.1; done; "
      "xprop -id \"$w\" WM_TRANSIENT_FOR | grep -q '# " + game_xid + "$' || exit 4; "
      "import -window root '" + SCREENSHOT + "'; " +
      (click_owner ? "xdotool mousemove 100 100 click 1 sleep 0.3; "
                     "i=0; until [ \"$(xdotool getwindowfocus getwindowname)\" = 'Keyboard binding' ]; do "
                     "i=$((i+1)); [ $i -gt " + std::to_string(DRIVER_WAIT_TENTHS) + " ] && exit 3; sleep 0.1; done; "
                   : "") +
      "xdotool key F1";
  pid_t driver = xtest_start({"/bin/sh", "-c", user}, nullptr, DRIVER_LOG);
  ASSERT_GT(driver, 0);
  // Should the key be lost, a quit ends the capture rather than the test
  // waiting forever.
  SDL_TimerID watchdog = SDL_AddTimer(
      30000,
      [](Uint32, void*) -> Uint32 {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return 0;
      },
      nullptr);
  const int scancode = shell_capture_key(game);
  SDL_RemoveTimer(watchdog);
  EXPECT_EQ(xtest_wait_exit(&driver, 5000), 0)
      << "1: no capture window, 2: it never had the keyboard focus, 3: a click on the game kept it, 4: it is "
         "not the game's dialog";
  EXPECT_EQ(scancode, 58);
  // The keyboard is the game window's again.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  xtest_sh("xdotool key F2");
  bool game_got_key = false;
  for (int i = 0; i < 200 && !game_got_key; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F2)
        game_got_key = e.key.windowID == SDL_GetWindowID(game);
    SDL_Delay(10);
  }
  EXPECT_TRUE(game_got_key);
  std::FILE* shot = std::fopen(SCREENSHOT.c_str(), "rb");
  EXPECT_NE(shot, nullptr);
  if (shot) std::fclose(shot);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(game);
  SDL_Quit();
}

TEST_F(KeyCaptureX11, OneKeyPressWithoutAClickIsBound) { capture_once(false); }

// A click on the frozen game window does not leave the capture without the
// keyboard: the next key is the one bound.
TEST_F(KeyCaptureX11, AClickOnTheOwnerLeavesTheKeyboardWithTheCapture) {
  if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager to move the focus on a click";
  capture_once(true);
}

}  // namespace
