// The game window's menu bar and what its commands act on.
#pragma once

struct mCore;
struct Settings;
struct SDL_Window;

// (core, UTF-8 path) -> 1 on success; the menu saves and loads states
// through these without knowing the format.
using ShellStateCallback = int (*)(struct mCore* core, const char* path);

struct ShellBinding {
  Settings* settings;
  struct mCore* core;
  ShellStateCallback save_state;
  ShellStateCallback load_state;
  const char* quick_state_path;
};

// The process's one binding; all null in a process without a game window.
extern ShellBinding shell_binding;

void shell_bind_game(Settings* settings, struct mCore* core, ShellStateCallback save_state,
                     ShellStateCallback load_state, const char* quick_state_path);
void shell_attach_menu(SDL_Window* window);
// Clears the binding when the game window goes away.
void shell_unbind_game();
