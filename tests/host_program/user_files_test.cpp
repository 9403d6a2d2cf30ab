// The user's files under bad input, as whole runs of the built program: a
// battery save that is a pipe, a device, write-protected or on a full disk, a
// ROM or state that is a pipe, a folder or far too large, a state target that
// is write-protected or a link, a capture on a full disk, a settings store
// that is a pipe or huge, desktop launches of what is no ROM, and outputs
// that name inputs. Every run must end by itself (or when asked to, as a
// closed window ends it) with the expected message and exit code, never by a
// signal, and every file under its folder must be byte-identical afterwards
// unless the run was asked to write it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../shell/desktop_fake.h"
#include "host/session.h"
#include "platform/quit_signals.h"
#include "file_prints.h"
#include "program_run.h"
#include "shell/menu.h"
#include "shell/menu_model.h"
#include "shell/settings_store.h"
#include "test_child.h"
#include "test_session.h"
#include "test_signal.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

const std::string BUILD_DIR = VANTORIN_BINARY_DIR;
// Writes sixteen 0xA1 bytes into its battery save at boot.
const std::string SAVING_ROM = BUILD_DIR + "/test-roms/sram-a.gba";
const std::string CARTRIDGE = BUILD_DIR + "/test-cartridge.gba";
constexpr size_t SRAM_MARK_BYTES = 16;
constexpr char SRAM_MARK = '\xA1';
constexpr uintmax_t HUGE_STATE_SIZE = 3ull << 30;
constexpr uintmax_t HUGE_STORE_SIZE = 100u << 20;
constexpr size_t BIG_SAVE_SIZE = 1u << 20;
// A row whose run plays on until it is asked to end (as a closed window
// asks): asked once what the row looks for has shown.
constexpr bool PLAYS_ON = true;
// The line after which a row's command beside the run may change the ROM:
// the run has read it whole by then.
constexpr const char* ROM_READ_LINE = "ROM loaded";
// The start of the line the game prints once it runs.
constexpr const char* GAME_RUNS_PREFIX = "Frame pacing:";
// A run whose event never comes is killed after this long, before the
// case's own bound, so that the case fails with what the run printed. The
// longest row (a seek that gives up after 3600 frames of the item manager)
// takes about 15 s under the sanitizers on an idle core.
constexpr int RUN_BOUND_SECONDS = 45;

std::string read_all(const fs::path& path) { return file_bytes(path.string()); }

std::map<std::string, std::string> folder_fingerprints(const fs::path& dir) { return folder_prints(dir.string()); }

// The folder of the first desktop launch's start-up log under `dir`, or
// empty. Looked for while the run still makes and removes files there too.
fs::path launch_folder(const fs::path& dir) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
    if (it->path().filename() == "startup.log") return it->path().parent_path();
  return fs::path();
}

// The names a case's arguments and messages use for the files it made: "@/"
// is the case's folder, "@@/" the data folder of its desktop launch (found by
// its start-up log).
std::string expand(std::string s, const fs::path& dir) {
  // "@D/": the data folder a desktop launch of game.gba uses, made or not.
  const std::string data = "@D/";
  if (s.find(data) != std::string::npos) {
    const std::string sha1 = program_shell("sha1sum '" + (dir / "game.gba").string() + "' | cut -c1-40");
    for (size_t at; (at = s.find(data)) != std::string::npos;)
      s.replace(at, data.size(), (dir / "data" / "Vantorin" / sha1).string() + "/");
  }
  const std::string launch = "@@/";
  for (size_t at; (at = s.find(launch)) != std::string::npos;)
    s.replace(at, launch.size(), launch_folder(dir).string() + "/");
  const std::string token = "@/";
  for (size_t at; (at = s.find(token)) != std::string::npos;) s.replace(at, token.size(), dir.string() + "/");
  return s;
}

// Whether the run may have written `name`: listed, or under a listed folder
// ("data/").
bool may_write(const std::set<std::string>& allowed, const std::string& name) {
  for (const std::string& a : allowed)
    if (name == a || (a.back() == '/' && name.rfind(a, 0) == 0) || a == name + "/") return true;
  return false;
}

enum Rom { SAVING, MAP };

struct BadInputCase {
  const char* name;
  Rom rom;  // copied into the folder as "game.gba"
  std::vector<std::string> args;
  int exit_code;
  std::string line;                     // a line the run must print
  std::set<std::string> may_write = {};  // files of the folder the run was asked to write
  long file_size_limit = 0;
  bool unprivileged = false;  // needs a user whom file permissions bind
  bool plays_on = false;      // the run goes on until asked to end (as a closed window asks), once end_on shows
  std::vector<std::string> env = {};  // set for the run, after XDG_CONFIG_HOME=@/config XDG_DATA_HOME=@/data
  bool once = false;                  // the line is printed exactly once
  bool from_log = false;              // the line is looked for in the desktop launch's startup.log
  std::string absent = "";            // a line the run must not print
  std::string meanwhile = "";         // a shell command run in the folder during the run
  std::string written = "";           // a file of the folder the run must have written
  bool output_closed = false;         // standard error and output are a pipe closed after one byte
  std::string before = "";            // a shell command run in the folder before the run ($D: the data folder)
  // With plays_on, the line (on standard error or in the desktop launch's
  // startup.log) once shown the run is asked to end; empty: `line`. With
  // neither, the run is asked once `meanwhile` has ended.
  std::string end_on = "";
  std::set<std::string> gone = {};     // files of the folder the run must have removed
  std::vector<std::string> held = {};  // files the test keeps locked during the run, as a running writer does
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class BadInput : public testing::TestWithParam<BadInputCase> {
 protected:
  void SetUp() override {
    if (!fs::exists(CARTRIDGE) || !fs::exists(SAVING_ROM)) GTEST_SKIP() << "test ROMs not built";
    ASSERT_FALSE(folder_.path.empty());
    dir_ = folder_.path;
    fs::copy_file(GetParam().rom == MAP ? CARTRIDGE : SAVING_ROM, dir_ / "game.gba");
    std::ofstream(dir_ / "old.sav", std::ios::binary) << std::string(32768, '\x5A');
    std::ofstream(dir_ / "notes.txt") << "The user's own notes.\n";
    std::ofstream(dir_ / "protected.ss") << "an old state the user protected\n";
    fs::permissions(dir_ / "protected.ss", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::ofstream(dir_ / "real.ss") << "the state the link names\n";
    fs::permissions(dir_ / "real.ss", fs::perms::all);
    fs::create_symlink("real.ss", dir_ / "link.ss");
    fs::create_symlink("game.gba", dir_ / "rom-link.gba");
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0666), 0);
    // Starts like a PNG, then nothing: a sparse file of 3 GiB.
    std::ofstream(dir_ / "huge.ss", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    fs::resize_file(dir_ / "huge.ss", HUGE_STATE_SIZE);
    // A battery save the user write-protected, and an earlier capture.
    std::ofstream(dir_ / "ro.sav", std::ios::binary) << std::string(32768, '\x5A');
    fs::permissions(dir_ / "ro.sav", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::ofstream(dir_ / "old.bmp", std::ios::binary) << "an earlier capture";
    // A link to a file not made yet, and a link to a folder elsewhere.
    fs::create_symlink("new.sav", dir_ / "dangling.ss");
    fs::create_directories(dir_ / "far" / "inner");
    fs::create_directory_symlink("far/inner", dir_ / "ldir");
    // Settings stores that are a pipe, and far larger than any store.
    fs::create_directories(dir_ / "cfg-pipe" / "Vantorin");
    ASSERT_EQ(mkfifo((dir_ / "cfg-pipe" / "Vantorin" / "settings.ini").c_str(), 0666), 0);
    fs::create_directories(dir_ / "cfg-huge" / "Vantorin");
    std::ofstream(dir_ / "cfg-huge" / "Vantorin" / "settings.ini") << "[Software\\Vantorin]\nAudio=0\n";
    fs::resize_file(dir_ / "cfg-huge" / "Vantorin" / "settings.ini", HUGE_STORE_SIZE);
    fs::create_directory(dir_ / "home");
    fs::permissions(dir_ / "home", fs::perms::all);
    // A save far larger than any battery save, beside a ROM of its name.
    std::ofstream(dir_ / "big.sav", std::ios::binary) << std::string(BIG_SAVE_SIZE, '\x5A');
    fs::copy_file(dir_ / "game.gba", dir_ / "big.gba");
    // A folder the program may read but not write.
    fs::create_directory(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }
  RunFolder folder_{"user-files"};
  fs::path dir_;
};

TEST_P(BadInput, EndsWithItsMessageAndLeavesTheUsersFilesAlone) {
  const BadInputCase& c = GetParam();
  if (!c.before.empty()) {
    // $D is the data folder a desktop launch of game.gba uses.
    const std::string command = "cd '" + dir_.string() + "' && D=\"$PWD/data/Vantorin/$(sha1sum game.gba | cut -c1-40)\" && " +
                                c.before;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // Locked as a writer locks its temporary; released when the case ends.
  struct HeldFiles {
    std::vector<int> fds;
    ~HeldFiles() {
      for (const int fd : fds) close(fd);
    }
  } held;
  for (const std::string& name : c.held) {
    held.fds.push_back(open((dir_ / name).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(held.fds.back(), 0) << name;
    ASSERT_EQ(flock(held.fds.back(), LOCK_EX | LOCK_NB), 0) << name;
  }
  const std::map<std::string, std::string> before = folder_fingerprints(dir_);
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(expand(a, dir_));
  ProgramRunSetup setup;
  setup.file_size_limit = c.file_size_limit;
  setup.unprivileged = c.unprivileged;
  setup.kill_after_seconds = RUN_BOUND_SECONDS;
  setup.no_display = true;
  setup.working_folder = dir_.string();
  setup.meanwhile = c.meanwhile;
  setup.meanwhile_after = ROM_READ_LINE;
  if (c.plays_on) {
    const std::string end_on = c.end_on.empty() ? c.line : c.end_on;
    setup.end_when = [this, end_on](const std::string& err) {
      const fs::path log = launch_folder(dir_) / "startup.log";
      std::error_code error;
      const std::string printed =
          err + (fs::is_regular_file(fs::symlink_status(log, error)) ? read_all(log) : std::string());
      // Asked only once its window could be closed: the game runs.
      if (("\n" + printed).find(std::string("\n") + GAME_RUNS_PREFIX) == std::string::npos) return false;
      const std::string line = expand(end_on, dir_);
      return line.empty() || program_printed(printed, line);
    };
  }
  setup.output_closed = c.output_closed;
  setup.env = {"XDG_CONFIG_HOME=" + expand("@/config", dir_), "XDG_DATA_HOME=" + expand("@/data", dir_)};
  for (const std::string& e : c.env) setup.env.push_back(expand(e, dir_));
  const ProgramRun r = program_run(args, setup);

  EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
  std::vector<std::string> lines = r.lines;
  std::string printed = r.err;
  if (c.from_log) {
    const fs::path log = launch_folder(dir_) / "startup.log";
    // Read only as a file of its own: a pipe left there would hold the test.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log))) << "the start-up log is no file of its own";
    if (fs::is_regular_file(fs::symlink_status(log))) printed = read_all(log);
    lines.clear();
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  if (!c.line.empty()) {
    const auto n = std::count(lines.begin(), lines.end(), expand(c.line, dir_));
    EXPECT_GE(n, 1) << "missing: " << expand(c.line, dir_) << "\n" << printed;
    if (c.once) {
      EXPECT_LE(n, 1) << "told more than once: " << expand(c.line, dir_) << "\n" << printed;
    }
  }
  if (!c.absent.empty()) {
    EXPECT_EQ(std::count(lines.begin(), lines.end(), expand(c.absent, dir_)), 0) << printed;
  }

  const std::map<std::string, std::string> after = folder_fingerprints(dir_);
  if (!c.written.empty()) {
    EXPECT_TRUE(after.count(c.written) && before.count(c.written) == 0) << c.written;
  }
  for (const std::string& name : c.gone) {
    EXPECT_TRUE(before.count(name)) << name << " was never there";
    EXPECT_FALSE(after.count(name)) << name << " is left behind";
  }
  for (const auto& [name, print] : before) {
    if (may_write(c.may_write, name) || c.gone.count(name)) continue;
    ASSERT_TRUE(after.count(name)) << name << " is gone";
    EXPECT_EQ(after.at(name), print) << name << " changed";
  }
  for (const auto& [name, print] : after)
    EXPECT_TRUE(before.count(name) || may_write(c.may_write, name))
        << "left behind: " << name << " (" << print << ")";
}

const std::vector<std::string> GAME = {"--rom", "@/game.gba"};

std::vector<std::string> with(std::vector<std::string> more, const std::vector<std::string>& base = GAME) {
  more.insert(more.begin(), base.begin(), base.end());
  return more;
}

// With a 4-byte ending, a name of 254 bytes: the longest but one that Linux takes.
const std::string LONG_NAME(250, 'n');

const std::vector<std::string> SEEK = with({"--seek-large-map", "--capture", "@/out.bmp"});

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    testing::Values(
        // Battery saves the core could never map: the game plays on, and once
        // it has saved, the run fails as one whose save could not be written.
        BadInputCase{"save_is_a_pipe", SAVING, with({"--save", "@/pipe", "--capture", "@/out.bmp", "--capture-after", "30"}),
                     1, "Unable to write save '@/pipe': Not a regular file", {"out.bmp"}, 0, false, 0, {}, true},
        BadInputCase{"save_is_a_device", SAVING,
                     with({"--save", "/dev/null", "--capture", "@/out.bmp", "--capture-after", "30"}), 1,
                     "Unable to write save '/dev/null': Not a regular file", {"out.bmp"}, 0, false, 0, {}, true},
        BadInputCase{"save_is_a_folder", SAVING, with({"--save", "@/folder", "--capture", "@/out.bmp", "--capture-after", "30"}),
                     1, "Unable to write save '@/folder': Is a directory", {"out.bmp"}, 0, false, 0, {}, true},
        BadInputCase{"save_is_1_mib", SAVING, with({"--save", "@/big.sav", "--capture", "@/out.bmp", "--capture-after", "30"}),
                     1, "Unable to write save '@/big.sav': File too large", {"out.bmp"}, 0, false, 0, {}, true},
        BadInputCase{"save_is_1_mib_told_at_start", SAVING, with({"--save", "@/big.sav", "--capture", "@/out.bmp"}),
                     1, "The game's saves cannot be kept in '@/big.sav': File too large", {"out.bmp"}},
        // A new save in a folder the program may not write.
        BadInputCase{"save_in_a_write_protected_folder", SAVING, with({"--save", "@/locked/new.sav"}), 1,
                     "Unable to write save '@/locked/new.sav': Permission denied", {}, 0, true, PLAYS_ON, {}, true},
        // A save beside the ROM that no battery save could take is left
        // where it is, and the user told; the game starts a new save.
        BadInputCase{"desktop_launch_beside_a_1_mib_save", SAVING, {"@/big.gba"}, 0,
                     "Vantorin: The save beside the ROM was not brought in: @/big.sav: File too large.", {"data/"},
                     0, false, PLAYS_ON, {}, true},
        // One that cannot be read is told as well.
        BadInputCase{"desktop_launch_beside_an_unreadable_save", SAVING, {"@/game.gba"}, 0,
                     "Vantorin: The save beside the ROM was not brought in: @/game.sav: Permission denied.",
                     {"data/"}, 0, true, PLAYS_ON, {}, true, false, "", "", "", false,
                     "cp old.sav game.sav && chmod 000 game.sav"},
        // A save beside the ROM when the folder's save already holds data (as
        // after every import): kept out, and said in the log alone.
        BadInputCase{"desktop_launch_beside_a_save_when_the_folders_save_holds_data", SAVING, {"@/game.gba"}, 0,
                     "Save '@/game.sav' not brought in: the game's save '@D/cartridge.sav' already holds data",
                     {"data/"}, 0, false, PLAYS_ON, {}, true, true, "", "", "", false,
                     "mkdir -p \"$D\" && cp old.sav \"$D/cartridge.sav\" && cp old.sav game.sav"},
        // The save's file may not grow past 16 KiB; the run ends as a closed
        // window ends it, and the save it could not write makes it fail.
        BadInputCase{"save_on_a_full_disk", SAVING, with({"--save", "@/old.sav"}), 1,
                     "Unable to write save '@/old.sav': File too large", {}, 16384, false, PLAYS_ON, {}, true},
        // Loaded and played all the same; each save the game makes is told
        // once, and the run fails so the loss is not silent.
        BadInputCase{"save_write_protected", SAVING, with({"--save", "@/ro.sav"}), 1,
                     "Unable to write save '@/ro.sav': Permission denied", {}, 0, true, PLAYS_ON, {}, true, false,
                     "Warning: unable to load save '@/ro.sav'"},
        // A desktop launch whose battery save cannot be written.
        BadInputCase{"desktop_launch_save_on_a_full_disk", SAVING, {"@/game.gba"}, 1,
                     "Unable to write save '@@/cartridge.sav': File too large", {"data/"}, 16384, false, PLAYS_ON,
                     {}, true, true},
        // A ROM cut or rebuilt on disk while its game runs: the game plays on
        // from what was read at start, and its save is written.
        BadInputCase{"rom_truncated_during_the_run", SAVING, with({"--save", "@/new.sav"}), 0,
                     "FE8 extensions: disabled (unknown ROM)", {"new.sav", "game.gba"}, 0, false, PLAYS_ON, {},
                     false, false, "", ": > game.gba", "new.sav"},
        BadInputCase{"rom_replaced_during_the_run", MAP, with({"--save", "@/new.sav"}), 0, "", {"new.sav", "game.gba"},
                     0, false, PLAYS_ON, {}, false, false, "", "cp notes.txt game.gba", "new.sav"},
        // Names as long as a folder takes (254 bytes) are written like any
        // other.
        BadInputCase{"save_with_a_254_byte_name", SAVING,
                     with({"--save", "@/" + LONG_NAME + ".sav", "--capture", "@/out.bmp", "--capture-after", "30"}), 0,
                     "", {"out.bmp", LONG_NAME + ".sav"}, 0, false, 0, {}, false, false, "", "", LONG_NAME + ".sav"},
        BadInputCase{"capture_with_a_254_byte_name", SAVING, with({"--capture", "@/" + LONG_NAME + ".bmp"}), 0, "",
                     {LONG_NAME + ".bmp"}, 0, false, 0, {}, false, false, "", "", LONG_NAME + ".bmp"},
        BadInputCase{"state_out_with_a_254_byte_name", MAP, with({"--state-out", "@/" + LONG_NAME + "s.ss"}, SEEK), 0,
                     "Saved large-map state: @/" + LONG_NAME + "s.ss", {"out.bmp", LONG_NAME + "s.ss"}, 0, false, 0, {},
                     false, false, "", "", LONG_NAME + "s.ss"},
        // Standard error and output closed early, as `2>&1 | head -c1`: what
        // cannot be printed is dropped, and the capture and the save are
        // written.
        BadInputCase{"output_closed_early", SAVING,
                     with({"--save", "@/new.sav", "--capture", "@/out.bmp", "--capture-after", "30"}), 0, "",
                     {"out.bmp", "new.sav"}, 0, false, 0, {}, false, false, "", "", "out.bmp", true},
        // The start-up log is the program's own file: a link or a pipe in its
        // place is replaced by a new log, never written through or waited on.
        BadInputCase{"desktop_launch_with_the_log_linked_to_the_rom", SAVING, {"@/game.gba"}, 0,
                     "FE8 extensions: disabled (unknown ROM)", {"data/"}, 0, false, PLAYS_ON, {}, false, true, "",
                     "", "", false, "mkdir -p \"$D\" && ln -s \"$PWD/game.gba\" \"$D/startup.log\""},
        BadInputCase{"desktop_launch_with_the_log_hard_linked_to_the_rom", SAVING, {"@/game.gba"}, 0,
                     "FE8 extensions: disabled (unknown ROM)", {"data/"}, 0, false, PLAYS_ON, {}, false, true, "",
                     "", "", false, "mkdir -p \"$D\" && ln game.gba \"$D/startup.log\""},
        BadInputCase{"desktop_launch_with_the_log_a_pipe", SAVING, {"@/game.gba"}, 0,
                     "FE8 extensions: disabled (unknown ROM)", {"data/"}, 0, false, PLAYS_ON, {}, false, true, "",
                     "", "", false, "mkdir -p \"$D\" && mkfifo \"$D/startup.log\""},
        // Each box of a desktop launch names what failed.
        BadInputCase{"desktop_launch_with_the_lock_a_folder", SAVING, {"@/game.gba"}, 1,
                     "Vantorin: The game's lock file could not be made in its save folder: @D/game.lock: Is a "
                     "directory", {"data/"}, 0, false, 0, {}, true, false, "", "", "", false,
                     "mkdir -p \"$D/game.lock\""},
        BadInputCase{"desktop_launch_with_the_save_linked_to_the_rom", SAVING, {"@/game.gba"}, 1,
                     "Vantorin: The game could not start: @D/cartridge.sav, the battery save, is the same file as the "
                     "ROM.", {"data/"}, 0, false, 0, {}, true, false, "", "", "", false,
                     "mkdir -p \"$D\" && ln -s \"$PWD/game.gba\" \"$D/cartridge.sav\""},
        BadInputCase{"desktop_launch_with_the_save_a_1_mib_file", SAVING, {"@/game.gba"}, 1,
                     "Vantorin: The game's saves cannot be kept: @D/cartridge.sav: File too large. The game runs, but "
                     "whatever it saves is lost when it ends.", {"data/"}, 0, false, PLAYS_ON, {}, true, false, "",
                     "", "", false, "mkdir -p \"$D\" && cp big.sav \"$D/cartridge.sav\"",
                     "Unable to write save '@D/cartridge.sav': File too large"},
        // A write clears the temporaries that killed writes of its file left,
        // and only those: never one another writer holds, nor another file's,
        // nor near-misses of the pattern, nor a folder, link or pipe of that
        // name.
        BadInputCase{"capture_clears_its_killed_writes_temporaries", SAVING, with({"--capture", "@/out.bmp"}), 0, "",
                     {"out.bmp"}, 0, false, 0, {}, false, false, "", "", "out.bmp", false,
                     "echo cut > out.bmp.tmp-0123456789abcdef && echo cut > out.bmp.tmp-89abcdef01234567 && "
                     "echo held > out.bmp.tmp-fedcba9876543210 && echo mine > out.bmp.tmp-0123456789ABCDEF && "
                     "echo mine > out.bmp.tmp-0123456789abcde && echo mine > old.bmp.tmp-0123456789abcdef && "
                     "echo mine > xout.bmp.tmp-0123456789abcdef && mkdir out.bmp.tmp-00000000000000ff && "
                     "ln -s notes.txt out.bmp.tmp-00000000000000fe && mkfifo out.bmp.tmp-00000000000000fd",
                     "",
                     {"out.bmp.tmp-0123456789abcdef", "out.bmp.tmp-89abcdef01234567"},
                     {"out.bmp.tmp-fedcba9876543210"}},
        // Captures are written whole or not at all.
        BadInputCase{"capture_on_a_full_disk", SAVING, with({"--capture", "@/old.bmp"}), 1,
                     "Unable to save capture '@/old.bmp': File too large", {}, 16384},
        BadInputCase{"capture_write_protected", SAVING, with({"--capture", "@/protected.ss"}), 1,
                     "Unable to save capture '@/protected.ss': Couldn't open @/protected.ss: Permission denied", {},
                     0, true},
        BadInputCase{"capture_in_a_missing_folder", SAVING, with({"--capture", "@/missing/out.bmp"}), 1,
                     "Unable to save capture '@/missing/out.bmp': Couldn't open @/missing/out.bmp: No such file or "
                     "directory"},
        // A terrain capture taken before the game has shown any map is one
        // colour: written all the same, and the user told why.
        BadInputCase{"terrain_capture_before_any_terrain", MAP, with({"--capture-terrain", "@/terrain.bmp"}), 0,
                     "No terrain had been learned yet by frame 3: the terrain capture holds no map. Take it later, "
                     "once the game shows the map (--capture-after N).",
                     {"terrain.bmp"}, 0, false, PLAYS_ON, {}, true, false, "", "", "terrain.bmp"},
        // Settings stores that are no store: the game starts and ends as
        // usual, and reading never waits on them.
        BadInputCase{"settings_store_is_a_pipe", SAVING, with({"--capture", "@/out.bmp"}), 0,
                     "FE8 extensions: disabled (unknown ROM)", {"out.bmp"}, 0, false, 0,
                     {"XDG_CONFIG_HOME=@/cfg-pipe"}},
        BadInputCase{"settings_store_is_huge", SAVING, with({"--capture", "@/out.bmp"}), 0,
                     "FE8 extensions: disabled (unknown ROM)", {"out.bmp"}, 0, false, 0,
                     {"XDG_CONFIG_HOME=@/cfg-huge"}},
        // Desktop launches of what is no ROM: told at once, never a wait,
        // naming the file and why.
        BadInputCase{"desktop_launch_of_a_pipe", SAVING, {"@/pipe"}, 1,
                     "Vantorin: Unable to load ROM '@/pipe': Not a regular file"},
        BadInputCase{"desktop_launch_of_a_device", SAVING, {"/dev/zero"}, 1,
                     "Vantorin: Unable to load ROM '/dev/zero': Not a regular file"},
        BadInputCase{"desktop_launch_of_a_folder", SAVING, {"@/folder"}, 1,
                     "Vantorin: Unable to load ROM '@/folder': Is a directory"},
        BadInputCase{"desktop_launch_of_a_missing_file", SAVING, {"@/missing.gba"}, 1,
                     "Vantorin: Unable to load ROM '@/missing.gba': No such file or directory"},
        BadInputCase{"desktop_launch_of_a_3_gib_file", SAVING, {"@/huge.ss"}, 1,
                     "Vantorin: Unable to load ROM '@/huge.ss': the file is 3221225472 bytes, larger than a GBA ROM "
                     "can be (32 MiB, 33554432 bytes)"},
        // A relative data home is ignored: the data folder goes under HOME,
        // and nothing is made in the working folder.
        BadInputCase{"desktop_launch_with_a_relative_data_home", SAVING, {"@/game.gba"}, 0,
                     "FE8 extensions: disabled (unknown ROM)", {"home/"}, 0, false, PLAYS_ON,
                     {"XDG_DATA_HOME=relative/data", "HOME=@/home"}, false, true},
        // Files read at start-up that are not regular files, or too large, or
        // no ROM: each told with its reason.
        BadInputCase{"rom_is_a_pipe", SAVING, {"--rom", "@/pipe"}, 1,
                     "mGBA could not initialize '@/pipe': Not a regular file"},
        BadInputCase{"rom_is_a_folder", SAVING, {"--rom", "@/folder"}, 1,
                     "mGBA could not initialize '@/folder': Is a directory"},
        BadInputCase{"rom_missing", SAVING, {"--rom", "@/missing.gba"}, 1,
                     "mGBA could not initialize '@/missing.gba': No such file or directory"},
        BadInputCase{"rom_unreadable", SAVING, {"--rom", "@/unreadable.gba"}, 1,
                     "mGBA could not initialize '@/unreadable.gba': Permission denied", {}, 0, true, false, {}, false,
                     false, "", "", "", false, "cp game.gba unreadable.gba && chmod 000 unreadable.gba"},
        BadInputCase{"rom_empty", SAVING, {"--rom", "@/empty.gba"}, 1,
                     "mGBA could not initialize '@/empty.gba': the file is empty", {}, 0, false, false, {}, false,
                     false, "", "", "", false, ": > empty.gba"},
        BadInputCase{"rom_is_no_gba_rom", SAVING, {"--rom", "@/notes.txt"}, 1,
                     "mGBA could not initialize '@/notes.txt': not a GBA ROM"},
        // The largest GBA ROM plays; a byte more is told as too large.
        BadInputCase{"rom_of_32_mib", SAVING, with({"--capture", "@/out.bmp"}, {"--rom", "@/32mib.gba"}), 0, "",
                     {"out.bmp"}, 0, false, 0, {}, false, false, "", "", "out.bmp", false,
                     "cp game.gba 32mib.gba && truncate -s 33554432 32mib.gba"},
        BadInputCase{"rom_one_byte_over_32_mib", SAVING, {"--rom", "@/over.gba"}, 1,
                     "Unable to load ROM '@/over.gba': the file is 33554433 bytes, larger than a GBA ROM can be "
                     "(32 MiB, 33554432 bytes)", {}, 0, false, 0, {}, true, false, "", "", "", false,
                     "cp game.gba over.gba && truncate -s 33554433 over.gba"},
        BadInputCase{"state_is_a_pipe", SAVING, with({"--state", "@/pipe"}), 1,
                     "Unable to open state '@/pipe': Not a regular file"},
        BadInputCase{"state_is_a_folder", SAVING, with({"--state", "@/folder"}), 1,
                     "Unable to open state '@/folder': Is a directory"},
        BadInputCase{"state_is_a_huge_png", SAVING, with({"--state", "@/huge.ss"}), 1,
                     "Unable to load mGBA state '@/huge.ss'"},
        // State targets.
        BadInputCase{"state_out_write_protected", MAP, with({"--state-out", "@/protected.ss"}, SEEK), 1,
                     "Unable to save large-map state: @/protected.ss: Permission denied", {"out.bmp"}, 0, true},
        BadInputCase{"state_out_through_a_link", MAP, with({"--state-out", "@/link.ss"}, SEEK), 0,
                     "Saved large-map state: @/link.ss", {"out.bmp", "real.ss"}},
        BadInputCase{"state_out_in_a_missing_folder", MAP, with({"--state-out", "@/missing/map.ss"}, SEEK), 1,
                     "Unable to save large-map state: @/missing/map.ss: No such file or directory", {"out.bmp"}},
        BadInputCase{"state_out_is_a_folder", MAP, with({"--state-out", "@/folder"}, SEEK), 1,
                     "Unable to save large-map state: @/folder: Is a directory", {"out.bmp"}},
        BadInputCase{"state_out_is_a_pipe", MAP, with({"--state-out", "@/pipe"}, SEEK), 1,
                     "Unable to save large-map state: @/pipe: Not a regular file", {"out.bmp"}},
        // The state's write runs out of room: the reason the write met is told.
        BadInputCase{"state_out_on_a_full_disk", MAP, with({"--state-out", "@/real.ss"}, SEEK), 1,
                     "Unable to save large-map state: @/real.ss: File too large", {}, 4096},
        // The inventory manager opened at start-up holds the game, so no
        // large map comes and no frame is emulated: the seek gives up after
        // as many presented frames, and the run ends with its capture.
        BadInputCase{"seek_with_the_inventory_open", MAP, with({"--inventory"}, SEEK), 0,
                     "Saved capture: @/out.bmp (extended=no, map=30x20, sprites=0)", {"out.bmp"}, 0, false, 0, {},
                     false, false, "", "", "out.bmp"},
        // Outputs that name inputs: refused before anything is opened.
        BadInputCase{"save_names_the_rom", SAVING, with({"--save", "@/game.gba"}), 1,
                     "--save names the same file as --rom: @/game.gba"},
        BadInputCase{"capture_names_the_rom", SAVING, with({"--capture", "@/game.gba"}), 1,
                     "--capture names the same file as --rom: @/game.gba"},
        BadInputCase{"capture_names_the_rom_through_a_link", SAVING, with({"--capture", "@/rom-link.gba"}), 1,
                     "--capture names the same file as --rom: @/rom-link.gba"},
        BadInputCase{"terrain_capture_names_the_rom", SAVING, with({"--capture-terrain", "@/game.gba"}), 1,
                     "--capture-terrain names the same file as --rom: @/game.gba"},
        BadInputCase{"state_out_names_the_rom", SAVING, with({"--state-out", "@/game.gba"}), 1,
                     "--state-out names the same file as --rom: @/game.gba"},
        BadInputCase{"quick_state_names_the_rom", SAVING, with({"--quick-state", "@/game.gba"}), 1,
                     "--quick-state names the same file as --rom: @/game.gba"},
        BadInputCase{"save_names_the_state", SAVING, with({"--state", "@/real.ss", "--save", "@/real.ss"}), 1,
                     "--save names the same file as --state: @/real.ss"},
        BadInputCase{"capture_names_the_save", SAVING, with({"--save", "@/old.sav", "--capture", "@/old.sav"}), 1,
                     "--capture names the same file as --save: @/old.sav"},
        BadInputCase{"two_captures_name_one_file", SAVING,
                     with({"--capture", "@/notes.txt", "--capture-terrain", "@/notes.txt"}), 1,
                     "--capture-terrain names the same file as --capture: @/notes.txt"},
        // A dangling link names the file a write through it would make.
        BadInputCase{"state_out_through_a_dangling_link_to_the_save", SAVING,
                     with({"--save", "@/new.sav", "--state-out", "@/dangling.ss"}), 1,
                     "--state-out names the same file as --save: @/dangling.ss"},
        // ldir/.. is far/, so this capture is another file than the save.
        BadInputCase{"capture_through_a_linked_folder_is_another_file", SAVING,
                     with({"--save", "@/new.sav", "--capture", "@/ldir/../new.sav", "--capture-after", "30"}), 0,
                     "Saved capture: @/ldir/../new.sav (extended=no, map=0x0, sprites=0)", {"new.sav", "far/new.sav"}}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });

// Starts the program on the saving ROM with `save` for its battery save.
// Its standard error goes to err_fd, or nowhere for -1. Its pid, or -1.
pid_t start_saving_run(const std::string& save, int err_fd) {
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  return test_start({BUILD_DIR + "/vantorin", "--rom", SAVING_ROM, "--save", save}, {.envp = &env, .err_fd = err_fd});
}

std::string end_text(int status) {
  return WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                             : "exit code " + std::to_string(WEXITSTATUS(status));
}

// The battery save reaches its file moments after the game writes it, so a
// process killed without warning keeps the save. A quit signal (SIGTERM,
// SIGINT, or SIGHUP from a closed terminal) ends the run as a quit: the
// last save is written and the exit code is 0.
TEST(BatterySave, AGameSaveOutlivesTheProcessHoweverItEnds) {
  if (!fs::exists(SAVING_ROM)) GTEST_SKIP() << "test ROMs not built";
  struct Case {
    const char* name;
    int signal;
    bool quits;  // ends with exit code 0, not by the signal
  };
  for (const Case& c : {Case{"SIGKILL", SIGKILL, false}, Case{"SIGTERM", SIGTERM, true},
                        Case{"SIGHUP", SIGHUP, true}, Case{"SIGINT", SIGINT, true}}) {
    SCOPED_TRACE(c.name);
    const std::string save = program_scratch("user-files", "killed.sav");
    std::remove(save.c_str());
    const pid_t pid = start_saving_run(save, -1);
    ASSERT_GT(pid, 1);

    const std::string mark(SRAM_MARK_BYTES, SRAM_MARK);
    bool saved = false;
    for (int i = 0; i < 400 && !saved; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      saved = read_all(save).substr(0, SRAM_MARK_BYTES) == mark;
    }
    // With the game still running.
    test_signal(pid, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.quits) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << end_text(status);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "the run ended before it was killed";
    }
    EXPECT_TRUE(saved) << "the save never reached its file while the game ran";
    const std::string bytes = read_all(save);
    EXPECT_EQ(bytes.size(), 32768u);
    EXPECT_EQ(bytes.substr(0, SRAM_MARK_BYTES), mark);
    std::remove(save.c_str());
  }
}

// However many quit signals come, and whenever in the run's end (SDL ends
// before the core's deinit makes the last write of the battery save), the
// run ends as a quit: exit code 0, the save written. timeout sends one to
// the run and one to its group, a closed terminal the kernel's and the
// shell's, a double Ctrl+C two: here the first comes once the game runs,
// and more of the same until the run has ended.
TEST(BatterySave, QuitSignalsThroughoutTheRunsEndLoseNoSave) {
  if (!fs::exists(SAVING_ROM)) GTEST_SKIP() << "test ROMs not built";
  constexpr auto END_BOUND = std::chrono::seconds(RUN_BOUND_SECONDS);
  constexpr int SIGNAL_SPACING_MS = 1;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const std::string save = program_scratch("user-files", "signalled.sav");
    std::remove(save.c_str());
    int err[2];
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const pid_t pid = start_saving_run(save, err[1]);
    close(err[1]);
    ASSERT_GT(pid, 1);
    // The game runs once it has told its pacing; the pipe's end (the run
    // over before it) ends the wait too.
    const auto bound = std::chrono::steady_clock::now() + END_BOUND;
    std::string printed;
    char chunk[4096];
    const auto running = [&] { return printed.find(std::string("\n") + GAME_RUNS_PREFIX) != std::string::npos; };
    for (ssize_t n = 1; !running() && n != 0;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(bound - std::chrono::steady_clock::now());
      pollfd readable = {err[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) == 0) break;
      n = read(err[0], chunk, sizeof chunk);
      if (n > 0) printed.append(chunk, static_cast<size_t>(n));
    }
    EXPECT_TRUE(running()) << printed;
    // From here on the run's output is drained as it comes, never waited on.
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    int sent = 0, status = 0;
    for (;;) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid || (done < 0 && errno != EINTR)) break;
      // The child is not reaped yet, so its pid names it still.
      sent += test_signal(pid, sig);
      for (ssize_t n; (n = read(err[0], chunk, sizeof chunk)) > 0;) printed.append(chunk, static_cast<size_t>(n));
      if (std::chrono::steady_clock::now() > bound) test_signal(pid, SIGKILL);
      // One a millisecond: the end lasts many, and a flood would leave the
      // run no time of its own.
      poll(nullptr, 0, SIGNAL_SPACING_MS);
    }
    close(err[0]);
    EXPECT_GE(sent, 2);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << end_text(status) << "\n" << printed;
    const std::string bytes = read_all(save);
    EXPECT_EQ(bytes.size(), 32768u);
    EXPECT_EQ(bytes.substr(0, SRAM_MARK_BYTES), std::string(SRAM_MARK_BYTES, SRAM_MARK));
    std::remove(save.c_str());
  }
}

// The same with SDL's events already ended, and with no quit asked before:
// a process whose game has run and ended, as a desktop launch's is while it
// shows its boxes, is asked to end by a quit signal and ends by its own
// return. A game that starts after such a request (as one after a box
// shown before it) ends at its first pass, as a closed window ends it.
TEST(BatterySave, AQuitSignalOnceTheGamesEventsHaveEndedOnlyAsksForTheEnd) {
  if (!fs::exists(SAVING_ROM)) GTEST_SKIP() << "test ROMs not built";
  // The child's exit codes besides 0.
  constexpr int NO_START = 2, NOT_NOTED = 3, NOT_ENDING = 4;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const pid_t parent = getpid();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      test_child_bind(parent);
      test_child_default_signals();
      platform_quit_signals_watch();
      {
        TestSession t;
        if (t.start({"--rom", SAVING_ROM}) != 1) _exit(NO_START);
        t.pass();
      }
      raise(sig);
      if (!platform_quit_signalled()) _exit(NOT_NOTED);
      TestSession t;
      if (t.start({"--rom", SAVING_ROM}) != 1) _exit(NO_START);
      t.pass();
      const int code = t.s->run.running ? NOT_ENDING : 0;
      t.stop();
      _exit(code);
    }
    ASSERT_GT(pid, 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << end_text(status);
  }
}

// The menu's state commands in a running game: whatever the chooser lets the
// user pick (and confirm to replace), the running ROM and its battery save
// never become states, nor are they read as one.
TEST(MenuStateCommands, NeverTakeTheRunningRomOrBatterySave) {
  if (!fs::exists(SAVING_ROM)) GTEST_SKIP() << "test ROMs not built";
  RunFolder folder("user-files-menu");
  ASSERT_FALSE(folder.path.empty());
  const fs::path dir = folder.path;
  const std::string rom = (dir / "game.gba").string(), save = (dir / "game.sav").string();
  fs::copy_file(SAVING_ROM, rom);
  std::ofstream(save, std::ios::binary) << std::string(32768, '\x5A');
  fs::create_symlink("game.gba", dir / "rom-link.ss");
  shell_store_set_path((dir / "settings.ini").string().c_str());
  DesktopFake desktop;
  desktop.pick_result = PLATFORM_PICK_CHOSEN;
  desktop.answer_yes = true;
  {
    TestSession t;
    ASSERT_EQ(t.start({"--rom", rom, "--save", save, "--quick-state", (dir / "quick.ss").string()}), 1) << t.log;
    const std::map<std::string, std::string> before = folder_fingerprints(dir);
    struct Case {
      int id;
      std::string pick;
      const char* box;
    };
    const Case cases[] = {
        {CMD_SAVE_STATE_AS, rom, "The state could not be saved."},
        {CMD_SAVE_STATE_AS, save, "The state could not be saved."},
        {CMD_SAVE_STATE_AS, (dir / "rom-link.ss").string(), "The state could not be saved."},
        {CMD_LOAD_STATE, rom, "The state could not be loaded. Save a state first, or choose an existing state file."},
        {CMD_LOAD_STATE, save, "The state could not be loaded. Save a state first, or choose an existing state file."},
    };
    for (const Case& c : cases) {
      desktop.boxes.clear();
      desktop.pick_path = c.pick;
      ASSERT_EQ(shell_command(t.s->display.window, c.id, shell_binding.settings), 1);
      ASSERT_EQ(desktop.boxes.size(), 1u) << c.pick;
      EXPECT_EQ(desktop.boxes[0].text, c.box) << c.pick;
    }
    EXPECT_EQ(folder_fingerprints(dir), before);
    // Any other file is a state as before, and loads back.
    desktop.boxes.clear();
    desktop.pick_path = (dir / "slot.ss").string();
    ASSERT_EQ(shell_command(t.s->display.window, CMD_SAVE_STATE_AS, shell_binding.settings), 1);
    ASSERT_EQ(shell_command(t.s->display.window, CMD_LOAD_STATE, shell_binding.settings), 1);
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_TRUE(fs::exists(dir / "slot.ss"));
  }
  shell_store_set_path(nullptr);
  EXPECT_EQ(read_all(rom), read_all(SAVING_ROM));
}

}  // namespace
