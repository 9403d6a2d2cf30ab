#include "test_child.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

pid_t test_start(const std::vector<std::string>& argv, const TestStart& how) {
  // A child of a thread that ends before the program would be ended with
  // that thread.
  if (gettid() != getpid()) {
    std::fprintf(stderr, "test_start: refused to start %s from a thread other than the main one\n", argv[0].c_str());
    return -1;
  }
  // Everything the child uses is made before the fork: it may not allocate.
  std::vector<std::string> args = argv, env = how.envp ? *how.envp : std::vector<std::string>{};
  std::vector<char*> arg_p = pointers(args), env_p = pointers(env);
  uid_t nobody = 0;
  gid_t nogroup = 0;
  if (how.as_nobody && geteuid() == 0) {
    const passwd* user = getpwnam("nobody");
    const group* group = getgrnam("nogroup");
    if (!user || !group) return -1;
    nobody = user->pw_uid;
    nogroup = group->gr_gid;
  } else {
    nobody = geteuid();
    nogroup = getegid();
  }
  TestStart set = how;
  set.as_nobody = how.as_nobody && geteuid() == 0;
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
