// The menu's attachment to a game window on a real X server: the window's
// least size reaches the window manager in one change, for each change may
// hold up the start while SDL waits for a window manager that keeps a
// maximised window's size. Skipped without DISPLAY.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "display/display.h"
#include "platform/desktop.h"
#include "shell/menu.h"
#include "x11_harness.h"

namespace {

const std::string SPY_LOG = std::string(VANTORIN_BINARY_DIR) + "/menu-attach-x11-spy.txt";
const std::string SPY_ERR = std::string(VANTORIN_BINARY_DIR) + "/menu-attach-x11-spy.err";
constexpr const char* MARK_TITLE = "menu-attach-mark";
constexpr int SPY_WAIT_MS = 10000;

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reports of the least-size hints in xprop's spy output: the first print,
// then one per change.
int hint_reports(const std::string& text) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("WM_NORMAL_HINTS", 0) == 0) ++count;
  return count;
}

class MenuAttachX11 : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    xtest_become_reaper();
  }
  void TearDown() override {
    shell_unbind_game();
    display_destroy(&display_);
    SDL_Quit();
    xtest_end_all();
  }
  Display display_{};
};

TEST_F(MenuAttachX11, TheLeastSizeChangesOnce) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_EQ(display_create(&display_, "menu-attach", DISPLAY_BASE_W, DISPLAY_BASE_H, 0), 1) << SDL_GetError();
  const unsigned long id = platform_window_x11_id(display_.window);
  ASSERT_NE(id, 0ul);
  std::remove(SPY_LOG.c_str());
  const std::string spy =
      "exec xprop -id " + std::to_string(id) + " -spy WM_NORMAL_HINTS WM_NAME > '" + SPY_LOG + "'";
  ASSERT_GT(xtest_start({"/bin/sh", "-c", spy}, nullptr, SPY_ERR), 0);
  // The spy prints both properties once it listens.
  ASSERT_TRUE(xtest_poll([] { return read_all(SPY_LOG).find("WM_NAME") != std::string::npos; }, SPY_WAIT_MS));
  const int before = hint_reports(read_all(SPY_LOG));
  ASSERT_EQ(before, 1);

  shell_attach_menu(display_.window, &display_);
  // The title changes after the hints: once the spy reports it, every hint
  // change before it has been reported too.
  SDL_SetWindowTitle(display_.window, MARK_TITLE);
  ASSERT_TRUE(
      xtest_poll([] { return read_all(SPY_LOG).find(MARK_TITLE) != std::string::npos; }, SPY_WAIT_MS));
  EXPECT_EQ(hint_reports(read_all(SPY_LOG)) - before, 1) << read_all(SPY_LOG);

  int min_w = 0, min_h = 0;
  SDL_GetWindowMinimumSize(display_.window, &min_w, &min_h);
  EXPECT_GT(min_h, display_.inset);
  EXPECT_GT(display_.inset, 0);
}

}  // namespace
