/*
 * Starts and ends the processes of the X server tests and queries the display through xdotool.
 * xtest_sh runs a command as a group leader and reads its output until end of file or a deadline,
 * then kills the group if it still runs. xtest_descendants rebuilds the process tree from /proc.
 * xtest_end_all uses that tree, together with the subreaper set by xtest_become_reaper, to signal
 * and reap everything below this process.
 */
#include "x11_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string_view>

#include "test_child.h"
#include "test_signal.h"

namespace {

constexpr const char* SHELL = "/bin/sh";
constexpr int POLL_MS = 50;
constexpr int REAP_MS = 10;
// After SIGKILL a process ends at once; this only bounds a broken system.
constexpr int KILL_WAIT_MS = 5000;

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Monotonic milliseconds, so deadlines do not move with the wall clock: 5 s and 250000000 ns
  // give 5250.
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Starts with standard input on /dev/null, standard output on out_fd (or
// /dev/null) and standard error into err_path (or /dev/null); in a process
// group of its own when own_group is set.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>* envp, int out_fd,
            const std::string& err_path, bool own_group) {
  // An err_path that cannot be opened fails with -1 before anything is started.
  const int err_fd = err_path.empty() ? -1 : open(err_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (!err_path.empty() && err_fd < 0) return -1;
  const pid_t pid = test_start(argv, {.envp = envp, .out_fd = out_fd, .err_fd = err_fd, .own_group = own_group});
  if (err_fd >= 0) close(err_fd);
  return pid;
}

// Adopted orphans are reaped here too, and once reaped they leave /proc, so xtest_descendants
// stops listing them.
void reap_all_ended() {
  int status = 0;
  while (waitpid(-1, &status, WNOHANG) > 0) {
  }
}

void signal_all(int sig) {
  for (pid_t pid : xtest_descendants()) test_signal(pid, sig);
}

}  // namespace

void xtest_become_reaper() { prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); }

pid_t xtest_start(const std::vector<std::string>& argv, const std::vector<std::string>* envp,
                  const std::string& err_path) {
  return spawn(argv, envp, -1, err_path, false);
}

std::string xtest_sh(const std::string& command, int timeout_ms, const std::string& err_path) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return "";
  const pid_t pid = spawn({SHELL, "-c", command}, nullptr, fds[1], err_path, true);
  // The parent drops its write end, so read sees end of file once the command and everything that
  // inherited its output have closed it.
  close(fds[1]);
  std::string out;
  if (pid < 0) {
    close(fds[0]);
    return out;
  }
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    const long long left = deadline - now_ms();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n > 0) {
      out.append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  // A command that outlived its bound is ended with everything it started.
  if (waitpid(pid, nullptr, WNOHANG) != pid) {
    test_signal_group(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

int xtest_wait_exit(pid_t* pid, int ms) {
  if (!pid || *pid <= 0) return -1;
  const long long deadline = now_ms() + ms;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(*pid, &status, WNOHANG);
    if (r == *pid) {
      *pid = -1;
      // An exit code of 3 returns 3, and death by SIGKILL (9) returns 137. Setting *pid to -1
      // keeps a later call or signal away from a reused pid.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // EINTR retries. Any other error, such as ECHILD for a pid that is not a child, gives -1.
    if (r < 0 && errno != EINTR) return -1;
    if (now_ms() >= deadline) return -1;
    usleep(REAP_MS * 1000);
  }
}

std::string xtest_capture_file(pid_t pid, int fd) {
  static constexpr std::string_view CAPTURE_FILE_PREFIX = "/tmp/gtest_captured_stream.";
  const std::string link = "/proc/" + (pid > 0 ? std::to_string(pid) : std::string("self")) + "/fd/" + std::to_string(fd);
  char path[PATH_MAX];
  // readlink does not terminate the path, so n bounds the string.
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  if (n <= 0) return std::string();
  const std::string target(path, static_cast<size_t>(n));
  return target.starts_with(CAPTURE_FILE_PREFIX) ? target : std::string();
}

std::vector<pid_t> xtest_descendants(pid_t root) {
  std::multimap<pid_t, pid_t> children;  // parent -> child
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      // The name in parentheses may hold blanks; the parent follows the state.
      const size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      int parent = 0;
      // The state and parent pid follow the last parenthesis. Zombies keep their entries, so
      // unreaped processes are listed too.
      if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2)
        children.emplace(static_cast<pid_t>(parent), pid);
    }
    closedir(proc);
  }
  std::vector<pid_t> found;
  // A depth-first walk over one snapshot; a process started after the scan is missed, which is why
  // xtest_end_all scans again each round.
  std::vector<pid_t> todo = {root > 0 ? root : getpid()};
  while (!todo.empty()) {
    const pid_t parent = todo.back();
    todo.pop_back();
    const auto range = children.equal_range(parent);
    for (auto it = range.first; it != range.second; ++it) {
      found.push_back(it->second);
      todo.push_back(it->second);
    }
  }
  return found;
}

void xtest_end_all(int grace_ms) {
  signal_all(SIGTERM);
  const long long term_deadline = now_ms() + grace_ms;
  for (;;) {
    reap_all_ended();
    // Returns as soon as nothing is left, so a process that ends promptly on SIGTERM costs about
    // one reap interval.
    if (xtest_descendants().empty()) return;
    if (now_ms() >= term_deadline) break;
    usleep(REAP_MS * 1000);
  }
  const long long kill_deadline = now_ms() + KILL_WAIT_MS;
  do {
    // Orphans of the killed come to this process; they are killed in turn.
    signal_all(SIGKILL);
    reap_all_ended();
    if (xtest_descendants().empty()) return;
    usleep(REAP_MS * 1000);
  } while (now_ms() < kill_deadline);
  std::fprintf(stderr, "xtest_end_all: processes still running after SIGKILL\n");
}

bool xtest_poll(const std::function<bool()>& done, int ms) {
  const long long deadline = now_ms() + ms;
  while (now_ms() < deadline) {
    if (done()) return true;
    usleep(POLL_MS * 1000);
  }
  // A final check after the deadline counts a condition that came true during the last sleep; with
  // ms at 0, done runs once.
  return done();
}

std::string xtest_find_window(const std::string& criteria, int ms) {
  std::string window;
  xtest_poll(
      [&] {
        window = xtest_sh("xdotool search --onlyvisible " + criteria + " | head -1");
        return !window.empty();
      },
      ms);
  return window;
}

std::string xtest_focused_window() { return xtest_sh("xdotool getwindowfocus"); }

std::string xtest_focused_window_name() { return xtest_sh("xdotool getwindowfocus getwindowname"); }

// Any output at all is taken to mean a window manager answered.
bool xtest_window_manager_runs() { return !xtest_sh("xdotool get_num_desktops").empty(); }
