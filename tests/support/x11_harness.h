// What the X server tests share: every program they start runs with its
// standard input and output on /dev/null and its standard error in a file
// of the test, and ends with the test program (test_child.h), the test is the reaper of all of them and their descendants,
// and every wait has a bound, so that no failing test can hang the run or
// leave a process behind. Windows are found by polling xdotool (never
// `search --sync`).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Makes this process the reaper of every orphaned descendant
// (PR_SET_CHILD_SUBREAPER), so that xtest_end_all finds them all. Call it
// before starting anything.
void xtest_become_reaper();

// Starts argv[0] (a full path) with argv and envp (null: this process's
// environment): standard input and output on /dev/null, standard error
// into err_path (appended). Returns the pid, or -1.
pid_t xtest_start(const std::vector<std::string>& argv, const std::vector<std::string>* envp,
                  const std::string& err_path);

// Runs a shell command with a bound (its processes are killed when it
// runs longer) and returns its standard output without trailing blanks.
// Standard input is /dev/null; standard error goes to err_path, or to
// /dev/null when empty.
std::string xtest_sh(const std::string& command, int timeout_ms = 10000, const std::string& err_path = "");

// Waits up to ms for the process to end. Once it has ended and is reaped,
// *pid becomes -1 and its exit code is returned (128 + signal for a signal);
// -1 while it still runs (*pid kept).
int xtest_wait_exit(pid_t* pid, int ms);

// Every living or unreaped process below `root` (this one when 0).
std::vector<pid_t> xtest_descendants(pid_t root = 0);

// The file of GoogleTest's (always under /tmp) that descriptor fd of process
// pid (this one when 0) writes to while a stream of it is captured (a case's
// CaptureStderr, a death test's parent), or "". Only the end of the capture
// removes it: a process killed meanwhile leaves it to whoever ends it.
std::string xtest_capture_file(pid_t pid, int fd);

// Ends every process below this one, failing test or not: SIGTERM, up to
// grace_ms for them to end, then SIGKILL; all are reaped before it returns.
void xtest_end_all(int grace_ms = 2000);

// Polls `done` every 50 ms for up to ms; its last answer.
bool xtest_poll(const std::function<bool()>& done, int ms);

// The first visible window that `xdotool search --onlyvisible <criteria>`
// finds within ms, or empty.
std::string xtest_find_window(const std::string& criteria, int ms = 10000);

// The window that has the keyboard focus, and its title.
std::string xtest_focused_window();
std::string xtest_focused_window_name();

// 1 when a window manager runs on the display (it keeps the desktops).
bool xtest_window_manager_runs();
