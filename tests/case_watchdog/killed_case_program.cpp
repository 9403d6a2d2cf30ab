// A case that starts the program the ways the tests do (directly, as the X
// tests do, and as a whole run inside a death test's child), each showing a
// box that waits for the user, and then waits itself: killed from outside,
// it must leave none of them. The boxes are the zenity that PATH finds.
// The death test's child runs the case afresh up to its statement, so it
// starts the first program too: three boxes in all. Run by
// case_watchdog_test; alone it skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "program_run.h"
#include "x11_harness.h"

namespace {

TEST(KilledCase, StartsProgramsThatShowBoxesAndWaits) {
  if (!std::getenv("VANTORIN_KILLED_CASE")) GTEST_SKIP() << "run by case_watchdog_test";
  // A ROM that is not there, named inside the case's home: the program
  // tells so in a box and waits for it.
  const std::string missing = std::string(std::getenv("XDG_CONFIG_HOME")) + "/missing";
  ASSERT_GT(xtest_start({std::string(VANTORIN_BINARY_DIR) + "/vantorin", missing + "-1.gba"}, nullptr, ""), 0);
  EXPECT_EXIT(
      {
        program_run({missing + "-2.gba"}, ProgramRunSetup{});
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
