// The game's dialogs with the real zenity under a window manager: a click
// on the frozen game leaves the dialog above the game with the keyboard
// focus, so that Escape still closes it. Each dialog is opened from the
// game window's menu strip as a player would. Skipped without DISPLAY, a
// window manager, xdotool or zenity; homes are temporary, and every
// process started is ended and reaped at TearDown.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/menu.h"
#include "shell/menu_bar.h"
#include "uitext/text.h"
#include "x11_harness.h"

extern char** environ;

namespace {

const std::string BUILD = VANTORIN_BINARY_DIR;
const std::string PROGRAM = BUILD + "/vantorin";
const std::string CARTRIDGE = BUILD + "/test-cartridge.gba";
constexpr int WAIT_MS = 10000;

std::string sh(const std::string& command) { return xtest_sh(command); }

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int32_t measure(const char* text, float size) { return uitext_text_width(text, size, 0); }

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

class DialogOwnerX11 : public testing::Test {
 protected:
  std::string home;
  pid_t game = -1;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (sh("command -v xdotool").empty() || sh("command -v xprop").empty()) GTEST_SKIP() << "no xdotool or xprop";
    if (sh("command -v zenity").empty()) GTEST_SKIP() << "no zenity";
    if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager (it alone keeps a dialog over its owner)";
    xtest_become_reaper();
    home = (std::filesystem::temp_directory_path() / "vantorin-dialog-XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
  }
  void TearDown() override {
    xtest_end_all();
    game = -1;
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
  }

  std::string log() { return read_all(home + "/game.err"); }

  // The game on the test cartridge with temporary homes and the system's
  // zenity; its window once its menu strip is attached, or empty.
  std::string start_game() {
    std::vector<std::string> env = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "HOME=" + home,
                                    "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                                    "XDG_CACHE_HOME=" + home + "/cache"};
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e, key = entry.substr(0, entry.find('='));
      if (key != "SDL_VIDEODRIVER" && key != "SDL_AUDIODRIVER" && key != "HOME" && key != "XDG_CONFIG_HOME" &&
          key != "XDG_DATA_HOME" && key != "XDG_CACHE_HOME" && key != "ASAN_OPTIONS")
        env.push_back(entry);
    }
    game = xtest_start({PROGRAM, "--rom", CARTRIDGE}, &env, home + "/game.err");
    if (game <= 0) return "";
    const std::string window =
        xtest_find_window("--pid " + std::to_string(game) + " --name '^Vantorin$'", WAIT_MS);
    // The pacing line follows the strip's attachment.
    if (window.empty() ||
        !xtest_poll([&] { return log().find("Frame pacing:") != std::string::npos; }, WAIT_MS))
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
    ASSERT_FALSE(window.empty()) << log();
    int w = 0, h = 0;
    std::istringstream size(sh("xdotool getwindowgeometry --shell " + window + " | grep -E '^(WIDTH|HEIGHT)=' | "
                               "cut -d= -f2"));
    size >> w >> h;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    ShellMenu menu{};
    shell_build_menu(&menu, 1);
    const MenuView view{&menu, 1.0f, w, h, measure};
    MenuBarLayout bar{};
    shell_menu_bar_layout(view, &bar);
    const auto click = [&](int x, int y) {
      sh("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
         " sleep 0.2 mousedown 1 sleep 0.05 mouseup 1");
    };
    MenuRect item{};
    int popup = MENU_NO_ITEM;
    for (int i = 0; i < bar.count; ++i)
      if (std::string(menu.items[bar.item[i]].label) == d.bar_item) {
        item = bar.rect[i];
        popup = bar.item[i];
      }
    ASSERT_GT(item.w, 0) << "no " << d.bar_item << " on the strip";
    click(item.x + item.w / 2, item.h / 2);
    if (d.command) {
      MenuTrack track{};
      shell_menu_track_open(view, bar, &track, popup, 0);
      const MenuRect row = shell_menu_row_rect(view, track.popup[0], track.rect[0], shell_menu_find(&menu, d.command));
      click(row.x + row.w / 2, row.y + row.h / 2);
    }
    const std::string dialog = xtest_find_window(std::string("--name '^") + d.title + "$'", WAIT_MS);
    ASSERT_FALSE(dialog.empty()) << log();
    ASSERT_TRUE(xtest_poll([&] { return xtest_focused_window() == dialog; }, WAIT_MS)) << "the new dialog has no focus";

    // A click on the game's corner, which no dialog covers.
    click(4, h - 4);
    EXPECT_TRUE(above(window_id(dialog), window_id(window))) << sh("xprop -root _NET_CLIENT_LIST_STACKING");
    EXPECT_EQ(xtest_focused_window(), dialog) << "the focus went to " << xtest_focused_window_name();
    // Escape reaches the dialog, which closes; the game plays on.
    sh("xdotool key Escape");
    EXPECT_TRUE(xtest_poll([&] { return sh("xdotool search --name '^" + std::string(d.title) + "$'").empty(); },
                           WAIT_MS))
        << "Escape did not close the dialog";
    EXPECT_EQ(xtest_wait_exit(&game, 0), -1) << log();
    xtest_end_all();
    game = -1;
  }
}

}  // namespace
