// The event step of the pass. Keyboard bindings, hotkeys, the wheel zoom and
// the map mouse come with the input work; what is here keeps the window
// usable: closing it ends the run. Resizes need no event: every pass asks
// the display.
#include <SDL2/SDL.h>

#include "host/runner.h"
#include "host/session.h"

int app_handle_event(GameSession* s, const SDL_Event* event) {
  if (!s || !event) return 1;
  if (event->type == SDL_QUIT) s->running = 0;
  return 1;
}
