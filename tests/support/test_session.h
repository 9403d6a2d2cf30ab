// A runner session in the test's own process: started from a command line as
// the program would be, run pass by pass, stopped and freed at the end. What
// the runner prints on standard error is gathered in `log`. While it runs,
// XDG_CONFIG_HOME and XDG_DATA_HOME point at a folder of its own, so the
// settings it reads start empty and what it stores (F6, the key bindings)
// never reaches another session.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct GameSession;

struct TestSession {
  GameSession* s = nullptr;
  std::string log;

  TestSession() = default;
  TestSession(const TestSession&) = delete;
  TestSession& operator=(const TestSession&) = delete;
  ~TestSession() { stop(); }

  // Starts a session on these options ("vantorin" is put before them). 1 when
  // it started; `log` holds the start-up lines either way, and a session
  // that failed to start is already stopped.
  int start(const std::vector<std::string>& options);
  // One pass; returns what it printed, which also goes to `log`.
  std::string pass();
  // Passes until `done` holds after one; the number run, or -1.
  int run_until(const std::function<bool()>& done, int limit);
  // Stops and frees the session (quietly); nothing when none is running.
  void stop();

 private:
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  std::string home_;  // the session's own XDG homes, removed by stop()
  std::string saved_config_, saved_data_;
};
