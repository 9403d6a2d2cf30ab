/*
 * Decides, without calling SDL, what each key, click and wheel step means to the inventory screen.
 * inv_key_route_early sees text and key events first and claims them for search typing, search
 * control, drag cancelling and move cancelling. inv_key_route_late turns the remaining key-downs
 * into scale steps, close and the letter shortcuts. inv_press_clicks keeps the last press in the
 * state to count double clicks, inv_click_code turns the counted press into an action code, and
 * inv_wheel_delta turns the wheel direction into rows.
 */
#include "inventory/inventory_input.h"

#include "inventory/inventory_state.h"

namespace {

bool is_scale_key(int32_t keycode, int32_t* action) {
  switch (keycode) {
    case INV_KEYCODE_EQUALS:
    case INV_KEYCODE_PLUS:
    case INV_KEYCODE_KP_PLUS: *action = INV_KEY_SCALE_UP; return true;
    case INV_KEYCODE_MINUS:
    case INV_KEYCODE_KP_MINUS: *action = INV_KEY_SCALE_DOWN; return true;
    case INV_KEYCODE_0:
    case INV_KEYCODE_KP_0: *action = INV_KEY_SCALE_RESET; return true;
    default: return false;
  }
}

}  // namespace

InvKeyRoute inv_key_route_early(const InvKeyContext& context, const InvKeyInput& key) {
  InvKeyRoute route{0, INV_KEY_PASS};
  if (key.kind == INV_KEY_KIND_TEXT) {
    // Text events are always consumed. They feed the search box only while the Armory is active
    // and search has focus.
    route.action = context.armory_active && context.search_focused ? INV_KEY_SEARCH_TEXT : INV_KEY_TAKEN;
    return route;
  }
  // Key-ups, and all keys while the Armory is inactive, pass on untouched.
  if (key.kind != INV_KEY_KIND_DOWN || !context.armory_active) return route;

  int32_t moving = context.moving;
  // Any key-down while a drag is armed cancels the drag. Only Escape during a real drag ends the
  // routing here.
  if (context.drag_armed) {
    route.cancel_drag = 1;
    moving = 0;  // cancelling everything drops the pick-up too
    if (context.dragging && key.scancode == INV_SCANCODE_ESCAPE) {
      route.action = INV_KEY_DRAG_CANCELLED;
      return route;
    }
  }
  // Focused search takes every key, so letters typed into it never reach the shortcuts.
  if (context.search_focused) {
    const bool command = (key.mod & (INV_MOD_CTRL | INV_MOD_GUI)) != 0;
    if (key.scancode == INV_SCANCODE_BACKSPACE) {
      route.action = INV_KEY_SEARCH_BACKSPACE;
    } else if (key.scancode == INV_SCANCODE_RETURN || key.scancode == INV_SCANCODE_ESCAPE ||
               key.scancode == INV_SCANCODE_KP_ENTER) {
      route.action = INV_KEY_SEARCH_LEAVE;
    } else if (key.scancode == INV_SCANCODE_A && command) {
      route.action = INV_KEY_SEARCH_CLEAR;
    } else {
      route.action = INV_KEY_TAKEN;
    }
    return route;
  }
  // Held keys repeat neither the focus nor the move cancel.
  if (!key.repeat) {
    if (key.scancode == INV_SCANCODE_SLASH) {
      route.action = INV_KEY_SEARCH_FOCUS;
    } else if (key.scancode == INV_SCANCODE_ESCAPE && moving) {
      route.action = INV_KEY_MOVE_CANCEL;
    }
  }
  return route;
}

int32_t inv_key_route_late(const InvKeyContext& context, const InvKeyInput& key) {
  if (key.kind != INV_KEY_KIND_DOWN) return INV_KEY_PASS;
  int32_t action = INV_KEY_PASS;
  // Scale keys are checked before the repeat test, so holding them keeps stepping. They apply only
  // in the Armory.
  if (context.armory_active && is_scale_key(key.keycode, &action)) return action;
  if (key.repeat) return INV_KEY_PASS;
  switch (key.scancode) {
    case INV_SCANCODE_ESCAPE: return INV_KEY_CLOSE;
    case INV_SCANCODE_A: return INV_KEY_SUPPLY_TOGGLE;
    case INV_SCANCODE_S: return INV_KEY_SORT_CYCLE;
    case INV_SCANCODE_D: return INV_KEY_DENSITY;
    case INV_SCANCODE_U: return INV_KEY_UNDO;
    default: return INV_KEY_PASS;
  }
}

int32_t inv_click_code(int32_t code, int32_t clicks, int32_t moving, int32_t armory) {
  if (!armory) return code;
  // A double click on an action or pin control is ignored, so the second press does not run it
  // again.
  if (clicks >= 2 &&
      (code == INV_HIT_ROW_ACTION || code == INV_HIT_PIN || code == INV_HIT_UNPIN_ALL || code == INV_HIT_PIN_PAGE))
    return INV_CLICK_IGNORED;
  // Only an exact double click, while nothing is being moved, turns a row or slot into its action.
  // A triple click stays a plain click.
  if (clicks == 2 && !moving) {
    if (code == INV_HIT_LIST_ROW) return INV_HIT_ROW_ACTION;
    if (code == INV_HIT_RECIPIENT_SLOT) return INV_HIT_SLOT_ACTION;
  }
  return code;
}

int32_t inv_press_clicks(InventoryState* state, int32_t code, int32_t index, int32_t x, int32_t y, int32_t clicks) {
  if (!state) return clicks;
  const bool same_target = code == state->last_press_code && index == state->last_press_index;
  // The first press may have changed what lies under the pointer (a Give
  // moves the rows below up): a pointer that stayed put still finishes the
  // double click it began.
  const bool same_point = x == state->last_press_x && y == state->last_press_y;
  // A second press counts as continuing the first only when the earlier press was recorded. For
  // example, a press with clicks 2 after a counted 1 on the same row returns 2.
  const bool continues = clicks >= 2 && state->last_press_clicks > 0 && (same_target || same_point);
  const int32_t counted = continues ? state->last_press_clicks + 1 : 1;
  state->last_press_code = code;
  state->last_press_index = index;
  state->last_press_x = x;
  state->last_press_y = y;
  state->last_press_clicks = counted;
  return counted;
}

int32_t inv_wheel_delta(int32_t wheel_y, int32_t flipped) {
  // Wheel up (positive y) scrolls toward the top by INV_WHEEL_ROWS. A flipped wheel reverses the
  // sign.
  const int32_t delta = wheel_y > 0 ? -INV_WHEEL_ROWS : wheel_y < 0 ? INV_WHEEL_ROWS : 0;
  return flipped ? -delta : delta;
}
