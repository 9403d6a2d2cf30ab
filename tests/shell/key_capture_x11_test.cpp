// The key capture on a real X server: the window appears over a game
// window, and a key typed into it by xdotool is the one bound. Skipped
// without DISPLAY.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "shell/key_capture.h"

namespace {

const std::string SCREENSHOT = std::string(VANTORIN_BINARY_DIR) + "/key-capture-x11.png";

int run(const std::string& command) { return std::system(command.c_str()); }

TEST(KeyCaptureX11, KeyTypedIntoTheWindowIsBound) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  // This test is about the X11 driver, whatever the headless default says.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* game = SDL_CreateWindow("Vantorin", 40, 40, 480, 320, SDL_WINDOW_SHOWN);
  ASSERT_NE(game, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(game, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  SDL_SetRenderDrawColor(renderer, 0x18, 0x14, 0x10, 0xff);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);

  // Without a window manager the keyboard follows the pointer.
  int driven = -1;
  std::thread user([&driven] {
    driven = run("xdotool search --sync --name '^Keyboard binding$' >/dev/null && sleep 0.3 && "
                 "import -window root '" + SCREENSHOT + "' && "
                 "xdotool mousemove 200 170 && sleep 0.1 && xdotool key F1");
  });
  const int scancode = shell_capture_key(game);
  user.join();
  EXPECT_EQ(driven, 0);
  EXPECT_EQ(scancode, 58);
  std::FILE* shot = std::fopen(SCREENSHOT.c_str(), "rb");
  EXPECT_NE(shot, nullptr);
  if (shot) std::fclose(shot);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(game);
  SDL_Quit();
}

}  // namespace
