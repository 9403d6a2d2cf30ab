// The game window's menu bar under a player's hand on a real X server: in a
// window cut down to little more than its strip, double clicks and second
// clicks on the labels only open and close their menus; from the keyboard,
// Alt with a label's letter and F10 open the menus while the plain keys
// stay the game's. zenity is a stand-in on PATH that notes what it was
// asked; homes are temporary. Every process started is ended and reaped at
// TearDown, and every wait is bounded. Skipped without DISPLAY.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/menu_bar.h"
#include "uitext/text.h"
#include "x11_harness.h"

extern char** environ;

namespace {

const std::string BUILD = VANTORIN_BINARY_DIR;
const std::string PROGRAM = BUILD + "/vantorin";
const std::string CARTRIDGE = BUILD + "/test-cartridge.gba";
// A size counts once this many reads in a row have shown it.
constexpr int SETTLED_READS = 3;
// S, as the quick save hotkey: a press of it that reaches the game writes
// the quick state.
constexpr int SCANCODE_S = 22;

std::string sh(const std::string& command) { return xtest_sh(command); }

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int32_t measure(const char* text, float size) { return uitext_text_width(text, size, 0); }

class MenuX11 : public testing::Test {
 protected:
  std::string home;
  std::string quick;
  pid_t child = -1;
  std::string window;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (sh("command -v xdotool").empty()) GTEST_SKIP() << "no xdotool";
    if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager (it alone sizes and focuses the window)";
    xtest_become_reaper();
    home = (std::filesystem::temp_directory_path() / "vantorin-menu-x11-XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    quick = home + "/quick.ss";
    std::filesystem::create_directories(home + "/bin");
    std::filesystem::create_directories(home + "/config/Vantorin");
    const std::string zenity = home + "/bin/zenity";
    std::ofstream(zenity) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << home << "/zenity.log'\nexit 0\n";
    chmod(zenity.c_str(), 0700);
  }
  void TearDown() override {
    // Failing or not: every process started, and all they started, ends.
    xtest_end_all();
    child = -1;
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
  }

  std::string log(const std::string& name) { return read_all(home + "/" + name); }
  std::string stored() { return log("config/Vantorin/settings.ini"); }

  // Starts the game on the cartridge with the temporary homes, the
  // stand-in first on PATH, and waits until its window has the focus.
  bool start_game() {
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                    "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                                    "PATH=" + home + "/bin:" + std::string(path ? path : "")};
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string key = entry.substr(0, entry.find('='));
      if (key != "SDL_VIDEODRIVER" && key != "SDL_AUDIODRIVER" && key != "XDG_CONFIG_HOME" && key != "XDG_DATA_HOME" &&
          key != "PATH" && key != "ASAN_OPTIONS")
        env.push_back(entry);
    }
    child = xtest_start({PROGRAM, "--rom", CARTRIDGE, "--quick-state", quick}, &env, home + "/game.err");
    if (child <= 0) return false;
    window = xtest_find_window("--pid " + std::to_string(child) + " --name '^Vantorin$'");
    if (window.empty()) return false;
    sh("xdotool windowactivate " + window);
    return xtest_poll([&] { return xtest_focused_window() == window; }, 5000);
  }

  int size_of(const char* key) {
    std::istringstream lines(sh("xdotool getwindowgeometry --shell " + window));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(std::string(key) + "=", 0) == 0) return std::atoi(line.c_str() + std::strlen(key) + 1);
    return 0;
  }

  // Restores the maximised game window (a double click on its title bar)
  // and asks for 268 x h until the window manager holds it.
  bool resize(int h) {
    const int maximised_w = size_of("WIDTH");
    if (maximised_w > 268) {
      sh("xdotool mousemove --window " + window + " " + std::to_string(maximised_w / 2) +
         " -8 click --repeat 2 --delay 80 1");
      if (!xtest_poll([&] { return size_of("WIDTH") < maximised_w; }, 3000)) return false;
    }
    int settled = 0;
    return xtest_poll(
        [&] {
          sh("xdotool windowsize " + window + " 268 " + std::to_string(h));
          settled = size_of("HEIGHT") == h && size_of("WIDTH") <= 300 ? settled + 1 : 0;
          return settled >= SETTLED_READS;
        },
        8000);
  }

  // Help, from the keyboard, noted by the stand-in once every input before
  // it has been handled.
  bool help_shown(size_t times) {
    sh("xdotool key --window " + window + " alt+h");
    return xtest_poll(
        [&] {
          const std::string boxes = log("zenity.log");
          size_t n = 0;
          for (size_t at = boxes.find("FE8 help"); at != std::string::npos; at = boxes.find("FE8 help", at + 1)) ++n;
          return n >= times;
        },
        8000);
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
    ASSERT_TRUE(resize(h)) << "the window kept " << size_of("WIDTH") << "x" << size_of("HEIGHT");
    const std::string settings_before = stored();
    ShellMenu menu{};
    shell_build_menu(&menu, 1);
    const MenuView view{&menu, 1.0f, size_of("WIDTH"), h, measure};
    MenuBarLayout bar{};
    shell_menu_bar_layout(view, &bar);
    for (int b = 0; b < bar.count; ++b) {
      if (menu.items[bar.item[b]].kind != MENU_ITEM_POPUP) continue;
      const std::string at = std::to_string(bar.rect[b].x + bar.rect[b].w / 2) + " " + std::to_string(bar.strip_h / 2);
      const std::string move = "xdotool mousemove --window " + window + " " + at;
      sh(move + " click --repeat 2 --delay 80 1");                                // a double click
      sh(move + " click 1 sleep 0.4 click 1");                                   // a click, then one to close
    }
    ASSERT_TRUE(help_shown(1)) << log("zenity.log") << log("game.err");
    EXPECT_FALSE(std::filesystem::exists(quick)) << "a quick save was made";
    EXPECT_EQ(stored(), settings_before) << "a setting was stored";
    EXPECT_EQ(log("zenity.log").find("--file-selection"), std::string::npos) << "the chooser was opened";
    EXPECT_EQ(xtest_wait_exit(&child, 0), -1) << "the game ended";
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
  ASSERT_TRUE(xtest_poll([&] { return stored().find("Audio=0") != std::string::npos; }, 8000))
      << stored() << log("game.err");
  EXPECT_FALSE(std::filesystem::exists(quick)) << "the game saw the S of Alt+S";
  // A plain S is the game's.
  sh(key + "s");
  ASSERT_TRUE(xtest_poll([&] { return std::filesystem::exists(quick); }, 8000)) << log("game.err");
  std::filesystem::remove(quick);
  // Alt+S, Return: Quick save, the State menu's first row.
  sh(key + "alt+s Return");
  EXPECT_TRUE(xtest_poll([&] { return std::filesystem::exists(quick); }, 8000)) << log("game.err");
  // Alt+H runs Help, a command of the bar itself.
  EXPECT_TRUE(help_shown(1)) << log("zenity.log");
  EXPECT_EQ(xtest_wait_exit(&child, 0), -1) << "the game ended";
}

}  // namespace
