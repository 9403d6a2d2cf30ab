/*
 * Guards kill() so that only pids above 1 are signalled. A refusal is logged and returns 0 with
 * errno set to ESRCH, the same as signalling a process that does not exist.
 */
#include "test_signal.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>

namespace {

int refused(const char* what, pid_t pid, int sig) {
  std::fprintf(stderr, "test_signal: refused to send signal %d to %s %d\n", sig, what, static_cast<int>(pid));
  errno = ESRCH;
  return 0;
}

}  // namespace

int test_signal(pid_t pid, int sig) {
  if (pid <= 1) return refused("pid", pid, sig);
  return kill(pid, sig) == 0 ? 1 : 0;
}

int test_signal_group(pid_t pgid, int sig) {
  if (pgid <= 1) return refused("process group", pgid, sig);
  return kill(-pgid, sig) == 0 ? 1 : 0;
}
