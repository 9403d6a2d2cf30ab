// Pointer input while the Armory is shown: a press arms a drag on an item,
// motion starts it once the pointer has travelled far enough and tracks the
// slot under the pointer, the release turns the drop target into a command,
// and the wheel scrolls the details or the list under the pointer.
#include <algorithm>

#include "game/roster.h"
#include "inventory/armory.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"
#include "inventory/armory_layout.h"

namespace {

// Logical units the pointer travels on one axis before a press becomes a drag.
constexpr float ARMORY_DRAG_THRESHOLD = 5.0f;
// The left margin of every Armory panel.
constexpr int32_t ARMORY_MARGIN = 12;
constexpr int32_t DETAILS_SCROLL_MAX = 24;
constexpr int32_t DETAILS_WHEEL_LIMIT = 100;
constexpr int32_t LIST_WHEEL_LIMIT = 10000;

constexpr const char* MSG_DRAG_STARTED =
    "Drop on a slot to move/swap, an ally to give, or supply to store. Esc cancels.";
constexpr const char* MSG_SOURCE_CHANGED = "Move cancelled: the source item changed.";
constexpr const char* MSG_DESTINATION_GONE = "Move cancelled: the destination is unavailable.";
constexpr const char* MSG_DESTINATION_FIXED = "Fixed equipment cannot be replaced. No items changed.";
constexpr const char* MSG_NO_DESTINATION = "Move cancelled. Drop on a slot, ally, or supply.";

// The slot an item hit names, when its index names one: a browser or supply
// row, a card slot, or a loadout slot of the recipient.
bool item_slot_hit(const InventoryState* state, const RosterSnapshot* roster, int32_t code, int32_t index,
                   SlotRef* ref) {
  bool valid = false;
  if (code == INV_HIT_LIST_ROW) valid = index >= 0 && index < state->item_count;
  if (code == INV_HIT_UNIT_SLOT) valid = index >= 0 && index < roster->unit_count * UNIT_ITEM_SLOTS;
  if (code == INV_HIT_RECIPIENT_SLOT) valid = inv_recipient(state, roster) && index >= 0 && index < UNIT_ITEM_SLOTS;
  if (valid) *ref = inv_hit_to_ref(state, roster, code, index);
  return valid;
}

int32_t scrolled(int32_t scroll, int32_t delta, int32_t max) {
  return std::clamp(std::clamp(scroll, 0, max) + delta, 0, max);
}

}  // namespace

void armory_press(InventoryState* state, const RosterSnapshot* roster, int32_t code, int32_t index, int32_t x,
                  int32_t y) {
  if (!state || !roster || !state->open || !state->armory_active) return;
  state->cursor_x = x;
  state->cursor_y = y;
  armory_cancel_drag(state);
  // A move chosen with a button or a click is already under way.
  if (state->moving) return;
  SlotRef ref{};
  if (!item_slot_hit(state, roster, code, index, &ref)) return;
  const uint16_t word = inv_item_at_ref(roster, ref);
  if (!word || !inv_slot_not_fixed(roster, ref)) return;
  state->drag_ref = ref;
  state->drag_word = word;
  state->drag_armed = 1;
  state->press_x = state->drag_x = x;
  state->press_y = state->drag_y = y;
}

void armory_motion(InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h, int32_t x,
                   int32_t y) {
  if (!state || !roster) return;
  state->cursor_x = x;
  state->cursor_y = y;
  int32_t index = -1;
  const int32_t hit = armory_hit_test(state, roster, canvas_w, canvas_h, x, y, &index);
  state->drop_hover_valid = 0;
  // Any loadout, card or popup slot under the pointer offers its item for
  // comparison, with or without a drag.
  int32_t code = hit, slot = index;
  if (hit == INV_HIT_POPUP_ROW) {
    int32_t unit = -1;
    inv_unit_by_addr(roster, state->popup_unit, &unit);
    code = unit >= 0 ? INV_HIT_UNIT_SLOT : INV_HIT_NONE;
    slot = unit * UNIT_ITEM_SLOTS + index;
  }
  SlotRef ref{};
  if ((code == INV_HIT_RECIPIENT_SLOT || code == INV_HIT_UNIT_SLOT) && item_slot_hit(state, roster, code, slot, &ref)) {
    state->drop_hover_ref = ref;
    state->drop_hover_valid = inv_item_at_ref(roster, ref) != 0;
  }
  if (!state->drag_armed) return;
  state->drag_x = x;
  state->drag_y = y;
  if (!state->dragging) {
    const float t = armory_scale(state, canvas_w, canvas_h) * ARMORY_DRAG_THRESHOLD;
    const auto dx = static_cast<float>(x - state->press_x), dy = static_cast<float>(y - state->press_y);
    if (dx >= t || -dx >= t || dy >= t || -dy >= t) {
      state->moving_ref = state->drag_ref;
      state->moving = 1;
      state->dragging = 1;
      inv_set_message(state, MSG_DRAG_STARTED);
    }
  }
  if (state->dragging) {
    state->drop_code = hit;
    state->drop_index = index;
  }
}

int32_t armory_release(InventoryState* state, const RosterSnapshot* roster, int32_t* code, int32_t* index) {
  if (!state || !roster || !code || !index) return 1;
  const bool was_dragging = state->dragging != 0;
  armory_forget_drag(state);
  // A plain click, or a press that never travelled far enough.
  if (!was_dragging) return 1;
  if (inv_item_at_ref(roster, state->drag_ref) != state->drag_word) {
    inv_drop_move(state, MSG_SOURCE_CHANGED);
    return 1;
  }
  // The recipient's card gives to the recipient; a row's action button is
  // its row. Both are rewritten before the destination is checked, so an
  // index that names nothing is refused like any other.
  if (*code == INV_HIT_UNIT_CHARACTER || *code == INV_HIT_UNIT_CLASS) {
    *code = INV_HIT_UNIT_ROW;
    *index = state->recipient;
  } else if (*code == INV_HIT_ROW_ACTION) {
    *code = INV_HIT_LIST_ROW;
  }
  SlotRef destination{};
  switch (*code) {
    case INV_HIT_UNIT_ROW:
    case INV_HIT_UNIT_ROW_DETAIL:
      if (*index < 0 || *index >= roster->unit_count) break;
      return armory_dispatch(state, roster, code, index);
    case INV_HIT_LIST_ROW:
    case INV_HIT_RECIPIENT_SLOT:
    case INV_HIT_UNIT_SLOT:
      if (!item_slot_hit(state, roster, *code, *index, &destination)) {
        if (*code == INV_HIT_UNIT_SLOT) {
          armory_cancel_all(state);
          return 1;
        }
        break;
      }
      if (!inv_slot_not_fixed(roster, destination)) {
        inv_drop_move(state, MSG_DESTINATION_FIXED);
        return 1;
      }
      return armory_dispatch(state, roster, code, index);
    default:
      inv_drop_move(state, MSG_NO_DESTINATION);
      return 1;
  }
  inv_drop_move(state, MSG_DESTINATION_GONE);
  return 1;
}

void armory_wheel(InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h, int32_t x,
                  int32_t y, int32_t delta) {
  if (!state || !roster || state->popup_open) return;
  ArmoryLayout l;
  armory_layout(state, canvas_w, canvas_h, &l);
  const float scale = armory_scale(state, canvas_w, canvas_h);
  const int32_t lx = armory_logical(scale, x), ly = armory_logical(scale, y);
  const ArmoryRect details{l.details_x, l.details_y, l.details_w, l.details_h};
  if (l.details_shown && armory_rect_contains(details, lx, ly)) {
    const int32_t d = std::clamp(delta, -DETAILS_WHEEL_LIMIT, DETAILS_WHEEL_LIMIT);
    state->details_scroll = std::clamp(state->details_scroll + d, 0, DETAILS_SCROLL_MAX);
    return;
  }
  armory_scroll_lists(state, roster, canvas_w, canvas_h, x, delta);
}

void armory_scroll_lists(InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                         int32_t x, int32_t delta) {
  if (!state || !roster || state->popup_open) return;
  ArmoryLayout l;
  armory_layout(state, canvas_w, canvas_h, &l);
  const int32_t lx = armory_logical(armory_scale(state, canvas_w, canvas_h), x);
  const int32_t d = std::clamp(delta, -LIST_WHEEL_LIMIT, LIST_WHEEL_LIMIT);
  if (state->view == ARMORY_VIEW_BY_UNIT) {
    if (l.supply_w > 0 && lx >= l.supply_x) {
      const int32_t rows = armory_visible_supply_rows(state, roster, nullptr);
      const int32_t shown = (l.footer_y - l.roster_y) / ARMORY_SUPPLY_ROW_H;
      state->supply_scroll = scrolled(state->supply_scroll, d, std::max(0, rows - shown));
    } else if (lx >= ARMORY_MARGIN && lx < l.unit_view_x + l.unit_view_w) {
      // Only the scrolling section moves; the pinned one is paged.
      ArmoryRosterSections s;
      armory_roster_layout(state, roster, &l, &s);
      state->roster_scroll = std::clamp(s.matching_first + d, 0, std::max(0, s.matching_count - s.matching_rows));
    }
  } else if (lx >= l.browser_x && lx < l.browser_x + l.browser_w) {
    const int32_t rows = armory_visible_rows(state, roster, nullptr);
    state->list_scroll = scrolled(state->list_scroll, d, std::max(0, rows - l.visible_rows));
  } else if (lx >= ARMORY_MARGIN && lx < l.sidebar_w + ARMORY_MARGIN) {
    state->recipient_scroll = scrolled(state->recipient_scroll, d, std::max(0, roster->unit_count - l.recipient_rows));
  }
  inv_hover_clear(state);
}
