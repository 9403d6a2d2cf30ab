// Keeps the windows of a dialog process (zenity, SDL's box) over the window
// that owns it, on X11: zenity marks some of its windows as its owner's
// dialogs (--info, --question) but not others (its file chooser), SDL's box
// marks none, and a window the window manager does not know as a dialog of
// the game falls behind the game at the first click on it. Without X
// (Wayland, the headless drivers) every call does nothing.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct PlatformDialogOwner {
  void* connection;     // the X display connection of the watch, or null
  unsigned long owner;  // the owner's X11 window id
  pid_t pid;            // the dialog process
  // The title of a window of the dialog that names no process (SDL's box
  // sets no _NET_WM_PID); empty when every window of the dialog names one.
  std::string untagged_title;
  // The windows already looked at, so that each is asked about once.
  std::vector<unsigned long> seen;
};

// Starts watching for the windows of process pid, which leads a process
// group of its own, over the X11 window owner; 0 (and nothing to do) when
// there is no owner or no X display. With an untagged_title (may be null),
// a window that names no process and shows that title is taken for the
// dialog's too when the X server tells that a process of pid's group made
// it. A server without X-Resource cannot tell, nor can any for a window
// drawn from another machine: such a window is left as it is.
int platform_dialog_owner_init(PlatformDialogOwner* keeper, unsigned long owner, pid_t pid,
                               const char* untagged_title);
// One look, made between the checks of the wait: each newly mapped top-level
// window of the dialog that names no owner of its own is made a modal
// dialog of the owner, so the window manager keeps it above the owner and
// gives it the focus when the owner is clicked.
void platform_dialog_owner_turn(PlatformDialogOwner* keeper);
void platform_dialog_owner_free(PlatformDialogOwner* keeper);

// 1 when the X server that DISPLAY names answers.
int platform_dialog_display_reachable();
