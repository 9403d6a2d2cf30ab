// The program's boxes on a real X server: shown by zenity, by SDL's own box
// when zenity is missing or fails, closed as a user would, and ended with
// their program when it is asked to end, even before the game's own SDL
// runs. Skipped without DISPLAY.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shared/program_name.h"
#include "shell/shell_texts.h"
#include "shell_x11_fixture.h"
#include "test_signal.h"

namespace {

// A program asked to end while its box is up ends at once; the bound leaves
// room for a loaded machine, where ending the game and its box takes a few
// seconds, while a box that held up the end would never let it go.
constexpr int ENDS_AFTER_SIGNAL_MS = 10000;

// A program started with `args`, its window's title (empty: the launcher,
// which has none of its own) and the title of the box it is made to show.
struct BoxCase {
  const char* name;
  std::vector<std::string> args;
  const char* window;
  const char* box;
};

// Asks the program's window for its box as a user would: Help on the game's
// strip, or Resume State on the library (no quick save: a box says so).
void ask_for_box(const Geometry& g, bool library) {
  if (library) {
    click(g, 16 + 126 * 2 + 58, g.h - 50 + 16);
  } else {
    const MenuRect help = MenuGeometry(1, g.w, g.h).bar_item("&Help");
    click(g, help.x + help.w / 2, help.h / 2);
  }
}

// A box closed as a user would lets the program carry on; a box still open
// when the program is asked to end goes with it: the program ends at once
// with its usual exit code, and nothing is left.
TEST_F(ShellX11, SigtermWhileABoxIsOpenEndsEverything) {
  if (real_zenity.empty()) GTEST_SKIP() << "no zenity";
  write_zenity(true);
  store_library(CARTRIDGE);
  const BoxCase cases[] = {
      {"game", {"--rom", CARTRIDGE}, "^Vantorin$", "^FE8 help$"},
      {"library", {}, "^Vantorin - ROM Library$", "^Resume State$"},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string window;
    ASSERT_NO_FATAL_FAILURE(open_focused(c.args, c.name, c.window, &window));
    const Geometry g = geometry(window);
    const std::string box_criteria = std::string("--name '") + c.box + "'";
    auto open_box = [&] {
      ask_for_box(g, c.args.empty());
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
    test_signal(child, SIGTERM);
    EXPECT_EQ(wait_exit(child, ENDS_AFTER_SIGNAL_MS), 0) << "still running 10 s after SIGTERM";
    EXPECT_TRUE(wait_for([] { return xtest_descendants().empty(); }, 1000)) << "a process was left behind";
    xtest_end_all();
    child = -1;
  }
}

// The zenity a case runs with: none on PATH, one that fails at once, or the
// real one. One case each, so that each stays well within a case's bound.
struct Zenity {
  const char* name;
  bool on_path;
  bool real;
  int end;  // the signal that ends the program
};

void PrintTo(const Zenity& z, std::ostream* os) { *os << z.name; }

class ShellX11Box : public ShellX11, public testing::WithParamInterface<Zenity> {};

// Without zenity, or with a zenity that fails at once, the box is still
// shown (SDL's own), and a box still open when the program ends goes with
// it, whether asked to end or killed: the game, the library and a launcher
// refused as "already running" end at once and leave nothing behind.
TEST_P(ShellX11Box, ABoxShowsAndEndsWithItsProgramWhateverZenityDoes) {
  const Zenity& z = GetParam();
  if (z.real && real_zenity.empty()) GTEST_SKIP() << "no zenity";
  store_library(CARTRIDGE);
  const BoxCase cases[] = {
      {"game", {"--rom", CARTRIDGE}, "^Vantorin$", "FE8 help"},
      {"library", {}, "^Vantorin - ROM Library$", "Resume State"},
      {"launcher", {"--desktop-rom", CARTRIDGE}, "", "Vantorin"},
  };
  stand_ins_only = !z.on_path;
  std::remove((home + "/bin/zenity").c_str());
  if (z.on_path && z.real) write_zenity(true);
  if (z.on_path && !z.real) write_stub("zenity", "exit 255\n");
  for (const BoxCase& c : cases) {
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
      std::string window;
      ASSERT_NO_FATAL_FAILURE(open_focused(c.args, c.name, c.window, &window));
      ask_for_box(settled_geometry(window), c.args.empty());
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
    test_signal(child, z.end);
    EXPECT_NE(wait_exit(child, ENDS_AFTER_SIGNAL_MS), -1) << "still running 10 s after the signal";
    // The launcher's game ends too; nothing else may run then.
    if (game > 0) {
      test_signal(game, SIGTERM);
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
          ENDS_AFTER_SIGNAL_MS))
          << "the box outlived its program";
    }
    xtest_end_all();
    child = -1;
  }
  stand_ins_only = false;
}

INSTANTIATE_TEST_SUITE_P(Zenities, ShellX11Box,
                         testing::Values(Zenity{"no_zenity", false, false, SIGTERM},
                                         Zenity{"a_zenity_that_exits_255", true, false, SIGKILL},
                                         Zenity{"zenity", true, true, SIGKILL}),
                         [](const testing::TestParamInfo<Zenity>& info) { return std::string(info.param.name); });

// A desktop launch's box shown before the game's own SDL runs (the save
// beside the ROM not brought in, a battery save that cannot be kept) closes
// on SIGTERM as any box does, and the request is not lost with it: the
// launch ends within 2 s, and no game plays on in its place. Whatever shows
// the box, zenity or SDL's own.
TEST_F(ShellX11, SigtermOnALaunchersBoxBeforeTheGameStartsNoGame) {
  const std::string rom = home + "/game.gba";
  std::filesystem::copy_file(CARTRIDGE, rom);
  std::ofstream(home + "/game.sav", std::ios::binary) << std::string(1 << 20, '\x5a');
  for (bool with_zenity : zenities()) {
    SCOPED_TRACE(with_zenity ? "zenity" : "SDL's box");
    use_zenity(with_zenity);
    child = start({rom}, "launcher");
    ASSERT_GT(child, 0);
    std::vector<unsigned long> boxes;
    EXPECT_TRUE(wait_for([&] { return !(boxes = titled("Vantorin")).empty(); })) << log("launcher.err");
    test_signal(child, SIGTERM);
    EXPECT_EQ(wait_exit(child, ENDS_AFTER_SIGNAL_MS), 0) << "still running 10 s after SIGTERM";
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
    test_signal(child, SIGTERM);
    EXPECT_EQ(wait_exit(child, ENDS_AFTER_SIGNAL_MS), 0) << "still running 10 s after SIGTERM";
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
    test_signal(child, SIGTERM);
    EXPECT_EQ(wait_exit(child, ENDS_AFTER_SIGNAL_MS), 1) << "still running 10 s after SIGTERM, or not ended as a lost save";
    EXPECT_NE(read_all(saving_log).find("Vantorin: The game's save could not be written"), std::string::npos)
        << read_all(saving_log);
    EXPECT_NE(log("saving.err").find("Vantorin: The game's save could not be written"), std::string::npos)
        << log("saving.err");
    xtest_end_all();
    child = -1;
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
  SCOPED_TRACE(with_zenity ? "zenity" : "SDL's box");
  use_zenity(with_zenity);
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
  EXPECT_TRUE(wait_for([&] { return pixel_at(g, px, py) == picture; }, 3000)) << "the window shows what covered it";
  screenshot(std::string("shell-x11-uncovered-") + (with_zenity ? "zenity" : "none") + ".png");
  EXPECT_EQ(wait_exit(child, 0), -1) << "the program did not wait for its box";
  xtest_end_all();
  child = -1;
  stand_ins_only = false;
}

// A zenity that cannot reach the display SDL uses says so on its standard
// error and ends with 1, as a cancelled dialog does: a box is shown by
// SDL's own box all the same, and a chooser is told as no chooser at all,
// in the words a missing zenity gets.
TEST_F(ShellX11, AZenityThatCannotOpenTheDisplayLeavesItToSdlsBox) {
  write_stub("zenity", "echo '(zenity:1): Gtk-WARNING **: cannot open display: :0' >&2\nexit 1\n");
  stand_ins_only = true;
  struct Asked {
    const char* name;
    const char* bar_item;
    int command;  // the popup's row, or 0 for the bar item itself
    const char* title;
    bool chooser;
  };
  const Asked asked[] = {
      {"help", "&Help", 0, "FE8 help", false},
      {"load state", "&State", CMD_LOAD_STATE, "FE8 save state", true},
      {"save state as", "&State", CMD_SAVE_STATE_AS, "FE8 save state", true},
      {"open rom", "&File", CMD_OPEN_ROM, SHELL_PICKER_TITLE, true},
  };
  std::string window;
  ASSERT_NO_FATAL_FAILURE(open_focused({"--rom", CARTRIDGE}, "game", "^Vantorin$", &window));
  // The pacing line follows the strip's attachment.
  ASSERT_TRUE(wait_for([&] { return log("game.err").find("Frame pacing:") != std::string::npos; }));
  const Geometry g = settled_geometry(window);
  const MenuGeometry menu(1, g.w, g.h);
  for (const Asked& a : asked) {
    SCOPED_TRACE(a.name);
    std::remove((home + "/zenity.log").c_str());
    choose(g, menu, a.bar_item, a.command);
    std::vector<unsigned long> boxes;
    ASSERT_TRUE(wait_for([&] { return !(boxes = titled(a.title)).empty(); }))
        << "no box; " << log("game.err") << log("zenity.log");
    if (a.chooser) {
      EXPECT_NE(log("zenity.log").find("--file-selection"), std::string::npos) << log("zenity.log");
      EXPECT_NE(log("zenity.log").find(std::string("--text=") + SHELL_TEXT_NO_CHOOSER), std::string::npos)
          << log("zenity.log");
    }
    // Closed as a user would; the game goes on.
    ASSERT_TRUE(focus(std::to_string(boxes[0])));
    sh("xdotool key Escape");
    EXPECT_TRUE(wait_for([&] { return titled(a.title).empty(); })) << "Escape did not close the box";
    ASSERT_EQ(wait_exit(child, 0), -1) << log("game.err");
  }
}

// The argument lists of every process the test started, and of theirs: a
// box's text is in the arguments of what shows it, zenity or SDL's box.
std::string started_arguments() {
  std::string all;
  for (pid_t pid : xtest_descendants()) {
    std::string words = read_all("/proc/" + std::to_string(pid) + "/cmdline");
    std::replace(words.begin(), words.end(), '\0', ' ');
    all += words + "\n";
  }
  return all;
}

// A game started from the library that cannot start tells so in a box kept
// over the library, so that a click there leaves the box above it; and the
// game's run is over by then, so Play starts it anew (and fails anew)
// rather than finding it running. Whatever shows the box, zenity or SDL's.
TEST_F(ShellX11, ALibraryGameThatCannotStartLeavesItsBoxAboveAndItsLockFree) {
  if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager (it alone keeps a box over its owner)";
  if (sh("command -v xprop").empty()) GTEST_SKIP() << "no xprop";
  const std::string rom = home + "/broken.gba";
  std::ofstream(rom, std::ios::binary) << std::string(4096, '\x5a');
  for (bool with_zenity : zenities()) {
    SCOPED_TRACE(with_zenity ? "zenity" : "SDL's box");
    use_zenity(with_zenity);
    store_library(rom);
    std::string library;
    ASSERT_NO_FATAL_FAILURE(open_focused({}, "library", "^Vantorin - ROM Library$", &library));
    const Geometry g = settled_geometry(library);
    const int play_x = 16 + 126 + 58, play_y = g.h - 50 + 16;
    click(g, play_x, play_y);
    std::vector<unsigned long> boxes;
    ASSERT_TRUE(wait_for([&] { return (boxes = titled(PROGRAM_NAME)).size() == 1; })) << log("library.err");
    const unsigned long first = boxes[0];
    // Play again, on the library beside the box.
    click(g, play_x, play_y);
    EXPECT_TRUE(wait_for([&] { return titled(PROGRAM_NAME).size() == 2; })) << started_arguments();
    EXPECT_TRUE(above(first, window_id(library))) << sh("xprop -root _NET_CLIENT_LIST_STACKING");
    const std::string told = started_arguments();
    EXPECT_NE(told.find("The game could not start."), std::string::npos) << told;
    EXPECT_EQ(told.find("already running"), std::string::npos) << told;
    screenshot(std::string("shell-x11-library-start-failed-") + (with_zenity ? "zenity" : "none") + ".png");
    end_round();
  }
}

// While a box is up the game stands still; its window resized then shows
// the last picture at its own size on a cleared window, menu strip
// included, never stretched to the new size.
TEST_F(ShellX11, AGameWindowResizedWhileItsBoxIsUpShowsItsPictureAtItsOwnSize) {
  if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager to resize the window";
  const bool with_zenity = !real_zenity.empty();
  SCOPED_TRACE(with_zenity ? "zenity" : "SDL's box");
  use_zenity(with_zenity);
  std::string window;
  ASSERT_NO_FATAL_FAILURE(open_focused({"--rom", CARTRIDGE}, "game", "^Vantorin$", &window));
  ASSERT_TRUE(restore(window));
  const Geometry g = settled_geometry(window);
  ASSERT_TRUE(wait_for([&] { return pixel_at(g, g.w / 16, g.h - g.h / 6) != 0xff000000u; })) << "no picture";
  ask_for_box(g, false);
  ASSERT_TRUE(wait_for([&] { return !titled("FE8 help").empty(); })) << log("game.err");
  // The window's left edge, which the box (centred) leaves alone.
  const int edge = g.w / 8;
  const Picture before = window_picture(g);
  ASSERT_EQ(before.w, g.w);
  sh("xdotool windowsize " + window + " " + std::to_string(g.w + 120) + " " + std::to_string(g.h + 100));
  ASSERT_TRUE(wait_for([&] { return geometry(window).w > g.w; })) << "the window was not resized";
  const Geometry larger = settled_geometry(window);
  auto unchanged = [&] {
    const Picture now = window_picture(larger);
    if (now.w < g.w || now.h < g.h) return false;
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < edge; ++x)
        if (now.at(x, y) != before.at(x, y)) return false;
    return true;
  };
  EXPECT_TRUE(wait_for(unchanged, 3000)) << "the picture changed with the window's size";
  screenshot(std::string("shell-x11-resized-") + (with_zenity ? "zenity" : "none") + ".png");
  EXPECT_EQ(wait_exit(child, 0), -1) << "the program did not wait for its box";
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
  test_signal(server, SIGTERM);
  EXPECT_NE(wait_exit(server), -1);
  EXPECT_EQ(wait_exit(child), 1) << log("game.err");
  EXPECT_NE(log("game.err").find("The display went away; the battery save is written before the run ends."),
            std::string::npos)
      << log("game.err");
  EXPECT_EQ(read_all(save).substr(0, mark.size()), mark);
  EXPECT_TRUE(nothing_left()) << "a process was left behind";
}

}  // namespace
