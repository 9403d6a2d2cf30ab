#include "platform/desktop.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

constexpr const char* NULL_DEVICE = "/dev/null";
constexpr const char* OWN_EXECUTABLE_LINK = "/proc/self/exe";
// A chooser's answer is one path; anything longer is not one.
constexpr size_t PICK_OUTPUT_MAX = 1u << 20;
// How long a wait without a modal loop sleeps between checks.
constexpr int PICK_POLL_MS = 10;
constexpr int PICK_STOP_GRACE_MS = 1000;
constexpr int FIRST_UNSHARED_FD = 3;

void system_show_box(SDL_Window* owner, PlatformBoxIcon icon, const char* title, const char* text) {
  const Uint32 flags = icon == PLATFORM_BOX_ERROR         ? SDL_MESSAGEBOX_ERROR
                       : icon == PLATFORM_BOX_INFORMATION ? SDL_MESSAGEBOX_INFORMATION
                                                          : 0;
  if (SDL_ShowSimpleMessageBox(flags, title, text, owner) == 0) return;
  // SDL cannot always show a box on an X11 owner; without one it can.
  if (owner && SDL_ShowSimpleMessageBox(flags, title, text, nullptr) == 0) return;
  // No display to show it on: the message must still reach the user.
  std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
}

int system_ask(SDL_Window* owner, const char* title, const char* text) {
  enum { ANSWER_NO = 0, ANSWER_YES = 1 };
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ANSWER_YES, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_NO, "No"},
  };
  const SDL_MessageBoxData box = {SDL_MESSAGEBOX_WARNING, owner, title, text, 2, buttons, nullptr};
  int answer = ANSWER_NO;
  SDL_MessageBoxData unowned = box;
  unowned.window = nullptr;
  if (SDL_ShowMessageBox(&box, &answer) != 0 && (!owner || SDL_ShowMessageBox(&unowned, &answer) != 0)) {
    std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
    return 0;
  }
  return answer == ANSWER_YES;
}

pid_t system_spawn(const char* const* argv) { return platform_spawn_process(argv, 0, -1); }

int system_executable_path(char* out, size_t size) {
  if (!out || size < 2) return 0;
  const ssize_t n = readlink(OWN_EXECUTABLE_LINK, out, size - 1);
  // A result that fills the buffer may have been cut.
  if (n <= 0 || static_cast<size_t>(n) >= size - 1) {
    out[0] = '\0';
    return 0;
  }
  out[n] = '\0';
  return 1;
}

// Reads what the pipe holds now; 1 at end of file.
int drain(int fd, std::string* out, int* overflow) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      if (out->size() + static_cast<size_t>(n) > PICK_OUTPUT_MAX)
        *overflow = 1;
      else
        out->append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return 1;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : 1;
  }
}

// Asks the chooser to close, then makes it: its answer is no longer wanted.
void stop(pid_t pid, int* status) {
  kill(pid, SIGTERM);
  for (int i = 0; i < PICK_STOP_GRACE_MS / PICK_POLL_MS; ++i) {
    if (waitpid(pid, status, WNOHANG) == pid) return;
    poll(nullptr, 0, PICK_POLL_MS);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
}

PlatformPickResult system_pick_file(const char* const* argv, PlatformWaitTurn turn, void* context, char** path) {
  *path = nullptr;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return PLATFORM_PICK_FAILED;
  const pid_t pid = platform_spawn_process(argv, 1, fds[1]);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return PLATFORM_PICK_FAILED;
  }
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  std::string output;
  int overflow = 0, status = 0;
  for (;;) {
    drain(fds[0], &output, &overflow);
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) {
      // Its answer was written before it ended; take what is left and stop,
      // even if a descendant still holds the pipe open.
      drain(fds[0], &output, &overflow);
      break;
    }
    if (turn && !turn(context)) {
      stop(pid, &status);
      close(fds[0]);
      return PLATFORM_PICK_CANCELLED;
    }
    if (!turn) {
      pollfd p{fds[0], POLLIN, 0};
      poll(&p, 1, PICK_POLL_MS);
    }
  }
  close(fds[0]);
  if (!WIFEXITED(status)) return PLATFORM_PICK_FAILED;
  if (WEXITSTATUS(status) == 1) return PLATFORM_PICK_CANCELLED;
  if (WEXITSTATUS(status) != 0 || overflow) return PLATFORM_PICK_FAILED;
  if (!output.empty() && output.back() == '\n') output.pop_back();
  if (output.empty() || output.find('\0') != std::string::npos) return PLATFORM_PICK_FAILED;
  *path = strdup(output.c_str());
  return *path ? PLATFORM_PICK_CHOSEN : PLATFORM_PICK_FAILED;
}

constexpr PlatformDesktop SYSTEM_DESKTOP = {system_show_box, system_spawn, system_pick_file, system_executable_path,
                                           system_ask};

const PlatformDesktop* current_desktop = &SYSTEM_DESKTOP;

}  // namespace

const PlatformDesktop* platform_desktop() { return current_desktop; }

void platform_desktop_set(const PlatformDesktop* desktop) { current_desktop = desktop ? desktop : &SYSTEM_DESKTOP; }

const PlatformDesktop* platform_desktop_system() { return &SYSTEM_DESKTOP; }

pid_t platform_spawn_process(const char* const* argv, int search_path, int stdout_fd) {
  if (!argv || !argv[0]) {
    errno = EINVAL;
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  int err = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, NULL_DEVICE, O_RDONLY, 0);
  if (!err)
    err = stdout_fd >= 0 ? posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO)
                         : posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, NULL_DEVICE, O_WRONLY, 0);
  if (!err) err = posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, NULL_DEVICE, O_WRONLY, 0);
  // The parent's log, locks and windowing connections stay its own.
  if (!err) err = posix_spawn_file_actions_addclosefrom_np(&actions, FIRST_UNSHARED_FD);
  // Its own session, so it outlives a terminal that the parent leaves, with
  // the signal mask and dispositions a fresh program expects.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  if (!err) err = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (!err) err = posix_spawnattr_setsigmask(&attr, &none);
  if (!err) err = posix_spawnattr_setsigdefault(&attr, &defaults);
  pid_t pid = -1;
  if (!err) {
    char* const* args = const_cast<char* const*>(argv);
    err = search_path ? posix_spawnp(&pid, argv[0], &actions, &attr, args, environ)
                      : posix_spawn(&pid, argv[0], &actions, &attr, args, environ);
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (err) {
    errno = err;
    return -1;
  }
  return pid;
}

int platform_reap(pid_t pid) {
  int status = 0;
  const pid_t r = waitpid(pid, &status, WNOHANG);
  if (r == pid) return 1;
  if (r == 0) return 0;
  return errno == EINTR ? 0 : 1;
}
