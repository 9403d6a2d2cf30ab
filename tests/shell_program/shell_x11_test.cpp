// The built program on a real X server, as a player meets it: the game
// window's menu strip (a settings switch, the keyboard controls and their
// capture window, Close game, a first click on an inactive window), the ROM
// library (Add ROM..., Play, the "already running" and "no quick save"
// boxes, Enter held), the least width of both windows, and SIGTERM while a
// box is open. zenity and xdg-open are stand-ins on PATH that note what
// they were asked (a test that must see a box has them show the real one);
// homes are temporary. Every process started is ended and reaped at
// TearDown, and every wait is bounded. Skipped without DISPLAY.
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
#include "uitext/text.h"
#include "x11_harness.h"

extern char** environ;

namespace {

const std::string BUILD = VANTORIN_BINARY_DIR;
const std::string PROGRAM = BUILD + "/vantorin";
const std::string CARTRIDGE = BUILD + "/test-cartridge.gba";

std::string sh(const std::string& command) { return xtest_sh(command); }

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool wait_for(const std::function<bool()>& done, int ms = 8000) { return xtest_poll(done, ms); }

// A window's size; points on it are given in its own coordinates, which
// xdotool and import turn into the screen's (xdotool's own report of a
// framed window's position counts the frame twice).
struct Geometry {
  std::string window;
  int w = 0, h = 0;
};

Geometry geometry(const std::string& window) {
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

std::string move_to(const Geometry& g, int x, int y) {
  return "xdotool mousemove --window " + g.window + " " + std::to_string(x) + " " + std::to_string(y);
}

// A press and release at a point of the window, as a hand would.
void click(const Geometry& g, int x, int y) {
  sh(move_to(g, x, y) + " sleep 0.2 mousedown 1 sleep 0.05 mouseup 1 sleep 0.2");
}

void hover(const Geometry& g, int x, int y) { sh(move_to(g, x, y) + " sleep 0.3"); }

void screenshot(const std::string& name) { sh("import -window root '" + BUILD + "/" + name + "'"); }

// The colour at a point of the window, in canvas order with alpha forced
// opaque.
uint32_t pixel_at(const Geometry& g, int x, int y) {
  const std::string bmp = BUILD + "/shell-x11-" + std::to_string(getpid()) + ".bmp";
  sh("import -window " + g.window + " 'bmp3:" + bmp + "'");
  Picture picture;
  const bool ok = picture_load(bmp, &picture);
  std::remove(bmp.c_str());
  return ok && x >= 0 && y >= 0 && x < picture.w && y < picture.h ? picture.at(x, y) : 0;
}

int32_t measure(const char* text, float size) { return uitext_text_width(text, size, 0); }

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
    std::vector<std::string> env = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                    "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                                    "PATH=" + search};
    // In a sanitized build the GL driver's allocations under X11 are
    // reported from a module unloaded by then, which no suppression can
    // name; the program's own leaks are checked by the dummy-driver tests.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string key = entry.substr(0, entry.find('='));
      if (key != "SDL_VIDEODRIVER" && key != "SDL_AUDIODRIVER" && key != "XDG_CONFIG_HOME" && key != "XDG_DATA_HOME" &&
          key != "PATH" && key != "ASAN_OPTIONS")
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
};

TEST_F(ShellX11, GameWindowMenu) {
  const std::string window = open_child({"--rom", CARTRIDGE}, "game", "^Vantorin$");
  ASSERT_FALSE(window.empty()) << log("game.err");
  usleep(1500000);
  const Geometry g = geometry(window);
  ASSERT_GT(g.w, 0);
  MenuGeometry menu(1, g.w, g.h);
  screenshot("shell-x11-game.png");
  EXPECT_EQ(pixel_at(g, g.w - 3, 3), 0xfff3f3f3u) << "no menu strip";
  EXPECT_NE(pixel_at(g, g.w / 2, g.h / 2), 0xfff3f3f3u);

  // Settings > Keyboard controls...: the binding items name their keys.
  const MenuRect settings = menu.bar_item("&Settings");
  click(g, settings.x + settings.w / 2, settings.h / 2);
  const MenuTrack keys = menu.open({"&Settings", "Keyboard controls..."});
  const MenuRect keys_row = menu.row(keys, 0, menu.find_popup("Keyboard controls..."));
  hover(g, keys_row.x + keys_row.w / 2, keys_row.y + keys_row.h / 2);
  screenshot("shell-x11-keyboard-controls.png");
  const MenuRect sub = keys.rect[1];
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

  // File > Close game ends the game as a closed window would.
  usleep(300000);
  const MenuRect file = menu.bar_item("&File");
  click(g, file.x + file.w / 2, file.h / 2);
  const MenuTrack file_menu = menu.open({"&File"});
  const MenuRect close = menu.row(file_menu, 0, shell_menu_find(&menu.menu, CMD_CLOSE));
  click(g, close.x + close.w / 2, close.y + close.h / 2);
  EXPECT_EQ(wait_exit(child), 0) << log("game.err");
}

TEST_F(ShellX11, RomLibrary) {
  const std::string window = open_child({}, "library", "^Vantorin - ROM Library$");
  ASSERT_FALSE(window.empty()) << log("library.err");
  usleep(800000);
  const Geometry g = geometry(window);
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
  usleep(300000);
  screenshot("shell-x11-library-listed.png");

  click(g, button_x(1), buttons_y);  // Play: a game window and its data folder
  const std::string game = xtest_find_window("--name '^Vantorin$'");
  ASSERT_FALSE(game.empty());
  EXPECT_TRUE(wait_for([&] {
    for (const auto& entry : std::filesystem::directory_iterator(home + "/data/Vantorin"))
      if (std::filesystem::exists(entry.path() / "startup.log")) return true;
    return false;
  }));
  usleep(1000000);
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

  kill(child, SIGTERM);
  EXPECT_EQ(wait_exit(child), 0);
}

// A box closed as a user would lets the program carry on; a box still open
// when the program is asked to end goes with it: the program ends at once
// with its usual exit code, and nothing is left.
TEST_F(ShellX11, SigtermWhileABoxIsOpenEndsEverything) {
  if (real_zenity.empty()) GTEST_SKIP() << "no zenity";
  write_zenity(true);
  store_library(CARTRIDGE);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* window;
    const char* box;  // the box's title
  };
  const Case cases[] = {
      {"game", {"--rom", CARTRIDGE}, "^Vantorin$", "^FE8 help$"},
      {"library", {}, "^Vantorin - ROM Library$", "^Resume State$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string window = open_child(c.args, c.name, c.window);
    ASSERT_FALSE(window.empty()) << log(std::string(c.name) + ".err");
    ASSERT_TRUE(focus(window));
    const Geometry g = geometry(window);
    const std::string box_criteria = std::string("--name '") + c.box + "'";
    auto open_box = [&] {
      if (c.args.empty()) {
        click(g, 16 + 126 * 2 + 58, g.h - 50 + 16);  // Resume State without a quick save
      } else {
        const MenuRect help = MenuGeometry(1, g.w, g.h).bar_item("&Help");
        click(g, help.x + help.w / 2, help.h / 2);
      }
      return xtest_find_window(box_criteria);
    };
    // Closed as a user would, the box goes and the program carries on.
    const std::string box = open_box();
    ASSERT_FALSE(box.empty()) << log(std::string(c.name) + ".err");
    ASSERT_TRUE(focus(box));
    sh("xdotool key Return");
    EXPECT_TRUE(wait_for([&] { return sh("xdotool search --onlyvisible " + box_criteria).empty(); }, 3000));
    EXPECT_EQ(wait_exit(child, 0), -1) << "the program ended with the box";
    // Open again, and the program is asked to end.
    ASSERT_FALSE(open_box().empty()) << log(std::string(c.name) + ".err");
    kill(child, SIGTERM);
    EXPECT_EQ(wait_exit(child, 2000), 0) << "still running 2 s after SIGTERM";
    EXPECT_TRUE(wait_for([] { return xtest_descendants().empty(); }, 1000)) << "a process was left behind";
    xtest_end_all();
    child = -1;
  }
}

// Without zenity, or with a zenity that fails at once, the box is still
// shown (SDL's own), and a box still open when the program ends goes with
// it, whether asked to end or killed: the game, the library and a launcher
// refused as "already running" end within 2 s and leave nothing behind.
TEST_F(ShellX11, ABoxShowsAndEndsWithItsProgramWhateverZenityDoes) {
  store_library(CARTRIDGE);
  struct Zenity {
    const char* name;
    bool on_path;
    bool real;
    int end;  // the signal that ends the program
  };
  std::vector<Zenity> zenities = {{"no zenity", false, false, SIGTERM},
                                  {"a zenity that exits 255", true, false, SIGKILL}};
  if (!real_zenity.empty()) zenities.push_back({"zenity", true, true, SIGKILL});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* window;
    const char* box;  // the box's title
  };
  const Case cases[] = {
      {"game", {"--rom", CARTRIDGE}, "^Vantorin$", "FE8 help"},
      {"library", {}, "^Vantorin - ROM Library$", "Resume State"},
      {"launcher", {"--desktop-rom", CARTRIDGE}, "", "Vantorin"},
  };
  for (const Zenity& z : zenities) {
    SCOPED_TRACE(z.name);
    stand_ins_only = !z.on_path;
    std::remove((home + "/bin/zenity").c_str());
    if (z.on_path && z.real) write_zenity(true);
    if (z.on_path && !z.real) write_stub("zenity", "exit 255\n");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      unsigned long box = 0;
      pid_t game = -1;
      if (c.window[0] == '\0') {
        // A game of the ROM runs; a second launch of it is refused in a box.
        game = start(c.args, "first");
        ASSERT_GT(game, 0);
        const std::string first = window_of(game, "^Vantorin$");
        ASSERT_FALSE(first.empty()) << log("first.err");
        child = start(c.args, c.name);
        ASSERT_GT(child, 0);
        wait_for([&] {
          for (unsigned long w : titled(c.box))
            if (w != std::stoul(first)) box = w;
          return box != 0;
        });
      } else {
        const std::string window = open_child(c.args, c.name, c.window);
        ASSERT_FALSE(window.empty()) << log(std::string(c.name) + ".err");
        ASSERT_TRUE(focus(window));
        usleep(500000);
        const Geometry g = geometry(window);
        if (c.args.empty()) {
          click(g, 16 + 126 * 2 + 58, g.h - 50 + 16);  // Resume State without a quick save
        } else {
          const MenuRect help = MenuGeometry(1, g.w, g.h).bar_item("&Help");
          click(g, help.x + help.w / 2, help.h / 2);
        }
        wait_for([&] {
          const std::vector<unsigned long> found = titled(c.box);
          box = found.empty() ? 0 : found[0];
          return box != 0;
        });
      }
      EXPECT_NE(box, 0u) << "no box; " << log(std::string(c.name) + ".err");
      screenshot(std::string("shell-x11-box-") + c.name + "-" + (z.on_path ? z.real ? "zenity" : "failing" : "none") +
                 ".png");
      EXPECT_EQ(wait_exit(child, 0), -1) << "the program did not wait for its box";
      if (child > 0) kill(child, z.end);
      EXPECT_NE(wait_exit(child, 2000), -1) << "still running 2 s after the signal";
      // The launcher's game ends too; nothing else may run then.
      if (game > 0) {
        kill(game, SIGTERM);
        EXPECT_NE(wait_exit(game), -1);
      }
      EXPECT_TRUE(nothing_left()) << "a process was left behind";
      // The box went with its program.
      if (box != 0) {
        EXPECT_TRUE(wait_for(
            [&] {
              const std::vector<unsigned long> found = titled(c.box);
              return std::find(found.begin(), found.end(), box) == found.end();
            },
            2000))
            << "the box outlived its program";
      }
      xtest_end_all();
      child = -1;
    }
  }
  stand_ins_only = false;
}

// A window's place on the screen, as the server has it.
void screen_place(unsigned long window, int* x, int* y) {
  const std::string info = sh("xwininfo -id " + std::to_string(window));
  auto value = [&](const char* key) {
    const size_t at = info.find(key);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(key));
  };
  *x = value("Absolute upper-left X:");
  *y = value("Absolute upper-left Y:");
}

// While a box is up the game stands still, but a window uncovered then
// shows its own last picture again, never what covered it: the box, moved
// over the picture and away again, leaves nothing of itself behind.
TEST_F(ShellX11, AGameWindowUncoveredWhileItsBoxIsUpShowsItsOwnPicture) {
  if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager to move the box";
  // One box is enough: the game's side is the same whatever shows it.
  const bool with_zenity = !real_zenity.empty();
  {
    SCOPED_TRACE(with_zenity ? "zenity" : "SDL's box");
    stand_ins_only = !with_zenity;
    std::remove((home + "/bin/zenity").c_str());
    if (with_zenity) write_zenity(true);
    const std::string window = open_child({"--rom", CARTRIDGE}, "game", "^Vantorin$");
    ASSERT_FALSE(window.empty()) << log("game.err");
    ASSERT_TRUE(focus(window));
    const Geometry g = geometry(window);
    // A point of the picture away from the box, once the game shows there.
    const int px = g.w / 8, py = g.h - g.h / 6;
    ASSERT_TRUE(wait_for([&] { return pixel_at(g, px, py) != 0xff000000u; })) << "no picture";
    const MenuRect help = MenuGeometry(1, g.w, g.h).bar_item("&Help");
    click(g, help.x + help.w / 2, help.h / 2);
    unsigned long box = 0;
    wait_for([&] {
      const std::vector<unsigned long> found = titled("FE8 help");
      box = found.empty() ? 0 : found[0];
      return box != 0;
    });
    ASSERT_NE(box, 0u) << log("game.err");
    int game_x = 0, game_y = 0, box_x = 0, box_y = 0;
    screen_place(std::stoul(window), &game_x, &game_y);
    screen_place(box, &box_x, &box_y);
    const uint32_t picture = pixel_at(g, px, py);
    // The box over the point, then back where it was.
    sh("xdotool windowmove " + std::to_string(box) + " " + std::to_string(game_x + px - 20) + " " +
       std::to_string(game_y + py - 20));
    const bool covered = wait_for([&] { return pixel_at(g, px, py) != picture; }, 3000);
    sh("xdotool windowmove " + std::to_string(box) + " " + std::to_string(box_x) + " " + std::to_string(box_y));
    EXPECT_TRUE(covered) << "the box never covered the point";
    EXPECT_TRUE(wait_for([&] { return pixel_at(g, px, py) == picture; }, 3000))
        << "the window shows what covered it";
    screenshot(std::string("shell-x11-uncovered-") + (with_zenity ? "zenity" : "none") + ".png");
    EXPECT_EQ(wait_exit(child, 0), -1) << "the program did not wait for its box";
    xtest_end_all();
    child = -1;
  }
  stand_ins_only = false;
}

// The X server ending under a running game ends the game (Xlib ends the
// process), but not before the battery save is written: the game on a
// server of its own, ended once the game has saved.
TEST_F(ShellX11, AGameWhoseXServerEndsWritesItsSaveFirst) {
  const std::string xvfb = sh("command -v Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "no Xvfb";
  // The server picks a free display and names it on its standard error.
  pid_t server = xtest_start({xvfb, "-displayfd", "2", "-screen", "0", "640x480x24", "-nolisten", "tcp"}, nullptr,
                             home + "/xvfb.err");
  ASSERT_GT(server, 0);
  std::string display;
  ASSERT_TRUE(wait_for([&] {
    std::istringstream lines(log("xvfb.err"));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) display = ":" + line;
    return !display.empty();
  })) << log("xvfb.err");
  const std::string saved_display = std::getenv("DISPLAY");
  setenv("DISPLAY", display.c_str(), 1);
  const std::string save = home + "/game.sav";
  child = start({"--rom", BUILD + "/test-roms/sram-a.gba", "--save", save}, "game");
  setenv("DISPLAY", saved_display.c_str(), 1);
  ASSERT_GT(child, 0);
  const std::string mark(16, '\xA1');
  ASSERT_TRUE(wait_for([&] { return read_all(save).substr(0, mark.size()) == mark; })) << log("game.err");
  // Asked to end, the server leaves no lock or socket behind.
  if (server > 0) kill(server, SIGTERM);
  EXPECT_NE(wait_exit(server), -1);
  EXPECT_EQ(wait_exit(child), 1) << log("game.err");
  EXPECT_NE(log("game.err").find("The display went away; the battery save is written before the run ends."),
            std::string::npos)
      << log("game.err");
  EXPECT_EQ(read_all(save).substr(0, mark.size()), mark);
  EXPECT_TRUE(nothing_left()) << "a process was left behind";
}

// A desktop launch's box shown before the game's own SDL runs (the save
// beside the ROM not brought in, a battery save that cannot be kept) closes
// on SIGTERM as any box does, and the request is not lost with it: the
// launch ends within 2 s, and no game plays on in its place. Whatever shows
// the box, zenity or SDL's own.
TEST_F(ShellX11, SigtermOnALaunchersBoxBeforeTheGameStartsNoGame) {
  const std::string rom = home + "/game.gba";
  std::filesystem::copy_file(CARTRIDGE, rom);
  std::ofstream(home + "/game.sav", std::ios::binary) << std::string(1 << 20, '\x5a');
  std::vector<bool> real = {false};
  if (!real_zenity.empty()) real.push_back(true);
  for (bool with_zenity : real) {
    SCOPED_TRACE(with_zenity ? "zenity" : "SDL's box");
    stand_ins_only = !with_zenity;
    std::remove((home + "/bin/zenity").c_str());
    if (with_zenity) write_zenity(true);
    child = start({rom}, "launcher");
    ASSERT_GT(child, 0);
    std::vector<unsigned long> boxes;
    EXPECT_TRUE(wait_for([&] { return !(boxes = titled("Vantorin")).empty(); })) << log("launcher.err");
    kill(child, SIGTERM);
    EXPECT_EQ(wait_exit(child, 2000), 0) << "still running 2 s after SIGTERM";
    EXPECT_TRUE(nothing_left()) << "a process was left behind";
    std::filesystem::path folder;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home + "/data", ignored))
      if (entry.path().filename() == "startup.log") folder = entry.path().parent_path();
    const std::string startup = read_all((folder / "startup.log").string());
    EXPECT_NE(startup.find("not brought in"), std::string::npos) << startup;
    EXPECT_EQ(startup.find("Starting libmGBA core"), std::string::npos) << "the game started after the quit";
    xtest_end_all();
    child = -1;

    // The game's own start tells of a battery save it cannot keep before its
    // window exists: the request then ends the game at its first pass.
    ASSERT_FALSE(folder.empty());
    std::filesystem::rename(home + "/game.sav", home + "/game.sav.aside");
    std::ofstream((folder / "cartridge.sav").string(), std::ios::binary) << std::string(1 << 20, '\x5a');
    child = start({rom}, "game");
    ASSERT_GT(child, 0);
    EXPECT_TRUE(wait_for([&] { return !titled("Vantorin").empty(); })) << log("game.err");
    kill(child, SIGTERM);
    EXPECT_EQ(wait_exit(child, 2000), 0) << "still running 2 s after SIGTERM";
    EXPECT_NE(read_all((folder / "startup.log").string()).find("cannot be kept"), std::string::npos);
    xtest_end_all();
    child = -1;
    std::filesystem::remove(folder / "cartridge.sav");
    std::filesystem::rename(home + "/game.sav.aside", home + "/game.sav");

    // A game that plays on after that box (closed as a user would) and
    // saves, ended by SIGTERM: the save it could not write is told in the
    // log and on the terminal, and no box holds up the end.
    const std::string saving = home + "/saving.gba";
    std::filesystem::copy_file(BUILD + "/test-roms/sram-a.gba", saving,
                               std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path saving_folder = home + "/data/Vantorin/" + sh("sha1sum '" + saving + "' | cut -c1-40");
    std::filesystem::create_directories(saving_folder);
    std::ofstream((saving_folder / "cartridge.sav").string(), std::ios::binary) << std::string(1 << 20, '\x5a');
    child = start({saving}, "saving");
    ASSERT_GT(child, 0);
    std::vector<unsigned long> first;
    ASSERT_TRUE(wait_for([&] { return !(first = titled("Vantorin")).empty(); })) << log("saving.err");
    ASSERT_TRUE(focus(std::to_string(first[0])));
    sh("xdotool key Return");
    const std::string game = window_of(child, "^Vantorin$");
    ASSERT_FALSE(game.empty()) << "the game did not start after its box";
    const std::string saving_log = (saving_folder / "startup.log").string();
    EXPECT_TRUE(wait_for([&] { return read_all(saving_log).find("Unable to write save") != std::string::npos; }))
        << "the game never saved; " << read_all(saving_log);
    kill(child, SIGTERM);
    EXPECT_EQ(wait_exit(child, 2000), 1) << "still running 2 s after SIGTERM, or not ended as a lost save";
    EXPECT_NE(read_all(saving_log).find("Vantorin: The game's save could not be written"), std::string::npos)
        << read_all(saving_log);
    EXPECT_NE(log("saving.err").find("Vantorin: The game's save could not be written"), std::string::npos)
        << log("saving.err");
    xtest_end_all();
    child = -1;
  }
  stand_ins_only = false;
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

// Enter held on the list starts the selected game once, even as the focus
// goes to the new game window and comes back while it is still held.
TEST_F(ShellX11, HoldingEnterOnTheLibraryListStartsOneGame) {
  if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager";
  store_library(CARTRIDGE);
  const std::string library = open_child({}, "library", "^Vantorin - ROM Library$");
  ASSERT_FALSE(library.empty()) << log("library.err");
  ASSERT_TRUE(focus(library));
  sh("xdotool keydown Return");
  const std::string game = xtest_find_window("--name '^Vantorin$'");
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
  store_library(CARTRIDGE);
  const std::string library = open_child({}, "library", "^Vantorin - ROM Library$");
  ASSERT_FALSE(library.empty()) << log("library.err");
  ASSERT_TRUE(focus(library));
  sh("xdotool keydown Return");
  const std::string game = xtest_find_window("--name '^Vantorin$'");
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

// A size counts once this many reads in a row have shown it.
constexpr int SETTLED_READS = 3;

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
    const std::string window = open_child({"--rom", CARTRIDGE, "--quick-state", quick}, "game", "^Vantorin$");
    ASSERT_FALSE(window.empty()) << log("game.err");
    ASSERT_TRUE(focus(window));
    const Geometry maximised = geometry(window);
    sh("xdotool mousemove --window " + window + " " + std::to_string(maximised.w / 2) +
       " -8 click --repeat 2 --delay 80 1");
    ASSERT_TRUE(wait_for([&] { return geometry(window).w < maximised.w; }, 3000)) << "not restored";
    int settled = 0;
    wait_for(
        [&] {
          sh("xdotool windowsize " + window + " 268 " + std::to_string(asked_h));
          const Geometry now = geometry(window);
          settled = now.h == asked_h && now.w <= 300 ? settled + 1 : 0;
          return settled >= SETTLED_READS;
        },
        8000);
    const Geometry g = geometry(window);
    ASSERT_EQ(g.h, asked_h) << "the window kept " << g.w << "x" << g.h;
    usleep(500000);
    const std::string settings_before = stored();
    MenuGeometry menu(1, g.w, g.h);
    // The State popup does not fit below the strip.
    EXPECT_LT(menu.open({"&State"}).rect[0].h, shell_menu_popup_height(menu.view, menu.find_popup("&State")));
    for (const char* label : {"&State", "&Settings", "&File"}) {
      SCOPED_TRACE(label);
      const MenuRect item = menu.bar_item(label);
      ASSERT_GT(item.w, 0);
      ASSERT_LE(item.x + item.w, g.w);
      click(g, item.x + item.w / 2, item.h / 2);
      usleep(500000);
      screenshot(std::string("shell-x11-short-") + (label + 1) + "-" + std::to_string(asked_h) + ".png");
      sh("xdotool key Escape sleep 0.3");
      EXPECT_EQ(wait_exit(child, 0), -1) << "the game ended";
      if (child < 0) break;
    }
    usleep(500000);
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
    const std::string window = open_child(c.args, c.name, c.window);
    ASSERT_FALSE(window.empty()) << log(std::string(c.name) + ".err");
    ASSERT_TRUE(focus(window));  // in the window manager's hands
    if (c.in_game) {
      // The game opens maximised; a double click on its title bar restores it.
      const Geometry maximised = geometry(window);
      sh("xdotool mousemove --window " + window + " " + std::to_string(maximised.w / 2) +
         " -8 click --repeat 2 --delay 80 1");
      ASSERT_TRUE(wait_for([&] { return geometry(window).w < maximised.w; }, 3000)) << "not restored";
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
