// The ROM library on a real X server, as a player meets it: Add ROM...,
// Play, the "already running" and "no quick save" boxes, and Enter held on
// the list. Skipped without DISPLAY.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell_x11_fixture.h"
#include "test_signal.h"

namespace {

TEST_F(ShellX11, RomLibrary) {
  const std::string window = open_child({}, "library", "^Vantorin - ROM Library$");
  ASSERT_FALSE(window.empty()) << log("library.err");
  const Geometry g = settled_geometry(window);
  EXPECT_EQ(g.w, 960);
  EXPECT_EQ(g.h, 560);
  screenshot("shell-x11-library-empty.png");
  const int buttons_y = MENU_STRIP_HEIGHT + (g.h - MENU_STRIP_HEIGHT) - 50 + 16;
  auto button_x = [](int k) { return 16 + 126 * k + 58; };

  click(g, button_x(0), buttons_y);  // Add ROM...: the stand-in picks the cartridge
  EXPECT_TRUE(wait_for([&] { return stored().find("Game0=" + CARTRIDGE) != std::string::npos; }))
      << stored() << log("zenity.log") << log("library.err");
  // The chooser is kept over the library by the window manager.
  EXPECT_NE(log("zenity.log").find("--file-selection"), std::string::npos);
  EXPECT_NE(log("zenity.log").find("--attach=" + window), std::string::npos) << log("zenity.log");
  screenshot("shell-x11-library-listed.png");

  click(g, button_x(1), buttons_y);  // Play: a game window and its data folder
  const std::string game = xtest_find_window("--name '^Vantorin$'");
  ASSERT_FALSE(game.empty());
  EXPECT_TRUE(wait_for([&] {
    for (const auto& entry : std::filesystem::directory_iterator(home + "/data/Vantorin"))
      if (std::filesystem::exists(entry.path() / "startup.log")) return true;
    return false;
  }));
  screenshot("shell-x11-library-playing.png");

  // Again while it runs: the new process says so and ends.
  focus(window);
  click(g, button_x(1), buttons_y);
  EXPECT_TRUE(wait_for([&] { return log("zenity.log").find("This game is already running.") != std::string::npos; }))
      << log("zenity.log");
  // Resume State without a quick save.
  click(g, button_x(2), buttons_y);
  EXPECT_TRUE(
      wait_for([&] { return log("zenity.log").find("No quick save exists for this game yet.") != std::string::npos; }))
      << log("zenity.log");
  // The box, too, is kept over the library by the window manager.
  const std::string noted = log("zenity.log");
  const size_t box_at = noted.find("No quick save exists for this game yet.");
  const size_t line_start = noted.rfind('\n', box_at) == std::string::npos ? 0 : noted.rfind('\n', box_at) + 1;
  const std::string box_line = noted.substr(line_start, noted.find('\n', box_at) - line_start);
  EXPECT_NE(box_line.find("--attach=" + window), std::string::npos) << box_line;

  test_signal(child, SIGTERM);
  EXPECT_EQ(wait_exit(child), 0);
}

// Enter held on the list starts the selected game once, even as the focus
// goes to the new game window and comes back while it is still held.
TEST_F(ShellX11, HoldingEnterOnTheLibraryListStartsOneGame) {
  if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager";
  std::string library, game;
  ASSERT_NO_FATAL_FAILURE(start_from_library_holding_enter(&library, &game));
  EXPECT_FALSE(game.empty()) << log("library.err") << log("zenity.log");
  // The new game takes the focus; the user brings the library back while
  // Enter is still down, waits, and lets go.
  wait_for([&] { return xtest_focused_window() == game; }, 3000);
  EXPECT_TRUE(focus(library));
  sh("sleep 1");
  sh("xdotool keyup Return");
  // A second start would show up as a second process saying so.
  EXPECT_FALSE(wait_for([&] { return log("zenity.log").find("already running") != std::string::npos; }, 2000))
      << log("zenity.log") << log("library.err");
  EXPECT_EQ(sh("xdotool search --onlyvisible --name '^Vantorin$' | wc -l"), "1");
}

// Enter held on the list starts a game, whose window takes the focus and
// sees Enter let go. Back on the library, one press of Enter starts the
// game once more (here refused as already running).
TEST_F(ShellX11, AnEnterLetGoOverTheGameStillWorksInTheLibrary) {
  if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager";
  std::string library, game;
  ASSERT_NO_FATAL_FAILURE(start_from_library_holding_enter(&library, &game));
  ASSERT_FALSE(game.empty()) << log("library.err") << log("zenity.log");
  EXPECT_TRUE(wait_for([&] { return xtest_focused_window() == game; }, 3000));
  sh("sleep 0.5");
  sh("xdotool keyup Return");
  sh("sleep 0.5");
  ASSERT_TRUE(focus(library));
  sh("xdotool sleep 0.5 key Return");
  EXPECT_TRUE(wait_for([&] { return log("zenity.log").find("already running") != std::string::npos; }, 5000))
      << "the Enter did nothing; " << log("zenity.log") << log("library.err");
}

}  // namespace
