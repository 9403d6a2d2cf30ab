// The watchdog of every test program: a case still running after its bound
// is failed by name, and every process it started ends with the program,
// however far down and in whatever session.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "x11_harness.h"

namespace {

constexpr int PROGRAM_MS = 30000;

// Alive, and not only a zombie waiting to be reaped.
bool alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

class CaseWatchdog : public testing::Test {
 protected:
  // The programs a faulty watchdog leaves come to this process, its reaper;
  // all end here.
  void SetUp() override { xtest_become_reaper(); }
  void TearDown() override { xtest_end_all(); }
};

TEST_F(CaseWatchdog, EndsEveryProcessTheBlockedCaseStarted) {
  const std::string pids = std::string(std::getenv("XDG_CONFIG_HOME")) + "/pids";
  const std::string output = xtest_sh("VANTORIN_CASE_TIMEOUT=1 VANTORIN_BLOCKED_CASE_PIDS='" + pids + "' '" +
                                          BLOCKED_CASE_PROGRAM + "' 2>&1; echo \"exit $?\"",
                                      PROGRAM_MS);
  EXPECT_NE(output.find("[  FAILED  ] BlockedCase.StartsDetachedProgramsAndBlocks: still running after 1 s"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.substr(output.rfind('\n') + 1), "exit 1") << output;
  std::vector<pid_t> started;
  std::ifstream in(pids);
  for (pid_t pid = 0; in >> pid;) started.push_back(pid);
  ASSERT_EQ(started.size(), 2u) << output;
  for (pid_t pid : started) {
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(alive(pid)) << "process " << pid << " outlived the program";
  }
}

}  // namespace
