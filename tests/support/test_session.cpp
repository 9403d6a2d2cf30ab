/*
 * Drives a runner session inside the test process. start points the XDG homes at a fresh folder
 * and runs the start-up with standard error captured into log. pass and run_until advance the
 * session. stop frees it, restores the earlier homes and removes the folder. start calls stop
 * first, so one object can be restarted.
 */
#include "test_session.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "host/main_loop.h"
#include "host/runner.h"
#include "host/session.h"

int TestSession::start(const std::vector<std::string>& options) {
  stop();
  args_ = {"vantorin"};
  args_.insert(args_.end(), options.begin(), options.end());
  argv_.clear();
  // argv_ points into the strings of args_, which stay unchanged until the next start.
  for (std::string& a : args_) argv_.push_back(a.data());
  home_ = (std::filesystem::temp_directory_path() / "vantorin-session-XXXXXX").string();
  if (!mkdtemp(home_.data())) {
    home_.clear();
    return 0;
  }
  saved_config_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  saved_data_ = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
  // The record is large and the runner expects it zeroed.
  s = app_new_session();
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

// Passes are counted from 1. If done first holds after the second pass, the result is 2; -1 means
// limit passes ran without it.
int TestSession::run_until(const std::function<bool()>& done, int limit) {
  for (int i = 1; i <= limit; ++i) {
    pass();
    if (done()) return i;
  }
  return -1;
}

void TestSession::stop() {
  if (s) {
    // The shutdown output is captured and thrown away, so it reaches neither log nor the test's
    // own standard error.
    testing::internal::CaptureStderr();
    app_stop_session(s);
    testing::internal::GetCapturedStderr();
    app_free_session(s);
    s = nullptr;
  }
  // An empty home_ means start never swapped the homes, so there is nothing to restore or remove.
  if (home_.empty()) return;
  setenv("XDG_CONFIG_HOME", saved_config_.c_str(), 1);
  setenv("XDG_DATA_HOME", saved_data_.c_str(), 1);
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
  home_.clear();
}
