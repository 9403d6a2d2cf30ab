// Starting further processes of the program, and the ROM chooser, with real
// processes: a recorder in place of the program and a stub in place of
// zenity on PATH.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_fake.h"
#include "shell/launcher.h"
#include "shell/modal.h"
#include "shell_home.h"
#include "test_child.h"
#include "test_signal.h"

namespace {

const std::string RECORDER = std::string(VANTORIN_BINARY_DIR) + "/tests/shell/argv_recorder";
// Blanks and bytes beyond ASCII, in the program's path and the ROM's.
constexpr const char* AWKWARD = "with blanks/\xc3\xbcml\xc3\xa4ut \xe6\x97\xa5\xe6\x9c\xac";

bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 1000 && !exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return exists(path);
}

// Whether a process not this one's child has ended within ms: gone, or a
// zombie its new parent has not reaped yet. One that has not is killed, so
// that nothing outlives the test.
bool ends_within(pid_t pid, int ms) {
  auto ended = [pid] {
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || stat.compare(close, 3, ") Z") == 0;
  };
  for (int waited = 0; waited < ms && !ended(); waited += 10) usleep(10000);
  if (ended()) return true;
  test_signal(pid, SIGKILL);
  return false;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct SpawnCase {
  const char* name;
  bool rom;
  int resume;
};

class Spawn : public testing::TestWithParam<SpawnCase> {};

TEST_P(Spawn, ChildGetsItsArgumentsAloneInASessionOfItsOwn) {
  const SpawnCase& c = GetParam();
  ShellHome home;
  const std::string program = home.path(std::string(AWKWARD) + "/vantorin");
  std::filesystem::create_directories(std::filesystem::path(program).parent_path());
  std::filesystem::copy_file(RECORDER, program);
  const std::string rom = home.path(std::string(AWKWARD) + "/Fire Emblem.gba");
  const std::string record = home.path("record.txt");
  setenv("VANTORIN_RECORD", record.c_str(), 1);
  // A descriptor the parent forgot to mark: the child must not get it.
  const int stray = open("/dev/null", O_RDONLY);

  DesktopFake fake;
  fake.spawn_real = true;
  fake.executable = program;
  ASSERT_EQ(launcher_spawn(nullptr, c.rom ? rom.c_str() : nullptr, c.resume), 1);
  close(stray);
  unsetenv("VANTORIN_RECORD");
  ASSERT_TRUE(wait_for_file(record));
  for (int i = 0; i < 500 && launcher_reap_children() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(launcher_reap_children(), 0);

  std::vector<std::string> expected = {"arg:" + program};
  if (c.rom) {
    expected.push_back("arg:--desktop-rom");
    expected.push_back("arg:" + rom);
    if (c.resume) expected.push_back("arg:--resume");
  }
  for (const char* fd : {"0", "1", "2"}) expected.push_back(std::string("fd:") + fd + ":/dev/null");
  expected.push_back("session_leader:1");
  std::vector<std::string> got = lines_of(read_text(record));
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(fake.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Spawn,
                         testing::Values(SpawnCase{"game", true, 0}, SpawnCase{"game_resumed", true, 1},
                                         SpawnCase{"library_ignores_resume", false, 1}),
                         [](const testing::TestParamInfo<SpawnCase>& info) { return std::string(info.param.name); });

TEST(SpawnFailure, IsToldInABoxOwnedByTheWindow) {
  ShellHome home;
  DesktopFake fake;
  fake.spawn_real = true;
  fake.executable = home.path("no such program");
  SDL_Window* owner = reinterpret_cast<SDL_Window*>(&home);  // only its presence is passed on
  EXPECT_EQ(launcher_spawn(owner, "/x.gba", 0), 0);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].title, "Vantorin");
  EXPECT_EQ(fake.boxes[0].text, "The game window could not be started: " + fake.executable +
                                    " could not be run. Check that the program's file is still in place and may be "
                                    "run, then try again.");
  EXPECT_EQ(fake.boxes[0].icon, PLATFORM_BOX_ERROR);
  EXPECT_TRUE(fake.boxes[0].owned);

  // Without its own path the program starts nothing and says nothing.
  fake.boxes.clear();
  fake.executable.clear();
  EXPECT_EQ(launcher_spawn(owner, "/x.gba", 0), 0);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_TRUE(fake.spawned.size() == 1u);
}

// ---------------------------------------------------------------- the chooser

constexpr const char* ZENITY_STUB = R"(#!/bin/sh
printf '%s\n' "$@" > "$ZENITY_ARGS"
echo $$ > "$ZENITY_PID"
case "$ZENITY_MODE" in
  ok) printf '%s\n' "$ZENITY_PATH"; exit 0 ;;
  cancel) exit 1 ;;
  error) exit 5 ;;
  hang) exec sleep 30 ;;
  stubborn) trap '' TERM; sleep 30 & echo $! > "$ZENITY_PID.child"; wait; exit 0 ;;
  fail) exit 255 ;;
  crash) kill -SEGV $$ ;;
  nodisplay) echo "(zenity:1): Gtk-WARNING **: cannot open display: :0" >&2; exit 1 ;;
esac
exit 9
)";

class Picker : public testing::Test {
 protected:
  ShellHome home;
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  DesktopFake fake;

  void SetUp() override {
    fake.pick_real = true;
    const std::string stub = home.path("bin/zenity");
    write_text(stub, ZENITY_STUB);
    chmod(stub.c_str(), 0755);
    std::filesystem::create_directories(home.path("empty"));
    setenv("ZENITY_ARGS", home.path("args.txt").c_str(), 1);
    setenv("ZENITY_PID", home.path("pid.txt").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path.c_str(), 1);
    for (const char* name : {"ZENITY_ARGS", "ZENITY_PID", "ZENITY_MODE", "ZENITY_PATH"}) unsetenv(name);
  }
  // The user quits (closes the window) once the stand-in is up.
  std::thread quit_once_open() {
    return std::thread([this] {
      if (!wait_for_file(home.path("pid.txt"))) return;
      SDL_Event quit = {};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
  }
  // The ROM chooser, in the given stand-in mode, while the user quits: it
  // ends within seconds as a cancel.
  void pick_while_the_user_quits(const char* mode) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    use_stub(mode);
    std::thread quitter = quit_once_open();
    const auto start = std::chrono::steady_clock::now();
    int cancelled = -1;
    char* path = launcher_pick_rom(nullptr, &cancelled);
    quitter.join();
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(cancelled, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
  // The stand-in is gone and reaped, and the quit is queued again.
  void expect_gone_and_quit_queued() {
    const pid_t zenity = static_cast<pid_t>(std::atol(read_text(home.path("pid.txt")).c_str()));
    ASSERT_GT(zenity, 0);
    EXPECT_EQ(test_signal(zenity, 0), 0);
    EXPECT_EQ(errno, ESRCH);
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
    SDL_Quit();
  }
  // The stand-in in the given mode; null: no zenity on PATH at all.
  void use_stub(const char* mode) {
    if (!mode) {
      setenv("PATH", home.path("empty").c_str(), 1);
      return;
    }
    setenv("PATH", (home.path("bin") + ":/usr/bin:/bin").c_str(), 1);
    setenv("ZENITY_MODE", mode, 1);
  }
};

constexpr const char* PICKER_FAILED = "The ROM picker could not open or read the selected path. Please try again.";
constexpr const char* NO_CHOOSER =
    "No file chooser is available: zenity is missing or does not work. Install zenity (on Debian: sudo apt install "
    "zenity) to choose files.";

struct PickCase {
  const char* name;
  const char* mode;  // nullptr: no zenity on PATH
  bool chosen;
  int cancelled;
  const char* failure_box;  // its text; nullptr: no box
};

class PickerOutcome : public Picker, public testing::WithParamInterface<PickCase> {};

TEST_P(PickerOutcome, ReturnsThePathOrTellsWhyNot) {
  const PickCase& c = GetParam();
  const std::string chosen = home.path(std::string(AWKWARD) + "/Game.gba");
  setenv("ZENITY_PATH", chosen.c_str(), 1);
  use_stub(c.mode);

  int cancelled = -1;
  char* path = launcher_pick_rom(nullptr, &cancelled);
  EXPECT_EQ(path ? std::string(path) : std::string("(null)"), c.chosen ? chosen : std::string("(null)"));
  std::free(path);
  EXPECT_EQ(cancelled, c.cancelled);
  if (c.failure_box) {
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].title, "Open ROM");
    EXPECT_EQ(fake.boxes[0].text, c.failure_box);
  } else {
    EXPECT_TRUE(fake.boxes.empty());
  }
  if (c.mode) {
    EXPECT_EQ(lines_of(read_text(home.path("args.txt"))),
              (std::vector<std::string>{"--file-selection", "--title=Open a Fire Emblem ROM",
                                        "--file-filter=Game Boy Advance ROMs (*.gba) | *.[gG][bB][aA]",
                                        "--file-filter=All files (*.*) | *"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PickerOutcome,
                         testing::Values(PickCase{"chosen", "ok", true, 0, nullptr},
                                         PickCase{"cancelled", "cancel", false, 1, nullptr},
                                         PickCase{"error", "error", false, 0, PICKER_FAILED},
                                         PickCase{"no_zenity", nullptr, false, 0, NO_CHOOSER},
                                         PickCase{"zenity_fails_as_it_starts", "fail", false, 0, NO_CHOOSER},
                                         PickCase{"zenity_finds_no_display", "nodisplay", false, 0, NO_CHOOSER}),
                         [](const testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST_F(Picker, QuitWhileOpenEndsTheChooserAndIsDeliveredAgain) {
  ASSERT_NO_FATAL_FAILURE(pick_while_the_user_quits("hang"));
  EXPECT_TRUE(fake.boxes.empty());
  expect_gone_and_quit_queued();
}

// A chooser that ignores the request to close is made to, after a grace
// period, with whatever it started.
TEST_F(Picker, AChooserThatIgnoresSigtermIsKilledWithItsChildren) {
  ASSERT_NO_FATAL_FAILURE(pick_while_the_user_quits("stubborn"));
  ASSERT_TRUE(wait_for_file(home.path("pid.txt.child")));
  const pid_t sleeper = static_cast<pid_t>(std::atol(read_text(home.path("pid.txt.child")).c_str()));
  ASSERT_GT(sleeper, 0);
  // The orphaned child, once killed, is reaped by whoever adopted it, or
  // left a zombie.
  EXPECT_TRUE(ends_within(sleeper, 2000)) << "the chooser's child outlived it";
  expect_gone_and_quit_queued();
}

// ---------------------------------------------------------------- message boxes

class Box : public Picker {
 protected:
  std::string saved_display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string saved_wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";

  void SetUp() override {
    Picker::SetUp();
    fake.box_real = true;
    // A display to show boxes on, as far as zenity's stand-in cares; no
    // server answers there, so SDL's own box cannot show.
    setenv("DISPLAY", ":159.7", 1);
    unsetenv("WAYLAND_DISPLAY");
  }
  void TearDown() override {
    restore("DISPLAY", saved_display);
    restore("WAYLAND_DISPLAY", saved_wayland);
    Picker::TearDown();
  }
  static void restore(const char* name, const std::string& value) {
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  }
};

// zenity gets the kind, title and text as given, never read as markup.
TEST_F(Box, ZenityShowsTheBoxAndAsksTheQuestion) {
  use_stub("ok");
  shell_show_box(nullptr, PLATFORM_BOX_ERROR, "Vantorin", "Saved to /tmp/a&b <c>");
  EXPECT_EQ(lines_of(read_text(home.path("args.txt"))),
            (std::vector<std::string>{"--error", "--title=Vantorin", "--text=Saved to /tmp/a&b <c>", "--no-markup"}));
  shell_show_box(nullptr, PLATFORM_BOX_INFORMATION, "Add ROM", "text");
  EXPECT_EQ(lines_of(read_text(home.path("args.txt"))),
            (std::vector<std::string>{"--info", "--title=Add ROM", "--text=text", "--no-markup"}));
  shell_show_box(nullptr, PLATFORM_BOX_PLAIN, "FE8 help", "text");  // without an icon
  EXPECT_EQ(lines_of(read_text(home.path("args.txt"))),
            (std::vector<std::string>{"--info", "--title=FE8 help", "--text=text", "--no-markup", "--icon-name="}));
  EXPECT_EQ(shell_ask(nullptr, "Save state", "Replace it?"), 1);
  EXPECT_EQ(lines_of(read_text(home.path("args.txt"))),
            (std::vector<std::string>{"--question", "--title=Save state", "--text=Replace it?", "--no-markup"}));
  use_stub("cancel");
  EXPECT_EQ(shell_ask(nullptr, "Save state", "Replace it?"), 0);
}

// A message no box can show goes to standard error: no display named, or
// neither zenity nor SDL's box able to show it (zenity without a display
// leaves it to SDL's box, which has none here either).
TEST_F(Box, WithoutADisplayTheMessageGoesToStandardError) {
  struct Case {
    const char* name;
    const char* mode;  // nullptr: no zenity on PATH
    bool display;
  };
  for (const Case& c : {Case{"no display named", "ok", false}, Case{"zenity finds no display", "nodisplay", true},
                        Case{"no zenity, no display for SDL", nullptr, true},
                        Case{"zenity fails, no display for SDL", "fail", true},
                        Case{"zenity crashes, no display for SDL", "crash", true}}) {
    SCOPED_TRACE(c.name);
    std::remove(home.path("args.txt").c_str());
    use_stub(c.mode);
    if (!c.display) unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    shell_show_box(nullptr, PLATFORM_BOX_ERROR, "Vantorin", "The game could not start.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vantorin: The game could not start.\n");
    EXPECT_EQ(exists(home.path("args.txt")), c.display && c.mode != nullptr);
    setenv("DISPLAY", ":159.7", 1);
  }
}

TEST_F(Box, QuitWhileOpenEndsTheBoxAndIsDeliveredAgain) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  use_stub("hang");
  std::thread quitter = quit_once_open();
  EXPECT_EQ(shell_ask(nullptr, "Save state", "Replace it?"), 0);
  quitter.join();
  expect_gone_and_quit_queued();
}

// Before SDL runs (the launcher's boxes), SIGTERM closes the box too, and
// the request is kept.
TEST_F(Box, SigtermBeforeSdlRunsClosesTheBox) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
  use_stub("hang");
  std::thread terminator([this] {
    if (wait_for_file(home.path("pid.txt"))) test_signal(getpid(), SIGTERM);
  });
  shell_show_box(nullptr, PLATFORM_BOX_ERROR, "Vantorin", "This game is already running.");
  terminator.join();
  const pid_t zenity = static_cast<pid_t>(std::atol(read_text(home.path("pid.txt")).c_str()));
  ASSERT_GT(zenity, 0);
  EXPECT_EQ(test_signal(zenity, 0), 0);
  // The request outlives the box, for the launcher and the game to see.
  EXPECT_EQ(shell_quit_waiting(), 1);
  expect_gone_and_quit_queued();
  EXPECT_EQ(shell_quit_waiting(), 0);
}

// A box outlives nobody: the program that showed it ends, even killed
// without warning, and the box ends with it. Shown by the first process of
// a zenity that would stay for 30 s.
TEST_F(Box, ABoxEndsWithItsProgramEvenKilled) {
  use_stub("hang");
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    test_child_bind(parent);
    shell_show_box(nullptr, PLATFORM_BOX_ERROR, "Vantorin", "This game is already running.");
    _exit(0);
  }
  const bool shown = wait_for_file(home.path("pid.txt"));
  test_signal(program, SIGKILL);
  waitpid(program, nullptr, 0);
  ASSERT_TRUE(shown);
  const pid_t zenity = static_cast<pid_t>(std::atol(read_text(home.path("pid.txt")).c_str()));
  ASSERT_GT(zenity, 0);
  // Orphaned, it is reaped by whoever adopted it, or left a zombie.
  EXPECT_TRUE(ends_within(zenity, 5000)) << "the box outlived its program";
}

// ---------------------------------------------------------------- the save folder

// A file browser that cannot start, or ends in failure, leaves the folder
// to be told; one that opens it leaves nothing.
TEST_F(Picker, AFolderNoFileBrowserOpenedIsHandedOut) {
  const std::string browser = home.path("bin/xdg-open");
  struct Case {
    const char* name;
    const char* script;  // nullptr: no xdg-open on PATH
    int started;
    bool told;
  };
  for (const Case& c : {Case{"opened", "#!/bin/sh\nexit 0\n", 1, false},
                        Case{"failed", "#!/bin/sh\nexit 3\n", 1, true}, Case{"missing", nullptr, 0, false}}) {
    SCOPED_TRACE(c.name);
    if (c.script) {
      write_text(browser, c.script);
      chmod(browser.c_str(), 0755);
      setenv("PATH", home.path("bin").c_str(), 1);
    } else {
      setenv("PATH", home.path("empty").c_str(), 1);
    }
    const std::string folder = home.path(std::string(AWKWARD) + "/");
    EXPECT_EQ(launcher_open_folder(folder.c_str()), c.started);
    for (int i = 0; i < 1000 && launcher_reap_children() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    char* told = launcher_take_unopened_folder();
    EXPECT_EQ(told ? std::string(told) : std::string("(none)"), c.told ? folder : std::string("(none)"));
    std::free(told);
    EXPECT_EQ(launcher_take_unopened_folder(), nullptr);
  }
}

}  // namespace
