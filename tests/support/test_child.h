// The one way tests start processes, and what every child of a test sets up
// first: it ends with the test program, however that ends (a failing case,
// the case watchdog, a SIGKILL from outside), since a game or a box left on
// screen answers to nobody; and it starts with the quit signals as a
// terminal leaves them, whatever the test program inherited (a run under
// nohup ignores SIGHUP, a shell's background job SIGINT and SIGQUIT).
// The kernel ends the child when the *thread* that forked it ends: a test
// forks itself only on the thread that runs the cases (the main one), which
// lives as long as the program, and test_start forks for other threads on
// one that does too. A death test's child is bound by the shared main. What the started programs start in turn
// ends by their own means (the game's boxes end with the game).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// For the child of a fork() the test made itself, first thing after it:
// bound to end with the test program (SIGKILL when the forking thread ends),
// and ended at once when `parent` (getpid() before the fork) has ended
// already. Only async-signal-safe calls.
void test_child_bind(pid_t parent);

// SIGHUP, SIGINT, SIGQUIT, SIGTERM and SIGPIPE at their defaults and no
// signal blocked, as a program started from a terminal has them. Only
// async-signal-safe calls.
void test_child_default_signals();

// How test_start starts a program beyond its arguments.
struct TestStart {
  const std::vector<std::string>* envp = nullptr;  // null: this process's environment
  int out_fd = -1;         // its standard output; -1: /dev/null
  int err_fd = -1;         // its standard error; -1: /dev/null
  bool own_group = false;  // leads a process group of its own
  bool as_nobody = false;  // runs as the user "nobody" when the test runs as root
};

// Starts argv[0] (a full path) with argv, standard input on /dev/null,
// bound and with its signals set as above. The pid, or -1 when it could
// not be started (the exec failed).
pid_t test_start(const std::vector<std::string>& argv, const TestStart& how);
