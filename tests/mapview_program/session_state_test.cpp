// The runner's own passes on the test cartridge around a state load: what
// the large map derived from the old game memory is dropped, and the view
// builds itself up again from the loaded game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/runner.h"
#include "host/session.h"
#include "host/state_files.h"

namespace {

constexpr int PASS_LIMIT = 240;
const std::string CARTRIDGE = std::string(VANTORIN_BINARY_DIR) + "/test-cartridge.gba";

class SessionStateLoad : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(CARTRIDGE)) GTEST_SKIP() << "no test cartridge at " << CARTRIDGE;
  }
  void TearDown() override {
    if (s) {
      testing::internal::CaptureStderr();
      app_stop_session(s);
      testing::internal::GetCapturedStderr();
      std::free(s);
    }
    std::remove(state_path.c_str());
  }

  void start() {
    args = {"vantorin", "--rom", CARTRIDGE};
    for (std::string& a : args) argv.push_back(a.data());
    s = static_cast<GameSession*>(std::calloc(1, sizeof(GameSession)));
    ASSERT_NE(s, nullptr);
    testing::internal::CaptureStderr();
    const int started = app_start_session(s, static_cast<int>(argv.size()), argv.data());
    log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(started, 1) << log;
  }
  std::string pass() {
    testing::internal::CaptureStderr();
    app_run_pass(s);
    const std::string printed = testing::internal::GetCapturedStderr();
    log += printed;
    return printed;
  }
  int run_until(const std::function<bool()>& done) {
    for (int i = 1; i <= PASS_LIMIT; ++i) {
      pass();
      if (done()) return i;
    }
    return -1;
  }

  std::string state_path = std::string(VANTORIN_BINARY_DIR) + "/session-state-" + std::to_string(getpid()) + ".ss";
  std::vector<std::string> args;
  std::vector<char*> argv;
  GameSession* s = nullptr;
  std::string log;
};

TEST_F(SessionStateLoad, ALoadedStateStartsTheLargeMapOver) {
  start();
  ASSERT_GT(run_until([&] { return s->last_pass_active && s->cached_render_valid; }), 0) << log;
  testing::internal::CaptureStderr();
  ASSERT_EQ(state_save_file(s->core, state_path.c_str()), 1);
  ASSERT_EQ(state_load_announced(s->core, state_path.c_str()), 1);
  testing::internal::GetCapturedStderr();

  // The pass after the load starts from nothing: the view needs map-like
  // passes again before it shows the large map.
  const std::string printed = pass();
  EXPECT_EQ(s->last_state_generation, state_generation);
  EXPECT_EQ(s->last_pass_active, 0) << printed;
  EXPECT_NE(s->view_state.state, XMAP_STATE_ACTIVE) << printed;

  const int again = run_until([&] { return s->last_pass_active != 0; });
  EXPECT_GT(again, 1) << log;
}

}  // namespace
