// The game window's menu strip on a real X server, as a player meets it: a
// settings switch, the keyboard controls and their capture window, Close
// game, a first click on an inactive window, a click on a short window's
// menu, and the least width that holds every item. Skipped without DISPLAY.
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

TEST_F(ShellX11, GameWindowMenu) {
  const std::string window = open_child({"--rom", CARTRIDGE}, "game", "^Vantorin$");
  ASSERT_FALSE(window.empty()) << log("game.err");
  const Geometry g = settled_geometry(window);
  ASSERT_GT(g.w, 0);
  MenuGeometry menu(1, g.w, g.h);
  wait_for([&] { return pixel_at(g, g.w - 3, 3) == 0xfff3f3f3u; }, 5000);
  screenshot("shell-x11-game.png");
  EXPECT_EQ(pixel_at(g, g.w - 3, 3), 0xfff3f3f3u) << "no menu strip";
  EXPECT_NE(pixel_at(g, g.w / 2, g.h / 2), 0xfff3f3f3u);

  // Settings > Keyboard controls...: the binding items name their keys.
  const MenuRect settings = menu.bar_item("&Settings");
  click(g, settings.x + settings.w / 2, settings.h / 2);
  const MenuTrack keys = menu.open({"&Settings", "Keyboard controls..."});
  const MenuRect keys_row = menu.row(keys, 0, menu.find_popup("Keyboard controls..."));
  hover(g, keys_row.x + keys_row.w / 2, keys_row.y + keys_row.h / 2);
  const MenuRect sub = keys.rect[1];
  auto sub_open = [&] { return pixel_at(g, sub.x + sub.w - 6, sub.y + MENU_POPUP_BORDER + 4) == 0xfff2f2f2u; };
  wait_for(sub_open, 3000);
  screenshot("shell-x11-keyboard-controls.png");
  EXPECT_EQ(pixel_at(g, sub.x + sub.w - 6, sub.y + MENU_POPUP_BORDER + 4), 0xfff2f2f2u) << "no sub-menu";

  // A real click on Mouse controls: stored, then applied at the next pass.
  const MenuTrack top = menu.open({"&Settings"});
  const MenuRect mouse = menu.row(top, 0, shell_menu_find(&menu.menu, CMD_TOGGLE_MOUSE));
  click(g, mouse.x + mouse.w / 2, mouse.y + mouse.h / 2);
  EXPECT_TRUE(wait_for([&] { return stored().find("Mouse=0") != std::string::npos; })) << stored();
  EXPECT_TRUE(wait_for([&] {
    const std::string err = log("game.err");
    return err.find("Settings applied:") != std::string::npos && err.find("mouse=off") != std::string::npos;
  })) << log("game.err");

  // "A: Z..." opens the capture window; F1 binds A.
  click(g, settings.x + settings.w / 2, settings.h / 2);
  hover(g, keys_row.x + keys_row.w / 2, keys_row.y + keys_row.h / 2);
  wait_for(sub_open, 3000);
  const MenuRect a_row = menu.row(keys, 1, shell_menu_find(&menu.menu, CMD_BIND_BUTTON));
  hover(g, a_row.x + a_row.w / 2, keys_row.y + keys_row.h / 2);
  click(g, a_row.x + a_row.w / 2, a_row.y + a_row.h / 2);
  const std::string capture = window_of(child, "^Keyboard binding$");
  ASSERT_FALSE(capture.empty());
  // No click: the capture window takes the keyboard itself, and one press binds.
  // SDL may replace the X window it first made, so the focus is told by
  // the window's title.
  EXPECT_TRUE(wait_for([&] { return xtest_focused_window_name() == "Keyboard binding"; }, 5000))
      << "the focus is on " << xtest_focused_window_name();
  screenshot("shell-x11-key-capture.png");
  sh("xdotool key F1");
  EXPECT_TRUE(wait_for([&] { return stored().find("Binding0=58") != std::string::npos; })) << stored();

  // File > Close game ends the game as a closed window would, once the
  // capture window has gone.
  wait_for([] { return sh("xdotool search --onlyvisible --name '^Keyboard binding$'").empty(); }, 5000);
  const MenuRect file = menu.bar_item("&File");
  click(g, file.x + file.w / 2, file.h / 2);
  const MenuTrack file_menu = menu.open({"&File"});
  const MenuRect close = menu.row(file_menu, 0, shell_menu_find(&menu.menu, CMD_CLOSE));
  click(g, close.x + close.w / 2, close.y + close.h / 2);
  EXPECT_EQ(wait_exit(child), 0) << log("game.err");
}

// With a window manager, a click that activates the game window is a click:
// on the strip it opens the menu at once.
TEST_F(ShellX11, OneClickOnAnInactiveGameWindowsStripOpensTheMenu) {
  if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager";
  const std::string window = open_child({"--rom", CARTRIDGE}, "game", "^Vantorin$");
  ASSERT_FALSE(window.empty()) << log("game.err");
  // The library opens over the game window's middle, clear of its strip,
  // and takes the focus.
  pid_t other = start({}, "library");
  ASSERT_GT(other, 0);
  const std::string other_window = window_of(other, "^Vantorin - ROM Library$");
  ASSERT_FALSE(other_window.empty());
  ASSERT_TRUE(focus(other_window));
  const Geometry g = geometry(window);
  MenuGeometry menu(1, g.w, g.h);
  const MenuRect file = menu.bar_item("&File");
  const MenuRect popup = menu.open({"&File"}).rect[0];
  const uint32_t before = pixel_at(g, popup.x + popup.w - 6, popup.y + MENU_POPUP_BORDER + 4);
  click(g, file.x + file.w / 2, file.h / 2);
  EXPECT_TRUE(wait_for(
      [&] { return pixel_at(g, popup.x + popup.w - 6, popup.y + MENU_POPUP_BORDER + 4) == 0xfff2f2f2u; },
      3000))
      << "no popup after one click; before it the pixel was " << std::hex << before;
  screenshot("shell-x11-first-click.png");
}

// A game window cut down to little more than its strip: a popup taller
// than the room below the strip is cut there, never moved over it, and
// one click on a menu must only open it. Quick save would write the quick
// state, Settings would store a switch, File would start a chooser or a
// library or end the game.
TEST_F(ShellX11, OneClickOnAShortWindowsMenuRunsNoCommand) {
  if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager";
  const std::string quick = home + "/quick.ss";
  for (const int asked_h : {60, 100}) {
    SCOPED_TRACE("268x" + std::to_string(asked_h));
    std::string window;
    ASSERT_NO_FATAL_FAILURE(open_focused({"--rom", CARTRIDGE, "--quick-state", quick}, "game", "^Vantorin$", &window));
    ASSERT_TRUE(restore(window)) << "not restored";
    hold_short(window, asked_h);
    const Geometry g = geometry(window);
    ASSERT_EQ(g.h, asked_h) << "the window kept " << g.w << "x" << g.h;
    const std::string settings_before = stored();
    MenuGeometry menu(1, g.w, g.h);
    // The State popup does not fit below the strip.
    EXPECT_LT(menu.open({"&State"}).rect[0].h, shell_menu_popup_height(menu.view, menu.find_popup("&State")));
    for (const char* label : {"&State", "&Settings", "&File"}) {
      SCOPED_TRACE(label);
      const MenuRect item = menu.bar_item(label);
      ASSERT_GT(item.w, 0);
      ASSERT_LE(item.x + item.w, g.w);
      // Where the popup's first row shows once it is open: its picture there
      // changes, and changes again once Escape has closed it.
      const MenuRect popup = menu.open({label}).rect[0];
      const int px = std::min(popup.x + popup.w, g.w) - 6, py = std::max(popup.y, 0) + MENU_POPUP_BORDER + 4;
      const uint32_t closed = pixel_at(g, px, py);
      click(g, item.x + item.w / 2, item.h / 2);
      uint32_t open = closed;
      wait_for([&] { return (open = pixel_at(g, px, py)) != closed; }, 3000);
      screenshot(std::string("shell-x11-short-") + (label + 1) + "-" + std::to_string(asked_h) + ".png");
      sh("xdotool key Escape");
      wait_for([&] { return pixel_at(g, px, py) != open; }, 3000);
      EXPECT_EQ(wait_exit(child, 0), -1) << "the game ended";
      if (child < 0) break;
    }
    EXPECT_FALSE(std::filesystem::exists(quick)) << "a quick save was made";
    EXPECT_EQ(stored(), settings_before) << "a setting was stored";
    EXPECT_EQ(log("zenity.log"), "") << "a dialog was opened";
    EXPECT_EQ(sh("xdotool search --onlyvisible --name '^Vantorin - ROM Library$'"), "") << "the library was started";
    xtest_end_all();
    child = -1;
  }
}

// However narrow the user makes a window, the strip's items all stay in it.

TEST_F(ShellX11, LeastWidthHoldsEveryMenuItem) {
  if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager (it alone keeps the least size)";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* window;
    int in_game;
    int asked_w;
  };
  const Case cases[] = {
      {"game", {"--rom", CARTRIDGE}, "^Vantorin$", 1, 150},
      {"game", {"--rom", CARTRIDGE}, "^Vantorin$", 1, 1},
      {"library", {}, "^Vantorin - ROM Library$", 0, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " asked for " + std::to_string(c.asked_w));
    std::string window;
    ASSERT_NO_FATAL_FAILURE(open_focused(c.args, c.name, c.window, &window));  // in the window manager's hands
    if (c.in_game) {
      ASSERT_TRUE(restore(window)) << "not restored";
    }
    const Geometry before = geometry(window);
    // Asked again until it holds: a new window still settling may drop the
    // first request, or be put back to its first size once after it.
    int narrower_reads = 0;
    wait_for(
        [&] {
          sh("xdotool windowsize " + window + " " + std::to_string(c.asked_w) + " 400");
          const int w = geometry(window).w;
          narrower_reads = w > 0 && w < before.w ? narrower_reads + 1 : 0;
          return narrower_reads >= SETTLED_READS;
        },
        8000);
    const Geometry g = geometry(window);
    MenuGeometry menu(c.in_game, g.w, g.h);
    const MenuRect last = menu.bar.rect[menu.bar.count - 1];
    EXPECT_LT(g.w, before.w) << "the window did not get narrower";
    EXPECT_GE(g.w, last.x + last.w) << "items measured: " << menu.bar.count;
    xtest_end_all();
    child = -1;
  }
}

}  // namespace
