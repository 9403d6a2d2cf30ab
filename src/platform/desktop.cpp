#include "platform/desktop.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dialog_run.h"
#include "platform/dialog_owner.h"
#include "platform/uninterrupted.h"
#include "sdl_box.h"

extern char** environ;

namespace {

constexpr const char* NULL_DEVICE = "/dev/null";
constexpr const char* OWN_EXECUTABLE_LINK = "/proc/self/exe";
// A dialog answers with one path at most; anything longer is not one.
constexpr size_t DIALOG_OUTPUT_MAX = 1u << 20;
// How long a wait without a modal loop sleeps between checks.
constexpr int DIALOG_POLL_MS = 10;
constexpr int DIALOG_STOP_GRACE_MS = 1000;
constexpr int FIRST_UNSHARED_FD = 3;
// The signals a fresh program expects at their defaults.
constexpr int DIALOG_DEFAULT_SIGNALS[] = {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD};
// A dialog child that never ran its program.
constexpr int DIALOG_ORPHANED_EXIT = 127;

constexpr const char* ZENITY = "zenity";
constexpr const char* ZENITY_ERROR = "--error";
constexpr const char* ZENITY_INFO = "--info";
constexpr const char* ZENITY_QUESTION = "--question";
constexpr const char* ZENITY_NO_DISPLAY = "cannot open display";
constexpr const char* ZENITY_NO_ICON = "--icon-name=";
constexpr const char* ZENITY_ATTACH = "--attach=";
constexpr const char* ZENITY_TITLE = "--title=";
constexpr const char* ZENITY_FILE_SELECTION = "--file-selection";
// A name to save as, and a question before an existing file is replaced.
constexpr const char* ZENITY_SAVE[] = {"--save", "--confirm-overwrite"};
constexpr const char* ZENITY_FILTER = "--file-filter=";
// zenity's exit code when it cannot work at all (its -1): no display, an
// argument it refuses, a broken installation.
constexpr int ZENITY_BROKEN_EXIT = 255;

// The X11 window of the process that started this one (the library), over
// which a box without an owner window of its own is kept; 0 for none.
unsigned long started_from = 0;

pid_t system_spawn(const char* const* argv) { return platform_spawn_process(argv, 0, -1, -1); }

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
      if (out->size() + static_cast<size_t>(n) > DIALOG_OUTPUT_MAX)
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

// Asks the dialog to close, then makes it: its answer is no longer wanted.
// It leads a process group of its own (it was started in a session of its
// own), so whatever it forked (SDL's box) goes with it. Only a pid above 1
// is signalled: -pid of 0 is this process's own group, of -1 every process
// the user may signal, and 1 is init, whose group is every process too.
void stop(pid_t pid, int* status) {
  if (pid <= 1) return;
  kill(-pid, SIGTERM);
  kill(pid, SIGTERM);
  for (int i = 0; i < DIALOG_STOP_GRACE_MS / DIALOG_POLL_MS; ++i) {
    if (waitpid(pid, status, WNOHANG) == pid) {
      kill(-pid, SIGKILL);
      return;
    }
    poll(nullptr, 0, DIALOG_POLL_MS);
  }
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  platform_uninterrupted([&] { return waitpid(pid, status, 0); });
}

// GTK tells a display it cannot reach only in words, and zenity then ends
// as if its dialog had been cancelled (1) or had failed.
int display_refused(const DialogRun& run) {
  return WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0 &&
         run.errors.find(ZENITY_NO_DISPLAY) != std::string::npos;
}

// The dialog's side of the fork, up to its exec: only calls that are safe
// in the child of a process with threads. The exec's failure is written to
// `report` (closed by a successful exec).
[[noreturn]] void dialog_child(const char* const* argv, int output_fd, int error_fd, int report, pid_t parent,
                               const sigset_t* none, const struct sigaction* defaults) {
  // Its own session, as the program's other children have, so that a stop
  // reaches whatever it starts.
  setsid();
  sigprocmask(SIG_SETMASK, none, nullptr);
  for (int sig : DIALOG_DEFAULT_SIGNALS) sigaction(sig, defaults, nullptr);
  // A box left on screen by a program that is gone answers to nobody: the
  // dialog ends with its program, however that ends. The program may have
  // ended before the request took hold.
  int error = prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 ? 0 : errno;
  if (!error && getppid() != parent) _exit(DIALOG_ORPHANED_EXIT);
  const int in = error ? -1 : open(NULL_DEVICE, O_RDONLY);
  if (!error && in < 0) error = errno;
  if (!error && (dup2(in, STDIN_FILENO) < 0 || dup2(output_fd, STDOUT_FILENO) < 0)) error = errno;
  const int err_fd = error_fd >= 0 ? error_fd : open(NULL_DEVICE, O_WRONLY);
  if (!error && (err_fd < 0 || dup2(err_fd, STDERR_FILENO) < 0)) error = errno;
  if (!error) {
    // The parent's log, locks and windowing connections stay its own; the
    // report's descriptor closes itself at the exec.
    for (int fd = FIRST_UNSHARED_FD; fd < report; ++fd) close(fd);
    closefrom(report + 1);
    execvp(argv[0], const_cast<char* const*>(argv));
    error = errno;
  }
  platform_uninterrupted([&] { return write(report, &error, sizeof error); });
  _exit(DIALOG_ORPHANED_EXIT);
}

// Starts a dialog program (argv[0] looked up on PATH) with output_fd and
// error_fd as its standard output and error, set up as
// platform_spawn_process sets a child up, and bound to end with this
// process. Returns its pid, or -1 when it could not be started.
pid_t dialog_spawn(const char* const* argv, int output_fd, int error_fd) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  // Made before the fork: the child may not allocate.
  sigset_t none;
  sigemptyset(&none);
  struct sigaction defaults = {};
  defaults.sa_handler = SIG_DFL;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) dialog_child(argv, output_fd, error_fd, report[1], parent, &none, &defaults);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return -1;
  }
  int error = 0;
  const ssize_t n = platform_uninterrupted([&] { return read(report[0], &error, sizeof error); });
  close(report[0]);
  if (n == 0) return pid;
  // It never became the dialog: reaped here, and not started.
  platform_uninterrupted([&] { return waitpid(pid, nullptr, 0); });
  errno = n == static_cast<ssize_t>(sizeof error) ? error : ECHILD;
  return -1;
}

void close_pair(const int fds[2]) {
  close(fds[0]);
  close(fds[1]);
}

}  // namespace

DialogEnd platform_run_dialog(const char* const* argv, DialogOwner owner, PlatformWaitTurn turn, void* context,
                              DialogRun* run) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return DIALOG_NOT_STARTED;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close_pair(out);
    return DIALOG_NOT_STARTED;
  }
  const pid_t pid = dialog_spawn(argv, out[1], err[1]);
  close(out[1]);
  close(err[1]);
  const int fds[2] = {out[0], err[0]};
  if (pid < 0) {
    close_pair(fds);
    return DIALOG_NOT_STARTED;
  }
  for (int fd : fds) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  int errors_cut = 0;
  auto take_output = [&] {
    drain(fds[0], &run->output, &run->overflow);
    drain(fds[1], &run->errors, &errors_cut);
  };
  // A dialog is kept over its owner even where zenity does not mark its
  // window as the owner's (its file chooser), or nothing does (SDL's box).
  PlatformDialogOwner keeper;
  platform_dialog_owner_init(&keeper, owner.window, pid, owner.untagged_title);
  for (;;) {
    platform_dialog_owner_turn(&keeper);
    take_output();
    const pid_t done = waitpid(pid, &run->status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) {
      // Its answer was written before it ended; take what is left and stop,
      // even if a descendant still holds the pipes open.
      take_output();
      break;
    }
    if (turn && !turn(context)) {
      platform_dialog_owner_free(&keeper);
      stop(pid, &run->status);
      close_pair(fds);
      return DIALOG_STOPPED;
    }
    if (!turn) {
      pollfd p[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
      poll(p, 2, DIALOG_POLL_MS);
    }
  }
  platform_dialog_owner_free(&keeper);
  close_pair(fds);
  return DIALOG_EXITED;
}

unsigned long platform_dialog_owner_window(SDL_Window* owner) {
  const unsigned long id = platform_window_x11_id(owner);
  return id ? id : started_from;
}

namespace {

// zenity's arguments with the owner's window named: zenity marks what it
// can as the owner's dialog.
std::vector<std::string> attached(std::vector<std::string> args, unsigned long owner_id) {
  if (owner_id) args.push_back(ZENITY_ATTACH + std::to_string(owner_id));
  return args;
}

// Runs zenity with args (its name first), kept over the owner's window: the
// watch marks the windows zenity leaves unmarked.
DialogEnd run_zenity(const std::vector<std::string>& args, unsigned long owner_id, PlatformWaitTurn turn,
                     void* context, DialogRun* run) {
  // Made before the fork: the child may not allocate.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return platform_run_dialog(argv.data(), {owner_id, nullptr}, turn, context, run);
}

// zenity's chooser for a request, without its owner.
std::vector<std::string> chooser_arguments(const PlatformPickRequest& request) {
  std::vector<std::string> args = {ZENITY, ZENITY_FILE_SELECTION};
  if (request.save) args.insert(args.end(), std::begin(ZENITY_SAVE), std::end(ZENITY_SAVE));
  args.push_back(std::string(ZENITY_TITLE) + (request.title ? request.title : ""));
  for (const char* const* f = request.filters; f && *f; ++f) args.push_back(ZENITY_FILTER + std::string(*f));
  return args;
}

PlatformPickResult system_pick_file(const PlatformPickRequest* request, PlatformWaitTurn turn, void* context,
                                    char** path) {
  *path = nullptr;
  DialogRun run;
  const DialogEnd end =
      run_zenity(platform_pick_command(*request), platform_dialog_owner_window(request->owner), turn, context, &run);
  if (end == DIALOG_NOT_STARTED) return PLATFORM_PICK_UNAVAILABLE;
  if (end == DIALOG_STOPPED) return PLATFORM_PICK_CANCELLED;
  if (!WIFEXITED(run.status)) return PLATFORM_PICK_FAILED;
  // A chooser that could not reach the display ends as a cancelled one
  // does; it is no chooser at all.
  if (display_refused(run)) return PLATFORM_PICK_UNAVAILABLE;
  if (WEXITSTATUS(run.status) == 1) return PLATFORM_PICK_CANCELLED;
  if (WEXITSTATUS(run.status) == ZENITY_BROKEN_EXIT && run.output.empty()) return PLATFORM_PICK_UNAVAILABLE;
  if (WEXITSTATUS(run.status) != 0 || run.overflow) return PLATFORM_PICK_FAILED;
  std::string& output = run.output;
  if (!output.empty() && output.back() == '\n') output.pop_back();
  if (output.empty() || output.find('\0') != std::string::npos) return PLATFORM_PICK_FAILED;
  *path = strdup(output.c_str());
  return *path ? PLATFORM_PICK_CHOSEN : PLATFORM_PICK_FAILED;
}

// ---- message boxes ----

// Where a message goes that no box can show.
int message_fd = STDERR_FILENO;

int display_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && value[0]) return 1;
  }
  return 0;
}

// The box through zenity, waited for through the caller's loop. Closing it
// with the OK button answers yes; its close box, Escape, No or a quit
// request answer no.
BoxOutcome zenity_box(SDL_Window* owner, const char* kind, int plain, const char* title, const char* text,
                      PlatformWaitTurn turn, void* context) {
  // No markup: a path in the text may hold '&' or '<'.
  std::vector<std::string> args = {ZENITY, kind, std::string(ZENITY_TITLE) + (title ? title : ""),
                                   std::string("--text=") + (text ? text : ""), "--no-markup"};
  if (plain) args.push_back(ZENITY_NO_ICON);
  const unsigned long owner_id = platform_dialog_owner_window(owner);
  DialogRun run;
  const DialogEnd end = run_zenity(attached(std::move(args), owner_id), owner_id, turn, context, &run);
  if (end == DIALOG_NOT_STARTED) return BOX_NO_ZENITY;
  if (end == DIALOG_STOPPED) return BOX_ANSWERED_NO;
  if (!WIFEXITED(run.status) || display_refused(run)) return BOX_UNSHOWN;
  switch (WEXITSTATUS(run.status)) {
    case 0:
      return BOX_ANSWERED_YES;
    case 1:
      return BOX_ANSWERED_NO;
    default:
      return BOX_UNSHOWN;
  }
}

BoxOutcome show_any_box(SDL_Window* owner, const char* kind, Uint32 flags, const char* title, const char* text,
                        int question, PlatformWaitTurn turn, void* context) {
  BoxOutcome outcome = BOX_UNSHOWN;
  if (display_named()) {
    outcome = zenity_box(owner, kind, flags == 0, title, text, turn, context);
    // A zenity that fails (refuses an argument, crashes, cannot reach the
    // display) has shown nothing.
    if (outcome == BOX_NO_ZENITY || outcome == BOX_UNSHOWN)
      outcome = platform_sdl_box(owner, flags, title, text, question, turn, context);
  }
  // No display to show it on: the message must still reach the user.
  if (outcome == BOX_UNSHOWN || outcome == BOX_NO_ZENITY) {
    std::fflush(stderr);
    dprintf(message_fd, "%s: %s\n", title ? title : "", text ? text : "");
  }
  return outcome;
}

void system_show_box(SDL_Window* owner, PlatformBoxIcon icon, const char* title, const char* text, PlatformWaitTurn turn,
                     void* context) {
  const char* kind = icon == PLATFORM_BOX_ERROR ? ZENITY_ERROR : ZENITY_INFO;
  const Uint32 flags = icon == PLATFORM_BOX_ERROR         ? SDL_MESSAGEBOX_ERROR
                       : icon == PLATFORM_BOX_INFORMATION ? SDL_MESSAGEBOX_INFORMATION
                                                          : 0;
  show_any_box(owner, kind, flags, title, text, 0, turn, context);
}

int system_ask(SDL_Window* owner, const char* title, const char* text, PlatformWaitTurn turn, void* context) {
  return show_any_box(owner, ZENITY_QUESTION, SDL_MESSAGEBOX_WARNING, title, text, 1, turn, context) ==
         BOX_ANSWERED_YES;
}

constexpr PlatformDesktop SYSTEM_DESKTOP = {system_show_box, system_spawn, system_pick_file, system_executable_path,
                                           system_ask};

const PlatformDesktop* current_desktop = &SYSTEM_DESKTOP;

}  // namespace

const PlatformDesktop* platform_desktop() { return current_desktop; }

void platform_set_box_owner(unsigned long window) { started_from = window; }

void platform_set_message_fd(int fd) { message_fd = fd >= 0 ? fd : STDERR_FILENO; }

void platform_tell_unboxed(const char* title, const char* text) {
  std::fflush(stderr);
  dprintf(STDERR_FILENO, "%s: %s\n", title ? title : "", text ? text : "");
  if (message_fd != STDERR_FILENO) dprintf(message_fd, "%s: %s\n", title ? title : "", text ? text : "");
}

void platform_desktop_set(const PlatformDesktop* desktop) { current_desktop = desktop ? desktop : &SYSTEM_DESKTOP; }

const PlatformDesktop* platform_desktop_system() { return &SYSTEM_DESKTOP; }

std::vector<std::string> platform_pick_command(const PlatformPickRequest& request) {
  return attached(chooser_arguments(request), platform_dialog_owner_window(request.owner));
}

pid_t platform_spawn_process(const char* const* argv, int search_path, int stdout_fd, int stderr_fd) {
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
  if (!err)
    err = stderr_fd >= 0 ? posix_spawn_file_actions_adddup2(&actions, stderr_fd, STDERR_FILENO)
                         : posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, NULL_DEVICE, O_WRONLY, 0);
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

int platform_reap(pid_t pid, int* succeeded) {
  int status = 0;
  const pid_t r = waitpid(pid, &status, WNOHANG);
  if (succeeded) *succeeded = r != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (r == pid) return 1;
  if (r == 0) return 0;
  return errno == EINTR ? 0 : 1;
}
