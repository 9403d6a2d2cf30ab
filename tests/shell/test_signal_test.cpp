// The tests' one way to send a signal refuses every pid that is not a
// process a test started: -1 (what a reaped child's pid is set to) reaches
// every process the user may signal, 0 and a negative group the test's own
// or another whole group, 1 is init (and its group, again, every process).
// Signal 0 only asks, so a refusal that fails here sends nothing anywhere;
// and a refusal is told, so that it shows even where kill() itself would
// have failed (init, for a user other than root).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "test_signal.h"

namespace {

TEST(TestSignal, RefusesEveryPidThatIsNoProcess) {
  for (const pid_t pid : {pid_t(-1), pid_t(0), pid_t(1), -getpgrp()}) {
    SCOPED_TRACE(pid);
    testing::internal::CaptureStderr();
    EXPECT_EQ(test_signal(pid, 0), 0);
    EXPECT_EQ(test_signal_group(pid, 0), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("test_signal: refused to send signal 0 to pid " + std::to_string(pid) + "\n"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("test_signal: refused to send signal 0 to process group " + std::to_string(pid) + "\n"),
              std::string::npos)
        << told;
  }
  // A real process and its own group are reached.
  EXPECT_EQ(test_signal(getpid(), 0), 1);
  EXPECT_EQ(test_signal_group(getpgrp(), 0), 1);
}

}  // namespace
