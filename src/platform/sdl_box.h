// SDL's own message box, which stands in where zenity cannot show one;
// shared by the platform's own sources only.
#pragma once

#include <SDL2/SDL.h>

#include "platform/desktop.h"

enum BoxOutcome { BOX_ANSWERED_YES, BOX_ANSWERED_NO, BOX_UNSHOWN, BOX_NO_ZENITY };

// SDL's own box, for a desktop where zenity cannot show one: in a process
// of this program, waited for through the caller's loop like zenity, so
// that a quit request closes it.
BoxOutcome platform_sdl_box(SDL_Window* owner, Uint32 flags, const char* title, const char* text, int question,
                            PlatformWaitTurn turn, void* context);
