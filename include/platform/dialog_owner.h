// Keeps the windows of a dialog process (zenity) over the window that owns
// it, on X11: zenity marks some of its windows as its owner's dialogs
// (--info, --question) but not others (its file chooser), and a window the
// window manager does not know as a dialog of the game falls behind the
// game at the first click on it. Without X (Wayland, the headless drivers)
// every call does nothing.
#pragma once

#include <sys/types.h>

#include <vector>

struct PlatformDialogOwner {
  void* connection;     // the X display connection of the watch, or null
  unsigned long owner;  // the owner's X11 window id
  pid_t pid;            // the dialog process
  // The windows already looked at, so that each is asked about once.
  std::vector<unsigned long> seen;
};

// The owner a dialog's argv names with zenity's --attach=<window>, or 0.
unsigned long platform_dialog_attach_target(const char* const* argv);

// Starts watching for the windows of process pid over the X11 window owner;
// 0 (and nothing to do) when there is no owner or no X display.
int platform_dialog_owner_init(PlatformDialogOwner* keeper, unsigned long owner, pid_t pid);
// One look, made between the checks of the wait: each newly mapped top-level
// window of the process that names no owner of its own is made a modal
// dialog of the owner, so the window manager keeps it above the owner and
// gives it the focus when the owner is clicked.
void platform_dialog_owner_turn(PlatformDialogOwner* keeper);
void platform_dialog_owner_free(PlatformDialogOwner* keeper);
