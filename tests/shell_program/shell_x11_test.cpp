// The built program on a real X server, as a player meets it: the game
// window's menu strip (a settings switch, the keyboard controls and their
// capture window, Close game) and the ROM library (Add ROM..., Play, the
// "already running" and "no quick save" boxes). zenity and xdg-open are
// stand-ins on PATH that note what they were asked; homes are temporary.
// Skipped without DISPLAY.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace {

const std::string BUILD = VANTORIN_BINARY_DIR;
const std::string PROGRAM = BUILD + "/vantorin";
const std::string CARTRIDGE = BUILD + "/test-cartridge.gba";

std::string sh(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool wait_for(const std::function<bool()>& done, int ms = 8000) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (done()) return true;
    usleep(50000);
  }
  return done();
}

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

Geometry geometry(const std::string& window) {
  Geometry g;
  std::istringstream lines(sh("xdotool getwindowgeometry --shell " + window));
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.w = value;
    if (key == "HEIGHT") g.h = value;
  }
  return g;
}

// A press and release at a root point, as a hand would.
void click(int x, int y) {
  sh("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
     " sleep 0.2 mousedown 1 sleep 0.05 mouseup 1 sleep 0.2");
}

void hover(int x, int y) { sh("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3"); }

void screenshot(const std::string& name) { sh("import -window root '" + BUILD + "/" + name + "'"); }

// The colour at a root point, in canvas order with alpha forced opaque.
uint32_t pixel_at(int x, int y) {
  const std::string bmp = BUILD + "/shell-x11-" + std::to_string(getpid()) + ".bmp";
  sh("import -window root 'bmp3:" + bmp + "'");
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
  MenuRect bar_item(const char* label) const {
    const int item = find_popup(label);
    for (int i = 0; i < bar.count; ++i)
      if (bar.item[i] == item) return bar.rect[i];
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
  pid_t child = -1;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (sh("command -v xdotool").empty() || sh("command -v import").empty()) GTEST_SKIP() << "no xdotool or import";
    home = (std::filesystem::temp_directory_path() / "vantorin-x11-XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    std::filesystem::create_directories(home + "/bin");
    write_stub("zenity", "case \"$1\" in --file-selection) echo '" + CARTRIDGE + "' ;; esac\n");
    write_stub("xdg-open", "");
  }
  void TearDown() override {
    end(child);
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
  }

  void write_stub(const std::string& name, const std::string& body) {
    const std::string path = home + "/bin/" + name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << home << "/" << name << ".log'\n" << body
                        << "exit 0\n";
    chmod(path.c_str(), 0700);
  }
  std::string log(const std::string& name) { return read_all(home + "/" + name); }
  std::string stored() { return log("config/Vantorin/settings.ini"); }

  // Starts the program with the temporary homes and the stand-ins first on
  // PATH, its standard error into <home>/<name>.err.
  pid_t start(const std::vector<std::string>& args, const std::string& name) {
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                    "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                                    "PATH=" + home + "/bin:" + std::string(path ? path : "")};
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
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = {PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string err = home + "/" + name + ".err";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, PROGRAM.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
  }

  // The exit code once the process ends by itself, -1 after a timeout.
  static int wait_exit(pid_t pid, int ms = 8000) {
    int status = 0;
    for (int waited = 0; waited <= ms; waited += 50) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      usleep(50000);
    }
    return -1;
  }

  static void end(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (wait_exit(pid, 3000) < 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }

  static std::string window_of(pid_t pid, const std::string& name) {
    return sh("xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " --name '" + name + "' | head -1");
  }
};

TEST_F(ShellX11, GameWindowMenu) {
  child = start({"--rom", CARTRIDGE}, "game");
  ASSERT_GT(child, 0);
  const std::string window = window_of(child, "^Vantorin$");
  ASSERT_FALSE(window.empty());
  usleep(1500000);
  const Geometry g = geometry(window);
  ASSERT_GT(g.w, 0);
  MenuGeometry menu(1, g.w, g.h);
  screenshot("shell-x11-game.png");
  EXPECT_EQ(pixel_at(g.x + g.w - 3, g.y + 3), 0xfff3f3f3u) << "no menu strip";
  EXPECT_NE(pixel_at(g.x + g.w / 2, g.y + g.h / 2), 0xfff3f3f3u);

  // Settings > Keyboard controls...: the binding items name their keys.
  const MenuRect settings = menu.bar_item("&Settings");
  click(g.x + settings.x + settings.w / 2, g.y + settings.h / 2);
  const MenuTrack keys = menu.open({"&Settings", "Keyboard controls..."});
  const MenuRect keys_row = menu.row(keys, 0, menu.find_popup("Keyboard controls..."));
  hover(g.x + keys_row.x + keys_row.w / 2, g.y + keys_row.y + keys_row.h / 2);
  screenshot("shell-x11-keyboard-controls.png");
  const MenuRect sub = keys.rect[1];
  EXPECT_EQ(pixel_at(g.x + sub.x + sub.w - 6, g.y + sub.y + MENU_POPUP_BORDER + 4), 0xfff2f2f2u) << "no sub-menu";

  // A real click on Mouse controls: stored, then applied at the next pass.
  const MenuTrack top = menu.open({"&Settings"});
  const MenuRect mouse = menu.row(top, 0, shell_menu_find(&menu.menu, CMD_TOGGLE_MOUSE));
  click(g.x + mouse.x + mouse.w / 2, g.y + mouse.y + mouse.h / 2);
  EXPECT_TRUE(wait_for([&] { return stored().find("Mouse=0") != std::string::npos; })) << stored();
  EXPECT_TRUE(wait_for([&] {
    const std::string err = log("game.err");
    return err.find("Settings applied:") != std::string::npos && err.find("mouse=off") != std::string::npos;
  })) << log("game.err");

  // "A: Z..." opens the capture window; F1 binds A.
  click(g.x + settings.x + settings.w / 2, g.y + settings.h / 2);
  hover(g.x + keys_row.x + keys_row.w / 2, g.y + keys_row.y + keys_row.h / 2);
  const MenuRect a_row = menu.row(keys, 1, shell_menu_find(&menu.menu, CMD_BIND_BUTTON));
  hover(g.x + a_row.x + a_row.w / 2, g.y + keys_row.y + keys_row.h / 2);
  click(g.x + a_row.x + a_row.w / 2, g.y + a_row.y + a_row.h / 2);
  ASSERT_FALSE(window_of(child, "^Keyboard binding$").empty());
  usleep(300000);
  screenshot("shell-x11-key-capture.png");
  sh("xdotool key F1");
  EXPECT_TRUE(wait_for([&] { return stored().find("Binding0=58") != std::string::npos; })) << stored();

  // File > Close game ends the game as a closed window would.
  usleep(300000);
  const MenuRect file = menu.bar_item("&File");
  click(g.x + file.x + file.w / 2, g.y + file.h / 2);
  const MenuTrack file_menu = menu.open({"&File"});
  const MenuRect close = menu.row(file_menu, 0, shell_menu_find(&menu.menu, CMD_CLOSE));
  click(g.x + close.x + close.w / 2, g.y + close.y + close.h / 2);
  EXPECT_EQ(wait_exit(child), 0) << log("game.err");
  child = -1;
}

TEST_F(ShellX11, RomLibrary) {
  child = start({}, "library");
  ASSERT_GT(child, 0);
  const std::string window = window_of(child, "^Vantorin - ROM Library$");
  ASSERT_FALSE(window.empty());
  usleep(800000);
  const Geometry g = geometry(window);
  EXPECT_EQ(g.w, 960);
  EXPECT_EQ(g.h, 560);
  screenshot("shell-x11-library-empty.png");
  const int buttons_y = g.y + MENU_STRIP_HEIGHT + (g.h - MENU_STRIP_HEIGHT) - 50 + 16;
  auto button_x = [&](int k) { return g.x + 16 + 126 * k + 58; };

  click(button_x(0), buttons_y);  // Add ROM...: the stand-in picks the cartridge
  EXPECT_TRUE(wait_for([&] { return stored().find("Game0=" + CARTRIDGE) != std::string::npos; }))
      << stored() << log("zenity.log") << log("library.err");
  usleep(300000);
  screenshot("shell-x11-library-listed.png");

  click(button_x(1), buttons_y);  // Play: a game window and its data folder
  const std::string game = sh("xdotool search --sync --onlyvisible --name '^Vantorin$' | head -1");
  ASSERT_FALSE(game.empty());
  const std::string game_pid = sh("xdotool getwindowpid " + game);
  pid_t started = std::atoi(game_pid.c_str());
  EXPECT_TRUE(wait_for([&] {
    for (const auto& entry : std::filesystem::directory_iterator(home + "/data/Vantorin"))
      if (std::filesystem::exists(entry.path() / "startup.log")) return true;
    return false;
  }));
  usleep(1000000);
  screenshot("shell-x11-library-playing.png");

  // Again while it runs: the new process says so and ends.
  sh("xdotool windowraise " + window + " sleep 0.3");
  click(button_x(1), buttons_y);
  EXPECT_TRUE(wait_for([&] { return log("zenity.log").find("This game is already running.") != std::string::npos; }))
      << log("zenity.log");
  // Resume State without a quick save.
  click(button_x(2), buttons_y);
  EXPECT_TRUE(
      wait_for([&] { return log("zenity.log").find("No quick save exists for this game yet.") != std::string::npos; }))
      << log("zenity.log");

  if (started > 0) kill(started, SIGTERM);
  kill(child, SIGTERM);
  EXPECT_EQ(wait_exit(child), 0);
  child = -1;
}

}  // namespace
