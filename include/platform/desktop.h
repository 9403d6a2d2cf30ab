// The few desktop services the shell needs of the system: message boxes,
// starting a process of this program, a file chooser and the program's own
// path. They are reached through one table so that tests can record the
// calls in place of showing boxes or starting processes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

enum PlatformBoxIcon : int {
  PLATFORM_BOX_ERROR = 0,
  PLATFORM_BOX_INFORMATION = 1,
  PLATFORM_BOX_PLAIN = 2,  // no icon
};

enum PlatformPickResult : int {
  PLATFORM_PICK_CHOSEN = 0,
  PLATFORM_PICK_CANCELLED = 1,  // by the user, or by a quit request during the wait
  PLATFORM_PICK_FAILED = 2,     // the chooser reported an error or an unreadable path
  PLATFORM_PICK_UNAVAILABLE = 3,  // no chooser: not installed, or it fails as it starts
};

// What a file chooser is asked for; the platform makes the chooser's
// command line from it.
struct PlatformPickRequest {
  SDL_Window* owner;           // kept above it; may be null
  const char* title;
  const char* const* filters;  // "Name | pattern...", null-terminated; may be null
  int save;                    // a name to save as: an existing file is replaced only after asking
};

// One turn of the caller's modal loop while a dialog (a chooser, a box) is
// open: returns 0 when the wait must end (a quit request arrived).
using PlatformWaitTurn = int (*)(void* context);

struct PlatformDesktop {
  // Shows a message box (zenity; SDL's own box where zenity cannot run or
  // fails) and waits until the user closes it, calling turn (may be null)
  // between checks: a turn that returns 0 closes the box. owner may be null;
  // works before SDL_Init. A text that no box can show goes to standard
  // error.
  void (*show_box)(SDL_Window* owner, PlatformBoxIcon icon, const char* title, const char* text,
                   PlatformWaitTurn turn, void* context);
  // Starts argv[0] (a full path) with argv, a null-terminated list, as a
  // detached process: its own session, standard streams on /dev/null, no
  // other descriptor inherited. Returns its pid, or -1.
  pid_t (*spawn)(const char* const* argv);
  // Runs the file chooser a request asks for and waits for it, calling
  // turn between checks. On PLATFORM_PICK_CHOSEN *path is the chosen path,
  // newly allocated with malloc; otherwise it is null.
  PlatformPickResult (*pick_file)(const PlatformPickRequest* request, PlatformWaitTurn turn, void* context,
                                  char** path);
  // The running program's own full path into out; 0 when it cannot be had or
  // does not fit.
  int (*executable_path)(char* out, size_t size);
  // Asks a question with Yes and No buttons and waits as show_box does: 1
  // for Yes. A question closed by a turn, or without a display, is a No.
  int (*ask)(SDL_Window* owner, const char* title, const char* text, PlatformWaitTurn turn, void* context);
};

// The role of a process this program starts to show SDL's own box where
// zenity cannot: 1 when argv asks for it (the box was shown and closed,
// *exit_code is the process's exit code), 0 otherwise. A program's entry
// calls it first; until one does, SDL's box is shown in the calling process,
// where it blocks until answered.
int platform_sdl_box_role(int argc, char** argv, int* exit_code);

// The services in use: the system's own unless a test replaced them.
const PlatformDesktop* platform_desktop();
// Replaces the services (a test's recording fake); null restores the
// system's own. The table must outlive its use.
void platform_desktop_set(const PlatformDesktop* desktop);

// The X11 window of the process that started this one (the ROM library,
// say): a box shown without an owner window of its own is kept over it, so
// that a click there does not bury the box. 0 (the default) for none.
void platform_set_box_owner(unsigned long window);

// Where the system's boxes write a message they cannot show: fd (the
// terminal a process started with, once its standard error went into a
// log), or standard error again for fd < 0.
void platform_set_message_fd(int fd);

// A message that no box may wait on (a quit was asked for): on standard
// error, and on the fd above when that is another.
void platform_tell_unboxed(const char* title, const char* text);

// The chooser's command line for a request (zenity and its arguments), as
// the system's pick_file runs it.
std::vector<std::string> platform_pick_command(const PlatformPickRequest& request);

// The system's own services, for a fake that passes some calls through.
const PlatformDesktop* platform_desktop_system();

// Starts argv like `spawn`, with these differences: search_path looks
// argv[0] up on PATH, and stdout_fd and stderr_fd (when >= 0) become the
// child's standard output and error. Returns the pid, or -1 with errno set.
pid_t platform_spawn_process(const char* const* argv, int search_path, int stdout_fd, int stderr_fd);

// Reaps the child pid if it has ended, without waiting: 1 when it is gone
// (reaped now, or not a child of this process), 0 while it still runs.
// *succeeded (may be null) tells whether it ended with exit code 0; a child
// that was not ours counts as succeeded.
int platform_reap(pid_t pid, int* succeeded);

// 1 when SDL gives the window's system handle (the headless drivers give
// none).
int platform_window_has_handle(SDL_Window* window);
// The window's X11 id, or 0 when it has none (another driver, or null).
unsigned long platform_window_x11_id(SDL_Window* window);
// On SDL's X11 driver, `last_words` runs when the connection to the X
// server is lost (the server ended), just before the process ends as Xlib
// ends it (exit code 1): the program has no other chance to keep its work.
// Elsewhere it does nothing. Once SDL's video runs.
void platform_on_display_lost(void (*last_words)());
