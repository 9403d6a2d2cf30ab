// Which of the inventory manager's commands a key, a text or a click stands
// for while it is open, decided from the event and a few state bits alone.
// The runner carries the answer out.
#pragma once

#include <cstdint>

// Scan codes (USB usage ids, as SDL numbers them) of the keys the manager
// matches by position.
constexpr int32_t INV_SCANCODE_A = 4;
constexpr int32_t INV_SCANCODE_D = 7;
constexpr int32_t INV_SCANCODE_I = 12;
constexpr int32_t INV_SCANCODE_S = 22;
constexpr int32_t INV_SCANCODE_U = 24;
constexpr int32_t INV_SCANCODE_RETURN = 40;
constexpr int32_t INV_SCANCODE_ESCAPE = 41;
constexpr int32_t INV_SCANCODE_BACKSPACE = 42;
constexpr int32_t INV_SCANCODE_SLASH = 56;
constexpr int32_t INV_SCANCODE_KP_ENTER = 88;
// Key codes (SDL numbering) of the UI-scale keys, matched by symbol.
constexpr int32_t INV_KEYCODE_SCANCODE_FLAG = 1 << 30;
constexpr int32_t INV_KEYCODE_PLUS = '+';
constexpr int32_t INV_KEYCODE_EQUALS = '=';
constexpr int32_t INV_KEYCODE_MINUS = '-';
constexpr int32_t INV_KEYCODE_0 = '0';
constexpr int32_t INV_KEYCODE_KP_MINUS = 86 | INV_KEYCODE_SCANCODE_FLAG;
constexpr int32_t INV_KEYCODE_KP_PLUS = 87 | INV_KEYCODE_SCANCODE_FLAG;
constexpr int32_t INV_KEYCODE_KP_0 = 98 | INV_KEYCODE_SCANCODE_FLAG;
// Modifier bits (SDL numbering): either Ctrl, either GUI key.
constexpr uint32_t INV_MOD_CTRL = 0x0040 | 0x0080;
constexpr uint32_t INV_MOD_GUI = 0x0400 | 0x0800;

enum InvKeyKind : int32_t {
  INV_KEY_KIND_NONE = 0,
  INV_KEY_KIND_DOWN = 1,
  INV_KEY_KIND_UP = 2,
  INV_KEY_KIND_TEXT = 3,  // typed text
};

struct InvKeyInput {
  int32_t kind;  // InvKeyKind
  int32_t scancode;
  int32_t keycode;
  int32_t repeat;  // a key-down made by the keyboard's auto-repeat
  uint32_t mod;
};

// The state bits the routing reads.
struct InvKeyContext {
  int32_t armory_active;
  int32_t drag_armed;
  int32_t dragging;
  int32_t search_focused;
  int32_t moving;
};

enum InvKeyAction : int32_t {
  INV_KEY_PASS = 0,        // not taken: the next steps see the key
  INV_KEY_TAKEN,           // taken, nothing more to do
  INV_KEY_DRAG_CANCELLED,  // Escape ended a drag that carried an item
  INV_KEY_SEARCH_TEXT,     // append the text to the search
  INV_KEY_SEARCH_BACKSPACE,
  INV_KEY_SEARCH_LEAVE,  // the search box gives the keyboard back
  INV_KEY_SEARCH_CLEAR,
  INV_KEY_SEARCH_FOCUS,
  INV_KEY_MOVE_CANCEL,  // Escape with an item picked up
  INV_KEY_SCALE_UP,
  INV_KEY_SCALE_DOWN,
  INV_KEY_SCALE_RESET,
  INV_KEY_CLOSE,
  INV_KEY_SUPPLY_TOGGLE,
  INV_KEY_SORT_CYCLE,
  INV_KEY_DENSITY,
  INV_KEY_UNDO,
};

struct InvKeyRoute {
  // A key went down during a drag: cancel everything first (and release the
  // mouse), whatever the action.
  int32_t cancel_drag;
  int32_t action;  // InvKeyAction
};

// The steps before the shared keys (the extended-renderer hotkey and I):
// the drag, the search box and its focus, Escape with an item picked up.
InvKeyRoute inv_key_route_early(const InvKeyContext& context, const InvKeyInput& key);
// The steps after them, for a key that nothing took before: the UI scale
// (repeats count) and the single-press commands.
int32_t inv_key_route_late(const InvKeyContext& context, const InvKeyInput& key);

// A left press on `code` after SDL's click count: the code to act on, or
// INV_CLICK_IGNORED when the press is dropped. On the Armory (armory set) a
// double click (exactly two, nothing moving) on a list row or a loadout slot
// is its quick action, and repeated clicks on the action buttons and pin
// controls do nothing. The classic panel takes every press as it comes: a
// quick second click there picks up or places an item like the first.
constexpr int32_t INV_CLICK_IGNORED = -1;
int32_t inv_click_code(int32_t code, int32_t clicks, int32_t moving, int32_t armory);
// The click count a left press on `code` and `index` at canvas point (x, y)
// stands for, from SDL's count: SDL counts a quick press anywhere near the
// last one, so a press continues a double click only when it hits the same
// control and index as the press before it, or lands on the very point of
// that press (whatever the first press did to the rows there); any other
// press counts 1. Remembers the press in state.
struct InventoryState;
int32_t inv_press_clicks(InventoryState* state, int32_t code, int32_t index, int32_t x, int32_t y, int32_t clicks);

// Rows one wheel event scrolls: 3 up for a turn away from the user, 3 down
// toward, the other way round when the device reports itself flipped.
constexpr int32_t INV_WHEEL_ROWS = 3;
int32_t inv_wheel_delta(int32_t wheel_y, int32_t flipped);
