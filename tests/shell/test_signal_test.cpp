// The tests' one way to send a signal refuses every pid that is not a
// process: -1 (what a reaped child's pid is set to) reaches every process
// the user may signal, 0 and a negative group the test's own or another
// whole group. Signal 0 only asks, so a refusal that fails here sends
// nothing anywhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include "test_signal.h"

namespace {

TEST(TestSignal, RefusesEveryPidThatIsNoProcess) {
  for (const pid_t pid : {pid_t(-1), pid_t(0), -getpgrp()}) {
    SCOPED_TRACE(pid);
    EXPECT_EQ(test_signal(pid, 0), 0);
    EXPECT_EQ(test_signal_group(pid, 0), 0);
  }
  // A real process and its own group are reached.
  EXPECT_EQ(test_signal(getpid(), 0), 1);
  EXPECT_EQ(test_signal_group(getpgrp(), 0), 1);
}

}  // namespace
