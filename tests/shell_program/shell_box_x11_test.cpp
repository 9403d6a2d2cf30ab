// The program's boxes on a real X server: shown by zenity, by SDL's own box
// when zenity is missing or fails, closed as a user would, and ended with
// their program when it is asked to end, even before the game's own SDL
// runs. Skipped without DISPLAY.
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
    test_signal(child, SIGTERM);
    EXPECT_EQ(wait_exit(child, 2000), 0) << "still running 2 s after SIGTERM";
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
};

void PrintTo(const Zenity& z, std::ostream* os) { *os << z.name; }

class ShellX11Box : public ShellX11, public testing::WithParamInterface<Zenity> {};

// Without zenity, or with a zenity that fails at once, the box is still
// shown (SDL's own), and a box still open when the program is asked to end
// goes with it: the game, the library and a launcher refused as "already
// running" end within 2 s and leave nothing behind.
TEST_P(ShellX11Box, ABoxShowsAndEndsWithItsProgramWhateverZenityDoes) {
  const Zenity& z = GetParam();
  if (z.real && real_zenity.empty()) GTEST_SKIP() << "no zenity";
  store_library(CARTRIDGE);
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
      const Geometry g = settled_geometry(window);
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
    test_signal(child, SIGTERM);
    EXPECT_NE(wait_exit(child, 2000), -1) << "still running 2 s after SIGTERM";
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
          2000))
          << "the box outlived its program";
    }
    xtest_end_all();
    child = -1;
  }
  stand_ins_only = false;
}

INSTANTIATE_TEST_SUITE_P(Zenities, ShellX11Box,
                         testing::Values(Zenity{"no_zenity", false, false}, Zenity{"a_zenity_that_exits_255", true, false},
                                         Zenity{"zenity", true, true}),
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
    test_signal(child, SIGTERM);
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
    test_signal(child, SIGTERM);
    EXPECT_EQ(wait_exit(child, 2000), 0) << "still running 2 s after SIGTERM";
    EXPECT_NE(read_all((folder / "startup.log").string()).find("cannot be kept"), std::string::npos);
    xtest_end_all();
    child = -1;
    std::filesystem::remove(folder / "cartridge.sav");
    std::filesystem::rename(home + "/game.sav.aside", home + "/game.sav");
  }
  stand_ins_only = false;
}

}  // namespace
