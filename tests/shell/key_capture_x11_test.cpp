// The key capture on a real X server: the window appears over a game
// window, and a key typed into it by xdotool is the one bound. Skipped
// without DISPLAY.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/key_capture.h"

extern char** environ;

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

  // The pointer stays over the game window: the capture takes the focus itself.
  const std::string user = "xdotool search --sync --name '^Keyboard binding$' >/dev/null && sleep 0.3 && "
                           "import -window root '" + SCREENSHOT + "' && "
                           "xdotool mousemove 300 330 && sleep 0.1 && xdotool key F1";
  const char* user_argv[] = {"/bin/sh", "-c", user.c_str(), nullptr};
  pid_t driver = -1;
  ASSERT_EQ(posix_spawn(&driver, user_argv[0], nullptr, nullptr, const_cast<char* const*>(user_argv), environ), 0);
  const int scancode = shell_capture_key(game);
  int status = -1;
  waitpid(driver, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(scancode, 58);
  // The keyboard is the game window's again.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  EXPECT_EQ(run("xdotool key F2"), 0);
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

}  // namespace
