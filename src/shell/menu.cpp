#include "shell/menu.h"

ShellBinding shell_binding = {};

void shell_bind_game(Settings* settings, struct mCore* core, ShellStateCallback save_state,
                     ShellStateCallback load_state, const char* quick_state_path) {
  shell_binding = ShellBinding{settings, core, save_state, load_state, quick_state_path};
}

void shell_attach_menu(SDL_Window* window) {
  // The window has no native menu bar on this platform yet; the game runs
  // without one, as it does when the window handle cannot be had.
  (void)window;
}

void shell_unbind_game() { shell_binding = ShellBinding{}; }
