// A case that makes temporary files the way the fixtures do, starts programs
// the way a desktop does and then blocks: one program in a session of its
// own below a shell that waits for it, one whose parent has already ended,
// one that ignores SIGTERM. It writes the programs' pids, one a line, to
// the file VANTORIN_BLOCKED_CASE_PIDS names, and the paths of its temporary
// files (and of the file its capture of standard error goes to) to the file
// VANTORIN_BLOCKED_CASE_FILES names, then waits for the
// shell, which never ends. Run by case_watchdog_test; alone it skips.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "x11_harness.h"

namespace {

constexpr int STARTED_MS = 10000;
constexpr int PROGRAMS = 3;

int lines_in(const std::string& path) {
  std::ifstream in(path);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

TEST(BlockedCase, MakesTemporaryFilesStartsDetachedProgramsAndBlocks) {
  const char* pids = std::getenv("VANTORIN_BLOCKED_CASE_PIDS");
  const char* files = std::getenv("VANTORIN_BLOCKED_CASE_FILES");
  if (!pids || !files) GTEST_SKIP() << "run by case_watchdog_test";
  // A fixture's folder, to be removed in a TearDown that never comes, and a
  // file of its own, made where every fixture makes them: the temporary
  // folder, which the shared main points at this program's home.
  std::string folder = (std::filesystem::temp_directory_path() / "blocked-folder-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  std::ofstream(folder + "/left") << "left";
  std::string file = (std::filesystem::temp_directory_path() / "blocked-file-XXXXXX").string();
  const int fd = mkstemp(file.data());
  ASSERT_GE(fd, 0);
  close(fd);
  // A capture of standard error, which GoogleTest keeps in a file of its own.
  testing::internal::CaptureStderr();
  char capture[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/fd/2", capture, sizeof capture - 1), 0);
  std::ofstream(files) << folder << "\n" << file << "\n" << capture << "\n";

  const char* script =
      "setsid sleep 600 >/dev/null 2>&1 & echo $! >>\"$1\"\n"
      "(setsid sleep 600 >/dev/null 2>&1 & echo $! >>\"$1\")\n"
      "(trap '' TERM; exec sleep 600) >/dev/null 2>&1 & echo $! >>\"$1\"\n"
      "wait\n";
  pid_t shell = xtest_start({"/bin/sh", "-c", script, "sh", pids}, nullptr, "");
  ASSERT_GT(shell, 0);
  ASSERT_TRUE(xtest_poll([&] { return lines_in(pids) == PROGRAMS; }, STARTED_MS));
  waitpid(shell, nullptr, 0);
}

}  // namespace
