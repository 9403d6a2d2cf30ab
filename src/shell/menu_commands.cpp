// What each menu command does, in a game window and in the library.
#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/settings.h"
#include "platform/desktop.h"
#include "platform/file_checks.h"
#include "shell/key_capture.h"
#include "shell/launcher.h"
#include "shell/menu.h"
#include "shell/menu_model.h"
#include "shell/modal.h"
#include "shell/settings_store.h"
#include "shell/shell_texts.h"

namespace {

constexpr const char* STATE_BOX_TITLE = "FE8 save state";
constexpr const char* TEXT_SAVE_FAILED = "The state could not be saved.";
constexpr const char* HELP_TITLE = "FE8 help";
constexpr const char* HELP_TEXT =
    "Vantorin\n\nAdd a .gba ROM to the library, then choose Play.\nResume State loads that game's last quick save.\n\n"
    "In game: I opens Armory, F5 saves a state, F8 loads it,\nF6 toggles extended rendering. Settings lets you "
    "rebind keys.\n\nThis build draws with SDL's renderer; CRT shader presets are not available.";
constexpr const char* STATE_EXTENSION = ".ss";
constexpr const char* REPLACE_TITLE = "Save state";

constexpr const char* SAVE_STATE_TITLE = "Save state";
constexpr const char* LOAD_STATE_TITLE = "Load state";
constexpr const char* STATE_FILTERS[] = {
    "mGBA save state (*.ss) | *.ss",
    "All files | *",
    nullptr,
};

// The I key as a keyboard would send it: the runner opens or closes the
// inventory manager on it.
constexpr SDL_Scancode ARMORY_SCANCODE = SDL_SCANCODE_I;
constexpr SDL_Keycode ARMORY_KEY = SDLK_i;

void box(SDL_Window* owner, PlatformBoxIcon icon, const char* title, const char* text) {
  shell_show_box(owner, icon, title, text);
}

void settings_changed(Settings* settings) {
  settings->change_counter = static_cast<int32_t>(static_cast<uint32_t>(settings->change_counter) + 1u);
  shell_save_settings(settings);
}

void push_armory_key(Uint32 type, Uint8 state) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = 0;
  e.key.state = state;
  e.key.repeat = 0;
  e.key.keysym.scancode = ARMORY_SCANCODE;
  e.key.keysym.sym = ARMORY_KEY;
  e.key.keysym.mod = KMOD_NONE;
  SDL_PushEvent(&e);
}

void push_quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

// A state is never written over, nor read from, the running game's ROM or
// battery save, whatever the chooser let the user pick.
int run_state_callback(ShellStateCallback callback, const char* path) {
  if (!callback || !path) return 0;
  if (shell_refuse_state_target(path, shell_binding.rom_path, shell_binding.save_path)) return 0;
  return callback(shell_binding.core, path);
}

// Runs a state file chooser over the window (save: a name to save as); the
// chosen path, or empty when the user cancelled. *failed tells that the
// chooser itself failed; where no chooser can run at all, that is told
// here, as nothing else would help.
std::string choose_file(SDL_Window* window, const char* title, int save, int* failed) {
  char* path = nullptr;
  const PlatformPickResult result = shell_pick_file({window, title, STATE_FILTERS, save}, &path);
  *failed = result == PLATFORM_PICK_FAILED;
  if (result == PLATFORM_PICK_UNAVAILABLE) box(window, PLATFORM_BOX_ERROR, STATE_BOX_TITLE, SHELL_TEXT_NO_CHOOSER);
  std::string chosen = result == PLATFORM_PICK_CHOSEN && path ? path : "";
  std::free(path);
  return chosen;
}

const char* base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// The chooser asks before replacing the name the user typed; a name without
// an extension gets ".ss", so a file of that name is asked about here.
int complete_state_name(SDL_Window* window, std::string* path) {
  const char* name = base_name(*path);
  if (!*name || std::strchr(name + 1, '.')) return 1;
  *path += STATE_EXTENSION;
  struct stat st;
  if (stat(path->c_str(), &st) != 0) return 1;
  const std::string question = std::string("'") + base_name(*path) + "' already exists. Replace it?";
  return shell_ask(window, REPLACE_TITLE, question.c_str());
}

void save_state_as(SDL_Window* window) {
  int failed = 0;
  std::string path = choose_file(window, SAVE_STATE_TITLE, 1, &failed);
  if (path.empty() && !failed) return;
  if (!path.empty() && !complete_state_name(window, &path)) return;
  if (failed || !run_state_callback(shell_binding.save_state, path.c_str()))
    box(window, PLATFORM_BOX_ERROR, STATE_BOX_TITLE, TEXT_SAVE_FAILED);
}

void load_state(SDL_Window* window) {
  int failed = 0;
  const std::string path = choose_file(window, LOAD_STATE_TITLE, 0, &failed);
  if (path.empty() && !failed) return;
  if (failed || !run_state_callback(shell_binding.load_state, path.c_str()))
    box(window, PLATFORM_BOX_ERROR, STATE_BOX_TITLE, SHELL_TEXT_STATE_NOT_LOADED);
}

void open_rom(SDL_Window* window) {
  int cancelled = 0;
  char* rom = launcher_pick_rom(window, &cancelled);
  if (!rom) return;
  launcher_spawn(window, rom, 0);
  std::free(rom);
}

int32_t* toggled_field(Settings* settings, int id) {
  switch (id) {
    case CMD_TOGGLE_AUDIO:
      return &settings->audio;
    case CMD_TOGGLE_VSYNC:
      return &settings->vsync;
    case CMD_TOGGLE_EXTENDED:
      return &settings->extended;
    default:
      return &settings->mouse;
  }
}

void toggle(Settings* settings, int id) {
  int32_t* field = toggled_field(settings, id);
  *field = *field ? 0 : 1;
  // The user's own choice now outweighs a --mute or --no-extensions.
  if (id == CMD_TOGGLE_AUDIO) shell_release_overrides(SHELL_OVERRIDE_AUDIO);
  if (id == CMD_TOGGLE_EXTENDED) shell_release_overrides(SHELL_OVERRIDE_EXTENDED);
  settings_changed(settings);
}

void bind_key(SDL_Window* window, Settings* settings, int32_t* entry) {
  const int scancode = shell_capture_key(window);
  if (scancode == 0) return;
  *entry = scancode;
  settings_changed(settings);
}

}  // namespace

int shell_state_target_refused(const char* path, const char* rom, const char* save) {
  return path && ((rom && file_same(path, rom)) || (save && file_same(path, save)));
}

int shell_refuse_state_target(const char* path, const char* rom, const char* save) {
  if (!shell_state_target_refused(path, rom, save)) return 0;
  std::fprintf(stderr, "Refused state file '%s': it is the game's ROM or battery save\n", path);
  return 1;
}

int shell_command(SDL_Window* window, int id, Settings* settings) {
  if (!settings) return 0;
  if (id >= CMD_TOGGLE_AUDIO && id <= CMD_TOGGLE_MOUSE) {
    toggle(settings, id);
    return 1;
  }
  if (id >= CMD_BIND_BUTTON && id < CMD_BIND_BUTTON + GBA_BUTTON_COUNT) {
    bind_key(window, settings, &settings->binding[id - CMD_BIND_BUTTON]);
    return 1;
  }
  if (id >= CMD_BIND_HOTKEY && id < CMD_BIND_HOTKEY + HOTKEY_COUNT) {
    bind_key(window, settings, &settings->hotkey[id - CMD_BIND_HOTKEY]);
    return 1;
  }
  if (id >= CMD_SPEED && id < CMD_SPEED + FAST_FORWARD_SPEED_COUNT) {
    settings->speed = id - CMD_SPEED;
    settings_changed(settings);
    return 1;
  }
  if (id >= CMD_ZOOM_SENSITIVITY && id < CMD_ZOOM_SENSITIVITY + MENU_ZOOM_PRESET_COUNT) {
    settings->zoom_sensitivity = shell_menu_zoom_preset(id - CMD_ZOOM_SENSITIVITY);
    settings_changed(settings);
    return 1;
  }
  switch (id) {
    case CMD_OPEN_ROM:
      open_rom(window);
      return 1;
    case CMD_ROM_LIBRARY:
      launcher_spawn(window, nullptr, 0);
      return 1;
    case CMD_CLOSE:
      // The game ends after the pass, as a closed window would end it.
      push_quit();
      return 1;
    case CMD_ARMORY:
      push_armory_key(SDL_KEYDOWN, SDL_PRESSED);
      push_armory_key(SDL_KEYUP, SDL_RELEASED);
      return 1;
    case CMD_QUICK_SAVE:
      if (!run_state_callback(shell_binding.save_state, shell_binding.quick_state_path))
        box(window, PLATFORM_BOX_ERROR, STATE_BOX_TITLE, TEXT_SAVE_FAILED);
      return 1;
    case CMD_QUICK_LOAD:
      if (!run_state_callback(shell_binding.load_state, shell_binding.quick_state_path))
        box(window, PLATFORM_BOX_ERROR, STATE_BOX_TITLE, SHELL_TEXT_STATE_NOT_LOADED);
      return 1;
    case CMD_SAVE_STATE_AS:
      save_state_as(window);
      return 1;
    case CMD_LOAD_STATE:
      load_state(window);
      return 1;
    case CMD_HELP:
      box(window, PLATFORM_BOX_PLAIN, HELP_TITLE, HELP_TEXT);
      return 1;
    default:
      return 0;
  }
}
