// The ROM library on a real X server, as a player meets it: Add ROM...,
// Play, the "already running" and "no quick save" boxes, Resume State, and
// Enter held on the list. Skipped without DISPLAY.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/state_files.h"
#include "platform/mgba.h"
#include "shell/launcher.h"
#include "shell_x11_fixture.h"
#include "test_core.h"
#include "test_signal.h"

namespace {

// The library's button k (Add ROM..., Play, Resume State, ...), clicked.
void click_button(const Geometry& g, int k) {
  const int buttons_y = MENU_STRIP_HEIGHT + (g.h - MENU_STRIP_HEIGHT) - 50 + 16;
  click(g, 16 + 126 * k + 58, buttons_y);
}
constexpr int ADD_ROM = 0, PLAY = 1, RESUME_STATE = 2;

TEST_F(ShellX11, RomLibrary) {
  const std::string window = open_child({}, "library", "^Vantorin - ROM Library$");
  ASSERT_FALSE(window.empty()) << log("library.err");
  const Geometry g = settled_geometry(window);
  EXPECT_EQ(g.w, 960);
  EXPECT_EQ(g.h, 560);
  screenshot("shell-x11-library-empty.png");

  click_button(g, ADD_ROM);  // Add ROM...: the stand-in picks the cartridge
  EXPECT_TRUE(wait_for([&] { return stored().find("Game0=" + CARTRIDGE) != std::string::npos; }))
      << stored() << log("zenity.log") << log("library.err");
  // The chooser is kept over the library by the window manager.
  EXPECT_NE(log("zenity.log").find("--file-selection"), std::string::npos);
  EXPECT_NE(log("zenity.log").find("--attach=" + window), std::string::npos) << log("zenity.log");
  screenshot("shell-x11-library-listed.png");

  click_button(g, PLAY);  // Play: a game window and its data folder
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
  click_button(g, PLAY);
  EXPECT_TRUE(wait_for([&] { return log("zenity.log").find("This game is already running.") != std::string::npos; }))
      << log("zenity.log");
  // Resume State without a quick save.
  click_button(g, RESUME_STATE);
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

// Resume State starts the game from its quick state: the solid-colour test
// ROM, whose backdrop the quick state has red where the ROM paints it green.
// A quick state that cannot be loaded says so, naming it, not the ROM.
TEST_F(ShellX11, ResumeStateStartsFromTheQuickState) {
  const std::string rom = test_rom_path("solid.gba");
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const std::string kept_data_home = data_home ? data_home : "";
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  char* folder_text = launcher_save_folder(rom.c_str());
  setenv("XDG_DATA_HOME", kept_data_home.c_str(), 1);
  ASSERT_NE(folder_text, nullptr);
  const std::string folder = folder_text;
  SDL_free(folder_text);
  const std::string quick_state = folder + "quick-state.ss";
  std::ofstream(quick_state) << "not a state\n";

  store_library(rom);
  const std::string window = open_child({}, "library", "^Vantorin - ROM Library$");
  ASSERT_FALSE(window.empty()) << log("library.err");
  const Geometry g = settled_geometry(window);
  click_button(g, RESUME_STATE);
  const std::string told = "The quick state could not be loaded, so the game was not resumed: " + quick_state +
                           ": Not a saved state of this game, or damaged. Choose Play to start the game without "
                           "it.\n\nDetails were saved to:\n" + folder + "startup.log";
  EXPECT_TRUE(wait_for([&] { return log("zenity.log").find(told) != std::string::npos; })) << log("zenity.log");

  // A real quick state: the ROM's first frames, then its backdrop made red.
  constexpr uint32_t BACKDROP = 0x05000000;
  constexpr uint16_t RED = 0x001F;
  TestCore core;
  ASSERT_EQ(test_core_open(&core, rom), 1);
  test_core_run(&core, 4);
  core.core->rawWrite16(core.core, BACKDROP, -1, RED);
  ASSERT_EQ(state_save_file(core.core, quick_state.c_str()), 1);
  test_core_close(&core);

  // The failed game has ended (its lock is free) once its box was told.
  focus(window);
  click_button(g, RESUME_STATE);
  const std::string game = xtest_find_window("--name '^Vantorin$'");
  ASSERT_FALSE(game.empty()) << log("library.err") << log("zenity.log");
  const Geometry played = settled_geometry(game);
  constexpr uint32_t SHOWN_RED = 0xff0000ff;  // bytes R, G, B, A
  uint32_t centre = 0;
  EXPECT_TRUE(wait_for([&] {
    centre = pixel_at(played, played.w / 2, played.h / 2);
    return centre == SHOWN_RED;
  })) << std::hex << centre << "\n" << read_all(folder + "startup.log");
  screenshot("shell-x11-library-resumed.png");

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
