/*
 * Builds the menu as a flat array in which each item records its parent's index, and answers
 * lookups over it by scanning. Children are appended after their parent, so shell_menu_next_child
 * returns them in the order they were added. shell_build_menu makes the tree, which differs
 * between a game window and the library. shell_refresh_menu must run after it: it finds items by
 * command id to set ticks, greyed state and key-binding labels from Settings and shell_binding.
 * The label helpers handle '&' access markers and cut binding labels at a UTF-8 character
 * boundary.
 */
#include "shell/menu_model.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "shared/settings.h"
#include "shell/menu.h"

namespace {

// Index-aligned with ZOOM_PRESETS and with the CMD_ZOOM_SENSITIVITY offsets.
constexpr std::array<const char*, MENU_ZOOM_PRESET_COUNT> ZOOM_LABELS = {"Low (0.5%)", "Medium (1.5%)",
                                                                         "High (3%)"};
constexpr std::array<double, MENU_ZOOM_PRESET_COUNT> ZOOM_PRESETS = {
    ZOOM_SENSITIVITY_LOW, ZOOM_SENSITIVITY_MEDIUM, ZOOM_SENSITIVITY_HIGH};

// Pairs a command with a pointer to the Settings field it ticks, so refresh reads each toggle's
// field through one loop. TOGGLE_LABELS follows the same order.
struct Toggle {
  int id;
  int32_t Settings::*field;
};
constexpr std::array<Toggle, 4> TOGGLES = {{{CMD_TOGGLE_AUDIO, &Settings::audio},
                                            {CMD_TOGGLE_VSYNC, &Settings::vsync},
                                            {CMD_TOGGLE_EXTENDED, &Settings::extended},
                                            {CMD_TOGGLE_MOUSE, &Settings::mouse}}};
constexpr std::array<const char*, 4> TOGGLE_LABELS = {"Audio", "VSync", "Extended rendering", "Mouse controls"};

// Returns the new item's index, or MENU_NO_ITEM once the array is full. The item is cleared first,
// so checked and greyed start at 0, and snprintf cuts a long label to the field's size.
int add(ShellMenu* menu, MenuItemKind kind, int id, int parent, const char* label) {
  if (menu->count >= MENU_ITEM_MAX) return MENU_NO_ITEM;
  MenuItem& item = menu->items[menu->count];
  item = MenuItem{};
  item.kind = kind;
  item.id = id;
  item.parent = parent;
  std::snprintf(item.label, sizeof item.label, "%s", label);
  return menu->count++;
}

int command(ShellMenu* menu, int parent, int id, const char* label) {
  return add(menu, MENU_ITEM_COMMAND, id, parent, label);
}
// Separators and popups carry id 0, which shell_menu_find never matches.
void separator(ShellMenu* menu, int parent) { add(menu, MENU_ITEM_SEPARATOR, 0, parent, ""); }
int popup(ShellMenu* menu, int parent, const char* label) { return add(menu, MENU_ITEM_POPUP, 0, parent, label); }

// Binding rows start with the placeholder labels "Binding" and "Hotkey"; refresh replaces each
// with its name and key. The hotkeys popup sits inside the keyboard popup, after a separator.
void add_settings(ShellMenu* menu) {
  const int settings = popup(menu, MENU_NO_ITEM, "&Settings");
  for (size_t i = 0; i < TOGGLES.size(); ++i) command(menu, settings, TOGGLES[i].id, TOGGLE_LABELS[i]);
  const int speed = popup(menu, settings, "Fast-forward speed");
  for (int i = 0; i < FAST_FORWARD_SPEED_COUNT; ++i) command(menu, speed, CMD_SPEED + i, settings_speed_name(i));
  const int zoom = popup(menu, settings, "Zoom sensitivity");
  for (int i = 0; i < MENU_ZOOM_PRESET_COUNT; ++i) command(menu, zoom, CMD_ZOOM_SENSITIVITY + i, ZOOM_LABELS[i]);
  const int keys = popup(menu, settings, "Keyboard controls...");
  for (int i = 0; i < GBA_BUTTON_COUNT; ++i) command(menu, keys, CMD_BIND_BUTTON + i, "Binding");
  separator(menu, keys);
  const int hotkeys = popup(menu, keys, "Hotkeys");
  for (int i = 0; i < HOTKEY_COUNT; ++i) command(menu, hotkeys, CMD_BIND_HOTKEY + i, "Hotkey");
}

// An id with no item, such as quick save in the library menu, is ignored. The value is stored as 0
// or 1.
void set_checked(ShellMenu* menu, int id, int checked) {
  const int i = shell_menu_find(menu, id);
  if (i != MENU_NO_ITEM) menu->items[i].checked = checked ? 1 : 0;
}

void set_greyed(ShellMenu* menu, int id, int greyed) {
  const int i = shell_menu_find(menu, id);
  if (i != MENU_NO_ITEM) menu->items[i].greyed = greyed ? 1 : 0;
}

// Rewrites the label as "name: key...", with the key named by SDL from the scancode.
void set_binding_label(ShellMenu* menu, int id, const char* name, int scancode) {
  const int i = shell_menu_find(menu, id);
  if (i == MENU_NO_ITEM) return;
  shell_menu_binding_label(menu->items[i].label, sizeof menu->items[i].label, name,
                           SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)));
}

// Bytes of the UTF-8 sequence a lead byte starts; 1 for anything else.
size_t sequence_length(unsigned char lead) {
  // Lead bytes 0xF0 to 0xF7 give 4, 0xE0 to 0xEF give 3, and 0xC0 to 0xDF give 2. Bytes 0xF8 and
  // above, continuation bytes and ASCII give 1.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void shell_build_menu(ShellMenu* menu, int in_game) {
  if (!menu) return;
  // Resetting count means a rebuild replaces the whole menu. The bar then reads File, State (in
  // game), Settings, Armory (in game) and Help; Armory and Help are commands on the bar itself.
  menu->count = 0;
  menu->in_game = in_game ? 1 : 0;
  const int file = popup(menu, MENU_NO_ITEM, "&File");
  if (in_game) {
    command(menu, file, CMD_OPEN_ROM, "Open ROM...");
    command(menu, file, CMD_ROM_LIBRARY, "ROM Library...");
    separator(menu, file);
    command(menu, file, CMD_CLOSE, "Close game");
    const int state = popup(menu, MENU_NO_ITEM, "&State");
    command(menu, state, CMD_QUICK_SAVE, "Quick save");
    command(menu, state, CMD_QUICK_LOAD, "Quick load");
    separator(menu, state);
    command(menu, state, CMD_SAVE_STATE_AS, "Save state as...");
    command(menu, state, CMD_LOAD_STATE, "Load state...");
  } else {
    command(menu, file, CMD_OPEN_ROM, "Add ROM...");
    separator(menu, file);
    command(menu, file, CMD_CLOSE, "Exit");
  }
  add_settings(menu);
  if (in_game) command(menu, MENU_NO_ITEM, CMD_ARMORY, "&Armory");
  command(menu, MENU_NO_ITEM, CMD_HELP, "&Help");
}

void shell_refresh_menu(ShellMenu* menu, const Settings* settings) {
  if (!menu || !settings) return;
  for (const Toggle& t : TOGGLES) set_checked(menu, t.id, settings->*t.field);
  // Exactly one speed row ticks, the one matching settings->speed.
  for (int i = 0; i < FAST_FORWARD_SPEED_COUNT; ++i) set_checked(menu, CMD_SPEED + i, settings->speed == i);
  // Only the exact presets tick; a stored value between them ticks none.
  for (int i = 0; i < MENU_ZOOM_PRESET_COUNT; ++i)
    set_checked(menu, CMD_ZOOM_SENSITIVITY + i, settings->zoom_sensitivity == shell_menu_zoom_preset(i));
  for (int i = 0; i < GBA_BUTTON_COUNT; ++i)
    set_binding_label(menu, CMD_BIND_BUTTON + i, settings_button_name(i), settings->binding[i]);
  for (int i = 0; i < HOTKEY_COUNT; ++i)
    set_binding_label(menu, CMD_BIND_HOTKEY + i, settings_hotkey_name(i), settings->hotkey[i]);
  // With no quick-state path, quick save and quick load are greyed, so they cannot be chosen.
  const int no_quick_state = shell_binding.quick_state_path == nullptr;
  set_greyed(menu, CMD_QUICK_SAVE, no_quick_state);
  set_greyed(menu, CMD_QUICK_LOAD, no_quick_state);
}

double shell_menu_zoom_preset(int index) {
  // Out-of-range indices give the nearest preset: -1 gives low, 5 gives high.
  return ZOOM_PRESETS[static_cast<size_t>(std::clamp(index, 0, MENU_ZOOM_PRESET_COUNT - 1))];
}

int shell_menu_find(const ShellMenu* menu, int id) {
  // Only commands match, and an id of 0 never does.
  if (!menu || id == 0) return MENU_NO_ITEM;
  for (int i = 0; i < menu->count; ++i)
    if (menu->items[i].kind == MENU_ITEM_COMMAND && menu->items[i].id == id) return i;
  return MENU_NO_ITEM;
}

int shell_menu_next_child(const ShellMenu* menu, int parent, int after) {
  if (!menu) return MENU_NO_ITEM;
  // Any negative after starts the scan from the first item. Top-level items are the children of
  // MENU_NO_ITEM.
  for (int i = after < 0 ? 0 : after + 1; i < menu->count; ++i)
    if (menu->items[i].parent == parent) return i;
  return MENU_NO_ITEM;
}

void shell_menu_binding_label(char* out, size_t size, const char* name, const char* key) {
  if (!out || size == 0) return;
  const int wanted = std::snprintf(out, size, "%s: %s...", name ? name : "", key ? key : "");
  // Stops here when the text fits or snprintf failed.
  if (wanted < 0 || static_cast<size_t>(wanted) < size) return;
  // Cut: drop a character that lost its last bytes.
  size_t end = std::strlen(out);
  size_t start = end;
  while (start > 0 && (static_cast<unsigned char>(out[start - 1]) & 0xC0) == 0x80) --start;
  // If the cut left a lead byte without all its continuation bytes, the lead is dropped. Ending
  // with E2 82, the lead needs 3 bytes but has only 2 of them, so the string ends at E2.
  if (start > 0 && start - 1 + sequence_length(static_cast<unsigned char>(out[start - 1])) > end) out[start - 1] = '\0';
}

// A single '&' is dropped and marks the next character as the access letter; "&&" gives one '&'.
// Only the first marker counts, and a trailing '&' marks nothing. "&File" gives "File" and 0,
// while "a&&b" gives "a&b" and -1.
int shell_menu_visible_label(const char* label, char* out, size_t size) {
  if (!out || size == 0) return -1;
  size_t n = 0;
  int access = -1;
  for (const char* p = label ? label : ""; *p && n + 1 < size; ++p) {
    if (*p == '&') {
      if (p[1] != '&') {
        if (access < 0 && p[1]) access = static_cast<int>(n);
        continue;
      }
      ++p;
    }
    out[n++] = *p;
  }
  out[n] = '\0';
  // When the letter was cut off by size, no access letter is reported.
  return access < static_cast<int>(n) ? access : -1;
}
