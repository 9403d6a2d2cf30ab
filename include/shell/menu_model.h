// The menu bar as data: the game's and the library's menus with their
// command ids, sub-menus, separators, ticks and greyed items, rebuilt from
// the settings record before any popup shows. The program draws it itself.
#pragma once

#include <cstddef>
#include <cstdint>

struct Settings;

enum MenuCommand : int {
  CMD_OPEN_ROM = 1001,  // "Add ROM..." in the library
  CMD_ROM_LIBRARY = 1002,
  CMD_CLOSE = 1003,  // "Exit" in the library
  CMD_ARMORY = 1004,
  CMD_QUICK_SAVE = 1101,
  CMD_QUICK_LOAD = 1102,
  CMD_SAVE_STATE_AS = 1103,
  CMD_LOAD_STATE = 1104,
  CMD_TOGGLE_AUDIO = 1200,
  CMD_TOGGLE_VSYNC = 1201,
  CMD_TOGGLE_EXTENDED = 1202,
  CMD_TOGGLE_MOUSE = 1203,
  CMD_BIND_BUTTON = 1400,  // + binding index, 10 items
  CMD_BIND_HOTKEY = 1500,  // + Hotkey, 4 items
  CMD_SPEED = 1600,        // + FastForwardSpeed, 4 items
  CMD_ZOOM_SENSITIVITY = 1700,  // low, medium, high
  CMD_HELP = 1900,
};
constexpr int MENU_ZOOM_PRESET_COUNT = 3;

enum MenuItemKind : int {
  MENU_ITEM_COMMAND = 0,
  MENU_ITEM_SEPARATOR = 1,
  MENU_ITEM_POPUP = 2,
};

// Item texts are formatted into buffers of this size, cut to fit.
constexpr size_t MENU_LABEL_SIZE = 160;
// The game's menu has 44 items.
constexpr int MENU_ITEM_MAX = 64;
// Bar popup, then "Keyboard controls...", then "Hotkeys".
constexpr int MENU_DEPTH_MAX = 3;
constexpr int MENU_NO_ITEM = -1;

struct MenuItem {
  int32_t kind;     // MenuItemKind
  int32_t id;       // MenuCommand of a command item, 0 otherwise
  int32_t parent;   // index of the popup that holds it; MENU_NO_ITEM on the bar
  int32_t checked;
  int32_t greyed;
  char label[MENU_LABEL_SIZE];  // UTF-8; '&' marks the access key and is not drawn
};

// Items in the order they show: every popup's children follow it in index
// order, interleaved with nothing but their own sub-menus' children.
struct ShellMenu {
  MenuItem items[MENU_ITEM_MAX];
  int32_t count;
  int32_t in_game;
};

// Builds the game's menu (in_game non-zero) or the library's.
void shell_build_menu(ShellMenu* menu, int in_game);
// Ticks, greying and the binding texts from the record; the quick-state
// items are greyed while the shell binding has no quick-state path. A null
// record changes nothing.
void shell_refresh_menu(ShellMenu* menu, const Settings* settings);

// The wheel zoom sensitivity the "Zoom sensitivity" item `index` sets (0
// low .. MENU_ZOOM_PRESET_COUNT - 1 high); its tick shows when the settings
// hold that value.
double shell_menu_zoom_preset(int index);
// The item with this command id, or MENU_NO_ITEM.
int shell_menu_find(const ShellMenu* menu, int id);
// The next child of popup `parent` (MENU_NO_ITEM: the bar) after index
// `after` (MENU_NO_ITEM: the first), or MENU_NO_ITEM.
int shell_menu_next_child(const ShellMenu* menu, int parent, int after);
// "%s: %s..." of a button or hotkey name and a key name, cut to fit `size`
// bytes on a character boundary.
void shell_menu_binding_label(char* out, size_t size, const char* name, const char* key);
// The label as drawn: without the '&' access marks ("&&" shows one '&').
// Returns where in `out` the access letter lies (the byte after the first
// single '&'), or -1 when the label marks none.
int shell_menu_visible_label(const char* label, char* out, size_t size);
