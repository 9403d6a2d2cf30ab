// The main of every test program: a case still running after its bound is
// failed by name, and every process it started ends with the program,
// however far down, in whatever session and whatever signals it ignores;
// the temporary files of a blocked case go with it, as do those of a death
// test's child with its case.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "test_signal.h"
#include "x11_harness.h"

extern char** environ;

namespace {

constexpr int PROGRAM_MS = 30000;
constexpr int END_MS = 5000;

// Alive, and not only a zombie waiting to be reaped.
bool alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CaseWatchdog : public testing::Test {
 protected:
  // The programs a faulty watchdog leaves come to this process, its reaper;
  // all end here.
  void SetUp() override { xtest_become_reaper(); }
  void TearDown() override { xtest_end_all(); }
};

TEST_F(CaseWatchdog, EndsEveryProcessTheBlockedCaseStartedAndRemovesItsTemporaryFiles) {
  const std::string home = std::getenv("XDG_CONFIG_HOME");
  const std::string pids = home + "/pids", files = home + "/files", tmp = home + "/tmp";
  ASSERT_TRUE(std::filesystem::create_directory(tmp));
  const std::string output =
      xtest_sh("TMPDIR='" + tmp + "' VANTORIN_CASE_TIMEOUT=1 VANTORIN_BLOCKED_CASE_PIDS='" + pids +
                   "' VANTORIN_BLOCKED_CASE_FILES='" + files + "' '" + BLOCKED_CASE_PROGRAM + "' 2>&1; echo \"exit $?\"",
               PROGRAM_MS);
  EXPECT_NE(output.find("[  FAILED  ] BlockedCase.MakesTemporaryFilesStartsDetachedProgramsAndBlocks: still "
                        "running after 1 s"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.substr(output.rfind('\n') + 1), "exit 1") << output;
  std::vector<pid_t> started;
  for (const std::string& line : lines_of(pids)) started.push_back(std::atoi(line.c_str()));
  ASSERT_EQ(started.size(), 3u) << output;
  for (pid_t pid : started) {
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(alive(pid)) << "process " << pid << " outlived the program";
  }
  // The case's files were made where the test said, and nothing is left.
  std::vector<std::string> made = lines_of(files);
  ASSERT_EQ(made.size(), 3u) << output;
  // GoogleTest's capture file lies outside any home, and goes all the same.
  const std::string capture = made.back();
  made.pop_back();
  EXPECT_FALSE(std::filesystem::exists(capture)) << capture;
  for (const std::string& path : made) EXPECT_EQ(path.rfind(tmp + "/", 0), 0u) << path;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp)) left.push_back(entry.path().string());
  EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
}

// A test program killed from outside in the middle of a case (SIGKILL:
// nothing of it runs any more) leaves nothing it started: neither the
// programs it started nor the boxes they show.
TEST_F(CaseWatchdog, AProgramKilledMidCaseLeavesNothingItStarted) {
  const std::string home = std::getenv("XDG_CONFIG_HOME");
  const std::string boxes = home + "/boxes";
  ASSERT_TRUE(std::filesystem::create_directory(home + "/bin"));
  // A box that waits for the user until it is ended.
  std::ofstream(home + "/bin/zenity") << "#!/bin/sh\necho $$ >>'" << boxes << "'\nexec sleep 600\n";
  std::filesystem::permissions(home + "/bin/zenity", std::filesystem::perms::owner_all);
  std::vector<std::string> env = {"VANTORIN_KILLED_CASE=1", "PATH=" + home + "/bin:/usr/bin:/bin",
                                  // A display the boxes would be shown on; the stand-in never opens it.
                                  "DISPLAY=:999"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PATH=", 5) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  pid_t program = xtest_start({KILLED_CASE_PROGRAM}, &env, home + "/program.err");
  ASSERT_GT(program, 1);
  // Two from the case, one from its death test's child.
  const bool shown = xtest_poll([&] { return lines_of(boxes).size() == 3; }, PROGRAM_MS);
  const std::vector<pid_t> started = xtest_descendants(program);
  // The death test's parent captures its child's standard error in a file
  // that the kill leaves behind.
  const std::string capture = xtest_capture_file(program, STDERR_FILENO);
  test_signal(program, SIGKILL);
  EXPECT_EQ(xtest_wait_exit(&program, END_MS), 128 + SIGKILL);
  if (!capture.empty()) unlink(capture.c_str());
  ASSERT_TRUE(shown) << "the boxes were not shown";
  // The programs, their boxes and the death test's child, at least.
  EXPECT_GE(started.size(), 7u);
  for (pid_t pid : started) {
    std::ifstream name("/proc/" + std::to_string(pid) + "/comm");
    std::string command;
    std::getline(name, command);
    EXPECT_TRUE(xtest_poll([&] { return !alive(pid); }, END_MS)) << command << " (" << pid << ") outlived the program";
  }
}

// Whether the kernel has ended the process or is about to: SIGKILL is
// pending for it (bit 8 of the masks /proc shows, signal 9).
bool killed(pid_t pid) {
  if (!alive(pid)) return true;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
      if (std::stoull(line.substr(line.find(':') + 1), nullptr, 16) & (1ull << (SIGKILL - 1))) return true;
  return false;
}

// A process started from a thread that ends before it (a run waited for in
// std::async) still ends only with the program, not with that thread.
TEST_F(CaseWatchdog, AProcessStartedOnAnEndedThreadLivesOn) {
  pid_t started = -1;
  pid_t thread = 0;
  std::thread([&] {
    thread = gettid();
    started = xtest_start({"/bin/sleep", "600"}, nullptr, "");
  }).join();
  ASSERT_GT(started, 1);
  // The thread has gone once the kernel has released it, after it sent its
  // children what they asked for at its end.
  ASSERT_TRUE(xtest_poll([&] { return !std::filesystem::exists("/proc/self/task/" + std::to_string(thread)); },
                         END_MS));
  EXPECT_FALSE(killed(started)) << "the process ended with the thread that started it";
}

// A death test's child ends within its case, never at the end of main, so
// that it removes nothing itself: what it makes in the temporary folder is
// made inside the folder of the case that started it, which goes when the
// case ends, not beside the program's other files.
TEST(DeathTestChild, MakesItsTemporaryFilesInTheFolderOfItsCase) {
  // The folder's name, as the starting program's main names it.
  const std::string case_folder = std::getenv("VANTORIN_TEST_CASE_FOLDER");
  EXPECT_EXIT(
      {
        const std::string path = (std::filesystem::temp_directory_path() / "child-file").string();
        std::ofstream(path) << "left";
        std::fprintf(stderr, "made %s\n", path.c_str());
        std::fflush(stderr);
        _exit(std::filesystem::exists(path) ? 0 : 1);
      },
      testing::ExitedWithCode(0), testing::HasSubstr("made " + case_folder + "/"));
}

// A shell command the tests run for its output has a bound, as a run of
// the program has: one that never ends is killed with what it started, and
// what it printed so far comes back.
using ProgramShell = CaseWatchdog;

TEST_F(ProgramShell, EndsACommandThatOutlivesItsBound) {
  const std::string pid_file = std::string(std::getenv("XDG_CONFIG_HOME")) + "/pid";
  const std::string output =
      program_shell("echo started; sleep 600 & echo $! >'" + pid_file + "'; wait", 500);
  EXPECT_EQ(output, "started");
  const std::vector<std::string> pid = lines_of(pid_file);
  ASSERT_EQ(pid.size(), 1u);
  const pid_t started = std::atoi(pid[0].c_str());
  ASSERT_GT(started, 1);
  // Killed: it ends as soon as the kernel has delivered the signal.
  EXPECT_TRUE(xtest_poll([&] { return !alive(started); }, END_MS)) << "the command's program outlived its bound";
}

}  // namespace
