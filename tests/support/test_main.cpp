// Main of every test program: windows, renderers and sound default to SDL's
// headless drivers, so the tests run the same on a desktop, in a terminal and
// in CI. A variable the caller set is left as it is. The user's settings and
// data folders are always replaced by a temporary home, so that no test (nor
// a program it starts) reads or writes the real ones, and the temporary
// folder by that home, so that no file a test makes outlives the program.
// Every case gets homes of its own, emptied when it ends: the cases of one
// program run in one process and in any order, and a setting or save one
// case writes must not reach the next. A case that blocks (an open that
// waits for a writer, a child that never ends) fails by name after a bound
// of its own instead of holding up the whole program until CTest's timeout,
// and every process it started, however far down and in whatever session,
// is ended with it. A death test's child ends with the program that started
// it, as every process a test starts does.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "test_child.h"
#include "x11_harness.h"

namespace {

// Names the running case's folder to the child of a death test, which is this
// program started afresh for one case.
constexpr const char* CASE_FOLDER_VARIABLE = "VANTORIN_TEST_CASE_FOLDER";
// Names the program that starts a death test's child to the child, which
// ends with it as every process a test starts does.
constexpr const char* PROGRAM_PID_VARIABLE = "VANTORIN_TEST_PROGRAM_PID";

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at empty folders under `root`
// before each case and removes them after it, whatever the case set meanwhile.
class FreshHomes : public testing::EmptyTestEventListener {
 public:
  explicit FreshHomes(std::string root) : root_(std::move(root)) {}

  void OnTestStart(const testing::TestInfo&) override {
    std::error_code ignored;
    std::filesystem::remove_all(case_home(), ignored);
    std::filesystem::create_directories(case_home() + "/config", ignored);
    std::filesystem::create_directories(case_home() + "/data", ignored);
    setenv("XDG_CONFIG_HOME", (case_home() + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (case_home() + "/data").c_str(), 1);
    setenv(CASE_FOLDER_VARIABLE, case_home().c_str(), 1);
  }

  void OnTestEnd(const testing::TestInfo&) override {
    std::error_code ignored;
    std::filesystem::remove_all(case_home(), ignored);
  }

 private:
  std::string case_home() const { return root_ + "/case"; }
  std::string root_;
};

// The longest a single case may run, in seconds; VANTORIN_CASE_TIMEOUT
// overrides it. The slowest cases (whole X sessions) take a few seconds, and
// several times that under the sanitizers.
constexpr int CASE_TIMEOUT_DEFAULT = 60;

int case_timeout_seconds() {
  const char* value = getenv("VANTORIN_CASE_TIMEOUT");
  if (value) {
    char* end = nullptr;
    long seconds = strtol(value, &end, 10);
    if (end != value && *end == '\0' && seconds > 0 && seconds <= 86400) return int(seconds);
  }
  return CASE_TIMEOUT_DEFAULT;
}

// How long the processes of a case the watchdog ends get to end on SIGTERM
// (a program removes its lock and temporary files) before SIGKILL.
constexpr int WATCHDOG_GRACE_MS = 1000;

// Watches the running case from a thread of its own: a case still running
// after the bound is reported failed by name and the program ends with 1,
// since the blocked thread cannot be unwound. The thread is detached and its
// state never freed, so that nothing joins it at exit. The child of a death
// test is this program started afresh for one case, with a watchdog of its
// own over that case.
struct WatchState {
  std::mutex mutex;
  std::condition_variable changed;
  std::string name;
  std::chrono::steady_clock::time_point deadline;
  bool running = false;
  unsigned long generation = 0;
  int seconds = CASE_TIMEOUT_DEFAULT;
  // A copy of standard output made before any case ran: a case may have
  // redirected the real one (CaptureStdout) when it blocks.
  int output = STDOUT_FILENO;
  // The program's temporary homes and files, removed before it ends.
  std::string home;
};

// A case that captured standard output or error holds it in a file of
// GoogleTest's outside the home, which only the end of the capture removes.
void remove_capture_files() {
  for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    const std::string capture = xtest_capture_file(0, fd);
    if (!capture.empty()) unlink(capture.c_str());
  }
}

[[noreturn]] void watchdog_run(WatchState* state) {
  std::unique_lock lock(state->mutex);
  for (;;) {
    if (!state->running) {
      state->changed.wait(lock);
      continue;
    }
    const unsigned long generation = state->generation;
    if (state->changed.wait_until(lock, state->deadline, [&] { return state->generation != generation; })) continue;
    std::ostringstream message;
    message << "[  FAILED  ] " << state->name << ": still running after " << state->seconds
            << " s (VANTORIN_CASE_TIMEOUT); the case blocked and the program ends here\n";
    const std::string text = message.str();
    fflush(stdout);
    [[maybe_unused]] ssize_t written = write(state->output, text.data(), text.size());
    // The blocked case cannot end what it started: every descendant is
    // ended here, a program started in a session of its own and the orphans
    // of the ended included (they come to this process, the reaper).
    xtest_end_all(WATCHDOG_GRACE_MS);
    std::error_code ignored;
    std::filesystem::remove_all(state->home, ignored);
    remove_capture_files();
    _exit(1);
  }
}

class CaseWatchdog : public testing::EmptyTestEventListener {
 public:
  CaseWatchdog(int seconds, std::string home) : state_(new WatchState) {
    state_->seconds = seconds;
    state_->home = std::move(home);
    const int output = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (output >= 0) state_->output = output;
    std::thread(watchdog_run, state_).detach();
  }

  void OnTestStart(const testing::TestInfo& info) override {
    std::lock_guard lock(state_->mutex);
    state_->name = std::string(info.test_suite_name()) + "." + info.name();
    state_->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(state_->seconds);
    state_->running = true;
    ++state_->generation;
    state_->changed.notify_all();
  }

  void OnTestEnd(const testing::TestInfo&) override {
    std::lock_guard lock(state_->mutex);
    state_->running = false;
    ++state_->generation;
    state_->changed.notify_all();
  }

 private:
  WatchState* state_;
};

}  // namespace

int main(int argc, char** argv) {
  // Whatever a case starts stays below this process even when its parent
  // ends first (a desktop program detaches from the launcher that started
  // it), so that the watchdog can find and end it.
  xtest_become_reaper();
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The watchdog's thread makes every program threaded: a death test then
  // starts its child afresh instead of forking the running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleTest(&argc, argv);
  // A death test's child ends inside its case, never at the end of main:
  // its homes and temporary files go inside the case's folder of the
  // program that started it, which removes them when the case ends.
  const char* case_folder = getenv(CASE_FOLDER_VARIABLE);
  const bool death_test_child = !GTEST_FLAG_GET(internal_run_death_test).empty() && case_folder;
  if (death_test_child) {
    const char* parent = getenv(PROGRAM_PID_VARIABLE);
    test_child_bind(parent ? static_cast<pid_t>(atol(parent)) : 0);
  }
  setenv(PROGRAM_PID_VARIABLE, std::to_string(getpid()).c_str(), 1);
  std::string home = ((death_test_child ? std::filesystem::path(case_folder)
                                       : std::filesystem::temp_directory_path()) / "vantorin-test-XXXXXX").string();
  if (!mkdtemp(home.data())) return 2;
  // Every temporary file of the program, and of whatever it starts, goes
  // inside its home (temp_directory_path() and mkstemp follow TMPDIR), which
  // the watchdog removes too when it ends a blocked case: a folder a
  // fixture removes only in its TearDown never outlives the program. Other
  // users may pass through it to a folder a test opens to them (a run as
  // "nobody"), but not list or write it.
  chmod(home.c_str(), S_IRWXU | S_IXGRP | S_IXOTH);
  setenv("TMPDIR", home.c_str(), 1);
  // Outside any case (static set-up, a suite's set-up) the homes are these.
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshHomes(home));
  testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(case_timeout_seconds(), home));
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
