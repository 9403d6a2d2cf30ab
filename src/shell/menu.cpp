#include "shell/menu.h"

#include <SDL2/SDL.h>

#include "display/display.h"
#include "platform/desktop.h"
#include "shell/launcher.h"
#include "shell/menu_window.h"

ShellBinding shell_binding = {};

namespace {

// The game window's menu, while it has one.
struct GameMenu {
  ShellMenuWindow menu;
  Display* display;
  int attached;
};
GameMenu game_menu;

struct MenuOpening {
  void (*run)(void* context);
  void* context;
};
MenuOpening menu_opening;

int present_layers(void* context, const DisplayLayer* layers, int count) {
  return display_present_layers(static_cast<Display*>(context), layers, count);
}

void set_strip(void* context, const uint32_t* pixels, int w, int h) {
  display_set_strip(static_cast<Display*>(context), pixels, w, h);
}

void refresh_before_popup(void*, ShellMenu* menu) {
  if (menu_opening.run) menu_opening.run(menu_opening.context);
  shell_refresh_menu(menu, shell_binding.settings);
}

// Keeps the strip as wide as the window; 0 when the display cannot say.
int update_strip() {
  DisplayInsetGeometry g{};
  if (!display_inset_geometry(game_menu.display, &g)) return 0;
  shell_menu_window_update(&game_menu.menu, g.output_w, g.output_h, static_cast<float>(g.output_h) / g.window_h);
  return 1;
}

// A mouse event of the strip: a press opens its menu and runs what was
// chosen; the game never sees a click there. 1 when taken.
int strip_event(const SDL_Event& e) {
  if (e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) return 0;
  if (e.button.windowID != SDL_GetWindowID(game_menu.menu.window)) return 0;
  if (!shell_menu_window_on_strip(&game_menu.menu, e.button.x, e.button.y)) return 0;
  if (e.type == SDL_MOUSEBUTTONUP || e.button.button != SDL_BUTTON_LEFT) return 1;
  const int id = shell_menu_window_click(&game_menu.menu, e.button.x, e.button.y);
  // Commands act only while the game is bound (not during shutdown).
  if (id > 0 && shell_binding.settings) shell_command(game_menu.menu.window, id, shell_binding.settings);
  return 1;
}

// A key press that opens a menu (Alt with a label's letter, F10): the game
// never sees it. 1 when taken.
int menu_key_event(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.windowID != SDL_GetWindowID(game_menu.menu.window)) return 0;
  const int item = shell_menu_key_item(&game_menu.menu.menu, shell_binding.settings, e.key);
  if (item == MENU_NO_ITEM) return 0;
  const int id = shell_menu_window_open(&game_menu.menu, item);
  if (id > 0 && shell_binding.settings) shell_command(game_menu.menu.window, id, shell_binding.settings);
  return 1;
}

}  // namespace

void shell_bind_game(Settings* settings, struct mCore* core, ShellStateCallback save_state,
                     ShellStateCallback load_state, const char* quick_state_path) {
  shell_binding = ShellBinding{settings, core, save_state, load_state, quick_state_path, nullptr, nullptr};
}

void shell_attach_menu(SDL_Window* window, Display* display) {
  if (!window || !display) return;
  // Dropped files are the library's business; a game window takes none.
  SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
  SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
  SDL_EventState(SDL_DROPBEGIN, SDL_DISABLE);
  SDL_EventState(SDL_DROPCOMPLETE, SDL_DISABLE);
  if (!platform_window_has_handle(window)) return;
  shell_menu_window_init(&game_menu.menu, window, 1);
  game_menu.menu.context = display;
  game_menu.menu.present = present_layers;
  game_menu.menu.set_strip = set_strip;
  game_menu.menu.before_popup = refresh_before_popup;
  game_menu.display = display;
  shell_refresh_menu(&game_menu.menu.menu, shell_binding.settings);
  // Every menu stays within reach however narrow the window is made.
  if (!display_set_inset(display, MENU_STRIP_HEIGHT, shell_menu_window_min_width(&game_menu.menu))) return;
  game_menu.attached = 1;
  update_strip();
}

void shell_bind_game_files(const char* rom_path, const char* save_path) {
  shell_binding.rom_path = rom_path;
  shell_binding.save_path = save_path;
}

void shell_set_menu_opening(void (*opening)(void* context), void* context) {
  menu_opening = MenuOpening{opening, opening ? context : nullptr};
}

void shell_unbind_game() {
  shell_binding = ShellBinding{};
  menu_opening = MenuOpening{};
  shell_menu_window_free(&game_menu.menu);
  game_menu = GameMenu{};
}

int shell_poll_event(SDL_Event* event) {
  for (;;) {
    if (!SDL_PollEvent(event)) {
      launcher_reap_children();
      if (game_menu.attached) update_strip();
      return 0;
    }
    if (!game_menu.attached) return 1;
    if (strip_event(*event) || menu_key_event(*event)) continue;
    display_map_mouse_event(game_menu.display, event);
    return 1;
  }
}
