// A case that starts programs the way a desktop does and then blocks: one
// in a session of its own below a shell that waits for it, one whose parent
// has already ended. It writes their pids, one a line, to the file
// VANTORIN_BLOCKED_CASE_PIDS names, then waits for the shell, which never
// ends. Run by case_watchdog_test; alone it skips.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "x11_harness.h"

namespace {

constexpr int STARTED_MS = 10000;
constexpr int PROGRAMS = 2;

int lines_in(const std::string& path) {
  std::ifstream in(path);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

TEST(BlockedCase, StartsDetachedProgramsAndBlocks) {
  const char* pids = std::getenv("VANTORIN_BLOCKED_CASE_PIDS");
  if (!pids) GTEST_SKIP() << "run by case_watchdog_test";
  const char* script =
      "setsid sleep 600 >/dev/null 2>&1 & echo $! >>\"$1\"\n"
      "(setsid sleep 600 >/dev/null 2>&1 & echo $! >>\"$1\")\n"
      "wait\n";
  pid_t shell = xtest_start({"/bin/sh", "-c", script, "sh", pids}, nullptr, "");
  ASSERT_GT(shell, 0);
  ASSERT_TRUE(xtest_poll([&] { return lines_in(pids) == PROGRAMS; }, STARTED_MS));
  waitpid(shell, nullptr, 0);
}

}  // namespace
