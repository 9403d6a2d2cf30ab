// Whether SDL can give a window's system handle: a real windowing system
// (X11, Wayland) has one, the headless drivers have none; and the X11 one. Apart from the
// rest because the system's headers take common names such as Display.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstring>

#include "platform/desktop.h"

int platform_window_has_handle(SDL_Window* window) {
  if (!window) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE;
}

namespace {

void (*display_lost_words)() = nullptr;
XIOErrorHandler xlib_io_error = nullptr;

// Called by Xlib once the server is gone; Xlib ends the process after it.
int on_display_lost(::Display* display) {
  void (*words)() = display_lost_words;
  display_lost_words = nullptr;
  if (words) words();
  return xlib_io_error ? xlib_io_error(display) : 0;
}

}  // namespace

void platform_on_display_lost(void (*last_words)()) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  display_lost_words = last_words;
  const XIOErrorHandler before = XSetIOErrorHandler(on_display_lost);
  if (before != on_display_lost) xlib_io_error = before;
}

unsigned long platform_window_x11_id(SDL_Window* window) {
  if (!window) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}
