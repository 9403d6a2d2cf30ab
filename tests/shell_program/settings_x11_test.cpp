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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

const std::string BUILD = VANTORIN_BINARY_DIR;
const std::string CARTRIDGE = BUILD + "/test-cartridge.gba";
constexpr const char* STORE_TEXT = "[Software\\Vantorin]\nExtended=1\nAudio=0\n";
constexpr const char* BROKEN_TEXT = "this is [not a key file\n";
constexpr const char* EARLIER_BROKEN_TEXT = "an earlier broken store\n";
// The run is asked to end (as a closed window asks) after this long; the
// keys are pressed well before.
constexpr int RUN_SECONDS = 6;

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

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What an entry is: a link and where it points, a pipe, or a file with its
// mode and bytes.
std::string fingerprint(const fs::path& path) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (fs::is_symlink(st)) return "link to " + fs::read_symlink(path, ec).string();
  if (fs::is_fifo(st)) return "pipe";
  struct stat info {};
  stat(path.c_str(), &info);
  return "file mode " + std::to_string(info.st_mode & 07777) + ": " + read_all(path);
}

std::map<std::string, std::string> entries(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    out[e.path().lexically_relative(dir).string()] = fingerprint(e.path());
  return out;
}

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
    if (sh("command -v xdotool").empty()) GTEST_SKIP() << "no xdotool";
    if (!fs::exists(CARTRIDGE)) GTEST_SKIP() << "test cartridge not built";
    std::string pattern = (fs::path(BUILD) / "settings-x11-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Open to the unprivileged user of the write-protection case.
    fs::permissions(dir_, fs::perms::all);
    fs::create_directories(dir_ / "config" / "Vantorin");
    fs::permissions(dir_ / "config", fs::perms::all);
    fs::permissions(dir_ / "config" / "Vantorin", fs::perms::all);
    fs::copy_file(CARTRIDGE, dir_ / "game.gba");
    fs::permissions(dir_ / "game.gba", fs::perms::all);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_P(SettingsOnX11, F6LeavesTheStoreAsItShould) {
  const StoreCase& c = GetParam();
  const fs::path config = dir_ / "config";
  c.make(config / "Vantorin" / "settings.ini");
  std::map<std::string, std::string> expected = entries(config);
  c.after(&expected);

  ProgramRunSetup setup;
  setup.video_driver = "x11";
  setup.end_after_seconds = RUN_SECONDS;
  setup.unprivileged = c.unprivileged;
  setup.env = {"XDG_CONFIG_HOME=" + config.string(), "XDG_DATA_HOME=" + (dir_ / "data").string()};
  std::future<ProgramRun> run = std::async(std::launch::async, [&] {
    return program_run({"--rom", (dir_ / "game.gba").string()}, setup);
  });
  // The game's window, given the keyboard (no window manager needed), then
  // F6 twice.
  const std::string window = sh("timeout 5 xdotool search --sync --onlyvisible --name '^Vantorin$' | head -1");
  ASSERT_FALSE(window.empty()) << "no game window";
  sh("xdotool windowfocus --sync " + window + " sleep 0.5 key F6 sleep 0.3 key F6");
  const ProgramRun r = run.get();

  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "Extended renderer: off"), 1) << r.err;
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "Extended renderer: on"), 1) << r.err;
  if (c.line) {
    std::string line = c.line;
    line.replace(line.find("@/"), 2, config.string() + "/");
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), line), 1) << r.err;
  }
  const std::map<std::string, std::string> after = entries(config);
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
                  [](std::map<std::string, std::string>* e) { (*e)["Vantorin/settings.ini.lock"] = "file mode 384: "; },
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
                    (*e)["Vantorin/settings.ini.lock"] = "file mode 384: ";
                    (*e)["real.ini"] = std::string("file mode 420: ") + STORE_TEXT;
                  },
                  nullptr},
        // Set aside under a name not taken yet; the earlier one stays.
        StoreCase{"broken_beside_an_earlier_broken_file",
                  [](const fs::path& store) {
                    std::ofstream(store) << BROKEN_TEXT;
                    std::ofstream(store.string() + ".bad") << EARLIER_BROKEN_TEXT;
                  },
                  [](std::map<std::string, std::string>* e) {
                    (*e)["Vantorin/settings.ini.lock"] = "file mode 384: ";
                    (*e)["Vantorin/settings.ini.bad.1"] = std::string("file mode 420: ") + BROKEN_TEXT;
                    (*e)[STORE] = "file mode 420: [Software\\Vantorin]\nExtended=1\n";
                  },
                  nullptr},
        // Never opened for reading (the start would wait for a writer);
        // set aside by the first write.
        StoreCase{"pipe",
                  [](const fs::path& store) { ASSERT_EQ(mkfifo(store.c_str(), 0644), 0); },
                  [](std::map<std::string, std::string>* e) {
                    (*e)["Vantorin/settings.ini.lock"] = "file mode 384: ";
                    (*e)["Vantorin/settings.ini.bad"] = "pipe";
                    (*e)[STORE] = "file mode 420: [Software\\Vantorin]\nExtended=1\n";
                  },
                  nullptr}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

}  // namespace
