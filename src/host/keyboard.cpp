/*
 * Turns SDL key events into KeyEvents and decides where each one goes. keyboard_dispatch works on
 * a copy of the caller's KeyboardState and returns the updated copy in out.after. In order, it
 * checks for the extended-renderer hotkey, then the inventory key, then whether the inventory
 * manager is open, and only then updates the held and tapped GBA buttons and the held hotkeys.
 * keyboard_hud_size_action is a separate test that maps plus, minus and zero keys, on both the
 * main row and the keypad, to HUD size steps.
 */
#include "host/keyboard.h"

#include <SDL2/SDL.h>

#include "shared/settings.h"

namespace {

// SDL modifier bits of Ctrl, Alt and GUI: any of them leaves the key alone.
constexpr uint16_t SIZE_KEY_BLOCKING_MODIFIERS = KMOD_CTRL | KMOD_ALT | KMOD_GUI;

}  // namespace

// A null event or any non-key event becomes KEY_KIND_NONE, for which keyboard_dispatch finds no
// hotkey or button masks.
KeyEvent keyboard_event_of(const SDL_Event* event) {
  if (!event || (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)) return KeyEvent{KEY_KIND_NONE, 0, 0};
  const int32_t kind = event->type == SDL_KEYDOWN ? KEY_KIND_DOWN : KEY_KIND_UP;
  return KeyEvent{kind, static_cast<int32_t>(event->key.keysym.scancode), event->key.repeat ? 1 : 0};
}

// Each early return hands back out.after as an unchanged copy of before. Example: the first press
// of a key bound to a button adds that button to held_buttons and tapped_buttons. A repeat adds
// nothing, and the release clears held_buttons but leaves tapped_buttons for the caller to clear.
KeyOutcome keyboard_dispatch(const Settings* settings, const KeyEvent& key, const KeyboardState& before,
                             int inventory_open, int quick_state_set) {
  KeyOutcome out{};
  out.after = before;
  if (!settings) return out;
  const int is_key = key.kind == KEY_KIND_DOWN || key.kind == KEY_KIND_UP;
  const int first_down = key.kind == KEY_KIND_DOWN && !key.repeat;
  const uint32_t hotkeys = is_key ? settings_hotkey_mask(settings, key.scancode) : 0;
  const uint32_t buttons = is_key ? settings_button_mask(settings, key.scancode) : 0;

  // A key of the extended-renderer hotkey never reaches the buttons or the
  // other hotkeys, even when it is bound to them too.
  if (hotkeys & HOTKEY_BIT_EXTENDED_RENDERER) {
    out.route = KEY_ROUTE_EXTENDED;
    out.toggle_extended = first_down;
    return out;
  }
  if (first_down && key.scancode == KEYBOARD_INVENTORY_SCANCODE) {
    out.route = KEY_ROUTE_INVENTORY;
    return out;
  }
  // While the manager is open it takes every key except the two above, so neither buttons nor
  // hotkeys change.
  if (inventory_open) {
    out.route = KEY_ROUTE_MANAGER;
    return out;
  }

  out.route = KEY_ROUTE_KEYS;
  const uint32_t pressed = first_down ? hotkeys : 0;
  if (quick_state_set) {
    out.quick_save = (pressed & HOTKEY_BIT_QUICK_SAVE) ? 1 : 0;
    out.quick_load = (pressed & HOTKEY_BIT_QUICK_LOAD) ? 1 : 0;
  }
  // Hotkeys are held on every down event, repeats included, and dropped on release.
  if (key.kind == KEY_KIND_DOWN) out.after.held_hotkeys |= hotkeys;
  if (key.kind == KEY_KIND_UP) out.after.held_hotkeys &= ~hotkeys;
  // Set on any event of a button key, whether down, repeat or up.
  out.stop_mouse_walk = buttons != 0;
  if (first_down) {
    out.after.held_buttons |= buttons;
    out.after.tapped_buttons |= buttons;
  }
  if (key.kind == KEY_KIND_UP) out.after.held_buttons &= ~buttons;
  // Speed-up follows the held hotkeys after this key, and speedup_changed is raised only on an
  // actual flip.
  const int32_t speedup = (out.after.held_hotkeys & HOTKEY_BIT_SPEED_UP) ? 1 : 0;
  if (speedup != before.speedup_active) {
    out.after.speedup_active = speedup;
    out.speedup_changed = 1;
  }
  return out;
}

// A key already bound elsewhere, or one pressed with Ctrl, Alt or GUI, never resizes the HUD.
HudSizeAction keyboard_hud_size_action(int key_down, int32_t keycode, uint16_t modifiers, int bound) {
  if (!key_down || bound || (modifiers & SIZE_KEY_BLOCKING_MODIFIERS)) return HUD_SIZE_NONE;
  switch (keycode) {
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return HUD_SIZE_GROW;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return HUD_SIZE_SHRINK;
    case SDLK_0:
    case SDLK_KP_0:
      return HUD_SIZE_RESET;
    default:
      return HUD_SIZE_NONE;
  }
}
