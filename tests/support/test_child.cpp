#include "test_child.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

constexpr int DEFAULT_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};
// The exit of a child whose test program was gone before it was bound.
constexpr int ORPHANED_EXIT = 125;

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// The child's side up to its exec; its failure is written to `report`
// (closed by a successful exec).
[[noreturn]] void start_child(char* const* argv, char* const* envp, const TestStart& how, int in_fd, int out_fd,
                              int err_fd, pid_t parent, uid_t nobody, gid_t nogroup, int report) {
  int error = 0;
  if (how.own_group && setpgid(0, 0) != 0) error = errno;
  // The binding goes with a change of user, so the user changes first.
  if (!error && how.as_nobody &&
      (setgroups(0, nullptr) != 0 || setresgid(nogroup, nogroup, nogroup) != 0 ||
       setresuid(nobody, nobody, nobody) != 0))
    error = errno;
  if (!error) {
    test_child_bind(parent);
    test_child_default_signals();
    if (dup2(in_fd, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 || dup2(err_fd, STDERR_FILENO) < 0) {
      error = errno;
    } else {
      execve(argv[0], argv, envp);
      error = errno;
    }
  }
  while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

}  // namespace

void test_child_bind(pid_t parent) {
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(ORPHANED_EXIT);
}

void test_child_default_signals() {
  struct sigaction defaults = {};
  defaults.sa_handler = SIG_DFL;
  for (int sig : DEFAULT_SIGNALS) sigaction(sig, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

namespace {

pid_t start_here(const std::vector<std::string>& argv, const TestStart& how) {
  // Everything the child uses is made before the fork: it may not allocate.
  std::vector<std::string> args = argv, env = how.envp ? *how.envp : std::vector<std::string>{};
  std::vector<char*> arg_p = pointers(args), env_p = pointers(env);
  // Only root can change its user, and has to for file permissions to bind.
  TestStart set = how;
  set.as_nobody = how.as_nobody && geteuid() == 0;
  uid_t nobody = 0;
  gid_t nogroup = 0;
  if (set.as_nobody) {
    const passwd* user = getpwnam("nobody");
    const group* group = getgrnam("nogroup");
    if (!user || !group) return -1;
    nobody = user->pw_uid;
    nogroup = group->gr_gid;
  }
  const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC), null_out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int report[2] = {-1, -1};
  pid_t pid = -1;
  if (null_in >= 0 && null_out >= 0 && pipe2(report, O_CLOEXEC) == 0) {
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0)
      start_child(arg_p.data(), how.envp ? env_p.data() : environ, set, null_in, how.out_fd >= 0 ? how.out_fd : null_out,
                  how.err_fd >= 0 ? how.err_fd : null_out, parent, nobody, nogroup, report[1]);
    close(report[1]);
    if (pid > 0) {
      int error = 0;
      ssize_t n;
      while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
      }
      if (n != 0) {
        // It never became the program: reaped here, and not started.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
      }
    }
    close(report[0]);
  }
  if (null_in >= 0) close(null_in);
  if (null_out >= 0) close(null_out);
  return pid;
}

// A thread that lives as long as the program and starts what other threads
// than the main one ask for, one start at a time. Never freed, so that
// nothing joins it at exit.
struct Starter {
  std::mutex calls;  // held by the asking thread for its whole start
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> job;
};

[[noreturn]] void starter_run(Starter* starter) {
  std::unique_lock lock(starter->mutex);
  for (;;) {
    starter->changed.wait(lock, [&] { return static_cast<bool>(starter->job); });
    starter->job();
    starter->job = nullptr;
    starter->changed.notify_all();
  }
}

void start_on_lasting_thread(const std::function<void()>& job) {
  static Starter* const starter = [] {
    auto* made = new Starter;
    std::thread(starter_run, made).detach();
    return made;
  }();
  std::lock_guard call(starter->calls);
  std::unique_lock lock(starter->mutex);
  starter->job = job;
  starter->changed.notify_all();
  starter->changed.wait(lock, [&] { return !starter->job; });
}

}  // namespace

pid_t test_start(const std::vector<std::string>& argv, const TestStart& how) {
  // A child is bound to the thread that forks it: another thread than the
  // main one (a run waited for in std::async) may end before its child.
  if (gettid() == getpid()) return start_here(argv, how);
  pid_t pid = -1;
  start_on_lasting_thread([&] { pid = start_here(argv, how); });
  return pid;
}
