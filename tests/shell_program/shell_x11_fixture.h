// What the X server tests of the built program share: the program started
// with temporary homes and stand-ins for zenity and xdg-open first on PATH
// (zenity notes what it was asked, or shows the real box when a test must
// see one), windows found and clicked as a hand would, the menu's geometry
// from the code that draws it, and pixels read back with import. Every
// process started is ended and reaped at TearDown, and every wait is
// bounded. Skipped without DISPLAY.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "shell/menu.h"
#include "shell/menu_bar.h"
#include "test_signal.h"
#include "uitext/text.h"
#include "x11_harness.h"

extern char** environ;


inline const std::string BUILD = VANTORIN_BINARY_DIR;
inline const std::string PROGRAM = BUILD + "/vantorin";
inline const std::string CARTRIDGE = BUILD + "/test-cartridge.gba";

inline std::string sh(const std::string& command) { return xtest_sh(command); }

inline std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A size counts once this many reads in a row have shown it.
constexpr int SETTLED_READS = 3;

inline bool wait_for(const std::function<bool()>& done, int ms = 8000) { return xtest_poll(done, ms); }

// A window's size; points on it are given in its own coordinates, which
// xdotool and import turn into the screen's (xdotool's own report of a
// framed window's position counts the frame twice).
struct Geometry {
  std::string window;
  int w = 0, h = 0;
};

inline Geometry geometry(const std::string& window) {
  Geometry g;
  g.window = window;
  std::istringstream lines(sh("xdotool getwindowgeometry --shell " + window));
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "WIDTH") g.w = value;
    if (key == "HEIGHT") g.h = value;
  }
  return g;
}

// The window's size once SETTLED_READS reads in a row have shown the same
// one: a new window is placed and sized by the window manager after it
// shows.
inline Geometry settled_geometry(const std::string& window, int ms = 5000) {
  Geometry g;
  int same = 0;
  wait_for(
      [&] {
        const Geometry now = geometry(window);
        same = now.w <= 0 ? 0 : now.w == g.w && now.h == g.h ? same + 1 : 1;
        g = now;
        return same >= SETTLED_READS;
      },
      ms);
  return g;
}

inline std::string move_to(const Geometry& g, int x, int y) {
  return "xdotool mousemove --window " + g.window + " " + std::to_string(x) + " " + std::to_string(y);
}

// A press and release at a point of the window, as a hand would.
inline void click(const Geometry& g, int x, int y) {
  sh(move_to(g, x, y) + " sleep 0.2 mousedown 1 sleep 0.05 mouseup 1 sleep 0.2");
}

inline void hover(const Geometry& g, int x, int y) { sh(move_to(g, x, y)); }

inline void screenshot(const std::string& name) { sh("import -window root '" + BUILD + "/" + name + "'"); }

// What the window shows, in canvas order with alpha forced opaque; empty
// when it cannot be read.
inline Picture window_picture(const Geometry& g) {
  const std::string bmp = BUILD + "/shell-x11-" + std::to_string(getpid()) + ".bmp";
  sh("import -window " + g.window + " 'bmp3:" + bmp + "'");
  Picture picture;
  if (!picture_load(bmp, &picture)) picture = Picture{};
  std::remove(bmp.c_str());
  return picture;
}

// The colour at a point of the window.
inline uint32_t pixel_at(const Geometry& g, int x, int y) {
  const Picture picture = window_picture(g);
  return x >= 0 && y >= 0 && x < picture.w && y < picture.h ? picture.at(x, y) : 0;
}

// A window id as xdotool prints it (decimal), from any base.
inline unsigned long window_id(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 0); }

// The windows the window manager manages, bottom to top.
inline std::vector<unsigned long> stacking() {
  std::string list = sh("xprop -root _NET_CLIENT_LIST_STACKING");
  std::vector<unsigned long> ids;
  const size_t hash = list.find('#');
  if (hash == std::string::npos) return ids;
  std::replace(list.begin(), list.end(), ',', ' ');
  std::istringstream words(list.substr(hash + 1));
  for (std::string word; words >> word;) ids.push_back(window_id(word));
  return ids;
}

inline bool above(unsigned long upper, unsigned long lower) {
  const std::vector<unsigned long> order = stacking();
  const auto u = std::find(order.begin(), order.end(), upper), l = std::find(order.begin(), order.end(), lower);
  return u != order.end() && l != order.end() && u > l;
}

inline int32_t measure(const char* text, float size) { return uitext_text_width(text, size, 0); }

// The drawn menu's geometry in window points, from the same code that draws it.
struct MenuGeometry {
  ShellMenu menu{};
  MenuView view{};
  MenuBarLayout bar{};

  MenuGeometry(int in_game, int w, int h) {
    shell_build_menu(&menu, in_game);
    view = MenuView{&menu, 1.0f, w, h, measure};
    shell_menu_bar_layout(view, &bar);
  }
  int find_popup(const char* label) const {
    for (int i = 0; i < menu.count; ++i)
      if (menu.items[i].kind == MENU_ITEM_POPUP && std::strcmp(menu.items[i].label, label) == 0) return i;
    return MENU_NO_ITEM;
  }
  // A bar item, popup or command, by its label.
  MenuRect bar_item(const char* label) const {
    for (int i = 0; i < bar.count; ++i)
      if (std::strcmp(menu.items[bar.item[i]].label, label) == 0) return bar.rect[i];
    return MenuRect{};
  }
  // The popups open once `path` (a bar popup, then sub-menus) is followed.
  MenuTrack open(const std::vector<const char*>& path) const {
    MenuTrack track{};
    shell_menu_track_open(view, bar, &track, find_popup(path[0]), 0);
    for (size_t i = 1; i < path.size(); ++i) {
      const MenuRect row = shell_menu_row_rect(view, track.popup[i - 1], track.rect[i - 1], find_popup(path[i]));
      shell_menu_track_motion(view, bar, &track, row.x + row.w / 2, row.y + row.h / 2);
    }
    return track;
  }
  MenuRect row(const MenuTrack& track, int level, int index) const {
    return shell_menu_row_rect(view, track.popup[level], track.rect[level], index);
  }
};

// Runs a menu command as a hand would: a click on its bar item, then on its
// row of the popup that opens (command 0: the bar item is the command).
// False when the strip has no such item.
inline bool choose(const Geometry& g, const MenuGeometry& menu, const char* bar_item, int command) {
  const MenuRect item = menu.bar_item(bar_item);
  if (item.w <= 0) return false;
  click(g, item.x + item.w / 2, item.h / 2);
  if (command) {
    const MenuRect row = menu.row(menu.open({bar_item}), 0, shell_menu_find(&menu.menu, command));
    click(g, row.x + row.w / 2, row.y + row.h / 2);
  }
  return true;
}

class ShellX11 : public testing::Test {
 protected:
  std::string home;
  std::string real_zenity;
  pid_t child = -1;
  bool stand_ins_only = false;  // PATH holds the stand-ins alone: no system zenity

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (sh("command -v xdotool").empty() || sh("command -v import").empty()) GTEST_SKIP() << "no xdotool or import";
    xtest_become_reaper();
    real_zenity = sh("command -v zenity");
    home = (std::filesystem::temp_directory_path() / "vantorin-x11-XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    std::filesystem::create_directories(home + "/bin");
    write_zenity(false);
    write_stub("xdg-open", "");
  }
  void TearDown() override {
    // Failing or not: every process started, and all they started, ends.
    xtest_end_all();
    child = -1;
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
  }

  void write_stub(const std::string& name, const std::string& body) {
    const std::string path = home + "/bin/" + name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << home << "/" << name << ".log'\n" << body
                        << "exit 0\n";
    chmod(path.c_str(), 0700);
  }
  // The chooser always picks the cartridge; boxes are only noted, or shown
  // by the real zenity when a test must see them.
  void write_zenity(bool show_boxes) {
    std::string boxes = show_boxes && !real_zenity.empty() ? "*) exec '" + real_zenity + "' \"$@\" ;; " : "";
    write_stub("zenity", "case \"$1\" in --file-selection) echo '" + CARTRIDGE + "' ;; " + boxes + "esac\n");
  }
  // The zenity the program finds: the real one, showing boxes (and the
  // stand-in's chooser), or none at all.
  void use_zenity(bool real) {
    stand_ins_only = !real;
    std::remove((home + "/bin/zenity").c_str());
    if (real) write_zenity(true);
  }
  // The zenities to try a box with: none, and the real one when there is one.
  std::vector<bool> zenities() const {
    std::vector<bool> real = {false};
    if (!real_zenity.empty()) real.push_back(true);
    return real;
  }
  // Everything started so far ends, as between the rounds of a case.
  void end_round() {
    xtest_end_all();
    child = -1;
  }
  std::string log(const std::string& name) { return read_all(home + "/" + name); }
  std::string stored() { return log("config/Vantorin/settings.ini"); }
  void store_library(const std::string& rom) {
    std::filesystem::create_directories(home + "/config/Vantorin");
    std::ofstream(home + "/config/Vantorin/settings.ini")
        << "[Software\\Vantorin\\Library]\nCount=1\nGame0=" << rom << "\n";
  }

  // Starts the program with the temporary homes and the stand-ins first on
  // PATH, its standard error into <home>/<name>.err.
  pid_t start(const std::vector<std::string>& args, const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string search = stand_ins_only ? home + "/bin" : home + "/bin:" + std::string(path ? path : "");
    // HOME and the cache too: the real zenity's file chooser keeps state
    // there, which must not reach the user's own.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "HOME=" + home,
                                    "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                                    "XDG_CACHE_HOME=" + home + "/cache", "PATH=" + search};
    // In a sanitized build the GL driver's allocations under X11 are
    // reported from a module unloaded by then, which no suppression can
    // name; the program's own leaks are checked by the dummy-driver tests.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string key = entry.substr(0, entry.find('='));
      if (key != "SDL_VIDEODRIVER" && key != "SDL_AUDIODRIVER" && key != "HOME" && key != "XDG_CONFIG_HOME" &&
          key != "XDG_DATA_HOME" && key != "XDG_CACHE_HOME" && key != "PATH" && key != "ASAN_OPTIONS")
        env.push_back(entry);
    }
    std::vector<std::string> argv = {PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return xtest_start(argv, &env, home + "/" + name + ".err");
  }

  // The exit code once the process has ended and is reaped (pid then -1),
  // -1 while it still runs after ms.
  static int wait_exit(pid_t& pid, int ms = 8000) { return xtest_wait_exit(&pid, ms); }

  // Starts the program as `child` and waits for its window titled `title`:
  // the window, or empty when either failed.
  std::string open_child(const std::vector<std::string>& args, const std::string& name, const std::string& title) {
    child = start(args, name);
    return child > 0 ? window_of(child, title) : std::string();
  }

  // open_child, and its window given the focus: *window, or a fatal
  // failure (call it under ASSERT_NO_FATAL_FAILURE).
  void open_focused(const std::vector<std::string>& args, const std::string& name, const std::string& title,
                    std::string* window) {
    *window = open_child(args, name, title);
    ASSERT_FALSE(window->empty()) << log(name + ".err");
    ASSERT_TRUE(focus(*window));
  }

  // The library over the stored cartridge, focused, with Enter held down on
  // its list: *game is the game window that starts, or empty.
  void start_from_library_holding_enter(std::string* library, std::string* game) {
    store_library(CARTRIDGE);
    ASSERT_NO_FATAL_FAILURE(open_focused({}, "library", "^Vantorin - ROM Library$", library));
    sh("xdotool keydown Return");
    *game = xtest_find_window("--name '^Vantorin$'");
  }

  // The windows titled exactly `title`, from the whole tree: SDL's own box
  // names itself in a text type xdotool cannot read.
  static std::vector<unsigned long> titled(const std::string& title) {
    std::istringstream lines(sh("xwininfo -root -tree | grep -F '\"" + title + "\": (' | awk '{print $1}'"));
    std::vector<unsigned long> found;
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) found.push_back(std::stoul(line, nullptr, 16));
    return found;
  }

  // Nothing this test started still runs within a second; ended ones that
  // came to this process (the reaper) are reaped first.
  static bool nothing_left() {
    return wait_for(
        [] {
          while (waitpid(-1, nullptr, WNOHANG) > 0) {
          }
          return xtest_descendants().empty();
        },
        1000);
  }

  static std::string window_of(pid_t pid, const std::string& name) {
    return xtest_find_window("--pid " + std::to_string(pid) + " --name '" + name + "'");
  }
  // Activates a window as a user would (through the window manager when
  // one runs) and waits until it holds the keyboard focus.
  static bool focus(const std::string& window) {
    sh((xtest_window_manager_runs() ? "xdotool windowactivate " : "xdotool windowfocus ") + window);
    return wait_for([&] { return xtest_focused_window() == window; }, 5000);
  }

  // The game opens maximised; a double click on its title bar restores it.
  // Whether it then got narrower.
  static bool restore(const std::string& window) {
    const Geometry maximised = geometry(window);
    sh(move_to(maximised, maximised.w / 2, -8) + " click --repeat 2 --delay 80 1");
    return wait_for([&] { return geometry(window).w < maximised.w; }, 3000);
  }

  // Asks for 268 x h until the window manager holds it (that height, at
  // most 300 wide) for SETTLED_READS reads in a row: a window still settling
  // may drop a request, or be put back once after it.
  static bool hold_short(const std::string& window, int h) {
    int settled = 0;
    return wait_for(
        [&] {
          sh("xdotool windowsize " + window + " 268 " + std::to_string(h));
          const Geometry now = geometry(window);
          settled = now.h == h && now.w <= 300 ? settled + 1 : 0;
          return settled >= SETTLED_READS;
        },
        8000);
  }
};
