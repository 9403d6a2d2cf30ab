// The loop that runs while a shell dialog is up inside the game's event
// step (a chooser, the key capture): the owner window stands still and
// takes no input, and a quit request ends the dialog and is delivered again
// afterwards, so the game ends after the pass as if no dialog had been open.
#pragma once

#include <cstdint>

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
