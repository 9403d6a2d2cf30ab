// The game's dialogs with the real zenity under a window manager: a click
// on the frozen game leaves the dialog above the game with the keyboard
// focus, so that Escape still closes it. Each dialog is opened from the
// game window's menu strip as a player would. Skipped without DISPLAY, a
// window manager, xdotool or zenity; homes are temporary, and every
// process started is ended and reaped at TearDown.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "shell_x11_fixture.h"
#include "test_signal.h"

namespace {

constexpr int WAIT_MS = 10000;

struct Dialog {
  const char* name;
  const char* bar_item;  // the menu strip's item that opens it, or its popup
  int command;           // the popup's row, or 0 for the bar item itself
  const char* title;
};

// What the stacking needs: xprop to read it, and a window manager to keep
// it. The stand-in zenity is taken off PATH.
class DialogX11 : public ShellX11 {
 protected:
  void SetUp() override {
    ShellX11::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (sh("command -v xprop").empty()) GTEST_SKIP() << "no xprop";
    if (!xtest_window_manager_runs()) GTEST_SKIP() << "no window manager (it alone keeps a dialog over its owner)";
    std::remove((home + "/bin/zenity").c_str());
  }
};

// The real zenity, the system's.
class DialogOwnerX11 : public DialogX11 {
 protected:
  void SetUp() override {
    DialogX11::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (real_zenity.empty()) GTEST_SKIP() << "no zenity";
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
    ASSERT_TRUE(choose(g, MenuGeometry(1, g.w, g.h), d.bar_item, d.command)) << "no " << d.bar_item << " on the strip";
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

// The window a window names as its owner (WM_TRANSIENT_FOR), or 0.
unsigned long transient_for(unsigned long window) {
  const std::string prop = sh("xprop -id " + std::to_string(window) + " WM_TRANSIENT_FOR");
  const size_t hash = prop.find('#');
  return hash == std::string::npos ? 0 : window_id(prop.substr(hash + 1));
}

// Whether the window manager has taken the window on (it is on its list).
bool managed(unsigned long window) {
  const std::vector<unsigned long> order = stacking();
  return std::find(order.begin(), order.end(), window) != order.end();
}

// A process started from here, other than `known`, that runs the role that
// shows SDL's box, or -1 after ms. Looked for closely: its box shows tens
// of milliseconds later, after the program's start-up and SDL's.
pid_t sdl_box_process(pid_t known, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    for (pid_t pid : xtest_descendants()) {
      std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
      const std::string args{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
      if (pid != known && args.find(std::string("\0--sdl-message-box\0", 19)) != std::string::npos) return pid;
    }
    usleep(1000);
  } while (std::chrono::steady_clock::now() < deadline);
  return -1;
}

// Where zenity is missing or fails, SDL's own box stands in; its window
// names neither its process nor an owner, yet a click on the frozen window
// leaves it above that window with the focus all the same.
struct NoZenity {
  const char* name;
  const char* stand_in;  // the zenity on PATH, or null for none
};

void PrintTo(const NoZenity& z, std::ostream* os) { *os << z.name; }

class SdlBoxOwnerX11 : public DialogX11, public testing::WithParamInterface<NoZenity> {
 protected:
  void SetUp() override {
    DialogX11::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (GetParam().stand_in) write_stub("zenity", GetParam().stand_in);
    stand_ins_only = true;
  }

  // Help asked for from a window's strip, and the new process that shows
  // its box (any but `known`) stopped, with SDL's child in its group, before
  // the box shows: that process, or -1. *g is the window's geometry.
  static pid_t help_held(const std::string& window, int in_game, pid_t known, Geometry* g) {
    if (!focus(window)) return -1;
    *g = settled_geometry(window);
    if (!choose(*g, MenuGeometry(in_game, g->w, g->h), "&Help", 0)) return -1;
    const pid_t box = sdl_box_process(known, WAIT_MS);
    return test_signal_group(box, SIGSTOP) ? box : -1;
  }

  // A window titled `title` other than `known`, or 0.
  static unsigned long titled_other_than(const std::string& title, unsigned long known) {
    for (unsigned long w : titled(title))
      if (w != known) return w;
    return 0;
  }
};

// The box a window's menu asks for: the game's Help, the game's Load
// state (no chooser: a box says so) and the library's Help.
struct BoxAsked {
  const char* name;
  bool in_game;
  const char* bar_item;
  int command;  // the popup's row, or 0 for the bar item itself
  const char* title;
};

TEST_P(SdlBoxOwnerX11, AClickOnTheWindowLeavesSdlsBoxAboveWithTheFocus) {
  store_library(CARTRIDGE);
  const BoxAsked boxes[] = {
      {"game help", true, "&Help", 0, "FE8 help"},
      {"game without a chooser", true, "&State", CMD_LOAD_STATE, "FE8 save state"},
      {"library help", false, "&Help", 0, "FE8 help"},
  };
  for (const BoxAsked& b : boxes) {
    SCOPED_TRACE(b.name);
    const std::string name = b.in_game ? "game" : "library";
    std::string window;
    if (b.in_game) {
      ASSERT_NO_FATAL_FAILURE(open_focused({"--rom", CARTRIDGE}, name, "^Vantorin$", &window));
      // The pacing line follows the strip's attachment.
      ASSERT_TRUE(wait_for([&] { return log("game.err").find("Frame pacing:") != std::string::npos; }, WAIT_MS));
    } else {
      ASSERT_NO_FATAL_FAILURE(open_focused({}, name, "^Vantorin - ROM Library$", &window));
    }
    const Geometry g = settled_geometry(window);
    ASSERT_TRUE(choose(g, MenuGeometry(b.in_game ? 1 : 0, g.w, g.h), b.bar_item, b.command))
        << "no " << b.bar_item << " on the strip";
    unsigned long box = 0;
    ASSERT_TRUE(wait_for(
        [&] {
          const std::vector<unsigned long> found = titled(b.title);
          box = found.empty() ? 0 : found[0];
          return box != 0;
        },
        WAIT_MS))
        << log(name + ".err");
    ASSERT_TRUE(wait_for([&] { return window_id(xtest_focused_window()) == box; }, WAIT_MS))
        << "the new box has no focus";

    // A click on the window's corner, which no box covers.
    click(g, 4, g.h - 4);
    EXPECT_TRUE(above(box, window_id(window))) << sh("xprop -root _NET_CLIENT_LIST_STACKING");
    EXPECT_EQ(window_id(xtest_focused_window()), box) << "the focus went to " << xtest_focused_window_name();
    // Escape reaches the box, which closes; the program goes on.
    sh("xdotool key Escape");
    EXPECT_TRUE(wait_for([&] { return titled(b.title).empty(); }, WAIT_MS)) << "Escape did not close the box";
    EXPECT_EQ(wait_exit(child, 0), -1) << log(name + ".err");
    end_round();
  }
}

// Two programs show SDL's box of one title at once, and the window names
// neither its process nor its owner. The interleaving that gave one
// program's box to the other is sought: the library's box is held before it
// shows where the hold comes in time, the game's box shows while the game
// (and so its keeper) is held, and then the library's box goes on. Once the
// library's keeper has taken its own box it has looked at the game's.
TEST_P(SdlBoxOwnerX11, TwoProgramsShowingHelpAtOnceEachKeepTheirOwnBox) {
  const std::string title = "FE8 help";
  store_library(CARTRIDGE);
  std::string library, game;
  ASSERT_NO_FATAL_FAILURE(open_focused({}, "library", "^Vantorin - ROM Library$", &library));
  ASSERT_NO_FATAL_FAILURE(open_focused({"--rom", CARTRIDGE}, "game", "^Vantorin$", &game));
  const pid_t game_pid = child;
  ASSERT_TRUE(wait_for([&] { return log("game.err").find("Frame pacing:") != std::string::npos; }, WAIT_MS));

  // The hold races the box process's start, which shows its box within
  // milliseconds: a box that showed first has been taken by its keeper
  // already, and the game's box then comes in the usual order.
  Geometry lg, gg;
  const pid_t library_box = help_held(library, 0, -1, &lg);
  ASSERT_GT(library_box, 1) << log("library.err");
  const std::vector<unsigned long> early = titled(title);
  const unsigned long library_early = early.empty() ? 0 : early[0];
  const pid_t game_box = help_held(game, 1, library_box, &gg);
  ASSERT_GT(game_box, 1) << log("game.err");
  ASSERT_TRUE(test_signal(game_pid, SIGSTOP));
  ASSERT_TRUE(test_signal_group(game_box, SIGCONT));
  unsigned long game_box_window = 0;
  ASSERT_TRUE(wait_for(
      [&] { return (game_box_window = titled_other_than(title, library_early)) != 0 && managed(game_box_window); },
      WAIT_MS))
      << "the game's box did not show";

  ASSERT_TRUE(test_signal_group(library_box, SIGCONT));
  unsigned long library_box_window = 0;
  EXPECT_TRUE(wait_for(
      [&] {
        library_box_window = titled_other_than(title, game_box_window);
        return library_box_window && transient_for(library_box_window) == window_id(library);
      },
      WAIT_MS))
      << "the library's box is not the library's";

  ASSERT_TRUE(test_signal(game_pid, SIGCONT));
  EXPECT_TRUE(wait_for([&] { return transient_for(game_box_window) != 0; }, WAIT_MS));
  EXPECT_EQ(transient_for(game_box_window), window_id(game)) << "the game's box went to the library";
  EXPECT_EQ(transient_for(library_box_window), window_id(library));
  // A click on the game leaves its own box above it.
  click(gg, 4, gg.h - 4);
  EXPECT_TRUE(above(game_box_window, window_id(game))) << sh("xprop -root _NET_CLIENT_LIST_STACKING");
}

INSTANTIATE_TEST_SUITE_P(Zenities, SdlBoxOwnerX11,
                         testing::Values(NoZenity{"no_zenity", nullptr}, NoZenity{"a_zenity_that_exits_255", "exit 255\n"}),
                         [](const testing::TestParamInfo<NoZenity>& info) { return std::string(info.param.name); });

}  // namespace
