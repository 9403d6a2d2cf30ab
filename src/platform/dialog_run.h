// Running a dialog program (zenity, or this program in the role that shows
// SDL's box) and waiting for it, shared by the platform's own sources only.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/desktop.h"

enum DialogEnd { DIALOG_EXITED, DIALOG_STOPPED, DIALOG_NOT_STARTED };

struct DialogRun {
  int status = 0;
  std::string output;  // its standard output
  std::string errors;  // its standard error, as far as it fits
  int overflow = 0;    // its standard output did not fit
};

// The window a dialog is kept over: the owner's X11 id (0: none), and the
// title of a box whose window names no process of its own (SDL's), or null.
struct DialogOwner {
  unsigned long window;
  const char* untagged_title;
};

// Runs a dialog program (argv[0] looked up on PATH) and waits for it,
// calling turn between checks: a turn that returns 0 ends the dialog.
DialogEnd platform_run_dialog(const char* const* argv, DialogOwner owner, PlatformWaitTurn turn, void* context,
                              DialogRun* run);

// The window a dialog of `owner` is kept over: its own, or else the window
// this process was started from.
unsigned long platform_dialog_owner_window(SDL_Window* owner);
