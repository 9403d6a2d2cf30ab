// What a key event does: the GBA buttons and hotkeys held on the keyboard,
// the speed-up, the one-shot hotkeys and the I key. Decided from the
// settings and the event alone, so it can be checked with synthetic events
// and no window; the event step carries the outcome out.
#pragma once

#include <cstdint>

#include "mapview/hud.h"
#include "shared/settings.h"

union SDL_Event;

// The I key opens and closes the inventory manager whatever the bindings say.
constexpr int32_t KEYBOARD_INVENTORY_SCANCODE = 12;

// Hotkey bits as settings_hotkey_mask gives them.
constexpr uint32_t HOTKEY_BIT_SPEED_UP = 1u << HOTKEY_SPEED_UP;
constexpr uint32_t HOTKEY_BIT_QUICK_SAVE = 1u << HOTKEY_QUICK_SAVE;
constexpr uint32_t HOTKEY_BIT_QUICK_LOAD = 1u << HOTKEY_QUICK_LOAD;
constexpr uint32_t HOTKEY_BIT_EXTENDED_RENDERER = 1u << HOTKEY_EXTENDED_RENDERER;

enum KeyKind : int32_t {
  KEY_KIND_NONE = 0,  // not a key event
  KEY_KIND_DOWN = 1,
  KEY_KIND_UP = 2,
};

struct KeyEvent {
  int32_t kind;  // KeyKind
  int32_t scancode;
  int32_t repeat;  // a key-down made by the keyboard's auto-repeat
};

// What the runner holds between events.
struct KeyboardState {
  uint32_t held_buttons;  // GBA key mask
  // Buttons pressed since the game last ran, kept when let go: a tap
  // shorter than a pass still reaches the game's next frames.
  uint32_t tapped_buttons;
  uint32_t held_hotkeys;  // 1 << Hotkey per hotkey key held
  int32_t speedup_active;
};

// Who acts on the event.
enum KeyRoute : int32_t {
  KEY_ROUTE_KEYS = 0,       // the buttons, hotkeys and speed-up below
  KEY_ROUTE_EXTENDED = 1,   // a key of the extended-renderer hotkey; nothing else sees it
  KEY_ROUTE_INVENTORY = 2,  // the I key's first press: open or close the inventory manager
  KEY_ROUTE_MANAGER = 3,    // the open inventory manager's own keys
};

struct KeyOutcome {
  int32_t route;  // KeyRoute
  int32_t toggle_extended;  // first press of the extended-renderer hotkey
  int32_t quick_save;       // first press of the quick-save hotkey, with a quick-state file
  int32_t quick_load;       // likewise; runs after quick_save when one key has both
  int32_t stop_mouse_walk;  // a key bound to a GBA button went down or up
  int32_t speedup_changed;
  KeyboardState after;
};

// The key fields of an SDL event; kind KEY_KIND_NONE for every other event.
KeyEvent keyboard_event_of(const SDL_Event* event);

// Routes one event that reached the keys. A non-key event only lets the
// speed-up follow the held speed-up key. While the inventory manager is open
// only the extended-renderer hotkey and the I key act here; everything else
// is the manager's (KEY_ROUTE_MANAGER) and the held keys stay as they were.
KeyOutcome keyboard_dispatch(const Settings* settings, const KeyEvent& key, const KeyboardState& before,
                             int inventory_open, int quick_state_set);

// The HUD size key of a key event ('+', '=', '-', '0' and their keypad
// twins): a press with no Ctrl, Alt or GUI modifier, of a key whose scancode
// is bound to no GBA button or hotkey (bound nonzero: those keep their
// binding). keycode and modifiers are SDL's.
HudSizeAction keyboard_hud_size_action(int key_down, int32_t keycode, uint16_t modifiers, int bound);
