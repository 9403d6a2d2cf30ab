// The game window's menu bar and what its commands act on.
#pragma once

struct mCore;
struct Settings;
struct SDL_Window;
struct Display;
union SDL_Event;

// (core, UTF-8 path) -> 1 on success; the menu saves and loads states
// through these without knowing the format.
using ShellStateCallback = int (*)(struct mCore* core, const char* path);

struct ShellBinding {
  Settings* settings;
  struct mCore* core;
  ShellStateCallback save_state;
  ShellStateCallback load_state;
  const char* quick_state_path;
  // The running game's ROM and battery save: no state command reads or
  // writes either of them as a state.
  const char* rom_path;
  const char* save_path;
};

// The process's one binding; all null in a process without a game window.
extern ShellBinding shell_binding;

void shell_bind_game(Settings* settings, struct mCore* core, ShellStateCallback save_state,
                     ShellStateCallback load_state, const char* quick_state_path);
// Names the running game's ROM and battery save (either may be null).
void shell_bind_game_files(const char* rom_path, const char* save_path);
// 1 when `path` is the same file as `rom` or `save` by the command line's
// rule (file_same), so a state must not be written to or read from it.
int shell_state_target_refused(const char* path, const char* rom, const char* save);
// The same rule for a state command: 1 when refused, which standard error
// is told.
int shell_refuse_state_target(const char* path, const char* rom, const char* save);
// Runs before a popup of the game window's menu is shown over the last
// picture: the system cursor shows over the menu, so the game takes its own
// arrow off that picture. Null clears it; shell_unbind_game clears it too.
void shell_set_menu_opening(void (*opening)(void* context), void* context);
// Gives the game window its menu strip above the display's canvas. A window
// whose system handle SDL cannot give (the headless drivers) runs without
// one, keeping its sizes. The window takes no dropped files either way.
void shell_attach_menu(SDL_Window* window, Display* display);
// Clears the binding and lets go of the menu when the game window goes away.
void shell_unbind_game();

// Runs a menu command for the window it came from, on `settings`: 1 when
// the id is a command, 0 otherwise. Settings commands bump the change
// counter and save every stored value.
int shell_command(SDL_Window* window, int id, Settings* settings);

// SDL_PollEvent for the game window: clicks on the menu strip open its menus
// and run their commands before the next event is returned (the game stands
// still meanwhile), mouse points below the strip arrive in canvas pixels, and
// when the queue is empty the started processes that ended are reaped.
int shell_poll_event(SDL_Event* event);
