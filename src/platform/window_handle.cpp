// Whether SDL can give a window's system handle: a real windowing system
// (X11, Wayland) has one, the headless drivers have none; and the X11 one. Apart from the
// rest because the system's headers take common names such as Display.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "platform/desktop.h"

int platform_window_has_handle(SDL_Window* window) {
  if (!window) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE;
}

unsigned long platform_window_x11_id(SDL_Window* window) {
  if (!window) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}
