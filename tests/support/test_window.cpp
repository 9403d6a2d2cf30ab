#include "test_window.h"

namespace {

constexpr Uint32 RESIZE_WAIT_MS = 5000;
constexpr Uint32 RESIZE_POLL_MS = 10;
// Polls in a row the size must hold: a window manager may still move to
// maximise a window SDL already reports at its opening size.
constexpr int SETTLED_POLLS = 20;

}  // namespace

int test_window_resize(SDL_Window* window, int w, int h) {
  if (!window) return 0;
  int settled = 0;
  const Uint32 start = SDL_GetTicks();
  while (SDL_GetTicks() - start < RESIZE_WAIT_MS) {
    SDL_PumpEvents();
    int now_w = 0, now_h = 0;
    SDL_GetWindowSize(window, &now_w, &now_h);
    const bool maximized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
    if (!maximized && now_w == w && now_h == h) {
      if (++settled >= SETTLED_POLLS) return 1;
    } else {
      settled = 0;
      if (maximized) {
        SDL_RestoreWindow(window);
      } else {
        SDL_SetWindowSize(window, w, h);
      }
    }
    SDL_Delay(RESIZE_POLL_MS);
  }
  return 0;
}
