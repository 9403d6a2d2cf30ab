#include "test_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/runner.h"
#include "host/session.h"

int TestSession::start(const std::vector<std::string>& options) {
  stop();
  args_ = {"vantorin"};
  args_.insert(args_.end(), options.begin(), options.end());
  argv_.clear();
  for (std::string& a : args_) argv_.push_back(a.data());
  // The record is large and the runner expects it zeroed.
  s = static_cast<GameSession*>(std::calloc(1, sizeof(GameSession)));
  if (!s) return 0;
  testing::internal::CaptureStderr();
  const int started = app_start_session(s, static_cast<int>(argv_.size()), argv_.data());
  log = testing::internal::GetCapturedStderr();
  // A failed start still leaves app_stop_session to release what it took.
  if (started != 1) stop();
  return started;
}

std::string TestSession::pass() {
  testing::internal::CaptureStderr();
  app_run_pass(s);
  const std::string printed = testing::internal::GetCapturedStderr();
  log += printed;
  return printed;
}

int TestSession::run_until(const std::function<bool()>& done, int limit) {
  for (int i = 1; i <= limit; ++i) {
    pass();
    if (done()) return i;
  }
  return -1;
}

void TestSession::stop() {
  if (!s) return;
  testing::internal::CaptureStderr();
  app_stop_session(s);
  testing::internal::GetCapturedStderr();
  std::free(s);
  s = nullptr;
}
