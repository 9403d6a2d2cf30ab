// The settings store under bad input, as whole runs of the built program on a
// real X server: the game starts on a settings.ini that is write-protected, a
// symbolic link, broken (beside an earlier broken file) or a pipe, F6 is
// pressed twice, and the window is closed. Every run must end by itself
// with exit code 0, and every file under the configuration folder must be
// as the case says: untouched, written through the link, or set aside under
// a new name. Skipped without DISPLAY.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "file_prints.h"
#include "program_run.h"
#include "x11_harness.h"

namespace fs = std::filesystem;

namespace {

const std::string BUILD = VANTORIN_BINARY_DIR;
const std::string CARTRIDGE = BUILD + "/test-cartridge.gba";
constexpr const char* STORE_TEXT = "[Software\\Vantorin]\nExtended=1\nAudio=0\n";
constexpr const char* BROKEN_TEXT = "this is [not a key file\n";
constexpr const char* EARLIER_BROKEN_TEXT = "an earlier broken store\n";
// The first F6 goes once the game runs (this line is printed), the second
// once the first has switched the renderer off, and the run is asked to end
// (as a closed window asks) once the second has switched it on again.
constexpr const char* GAME_RUNS_PREFIX = "Frame pacing:";
constexpr const char* SWITCHED_OFF = "Extended renderer: off";
constexpr const char* SWITCHED_ON = "Extended renderer: on";
// A run whose keys never arrive is killed after this long.
constexpr int RUN_BOUND_SECONDS = 30;
// The longest the game's window may take to show, well inside the run's bound.
constexpr int WINDOW_WAIT_MS = 20000;

struct StoreCase {
  const char* name;
  std::function<void(const fs::path& store)> make;  // the store file under <config>/Vantorin
  // The entries under <config> afterwards, given those before.
  std::function<void(std::map<std::string, std::string>* expected)> after;
  const char* line;  // a line the run prints exactly once ("@/" is the configuration folder), or null
  bool unprivileged = false;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class SettingsOnX11 : public testing::TestWithParam<StoreCase> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (program_shell("command -v xdotool").empty()) GTEST_SKIP() << "no xdotool";
    if (!fs::exists(CARTRIDGE)) GTEST_SKIP() << "test cartridge not built";
    ASSERT_FALSE(folder_.path.empty());
    dir_ = folder_.path;
    fs::create_directories(dir_ / "config" / "Vantorin");
    fs::permissions(dir_ / "config", fs::perms::all);
    fs::permissions(dir_ / "config" / "Vantorin", fs::perms::all);
    fs::copy_file(CARTRIDGE, dir_ / "game.gba");
    fs::permissions(dir_ / "game.gba", fs::perms::all);
  }
  RunFolder folder_{"settings-x11"};
  fs::path dir_;
};

TEST_P(SettingsOnX11, F6LeavesTheStoreAsItShould) {
  const StoreCase& c = GetParam();
  const fs::path config = dir_ / "config";
  c.make(config / "Vantorin" / "settings.ini");
  std::map<std::string, std::string> expected = folder_prints(config.string());
  c.after(&expected);

  ProgramRunSetup setup;
  setup.video_driver = "x11";
  setup.kill_after_seconds = RUN_BOUND_SECONDS;
  setup.unprivileged = c.unprivileged;
  setup.env = {"XDG_CONFIG_HOME=" + config.string(), "XDG_DATA_HOME=" + (dir_ / "data").string()};
  // F6 twice into the focused game window, each once the run is ready for it.
  std::atomic<bool> focused{false};
  int presses = 0;
  setup.end_when = [&](const std::string& err) {
    if (!focused) return false;
    if (presses == 0 && err.find(GAME_RUNS_PREFIX) != std::string::npos) {
      program_shell("xdotool key F6");
      presses = 1;
    } else if (presses == 1 && program_printed(err, SWITCHED_OFF)) {
      program_shell("xdotool key F6");
      presses = 2;
    }
    return presses == 2 && program_printed(err, SWITCHED_ON);
  };
  std::future<ProgramRun> run = std::async(std::launch::async, [&] {
    return program_run({"--rom", (dir_ / "game.gba").string()}, setup);
  });
  // The game's window, given the keyboard (no window manager needed). Found
  // by polling: `search --sync` ends on the X error of a window that goes
  // while it looks.
  const std::string window = xtest_find_window("--name '^Vantorin$'", WINDOW_WAIT_MS);
  ASSERT_FALSE(window.empty()) << "no game window";
  program_shell("xdotool windowfocus --sync " + window);
  focused = true;
  const ProgramRun r = run.get();

  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "Extended renderer: off"), 1) << r.err;
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "Extended renderer: on"), 1) << r.err;
  if (c.line) {
    std::string line = c.line;
    line.replace(line.find("@/"), 2, config.string() + "/");
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), line), 1) << r.err;
  }
  const std::map<std::string, std::string> after = folder_prints(config.string());
  EXPECT_EQ(after, expected);
}

const std::string STORE = "Vantorin/settings.ini";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsOnX11,
    testing::Values(
        // Never replaced: the switch holds for the run and the failure is
        // told once, however often F6 is pressed.
        StoreCase{"write_protected",
                  [](const fs::path& store) {
                    std::ofstream(store) << STORE_TEXT;
                    fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                  },
                  [](std::map<std::string, std::string>* e) { (*e)["Vantorin/settings.ini.lock"] = file_print_of("", 0600); },
                  "Unable to write settings '@/Vantorin/settings.ini': Permission denied; changes apply to this run "
                  "only",
                  true},
        // Written where the link points; the link stays.
        StoreCase{"symbolic_link",
                  [](const fs::path& store) {
                    std::ofstream(store.parent_path().parent_path() / "real.ini") << STORE_TEXT;
                    fs::create_symlink("../real.ini", store);
                  },
                  [](std::map<std::string, std::string>* e) {
                    (*e)["Vantorin/settings.ini.lock"] = file_print_of("", 0600);
                    (*e)["real.ini"] = file_print_of(STORE_TEXT, 0644);
                  },
                  nullptr},
        // Set aside under a name not taken yet; the earlier one stays.
        StoreCase{"broken_beside_an_earlier_broken_file",
                  [](const fs::path& store) {
                    std::ofstream(store) << BROKEN_TEXT;
                    std::ofstream(store.string() + ".bad") << EARLIER_BROKEN_TEXT;
                  },
                  [](std::map<std::string, std::string>* e) {
                    (*e)["Vantorin/settings.ini.lock"] = file_print_of("", 0600);
                    (*e)["Vantorin/settings.ini.bad.1"] = file_print_of(BROKEN_TEXT, 0644);
                    (*e)[STORE] = file_print_of("[Software\\Vantorin]\nExtended=1\n", 0644);
                  },
                  nullptr},
        // Never opened for reading (the start would wait for a writer);
        // set aside by the first write.
        StoreCase{"pipe",
                  [](const fs::path& store) { ASSERT_EQ(mkfifo(store.c_str(), 0644), 0); },
                  [](std::map<std::string, std::string>* e) {
                    (*e)["Vantorin/settings.ini.lock"] = file_print_of("", 0600);
                    (*e)["Vantorin/settings.ini.bad"] = "pipe";
                    (*e)[STORE] = file_print_of("[Software\\Vantorin]\nExtended=1\n", 0644);
                  },
                  nullptr}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

}  // namespace
