// The launcher's roles and the desktop launch. Every launch runs in a child
// process, since a desktop launch redirects standard error and holds its
// folder's lock for the rest of the process; the child has a temporary home,
// a recording box and a stand-in runner.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "desktop_fake.h"
#include "shell/launcher.h"
#include "shell_home.h"
#include "test_child.h"

// flock as the system does it, unless a launch's child sets flock_error: then
// every flock fails with that error, as when the kernel has no lock records
// left. It stands in for the C library's own for the whole test program.
int flock_error = 0;
extern "C" int flock(int fd, int operation) {
  if (flock_error) {
    errno = flock_error;
    return -1;
  }
  return static_cast<int>(syscall(SYS_flock, fd, operation));
}

namespace {

constexpr char BOX_FIELD = '\x1f';
constexpr char BOX_END = '\x1e';
constexpr const char* RUNNER_LINE = "Runner: started";
constexpr const char* PROGRAM = "/opt/vantorin/vantorin";
constexpr unsigned LAUNCH_SECONDS_MAX = 20;
// Names the folder the data folders go in, as the launch's home has it.
std::string unreadable_rom_text(const std::string& data_home) {
  return "The ROM could not be read or its save folder could not be created. Check the ROM path and that " +
         data_home + "/Vantorin is writable.";
}

struct LaunchRun {
  int exit_code = -1;
  int end_signal = 0;  // the signal that ended the launch, if one did
  bool runner_called = false;
  std::vector<std::string> runner_argv;
  std::vector<BoxCall> boxes;
  std::string terminal;  // what reached the standard error the process was started with
};

// The stand-in runner of the child: notes its argv and prints one line.
std::string runner_record;
int runner_result = 0;
// When set, the runner tells that the battery save could not be written.
const char* runner_unsaved_reason = nullptr;
// When set, the runner tells that the state it was to start from could not
// be loaded, and why.
const char* runner_state_reason = nullptr;
// When set, the runner is sent this signal while SDL's events run, as a game
// is, and notes the quit request it became; or, with
// runner_signal_before_events, before they run (as while the ROM is read),
// and goes on when the signal leaves it alive.
int runner_signal = 0;
bool runner_signal_before_events = false;
constexpr const char* RUNNER_QUIT_LINE = "Runner: quit requested";
// Boxes shown by the system's own code, on a machine without a display.
bool boxes_without_display = false;
// The data folder the runner was handed, and whether each box found the
// folder's lock free: noted in the start-up log as the box is shown.
std::string runner_folder;
constexpr const char* LOCK_FREE_LINE = "Box: the lock is free";
constexpr const char* LOCK_HELD_LINE = "Box: the lock is held";
bool note_lock_at_box = false;
// When set, this signal is sent as each box is shown (SDL's events run).
int signal_at_box = 0;

void note_lock() {
  const int fd = open((runner_folder + "game.lock").c_str(), O_RDWR | O_CLOEXEC);
  const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) close(fd);
  std::fprintf(stderr, "%s\n", free ? LOCK_FREE_LINE : LOCK_HELD_LINE);
}

int fake_runner(int argc, char** argv) {
  std::fprintf(stderr, "%s\n", RUNNER_LINE);
  if (runner_signal && runner_signal_before_events) {
    raise(runner_signal);
  } else if (runner_signal && SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
    raise(runner_signal);
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) std::fprintf(stderr, "%s\n", RUNNER_QUIT_LINE);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  if (runner_unsaved_reason && argc > 4) launcher_note_unsaved(argv[4], runner_unsaved_reason);
  // The state to start from, the last word when there is one, as the runner
  // tells it cannot be loaded.
  if (runner_state_reason && argc > 2 && std::string(argv[argc - 2]) == "--state")
    launcher_note_state_unloaded(argv[argc - 1], runner_state_reason);
  if (argc > 4) runner_folder = std::string(argv[4]).substr(0, std::string(argv[4]).rfind('/') + 1);
  std::string record;
  for (int i = 0; i < argc; ++i) record += std::string(argv[i]) + '\0';
  if (argv[argc] != nullptr) record += "<not null-terminated>";
  write_text(runner_record, record);
  return runner_result;
}

// `prepare` runs in the child before the launch (its environment, say). A
// launch that does not end within the alarm's time ends the child.
LaunchRun launch(const ShellHome& home, const std::vector<std::string>& args, int result = 0,
                 const std::function<void()>& prepare = nullptr) {
  const std::string terminal = home.path("terminal.txt"), boxes = home.path("boxes.txt");
  runner_record = home.path("runner.txt");
  runner_result = result;
  std::remove(runner_record.c_str());
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The quit signals as a terminal leaves them, whatever this test
    // inherited (nohup, a background job): the cases send them.
    test_child_bind(parent);
    test_child_default_signals();
    setenv("XDG_DATA_HOME", home.data().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.config().c_str(), 1);
    // The library role would open its window and wait for the user; with
    // no video driver to open it on, it returns at once.
    setenv("SDL_VIDEODRIVER", "none", 1);
    alarm(LAUNCH_SECONDS_MAX);
    if (prepare) prepare();
    const int fd = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
    int code;
    std::string noted;
    {
      DesktopFake fake;
      fake.box_real = boxes_without_display;
      if (note_lock_at_box) fake.on_box = note_lock;
      if (signal_at_box) fake.on_box = [] { raise(signal_at_box); };
      if (boxes_without_display) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
      }
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      code = launcher_main(static_cast<int>(args.size()), argv.data(), fake_runner);
      for (const BoxCall& b : fake.boxes) noted += b.title + BOX_FIELD + b.text + BOX_FIELD + (b.owned ? "1" : "0") + BOX_END;
    }
    write_text(boxes, noted);
    _exit(code);
  }
  LaunchRun r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.end_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.terminal = read_text(terminal);
  r.runner_called = exists(runner_record);
  const std::string record = read_text(runner_record);
  for (size_t at = 0, end; (end = record.find('\0', at)) != std::string::npos; at = end + 1)
    r.runner_argv.push_back(record.substr(at, end - at));
  const std::string noted = read_text(boxes);
  for (size_t at = 0, end; (end = noted.find(BOX_END, at)) != std::string::npos; at = end + 1) {
    const std::string box = noted.substr(at, end - at);
    const size_t f1 = box.find(BOX_FIELD), f2 = box.find(BOX_FIELD, f1 + 1);
    r.boxes.push_back(BoxCall{box.substr(0, f1), box.substr(f1 + 1, f2 - f1 - 1), PLATFORM_BOX_ERROR,
                              box.substr(f2 + 1) == "1"});
  }
  std::remove(terminal.c_str());
  std::remove(boxes.c_str());
  std::remove(runner_record.c_str());
  return r;
}

// A three-byte ROM in the home, the game a launch is given: its path.
std::string write_game(const ShellHome& home) {
  const std::string rom = home.path("Game.gba");
  write_text(rom, "abc");
  return rom;
}

// The data folder a desktop launch handed the runner (from its --save path).
std::string folder_of(const LaunchRun& r) {
  if (r.runner_argv.size() < 5) return std::string();
  const std::string& save = r.runner_argv[4];
  return save.substr(0, save.rfind('/') + 1);
}

// ---------------------------------------------------------------- roles

// Whether ./run.sh takes `args` (after the program path) for arguments that
// name a ROM already, asked of the script it decides by.
bool run_script_names_rom(const std::vector<std::string>& args) {
  std::string command = std::string(VANTORIN_SOURCE_DIR) + "/scripts/names-rom.sh";
  for (size_t i = 1; i < args.size(); ++i) {
    std::string quoted;
    for (const char ch : args[i]) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    command += " '" + quoted + "'";
  }
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << command;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ModeCase {
  const char* name;
  std::vector<std::string> args;  // after the program path; "ROM" stands for the test's ROM
  LaunchMode mode;
  bool resume;
  unsigned long owner = 0;  // the window a desktop launch names
};

class LauncherRole : public testing::TestWithParam<ModeCase> {};

TEST_P(LauncherRole, RunnerGetsTheArgumentsOfTheRole) {
  const ModeCase& c = GetParam();
  ShellHome home;
  const std::string rom = write_game(home);
  std::vector<std::string> args = {PROGRAM};
  for (const std::string& a : c.args) args.push_back(a == "ROM" ? rom : a);

  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  const char* chosen_rom = nullptr;
  int resume = -1;
  unsigned long owner = 1;
  EXPECT_EQ(launcher_mode(static_cast<int>(argv.size()), argv.data(), &chosen_rom, &resume, &owner), c.mode);
  EXPECT_EQ(resume, c.resume ? 1 : 0);
  EXPECT_EQ(owner, c.owner);

  // ./run.sh adds its test cartridge only to arguments that name no ROM.
  const bool names_rom = c.mode == LAUNCH_DESKTOP || std::count(args.begin(), args.end(), "--rom") > 0;
  EXPECT_EQ(run_script_names_rom(args), names_rom);

  LaunchRun r = launch(home, args);
  switch (c.mode) {
    case LAUNCH_COMMAND_LINE:
      EXPECT_EQ(r.runner_argv, args);
      break;
    case LAUNCH_LIBRARY:
      EXPECT_FALSE(r.runner_called);
      break;
    case LAUNCH_DESKTOP: {
      EXPECT_EQ(chosen_rom, std::string(rom));
      const std::string folder = home.data() + "/Vantorin/a9993e364706816aba3e25717850c26c9cd0d89d/";
      std::vector<std::string> expected = {PROGRAM,  "--rom",         rom, "--save", folder + "cartridge.sav",
                                           "--quick-state", folder + "quick-state.ss"};
      if (c.resume) {
        expected.push_back("--state");
        expected.push_back(folder + "quick-state.ss");
      }
      EXPECT_EQ(r.runner_argv, expected);
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_TRUE(r.boxes.empty());
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roles, LauncherRole,
    testing::Values(ModeCase{"options_unchanged", {"--rom", "ROM", "--mute"}, LAUNCH_COMMAND_LINE, false},
                    ModeCase{"single_option", {"--help"}, LAUNCH_COMMAND_LINE, false},
                    ModeCase{"options_without_a_rom", {"--mute", "--realtime"}, LAUNCH_COMMAND_LINE, false},
                    ModeCase{"rom_and_an_option", {"ROM", "--mute"}, LAUNCH_COMMAND_LINE, false},
                    ModeCase{"no_arguments", {}, LAUNCH_LIBRARY, false},
                    ModeCase{"rom_alone", {"ROM"}, LAUNCH_DESKTOP, false},
                    ModeCase{"desktop_rom", {"--desktop-rom", "ROM"}, LAUNCH_DESKTOP, false},
                    ModeCase{"desktop_rom_resume", {"--desktop-rom", "ROM", "--resume"}, LAUNCH_DESKTOP, true},
                    ModeCase{"other_fourth_word", {"--desktop-rom", "ROM", "--Resume"}, LAUNCH_DESKTOP, false},
                    ModeCase{"five_arguments", {"--desktop-rom", "ROM", "--resume", "x"}, LAUNCH_COMMAND_LINE, false},
                    ModeCase{"owned", {"--desktop-rom", "ROM", "--owner-window=77"}, LAUNCH_DESKTOP, false, 77},
                    ModeCase{"owned_resume",
                             {"--desktop-rom", "ROM", "--resume", "--owner-window=4194311"},
                             LAUNCH_DESKTOP,
                             true,
                             4194311},
                    ModeCase{"owned_other_fourth_word",
                             {"--desktop-rom", "ROM", "--Resume", "--owner-window=77"},
                             LAUNCH_DESKTOP,
                             false,
                             77},
                    ModeCase{"owned_five_arguments",
                             {"--desktop-rom", "ROM", "--resume", "x", "--owner-window=77"},
                             LAUNCH_COMMAND_LINE,
                             false},
                    ModeCase{"owner_word_not_last",
                             {"--desktop-rom", "ROM", "--owner-window=77", "--resume"},
                             LAUNCH_COMMAND_LINE,
                             false},
                    ModeCase{"owner_word_without_a_number",
                             {"--desktop-rom", "ROM", "--resume", "--owner-window="},
                             LAUNCH_COMMAND_LINE,
                             false},

                    ModeCase{"switch_is_case_sensitive", {"--Desktop-rom", "ROM"}, LAUNCH_COMMAND_LINE, false}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the desktop launch

TEST(DesktopLaunch, LogTakesTheRunnersLinesAndTheTerminalNothing) {
  ShellHome home;
  const std::string rom = write_game(home);
  LaunchRun r = launch(home, {PROGRAM, rom});
  ASSERT_EQ(r.exit_code, 0);
  const std::string folder = folder_of(r);
  EXPECT_EQ(folder, home.data() + "/Vantorin/a9993e364706816aba3e25717850c26c9cd0d89d/");
  EXPECT_EQ(read_text(folder + "startup.log"), std::string(RUNNER_LINE) + "\n");
  EXPECT_EQ(r.terminal, "");

  // The next launch truncates the log: it holds the latest launch alone.
  write_text(folder + "startup.log", "old line\n");
  r = launch(home, {PROGRAM, rom});
  EXPECT_EQ(read_text(folder + "startup.log"), std::string(RUNNER_LINE) + "\n");
}

TEST(DesktopLaunch, IdenticalRomsShareOneFolder) {
  ShellHome home;
  write_text(home.path("a/first.gba"), "same bytes");
  write_text(home.path("b c/second copy.gba"), "same bytes");
  write_text(home.path("third.gba"), "same bytes!");
  const std::string first = folder_of(launch(home, {PROGRAM, home.path("a/first.gba")}));
  const std::string second = folder_of(launch(home, {PROGRAM, "--desktop-rom", home.path("b c/second copy.gba")}));
  const std::string third = folder_of(launch(home, {PROGRAM, home.path("third.gba")}));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_NE(first, third);
}

TEST(DesktopLaunch, NeighbourSaveIsImportedOnceAndNeverReplaced) {
  ShellHome home;
  const std::string rom = home.path("Game.GBA");
  write_text(rom, "rom bytes");
  write_text(home.path("Game.sav"), "first save");
  LaunchRun r = launch(home, {PROGRAM, rom});
  const std::string folder = folder_of(r);
  EXPECT_EQ(read_text(folder + "cartridge.sav"), "first save");

  write_text(home.path("Game.sav"), "changed beside the ROM");
  r = launch(home, {PROGRAM, rom});
  EXPECT_EQ(read_text(folder + "cartridge.sav"), "first save");
  // Said in the log alone: every launch after an import comes here.
  EXPECT_TRUE(r.boxes.empty()) << r.boxes[0].text;
  EXPECT_EQ(read_text(folder + "startup.log"), "Save '" + home.path("Game.sav") + "' not brought in: the game's save '" +
                                                   folder + "cartridge.sav' already holds data\n" + RUNNER_LINE + "\n");
  // Nothing but the game's own files is left in the folder.
  std::map<std::string, std::string> entries = folder_snapshot(folder);
  entries.erase("game.lock");
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries.count("cartridge.sav") && entries.count("startup.log"));
}

// Makes the ROM `rom` and launches it once, so that its data folder exists;
// the folder, or empty when the launch made none.
std::string launched_once(const ShellHome& home, const std::string& rom) {
  write_text(rom, "rom bytes");
  return folder_of(launch(home, {PROGRAM, rom}));
}

// A battery save that holds nothing the game wrote (empty, as the core
// leaves it after a launch in which the game never saved, or erased, all
// 0xFF, as a run writes it out after the game read its save memory) gives
// way to a save put beside the ROM afterwards; one that holds data stays.
struct HeldSaveCase {
  const char* name;
  std::string held;  // what the folder's battery save holds before the launch
  bool brought_in;
};

void PrintTo(const HeldSaveCase& c, std::ostream* out) { *out << c.name; }

class HeldSave : public testing::TestWithParam<HeldSaveCase> {};

TEST_P(HeldSave, GivesWayToTheSaveBesideTheRomOnlyWhenItHoldsNothing) {
  const HeldSaveCase& c = GetParam();
  ShellHome home;
  const std::string rom = home.path("Game.gba");
  const std::string folder = launched_once(home, rom);
  ASSERT_FALSE(folder.empty());
  write_text(folder + "cartridge.sav", c.held);
  const std::string neighbour = home.path("Game.sav");
  write_text(neighbour, "the save of an earlier play");
  LaunchRun r = launch(home, {PROGRAM, rom});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.boxes.empty()) << r.boxes[0].text;
  EXPECT_EQ(read_text(folder + "cartridge.sav"), c.brought_in ? "the save of an earlier play" : c.held);
  const std::string kept_out =
      "Save '" + neighbour + "' not brought in: the game's save '" + folder + "cartridge.sav' already holds data\n";
  EXPECT_EQ(read_text(folder + "startup.log"), (c.brought_in ? "" : kept_out) + RUNNER_LINE + "\n");
  std::map<std::string, std::string> entries = folder_snapshot(folder);
  entries.erase("game.lock");
  EXPECT_EQ(entries.size(), 2u) << "a temporary is left";
}

constexpr size_t SAVE_32_KIB = 32768;
constexpr size_t FLASH_128_KIB = 131072;

std::string erased_but(size_t size, size_t at, char byte) {
  std::string save(size, '\xff');
  save[at] = byte;
  return save;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldSave,
    testing::Values(HeldSaveCase{"empty", "", true}, HeldSaveCase{"erased_32_kib", std::string(SAVE_32_KIB, '\xff'), true},
                    HeldSaveCase{"erased_128_kib_flash", std::string(FLASH_128_KIB, '\xff'), true},
                    HeldSaveCase{"erased_but_its_last_byte", erased_but(SAVE_32_KIB, SAVE_32_KIB - 1, '\x00'), false},
                    HeldSaveCase{"erased_but_its_first_byte", erased_but(SAVE_32_KIB, 0, '\xfe'), false},
                    HeldSaveCase{"zero_filled", std::string(SAVE_32_KIB, '\0'), false}),
    [](const testing::TestParamInfo<HeldSaveCase>& info) { return std::string(info.param.name); });

// A launch killed while it brought a save in left the import's temporary
// beside the battery save: the next launch removes it, with or without a
// save to bring in, and leaves alone what is no such temporary.
TEST(DesktopLaunch, TheNextLaunchRemovesAKilledImportsTemporary) {
  ShellHome home;
  const std::string rom = home.path("Game.gba");
  const std::string folder = launched_once(home, rom);
  ASSERT_FALSE(folder.empty());
  const std::string leftover = "cartridge.sav.tmp-0123456789abcdef";
  const std::string not_one = "cartridge.sav.tmp-0123456789ABCDEF";
  for (const bool neighbour : {false, true}) {
    write_text(folder + leftover, "cut short");
    write_text(folder + not_one, "the user's");
    if (neighbour) write_text(home.path("Game.sav"), "a save");
    EXPECT_EQ(launch(home, {PROGRAM, rom}).exit_code, 0);
    EXPECT_FALSE(exists(folder + leftover)) << (neighbour ? "with" : "without") << " a save beside the ROM";
    EXPECT_EQ(read_text(folder + not_one), "the user's");
  }
  EXPECT_EQ(read_text(folder + "cartridge.sav"), "a save");
}

enum Neighbour { NO_NEIGHBOUR, NEIGHBOUR_FILE, NEIGHBOUR_FOLDER, NEIGHBOUR_LINK_LOOP };

struct ImportCase {
  const char* name;
  const char* rom;        // under the home
  const char* neighbour;  // made under the home, unless NO_NEIGHBOUR
  Neighbour kind;
  const char* why;  // why the box and the log say it was not brought in; empty: said nowhere
};

class SaveImportRefused : public testing::TestWithParam<ImportCase> {};

TEST_P(SaveImportRefused, LeavesNoSaveAndNoTemporary) {
  const ImportCase& c = GetParam();
  ShellHome home;
  write_text(home.path(c.rom), "rom of " + std::string(c.name));
  const std::string neighbour = home.path(c.neighbour);
  if (c.kind == NEIGHBOUR_FOLDER) write_text(neighbour + "/inside", "x");
  if (c.kind == NEIGHBOUR_FILE) write_text(neighbour, "a save");
  // A link that loops: there, but no privilege reads it.
  if (c.kind == NEIGHBOUR_LINK_LOOP) {
    ASSERT_EQ(symlink(c.neighbour, neighbour.c_str()), 0);
  }
  LaunchRun r = launch(home, {PROGRAM, home.path(c.rom)});
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.runner_called);
  std::map<std::string, std::string> entries = folder_snapshot(folder_of(r));
  entries.erase("game.lock");
  const std::string log = entries["startup.log"];
  entries.erase("startup.log");
  EXPECT_TRUE(entries.empty()) << entries.begin()->first;
  if (!c.why[0]) {
    EXPECT_TRUE(r.boxes.empty()) << r.boxes[0].text;
    EXPECT_EQ(log, std::string(RUNNER_LINE) + "\n");
    return;
  }
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, "The save beside the ROM was not brought in: " + neighbour + ": " + c.why + ".");
  EXPECT_EQ(log, "Save '" + neighbour + "' not brought in: " + c.why + "\n" + RUNNER_LINE + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveImportRefused,
    testing::Values(ImportCase{"no_neighbour", "Game.gba", "Game.sav", NO_NEIGHBOUR, ""},
                    ImportCase{"neighbour_is_a_folder", "Game.gba", "Game.sav", NEIGHBOUR_FOLDER, "Is a directory"},
                    ImportCase{"neighbour_cannot_be_read", "Game.gba", "Game.sav", NEIGHBOUR_LINK_LOOP,
                               "Too many levels of symbolic links"},
                    ImportCase{"dot_only_in_a_folder_name", "my.games/rom", "my.sav", NEIGHBOUR_FILE, ""},
                    ImportCase{"not_a_gba_file", "Game.bin", "Game.sav", NEIGHBOUR_FILE, ""}),
    [](const testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

TEST(DesktopLaunch, FailedRunnerShowsTheLogPath) {
  ShellHome home;
  const std::string rom = home.path("x.gba");
  write_text(rom, "not a ROM");
  LaunchRun r = launch(home, {PROGRAM, rom}, 1);
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].title, "Vantorin");
  EXPECT_FALSE(r.boxes[0].owned);
  EXPECT_EQ(r.boxes[0].text, "The game could not start. Choose a valid, extracted GBA ROM.\n\nDetails were saved to:\n" +
                                 folder_of(r) + "startup.log");
  EXPECT_EQ(r.terminal, "");
}

// A resume whose quick state cannot be loaded names the quick state and
// why, not the ROM, whether or not the launch names its window.
TEST(DesktopLaunch, AQuickStateThatCannotBeLoadedIsNamedInItsBox) {
  for (const bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "not owned");
    ShellHome home;
    const std::string rom = write_game(home);
    std::vector<std::string> args = {PROGRAM, "--desktop-rom", rom, "--resume"};
    if (owned) args.push_back("--owner-window=77");
    runner_state_reason = "Not a saved state of this game, or damaged";
    const LaunchRun r = launch(home, args, 1);
    runner_state_reason = nullptr;
    EXPECT_EQ(r.exit_code, 1);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].title, "Vantorin");
    EXPECT_EQ(r.boxes[0].text, "The quick state could not be loaded, so the game was not resumed: " + folder_of(r) +
                                   "quick-state.ss: Not a saved state of this game, or damaged. Choose Play to "
                                   "start the game without it.\n\nDetails were saved to:\n" +
                                   folder_of(r) + "startup.log");
  }
}

// A box about the game's run comes after its end: the ROM's lock is free
// by then, so the game can start again while the box waits for the user.
TEST(DesktopLaunch, TheBoxesAfterTheRunFindTheLockFree) {
  struct EndCase {
    const char* name;
    int result;
    const char* unsaved;  // the runner tells that the battery save was not written
  };
  const EndCase cases[] = {{"start failed", 1, nullptr}, {"save not written", 0, "No space left on device"}};
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShellHome home;
    const std::string rom = home.path("x.gba");
    write_text(rom, "not a ROM");
    note_lock_at_box = true;
    runner_unsaved_reason = c.unsaved;
    const LaunchRun r = launch(home, {PROGRAM, rom}, c.result);
    note_lock_at_box = false;
    runner_unsaved_reason = nullptr;
    ASSERT_EQ(r.boxes.size(), 1u);
    const std::string log = read_text(folder_of(r) + "startup.log");
    EXPECT_NE(log.find(LOCK_FREE_LINE), std::string::npos) << log;
    EXPECT_EQ(log.find(LOCK_HELD_LINE), std::string::npos) << log;
  }
}

// Without a display the start failure reaches the terminal the launch was
// started from, not the start-up log it names.
TEST(DesktopLaunch, WithoutADisplayTheFailureReachesTheTerminal) {
  ShellHome home;
  const std::string rom = home.path("x.gba");
  write_text(rom, "not a ROM");
  boxes_without_display = true;
  LaunchRun r = launch(home, {PROGRAM, rom}, 1);
  boxes_without_display = false;
  EXPECT_EQ(r.exit_code, 1);
  const std::string told = "Vantorin: The game could not start. Choose a valid, extracted GBA ROM.\n\nDetails were "
                           "saved to:\n" + folder_of(r) + "startup.log\n";
  EXPECT_EQ(r.terminal, told);
  EXPECT_EQ(read_text(folder_of(r) + "startup.log"), std::string(RUNNER_LINE) + "\n");
}

TEST(DesktopLaunch, ReadFailuresAreToldAndEndWithOne) {
  ShellHome home;
  // A data home that is a file: no folder can be made in it.
  write_text(home.path("Game.gba"), "abc");
  write_text(home.path("a-file"), "");
  LaunchRun r = launch(home, {PROGRAM, home.path("Game.gba")}, 0,
                       [&] { setenv("XDG_DATA_HOME", home.path("a-file").c_str(), 1); });
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(r.runner_called);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, unreadable_rom_text(home.path("a-file")));

  // A log that cannot be opened: something else has its name.
  write_text(home.data() + "/Vantorin/a9993e364706816aba3e25717850c26c9cd0d89d/startup.log/x", "");
  r = launch(home, {PROGRAM, home.path("Game.gba")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(r.runner_called);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, "The startup log could not be opened in the save folder: " + home.data() +
                                 "/Vantorin/a9993e364706816aba3e25717850c26c9cd0d89d/startup.log: Is a directory");
}

// The lock is the folder's own file: a link of its name is never followed,
// so nothing is made where it points.
TEST(DesktopLaunch, ALinkNamedLikeTheLockIsNotFollowed) {
  ShellHome home;
  write_text(home.path("Game.gba"), "abc");
  const std::string folder = home.data() + "/Vantorin/a9993e364706816aba3e25717850c26c9cd0d89d/";
  std::filesystem::create_directories(folder);
  const std::string outside = home.path("elsewhere/made-by-the-lock");
  std::filesystem::create_directories(home.path("elsewhere"));
  ASSERT_EQ(symlink(outside.c_str(), (folder + "game.lock").c_str()), 0);
  LaunchRun r = launch(home, {PROGRAM, home.path("Game.gba")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(r.runner_called);
  EXPECT_FALSE(exists(outside));
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text,
            "The game's lock file could not be made in its save folder: " + folder + "game.lock: Not a regular file");
}

TEST(DesktopLaunch, SecondLaunchOfARunningGameTouchesNothing) {
  ShellHome home;
  const std::string rom = write_game(home);
  write_text(home.path("Game.sav"), "save");
  const std::string folder = folder_of(launch(home, {PROGRAM, rom}));
  ASSERT_FALSE(folder.empty());
  write_text(folder + "quick-state.ss", "state");
  const auto before = folder_snapshot(folder);

  // This process stands for the game that runs.
  const int held = open((folder + "game.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  LaunchRun r = launch(home, {PROGRAM, "--desktop-rom", rom, "--resume"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(r.runner_called);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].title, "Vantorin");
  EXPECT_EQ(r.boxes[0].text, "This game is already running. Close it before starting it again.");
  EXPECT_EQ(folder_snapshot(folder), before);

  // Once the game has ended the ROM starts again.
  close(held);
  r = launch(home, {PROGRAM, rom});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.runner_called);
}

// A lock that cannot be taken for any other reason than a running game is
// told as itself: the game is not taken for running.
TEST(DesktopLaunch, ALockThatFailsIsToldByItsError) {
  ShellHome home;
  const std::string rom = write_game(home);
  const std::string folder = folder_of(launch(home, {PROGRAM, rom}));
  ASSERT_FALSE(folder.empty());
  const LaunchRun r = launch(home, {PROGRAM, rom}, 0, [] { flock_error = ENOLCK; });
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(r.runner_called);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text,
            "The game's lock file could not be made in its save folder: " + folder + "game.lock: " + strerror(ENOLCK));
}

// A ROM is hashed only when it is a regular file no larger than the largest
// GBA ROM: a pipe, a device or a huge file is refused at once, never a wait,
// and the box names the file and why.
TEST(DesktopLaunch, OnlyARegularFileOfAtMost32MiBIsHashed) {
  constexpr uintmax_t LARGEST_ROM = 32u << 20;
  struct Case {
    const char* name;
    std::string rom;
    std::string why;  // after "Unable to load ROM 'ROM': "; empty: hashed
  };
  ShellHome home;
  ASSERT_EQ(mkfifo(home.path("pipe.gba").c_str(), 0600), 0);
  write_text(home.path("largest.gba"), "");
  std::filesystem::resize_file(home.path("largest.gba"), LARGEST_ROM);
  write_text(home.path("too-large.gba"), "");
  std::filesystem::resize_file(home.path("too-large.gba"), LARGEST_ROM + 1);
  std::filesystem::create_directories(home.path("folder.gba"));
  const Case cases[] = {
      {"pipe", home.path("pipe.gba"), "Not a regular file"},
      {"device", "/dev/zero", "Not a regular file"},
      {"folder", home.path("folder.gba"), "Is a directory"},
      {"missing", home.path("missing.gba"), "No such file or directory"},
      {"one byte past the largest ROM", home.path("too-large.gba"),
       "the file is 33554433 bytes, larger than a GBA ROM can be (32 MiB, 33554432 bytes)"},
      {"the largest ROM", home.path("largest.gba"), ""},
  };
  for (const Case& c : cases) {
    LaunchRun r = launch(home, {PROGRAM, c.rom});
    EXPECT_EQ(r.runner_called, c.why.empty()) << c.name;
    if (c.why.empty()) {
      EXPECT_EQ(r.exit_code, 0) << c.name;
      continue;
    }
    EXPECT_EQ(r.exit_code, 1) << c.name << " (-1: the launch hung)";
    ASSERT_EQ(r.boxes.size(), 1u) << c.name;
    EXPECT_EQ(r.boxes[0].text, "Unable to load ROM '" + c.rom + "': " + c.why) << c.name;
  }
  EXPECT_EQ(launcher_save_folder(home.path("pipe.gba").c_str()), nullptr);
}

// A relative data home is no data home: the default under HOME is used, and
// nothing is made in the working folder.
TEST(DesktopLaunch, ARelativeDataHomeIsIgnored) {
  ShellHome home;
  const std::string rom = write_game(home);
  std::filesystem::create_directories(home.path("work"));
  LaunchRun r = launch(home, {PROGRAM, rom}, 0, [&] {
    setenv("HOME", home.root.c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/data", 1);
    if (chdir(home.path("work").c_str()) != 0) _exit(98);
  });
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(folder_of(r), home.root + "/.local/share/Vantorin/a9993e364706816aba3e25717850c26c9cd0d89d/");
  EXPECT_TRUE(folder_snapshot(home.path("work")).empty());
}

// A game whose battery save could not be written ends with its own box, in
// place of the start failure. A game ended by a quit signal (SIGHUP, the
// closed terminal, as SIGTERM) ends as a quit, and then no box waits on
// anybody: the text goes to the start-up log and the terminal.
TEST(DesktopLaunch, AnUnwrittenSaveIsToldInItsOwnBoxUnlessAQuitWasAskedFor) {
  struct Case {
    const char* name;
    int signal;
  };
  for (const Case& c : {Case{"the game ended by itself", 0}, Case{"SIGTERM", SIGTERM}, Case{"SIGHUP", SIGHUP},
                        Case{"SIGINT", SIGINT}}) {
    SCOPED_TRACE(c.name);
    ShellHome home;
    const std::string rom = write_game(home);
    runner_unsaved_reason = "No space left on device";
    runner_signal = c.signal;
    LaunchRun r = launch(home, {PROGRAM, rom}, 1);
    runner_unsaved_reason = nullptr;
    runner_signal = 0;
    EXPECT_EQ(r.exit_code, 1) << "-1: the signal ended the process";
    const std::string text =
        "The game's save could not be written: " + folder_of(r) + "cartridge.sav: No space left on device";
    const std::string startup = read_text(folder_of(r) + "startup.log");
    if (!c.signal) {
      ASSERT_EQ(r.boxes.size(), 1u);
      EXPECT_EQ(r.boxes[0].title, "Vantorin");
      EXPECT_EQ(r.boxes[0].text, text);
      EXPECT_EQ(r.terminal, "");
      continue;
    }
    EXPECT_NE(startup.find(RUNNER_QUIT_LINE), std::string::npos) << startup;
    EXPECT_TRUE(r.boxes.empty()) << r.boxes[0].text;
    EXPECT_EQ(r.terminal, "Vantorin: " + text + "\n");
    EXPECT_NE(startup.find("Vantorin: " + text + "\n"), std::string::npos) << startup;
  }
}

// A quit signal that comes before SDL's events run (while the ROM is read)
// ends the process as the signal's default does, since no event loop would
// take the request. One the caller ignored stays ignored, before and while
// the events run: a game started under nohup goes on when its terminal
// closes.
TEST(DesktopLaunch, AnEarlyQuitSignalEndsTheProcessAndAnIgnoredOneNothing) {
  struct Case {
    const char* name;
    int signal;
    bool before_events;
    bool ignored;  // by the caller
  };
  for (const Case& c : {Case{"SIGTERM before the events", SIGTERM, true, false},
                        Case{"SIGINT before the events", SIGINT, true, false},
                        Case{"SIGHUP before the events", SIGHUP, true, false},
                        Case{"ignored SIGHUP before the events", SIGHUP, true, true},
                        Case{"ignored SIGHUP while the events run", SIGHUP, false, true},
                        Case{"ignored SIGTERM while the events run", SIGTERM, false, true}}) {
    SCOPED_TRACE(c.name);
    ShellHome home;
    const std::string rom = write_game(home);
    runner_signal = c.signal;
    runner_signal_before_events = c.before_events;
    LaunchRun r = launch(home, {PROGRAM, rom}, 0, [&] {
      if (c.ignored) signal(c.signal, SIG_IGN);
    });
    runner_signal = 0;
    runner_signal_before_events = false;
    if (!c.ignored) {
      EXPECT_EQ(r.end_signal, c.signal) << "exit code " << r.exit_code;
      EXPECT_FALSE(r.runner_called) << "the runner went on after the signal";
      continue;
    }
    EXPECT_EQ(r.end_signal, 0);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.runner_called);
    const std::string startup = read_text(folder_of(r) + "startup.log");
    EXPECT_NE(startup.find(RUNNER_LINE), std::string::npos) << startup;
    EXPECT_EQ(startup.find(RUNNER_QUIT_LINE), std::string::npos) << startup;
  }
}

// Once a box has started SDL's events, a quit signal never ends the launch
// by itself, even once the box has gone: one while the box is up keeps the
// game from starting, and one while the game reads its ROM is its quit
// request. Either way the launch ends by its own return.
TEST(DesktopLaunch, AQuitSignalAfterABoxHasShownOnlyAsksForTheEnd) {
  struct Case {
    const char* name;
    int signal;
    bool at_box;  // else before the game's events
  };
  for (const Case& c : {Case{"SIGTERM at the box", SIGTERM, true}, Case{"SIGHUP at the box", SIGHUP, true},
                        Case{"SIGTERM before the game's events", SIGTERM, false},
                        Case{"SIGINT before the game's events", SIGINT, false},
                        Case{"SIGHUP before the game's events", SIGHUP, false}}) {
    SCOPED_TRACE(c.name);
    ShellHome home;
    const std::string rom = write_game(home);
    // A folder beside the ROM, where its save would be: refused in a box.
    std::filesystem::create_directories(home.path("Game.sav"));
    signal_at_box = c.at_box ? c.signal : 0;
    runner_signal = c.at_box ? 0 : c.signal;
    runner_signal_before_events = true;
    LaunchRun r = launch(home, {PROGRAM, rom});
    signal_at_box = 0;
    runner_signal = 0;
    runner_signal_before_events = false;
    EXPECT_EQ(r.end_signal, 0);
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].text, "The save beside the ROM was not brought in: " + home.path("Game.sav") +
                                   ": Is a directory.");
    EXPECT_EQ(r.runner_called, !c.at_box);
  }
}

}  // namespace
