// The game's dialogs with the real zenity under a window manager: a click
// on the frozen game leaves the dialog above the game with the keyboard
// focus, so that Escape still closes it. Each dialog is opened from the
// game window's menu strip as a player would. Skipped without DISPLAY, a
// window manager, xdotool or zenity; homes are temporary, and every
// process started is ended and reaped at TearDown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "shell_x11_fixture.h"

namespace {

constexpr int WAIT_MS = 10000;

// A window id as xdotool prints it (decimal), from any base.
unsigned long window_id(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 0); }

// The windows the window manager manages, bottom to top.
std::vector<unsigned long> stacking() {
  std::string list = sh("xprop -root _NET_CLIENT_LIST_STACKING");
  std::vector<unsigned long> ids;
  const size_t hash = list.find('#');
  if (hash == std::string::npos) return ids;
  std::replace(list.begin(), list.end(), ',', ' ');
  std::istringstream words(list.substr(hash + 1));
  for (std::string word; words >> word;) ids.push_back(window_id(word));
  return ids;
}

bool above(unsigned long upper, unsigned long lower) {
  const std::vector<unsigned long> order = stacking();
  const auto u = std::find(order.begin(), order.end(), upper), l = std::find(order.begin(), order.end(), lower);
  return u != order.end() && l != order.end() && u > l;
}

struct Dialog {
  const char* name;
  const char* bar_item;  // the menu strip's item that opens it, or its popup
  int command;           // the popup's row, or 0 for the bar item itself
  const char* title;
};

// The real zenity, the system's: the stand-in is taken off PATH.
class DialogOwnerX11 : public ShellX11 {
 protected:
  void SetUp() override {
    ShellX11::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (sh("command -v xprop").empty()) GTEST_SKIP() << "no xprop";
    if (real_zenity.empty()) GTEST_SKIP() << "no zenity";
    if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager (it alone keeps a dialog over its owner)";
    std::remove((home + "/bin/zenity").c_str());
  }

  std::string err() { return log("game.err"); }

  // The game on the test cartridge with temporary homes and the system's
  // zenity; its window once its menu strip is attached, or empty.
  std::string start_game() {
    child = start({"--rom", CARTRIDGE}, "game");
    if (child <= 0) return "";
    const std::string window = window_of(child, "^Vantorin$");
    // The pacing line follows the strip's attachment.
    if (window.empty() || !wait_for([&] { return err().find("Frame pacing:") != std::string::npos; }, WAIT_MS))
      return "";
    return window;
  }
};

// The chooser is the window zenity does not mark as the game's dialog; the
// help box is one it marks, but not as modal.
TEST_F(DialogOwnerX11, AClickOnTheGameLeavesItsDialogAboveWithTheFocus) {
  const Dialog dialogs[] = {
      {"file chooser", "&State", CMD_LOAD_STATE, "Load state"},
      {"help box", "&Help", 0, "FE8 help"},
  };
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.name);
    const std::string window = start_game();
    ASSERT_FALSE(window.empty()) << err();
    const Geometry g = geometry(window);
    ASSERT_GT(g.w, 0);
    ASSERT_GT(g.h, 0);
    const MenuGeometry menu(1, g.w, g.h);
    const MenuRect item = menu.bar_item(d.bar_item);
    ASSERT_GT(item.w, 0) << "no " << d.bar_item << " on the strip";
    click(g, item.x + item.w / 2, item.h / 2);
    if (d.command) {
      const MenuRect row = menu.row(menu.open({d.bar_item}), 0, shell_menu_find(&menu.menu, d.command));
      click(g, row.x + row.w / 2, row.y + row.h / 2);
    }
    const std::string dialog = xtest_find_window(std::string("--name '^") + d.title + "$'", WAIT_MS);
    ASSERT_FALSE(dialog.empty()) << err();
    ASSERT_TRUE(wait_for([&] { return xtest_focused_window() == dialog; }, WAIT_MS)) << "the new dialog has no focus";

    // A click on the game's corner, which no dialog covers.
    click(g, 4, g.h - 4);
    EXPECT_TRUE(above(window_id(dialog), window_id(window))) << sh("xprop -root _NET_CLIENT_LIST_STACKING");
    EXPECT_EQ(xtest_focused_window(), dialog) << "the focus went to " << xtest_focused_window_name();
    // Escape reaches the dialog, which closes; the game plays on.
    sh("xdotool key Escape");
    EXPECT_TRUE(wait_for([&] { return sh("xdotool search --name '^" + std::string(d.title) + "$'").empty(); },
                           WAIT_MS))
        << "Escape did not close the dialog";
    EXPECT_EQ(wait_exit(child, 0), -1) << err();
    xtest_end_all();
    child = -1;
  }
}

}  // namespace
