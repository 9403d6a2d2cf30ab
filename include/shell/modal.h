// The loop that runs while a shell dialog is up inside the game's event
// step (a chooser, a message box, the key capture): the owner window stands still and
// takes no input, and a quit request ends the dialog and is delivered again
// afterwards, so the game ends after the pass as if no dialog had been open.
#pragma once

#include <cstdint>

#include "platform/desktop.h"

struct SDL_Window;
union SDL_Event;

struct ShellModal {
  SDL_Window* owner;  // may be null
  uint32_t owner_id;
  int quit;  // a quit request arrived; shell_modal_end delivers it again
};

// Sees every event of a turn that is neither the owner's keyboard or mouse
// input nor a quit request; returns 0 when the dialog is finished.
using ShellModalHandler = int (*)(void* context, const SDL_Event* event);

void shell_modal_begin(ShellModal* modal, SDL_Window* owner);
// One turn: pumps SDL's events and hands them out (handler may be null, the
// events are then dropped); sleeps about 10 ms unless the turn ended the
// loop. Returns 0 when the loop must end: the handler finished or a quit
// request arrived (modal->quit).
int shell_modal_turn(ShellModal* modal, ShellModalHandler handler, void* context);
// After the dialog's own window is gone: raises the owner and, when a quit
// request ended the loop, pushes it again.
void shell_modal_end(ShellModal* modal);

// A message box, and a Yes/No question (1 for Yes), over `owner` (may be
// null) through the loop above: a quit request closes it (a question then
// answers No) and is delivered again afterwards. Before SDL's events run
// (the launcher's boxes), they run for the box's time, so that SIGTERM
// closes it too.
void shell_show_box(SDL_Window* owner, PlatformBoxIcon icon, const char* title, const char* text);
int shell_ask(SDL_Window* owner, const char* title, const char* text);
// 1 while a quit request waits in SDL's queue, as one that closed a box
// leaves it: the launcher then ends rather than go on to the game.
int shell_quit_waiting();
// 1 once a quit signal arrived (SIGINT, SIGTERM, SIGHUP, even one that
// ended the game): the user is asking from outside the program, so a box
// shown then waits on nobody: its text goes to standard error (and the
// terminal a desktop launch was started from) instead, and a question is
// answered No. A closed window is no such request: the boxes that follow
// it are still shown.
int shell_quit_asked();
// A file chooser over the request's owner, run the same way; a quit
// request ends it as a cancel.
PlatformPickResult shell_pick_file(const PlatformPickRequest& request, char** path);
