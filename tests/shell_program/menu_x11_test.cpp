// The game window's menu bar under a player's hand on a real X server: in a
// window cut down to little more than its strip, double clicks and second
// clicks on the labels only open and close their menus; from the keyboard,
// Alt with a label's letter and F10 open the menus while the plain keys
// stay the game's. zenity is a stand-in on PATH that notes what it was
// asked; homes are temporary. Every process started is ended and reaped at
// TearDown, and every wait is bounded. Skipped without DISPLAY.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell_x11_fixture.h"

namespace {

// S, as the quick save hotkey: a press of it that reaches the game writes
// the quick state.
constexpr int SCANCODE_S = 22;

class MenuX11 : public ShellX11 {
 protected:
  std::string quick;
  std::string window;

  void SetUp() override {
    ShellX11::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager (it alone sizes and focuses the window)";
    quick = home + "/quick.ss";
    std::filesystem::create_directories(home + "/config/Vantorin");
  }

  // Starts the game on the cartridge with the temporary homes, the
  // stand-in first on PATH, and waits until its window has the focus.
  bool start_game() {
    window = open_child({"--rom", CARTRIDGE, "--quick-state", quick}, "game", "^Vantorin$");
    return !window.empty() && focus(window);
  }

  // Restores the maximised game window and asks for 268 x h until the
  // window manager holds it.
  bool resize(int h) {
    if (geometry(window).w > 268 && !restore(window)) return false;
    return hold_short(window, h);
  }

  // Help, from the keyboard, noted by the stand-in once every input before
  // it has been handled.
  bool help_shown(size_t times) {
    sh("xdotool key --window " + window + " alt+h");
    return wait_for([&] {
      const std::string boxes = log("zenity.log");
      size_t n = 0;
      for (size_t at = boxes.find("FE8 help"); at != std::string::npos; at = boxes.find("FE8 help", at + 1)) ++n;
      return n >= times;
    });
  }
};

// A popup that does not fit below the strip is cut there, never moved over
// it: a double click on a label, or a second click that closes its menu,
// runs nothing. Quick save would write the quick state, Settings would
// store Audio, File would open the chooser.
TEST_F(MenuX11, ASecondClickOnALabelOfAShortWindowRunsNoRow) {
  for (const int h : {25, 60, 100, 150}) {
    SCOPED_TRACE("268x" + std::to_string(h));
    ASSERT_TRUE(start_game()) << log("game.err");
    ASSERT_TRUE(resize(h)) << "the window kept " << geometry(window).w << "x" << geometry(window).h;
    const std::string settings_before = stored();
    const Geometry g = geometry(window);
    const MenuGeometry menu(1, g.w, h);
    const MenuBarLayout& bar = menu.bar;
    for (int b = 0; b < bar.count; ++b) {
      if (menu.menu.items[bar.item[b]].kind != MENU_ITEM_POPUP) continue;
      const std::string move = move_to(g, bar.rect[b].x + bar.rect[b].w / 2, bar.strip_h / 2);
      sh(move + " click --repeat 2 --delay 80 1");                                // a double click
      sh(move + " click 1 sleep 0.4 click 1");                                   // a click, then one to close
    }
    ASSERT_TRUE(help_shown(1)) << log("zenity.log") << log("game.err");
    EXPECT_FALSE(std::filesystem::exists(quick)) << "a quick save was made";
    EXPECT_EQ(stored(), settings_before) << "a setting was stored";
    EXPECT_EQ(log("zenity.log").find("--file-selection"), std::string::npos) << "the chooser was opened";
    EXPECT_EQ(wait_exit(child, 0), -1) << "the game ended";
    xtest_end_all();
    child = -1;
    std::remove((home + "/zenity.log").c_str());
  }
}

// Alt with a label's letter and F10 open the menus, the first row
// highlighted; the game never sees those presses, and keys without Alt are
// the game's as ever. With the quick save hotkey on S, Alt+S shows whether
// the game saw the S.
TEST_F(MenuX11, AltWithALabelsLetterAndF10OpenTheMenus) {
  std::ofstream(home + "/config/Vantorin/settings.ini")
      << "[Software\\Vantorin]\nHotkey1=" << SCANCODE_S << "\nAudio=1\n";
  ASSERT_TRUE(start_game()) << log("game.err");
  const std::string key = "xdotool key --window " + window + " --delay 150 ";
  // Alt+S, Escape: State opened and closed. F10 opens File; Right twice
  // goes on to Settings with Audio highlighted, and Return switches it.
  sh(key + "alt+s Escape F10 Right Right Return");
  ASSERT_TRUE(wait_for([&] { return stored().find("Audio=0") != std::string::npos; }, 8000))
      << stored() << log("game.err");
  EXPECT_FALSE(std::filesystem::exists(quick)) << "the game saw the S of Alt+S";
  // A plain S is the game's.
  sh(key + "s");
  ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(quick); }, 8000)) << log("game.err");
  std::filesystem::remove(quick);
  // Alt+S, Return: Quick save, the State menu's first row.
  sh(key + "alt+s Return");
  EXPECT_TRUE(wait_for([&] { return std::filesystem::exists(quick); }, 8000)) << log("game.err");
  // Alt+H runs Help, a command of the bar itself.
  EXPECT_TRUE(help_shown(1)) << log("zenity.log");
  EXPECT_EQ(wait_exit(child, 0), -1) << "the game ended";
}

}  // namespace
