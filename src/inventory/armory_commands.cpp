/*
 * Turns one click, given as a hit code and an index, into changes of the armory state.
 * armory_dispatch runs dispatch_pass, which routes the code to a handler; a handler may rewrite
 * the caller's code and index and return Again so a second pass handles the rewritten command,
 * such as a row action becoming a Give and then a drop on a recipient slot. A result of 0 hands
 * the code and index, as finally rewritten, to the game loop, which performs transfers and
 * recipient changes itself. The remaining functions clear drags, moves and the popup in widening
 * layers and keep the pin list consistent with the roster and the roster's scroll position.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/roster.h"
#include "inventory/armory.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"

namespace {

// A sort column click is taken only for indices 0 to 3, and the index becomes sort_key directly.
constexpr int32_t SORT_COLUMN_KEYS = 4;
// A click is one command, or one rewritten into another (a unit row into a
// give, a quick transfer into a give or store, a popup row or a card slot
// into a loadout slot): never more than two passes.
constexpr int DISPATCH_PASSES = 2;

constexpr const char* MSG_SWAP_CANCELLED = "Swap cancelled. No items changed.";
constexpr const char* MSG_SWAP_STALE = "Swap cancelled: the inventory changed.";
constexpr const char* MSG_EMPTY_SLOT = "Drag an item here, or use Give beside an item.";
constexpr const char* MSG_SELECT_HINT = "Double-click to transfer, or drag to a slot, ally, or supply.";
constexpr const char* MSG_NO_SUBJECT = "Select an item to see its actions.";
constexpr const char* MSG_FIXED = "This is fixed equipment and cannot be moved.";
constexpr const char* MSG_MOVE_CHOOSE = "Choose an empty slot to move, or an occupied slot to swap.";
constexpr const char* MSG_NO_RECIPIENT = "Choose a recipient first.";
constexpr const char* MSG_ALREADY_OWN = "This item is already in this loadout.";
constexpr const char* MSG_SUPPLY_FULL = "Supply is full. Use Move / swap to exchange items.";
constexpr const char* MSG_ALREADY_SUPPLY = "This item is already in supply.";
constexpr const char* MSG_FIXED_EXCHANGE = "Fixed equipment cannot be exchanged.";
constexpr const char* MSG_STATS_BASE = "Base stats: stored unit values, without active equipment or skill modifiers.";
constexpr const char* MSG_STATS_TOTAL =
    "Total stats: native equipment, skills and penalties. Hover a stat for its base and net modifier.";
constexpr const char* MSG_UNPIN_ALL = "All units unpinned. No equipment changed.";

// Again means the handler rewrote *code or *index and the new command needs another pass.
enum class Step { Done, Again };

// One click's working set: the state, the roster, the code and index being
// acted on and the answer for the game loop.
struct Command {
  // code and index point at the caller's variables, so every rewrite stays visible to the game
  // loop after dispatch returns. recipient is refreshed on every pass, because handlers change
  // state->recipient. result starts at 1 each pass, and 0 asks the game loop to act.
  InventoryState* state;
  const RosterSnapshot* roster;
  int32_t* code;
  int32_t* index;
  const RosterUnit* recipient;
  int32_t result;
};

// Both list positions go back to the top together, whichever view is showing.
void reset_browse_position(InventoryState* state) {
  state->supply_scroll = 0;
  state->list_scroll = 0;
}

// Starts a move without touching the selection; slot_click then treats the next slot clicked as
// the destination.
void pick_up(InventoryState* state, SlotRef ref) {
  state->moving_ref = ref;
  state->moving = 1;
}

bool in_loadout_of(SlotRef ref, const RosterUnit* unit) {
  return unit && ref.kind == SLOT_KIND_UNIT && ref.owner == unit->record_addr;
}

bool unit_index_valid(const RosterSnapshot* roster, int32_t index) { return index >= 0 && index < roster->unit_count; }

// Card slots are numbered unit * UNIT_ITEM_SLOTS + slot, so the bound is the unit count times the
// slots per unit.
bool unit_slot_index_valid(const RosterSnapshot* roster, int32_t index) {
  return index >= 0 && index < roster->unit_count * UNIT_ITEM_SLOTS;
}

bool recipient_slot_valid(const Command& c, int32_t slot) { return c.recipient && slot >= 0 && slot < UNIT_ITEM_SLOTS; }

// Record address 0 is no unit, so a zeroed pin never matches.
bool pin_matches(const ArmoryPin& pin, const RosterUnit& unit) {
  // The character id must match too, so a record address later used by another character does not
  // keep the pin.
  return unit.record_addr != 0 && unit.record_addr == pin.unit && unit.character_id == pin.character;
}

// The place of the first pin that names the unit, or -1.
int32_t pin_place(const InventoryState* state, const RosterUnit& unit) {
  // Bounded by ARMORY_PIN_MAX as well, so a pin_count beyond the array is never read past its end.
  for (int32_t j = 0; j < state->pin_count && j < ARMORY_PIN_MAX; ++j)
    if (pin_matches(state->pins[j], unit)) return j;
  return -1;
}

void rewrite(Command& c, int32_t code, int32_t index) {
  *c.code = code;
  *c.index = index;
}

// A click on a loadout slot or a browser row: drops a move there, or selects.
Step slot_click(Command& c) {
  InventoryState* s = c.state;
  // A recipient slot index is checked against the slot count, and a list row against item_count.
  bool valid =
      *c.code == INV_HIT_RECIPIENT_SLOT ? recipient_slot_valid(c, *c.index) : *c.index >= 0 && *c.index < s->item_count;
  if (!valid) return Step::Done;
  SlotRef ref = inv_hit_to_ref(s, c.roster, *c.code, *c.index);
  // With a move under way, clicking its own slot cancels it. Any other slot returns 0 so the game
  // loop moves or swaps the item there.
  if (s->moving) {
    if (slot_ref_equal(ref, s->moving_ref)) {
      inv_drop_move(s, INV_MSG_MOVE_CANCELLED);
    } else {
      c.result = 0;  // the game loop transfers from moving_ref to this slot
    }
    return Step::Done;
  }
  if (!inv_item_at_ref(c.roster, ref)) {
    inv_set_message(s, MSG_EMPTY_SLOT);
    return Step::Done;
  }
  inv_select(s, ref);
  // The hint only shows before any undoable change exists.
  if (s->undo_count == 0) inv_set_message(s, MSG_SELECT_HINT);
  return Step::Done;
}

// Called only from the Give branch after a recipient was found. The item word is recorded so
// popup_row can tell whether the item changed while the popup was open.
void open_exchange_popup(Command& c, SlotRef subject) {
  InventoryState* s = c.state;
  pick_up(s, subject);
  s->popup_ref = subject;
  s->popup_word = inv_item_at_ref(c.roster, subject);
  s->popup_unit = c.recipient->record_addr;
  s->popup_anchor_x = s->cursor_x;
  s->popup_anchor_y = s->cursor_y;
  s->popup_open = 1;
  s->drop_hover_valid = 0;
  std::snprintf(s->message, sizeof s->message, "Choose what %s will exchange. Esc cancels.", c.recipient->name);
}

// Move / swap, Give and Store on the moving or selected item.
Step item_action(Command& c) {
  InventoryState* s = c.state;
  SlotRef subject{};
  bool has_subject = true;
  // A moving item takes precedence over a selected one.
  if (s->moving)
    subject = s->moving_ref;
  else if (s->selected)
    subject = s->selected_ref;
  else
    has_subject = false;
  // The subject needs both item info and a non-zero word at its slot; otherwise any move is
  // dropped with the message.
  if (!has_subject || !inv_item_info_at_ref(c.roster, subject) || !inv_item_at_ref(c.roster, subject)) {
    inv_drop_move(s, MSG_NO_SUBJECT);
    return Step::Done;
  }
  if (!inv_slot_not_fixed(c.roster, subject)) {
    inv_drop_move(s, MSG_FIXED);
    return Step::Done;
  }
  // Move / swap only picks the item up; the next slot click finishes it in slot_click.
  if (*c.code == INV_HIT_MOVE_SWAP) {
    pick_up(s, subject);
    inv_set_message(s, MSG_MOVE_CHOOSE);
    return Step::Done;
  }
  if (*c.code == INV_HIT_GIVE) {
    if (!c.recipient) {
      inv_drop_move(s, MSG_NO_RECIPIENT);
    } else if (in_loadout_of(subject, c.recipient)) {
      inv_drop_move(s, MSG_ALREADY_OWN);
    } else {
      const uint16_t* words = c.recipient->items;
      const uint16_t* free_slot = std::find(words, words + UNIT_ITEM_SLOTS, uint16_t{0});
      // With a free slot, Give becomes a drop on that recipient slot and returns 0 in this same
      // pass, so the game loop transfers. A full loadout opens the exchange popup instead.
      if (free_slot != words + UNIT_ITEM_SLOTS) {
        pick_up(s, subject);
        rewrite(c, INV_HIT_RECIPIENT_SLOT, int32_t(free_slot - words));
        c.result = 0;
      } else {
        open_exchange_popup(c, subject);
      }
    }
    return Step::Done;
  }
  // Store becomes a drop on the first empty supply entry: if that is 7, the code turns into a list
  // row click with index 7. An item already in supply is refused.
  int32_t empty = armory_first_empty_supply(s);
  if (empty >= 0 && subject.kind != SLOT_KIND_SUPPLY) {
    pick_up(s, subject);
    rewrite(c, INV_HIT_LIST_ROW, empty);
    c.result = 0;
  } else {
    inv_drop_move(s, empty < 0 ? MSG_SUPPLY_FULL : MSG_ALREADY_SUPPLY);
  }
  return Step::Done;
}

// A row's action button, or a double click: give the item to the recipient,
// or store it when the recipient already carries it.
Step quick_transfer(Command& c) {
  InventoryState* s = c.state;
  bool row = *c.code == INV_HIT_ROW_ACTION;
  // A row action indexes the item list; a slot action indexes the recipient's slots.
  bool valid = row ? *c.index >= 0 && *c.index < s->item_count : recipient_slot_valid(c, *c.index);
  if (!valid) return Step::Done;
  SlotRef ref = inv_hit_to_ref(s, c.roster, row ? INV_HIT_LIST_ROW : INV_HIT_RECIPIENT_SLOT, *c.index);
  if (!inv_item_at_ref(c.roster, ref)) return Step::Done;
  // Clearing the drag and the move first makes the second pass use the freshly selected item as
  // item_action's subject.
  armory_cancel_drag(s);
  s->moving = 0;
  inv_select(s, ref);
  *c.code = in_loadout_of(ref, c.recipient) ? INV_HIT_STORE : INV_HIT_GIVE;
  return Step::Again;
}

Step popup_row(Command& c) {
  InventoryState* s = c.state;
  const RosterUnit* unit = inv_unit_by_addr(c.roster, s->popup_unit, nullptr);
  int32_t slot = *c.index;
  // The swap is stale if the popup closed, its unit is gone, the slot is out of range, or the
  // subject's word no longer matches; all moves are then cancelled.
  if (!s->popup_open || !unit || slot < 0 || slot >= UNIT_ITEM_SLOTS ||
      inv_item_at_ref(c.roster, s->popup_ref) != s->popup_word) {
    armory_cancel_all(s);
    inv_set_message(s, MSG_SWAP_STALE);
    return Step::Done;
  }
  // A fixed item in the chosen slot is refused, but the popup stays open for another choice.
  if (unit->items[slot] && !unit->item_infos[slot].movable) {
    inv_set_message(s, MSG_FIXED_EXCHANGE);
    return Step::Done;
  }
  pick_up(s, s->popup_ref);
  // The popup's unit becomes the recipient, so the second pass through slot_click sees a move
  // under way and returns 0 for the game loop to exchange.
  s->recipient = int32_t(unit - c.roster->units);
  s->drop_hover_valid = 0;
  s->popup_open = 0;
  *c.code = INV_HIT_RECIPIENT_SLOT;
  return Step::Again;
}

Step compare(Command& c) {
  // The index is a card slot number; only a weapon in an occupied slot becomes the comparison
  // base, and the unit is the index divided by the slots per unit.
  if (!unit_slot_index_valid(c.roster, *c.index)) return Step::Done;
  SlotRef ref = inv_hit_to_ref(c.state, c.roster, *c.code, *c.index);
  const ItemInfo* info = inv_item_info_at_ref(c.roster, ref);
  if (!info || !inv_item_at_ref(c.roster, ref) || !(info->attributes & ITEM_ATTR_WEAPON)) return Step::Done;
  c.state->compare_ref = ref;
  c.state->compare_set = 1;
  std::snprintf(c.state->message, sizeof c.state->message,
                "Comparing with %s's %s. Select a candidate to see the tradeoffs.",
                c.roster->units[*c.index / UNIT_ITEM_SLOTS].name, info->name);
  return Step::Done;
}

Step pin(Command& c) {
  InventoryState* s = c.state;
  if (s->dragging) return Step::Done;
  // A positive result means pinned and a negative one unpinned; a zero (refused) result leaves the
  // message as it was.
  int32_t r = armory_toggle_pin(s, c.roster, *c.index);
  if (r != 0) {
    const char* format = r > 0 ? "%s pinned above the scrolling roster. Pins clear when you close the Armory."
                               : "%s returned to the scrolling roster.";
    std::snprintf(s->message, sizeof s->message, format, c.roster->units[*c.index].name);
  }
  inv_hover_clear(s);
  return Step::Done;
}

// A unit row selects the recipient; with a move under way it gives to it.
Step unit_row(Command& c) {
  InventoryState* s = c.state;
  const int32_t index = *c.index;
  // Set before the index check, so even an invalid unit row hands its code to the game loop.
  c.result = 0;
  if (!unit_index_valid(c.roster, index)) return Step::Done;
  if (s->usable_by) reset_browse_position(s);
  inv_hover_clear(s);
  s->details_scroll = 0;
  if (!s->moving) return Step::Done;  // the game loop makes it the recipient
  // The unit becomes the recipient and pass two runs Give on the moving item, which fills a free
  // slot or opens the exchange popup.
  s->recipient = index;
  *c.code = INV_HIT_GIVE;
  return Step::Again;
}

// The sort column, the type chip, "Usable by" and Clear: what the browser
// shows changes, so it starts again from the top.
Step narrow(Command& c) {
  InventoryState* s = c.state;
  const int32_t index = *c.index;
  switch (*c.code) {
    case INV_HIT_SORT_COLUMN:
      if (index < 0 || index >= SORT_COLUMN_KEYS) return Step::Done;
      // Clicking the sorted column again flips the direction; a new column starts unreversed. Only
      // this case rebuilds the list here.
      s->sort_reverse = index == s->sort_key ? 1 - s->sort_reverse : 0;
      s->sort_key = index;
      reset_browse_position(s);
      inv_hover_clear(s);
      inv_list_build(s, c.roster);
      return Step::Done;
    case INV_HIT_TYPE_CHIP:
      // An out-of-range chip index changes no filter, but the browser still scrolls back to the
      // top.
      if (index >= 0 && index < TYPE_CHIP_COUNT) s->type_filter = index;
      break;
    case INV_HIT_USABLE_BY:
      s->usable_by = 1 - s->usable_by;
      break;
    default:  // Clear filters
      s->type_filter = 0;
      s->usable_by = 0;
      s->search[0] = '\0';
      s->roster_scroll = 0;
      break;
  }
  reset_browse_position(s);
  inv_hover_clear(s);
  return Step::Done;
}

// A card's slot: the destination of a move under way, or a selection.
Step card_slot(Command& c) {
  InventoryState* s = c.state;
  const int32_t index = *c.index;
  if (!unit_slot_index_valid(c.roster, index)) return Step::Done;
  if (s->moving) {
    // If UNIT_ITEM_SLOTS were 5, card slot 12 would make unit 2 the recipient and drop on its slot
    // 2 in the next pass.
    s->recipient = index / UNIT_ITEM_SLOTS;
    rewrite(c, INV_HIT_RECIPIENT_SLOT, index % UNIT_ITEM_SLOTS);
    return Step::Again;
  }
  SlotRef ref = inv_hit_to_ref(s, c.roster, *c.code, index);
  if (inv_item_at_ref(c.roster, ref)) inv_select(s, ref);
  return Step::Done;
}

// Unpin all and the pinned section's pages; neither during a drag.
Step pin_section(Command& c) {
  InventoryState* s = c.state;
  if (s->dragging) return Step::Done;
  if (*c.code == INV_HIT_UNPIN_ALL) {
    armory_clear_pins(s);
    s->roster_scroll = 0;
    inv_set_message(s, MSG_UNPIN_ALL);
  } else {
    // Clamped to the existing pages: with 3 pins, page 7 becomes 2, and with no pins it becomes 0.
    s->pin_page = std::clamp(*c.index, 0, std::max(0, s->pin_count - 1));
  }
  inv_hover_clear(s);
  return Step::Done;
}

// The view tabs, the details panel, "Browse supply" and the stats mode.
Step switch_view(Command& c) {
  InventoryState* s = c.state;
  switch (*c.code) {
    case INV_HIT_TAB_BY_ITEM:
    case INV_HIT_TAB_BY_UNIT:
      // Changing tabs or the details panel drops any move, drag or popup; "Browse supply" keeps a
      // move under way so it can be dropped into supply.
      armory_cancel_all(s);
      s->view = *c.code == INV_HIT_TAB_BY_UNIT ? ARMORY_VIEW_BY_UNIT : ARMORY_VIEW_BY_ITEM;
      break;
    case INV_HIT_DETAILS_TOGGLE:
      s->details_open = 1 - s->details_open;
      armory_cancel_all(s);
      break;
    case INV_HIT_BROWSE_SUPPLY:
      s->view = ARMORY_VIEW_BY_ITEM;
      s->supply_only = 1;
      inv_list_build(s, c.roster);
      reset_browse_position(s);
      break;
    default:  // the stats mode
      s->stats_mode = s->stats_mode == STATS_MODE_BASE ? STATS_MODE_TOTAL : STATS_MODE_BASE;
      inv_set_message(s, s->stats_mode == STATS_MODE_BASE ? MSG_STATS_BASE : MSG_STATS_TOTAL);
      break;
  }
  inv_hover_clear(s);
  return Step::Done;
}

// One pass over the current code and index.
Step dispatch_pass(Command& c) {
  InventoryState* s = c.state;
  const int32_t code = *c.code, index = *c.index;
  // Any click other than the search box unfocuses it.
  s->search_focused = code == INV_HIT_SEARCH;
  c.recipient = inv_recipient(s, c.roster);
  c.result = 1;
  switch (code) {
    case INV_HIT_UNIT_ROW:
    case INV_HIT_UNIT_ROW_DETAIL:
      return unit_row(c);
    case INV_HIT_RECIPIENT_SLOT:
    case INV_HIT_LIST_ROW:
      return slot_click(c);
    case INV_HIT_SORT_CYCLE:
      s->sort_reverse = 0;
      inv_cycle_sort(s, c.roster);
      return Step::Done;
    case INV_HIT_UNIT_CHARACTER:
    case INV_HIT_UNIT_CLASS:
      if (!s->moving) {
        s->selected = 0;
        s->details_scroll = 0;
        inv_hover_set(s, c.roster, code, index);
      }
      return Step::Done;
    case INV_HIT_SORT_COLUMN:
    case INV_HIT_TYPE_CHIP:
    case INV_HIT_USABLE_BY:
    case INV_HIT_CLEAR_FILTERS:
      return narrow(c);
    case INV_HIT_SEARCH:
      return Step::Done;
    case INV_HIT_MOVE_SWAP:
    case INV_HIT_GIVE:
    case INV_HIT_STORE:
      return item_action(c);
    case INV_HIT_CANCEL_MOVE:
      armory_cancel_all(s);
      inv_set_message(s, INV_MSG_MOVE_CANCELLED);
      return Step::Done;
    case INV_HIT_POPUP_OUTSIDE:
      armory_cancel_all(s);
      inv_set_message(s, MSG_SWAP_CANCELLED);
      return Step::Done;
    case INV_HIT_ROW_ACTION:
    case INV_HIT_SLOT_ACTION:
      return quick_transfer(c);
    case INV_HIT_TAB_BY_ITEM:
    case INV_HIT_TAB_BY_UNIT:
    case INV_HIT_DETAILS_TOGGLE:
    case INV_HIT_BROWSE_SUPPLY:
    case INV_HIT_STATS_MODE:
      return switch_view(c);
    case INV_HIT_UNIT_SLOT:
      return card_slot(c);
    case INV_HIT_COMPARE:
      return compare(c);
    case INV_HIT_POPUP_ROW:
      return popup_row(c);
    case INV_HIT_PIN:
      return pin(c);
    case INV_HIT_UNPIN_ALL:
    case INV_HIT_PIN_PAGE:
      return pin_section(c);
    // A result of 0 leaves these codes to the game loop.
    default:  // none, supply toggle, density, close, undo and unknown codes
      c.result = 0;
      return Step::Done;
  }
}

}  // namespace

int32_t armory_dispatch(InventoryState* state, const RosterSnapshot* roster, int32_t* code, int32_t* index) {
  // A null argument or an inactive armory handles nothing and returns 0.
  if (!state || !roster || !code || !index || !state->armory_active) return 0;
  Command c{state, roster, code, index, nullptr, 1};
  // Each rewritten code reaches a handler that returns Done (Give and Store go to item_action, and
  // slot drops go to slot_click), so two passes always suffice.
  for (int pass = 0; pass < DISPATCH_PASSES; ++pass)
    if (dispatch_pass(c) == Step::Done) return c.result;
  return 1;
}

// Only ends the drag itself; a move under way and the popup are left as they are.
void armory_forget_drag(InventoryState* state) {
  if (!state) return;
  state->drag_armed = 0;
  state->dragging = 0;
  state->drop_code = INV_HIT_NONE;
  state->drop_index = -1;
}

void armory_cancel_drag(InventoryState* state) {
  if (!state) return;
  // A move that came from a drag ends with it, while a move picked up by a click stays.
  if (state->dragging) state->moving = 0;
  armory_forget_drag(state);
}

void armory_cancel_all(InventoryState* state) {
  if (!state) return;
  armory_cancel_drag(state);
  state->moving = 0;
  state->drop_hover_valid = 0;
  state->popup_open = 0;
}

void armory_clear_pins(InventoryState* state) {
  if (!state) return;
  // Zeroing the entries leaves a record address of 0, which pin_matches never accepts.
  std::memset(state->pins, 0, sizeof state->pins);
  state->pin_count = 0;
  state->pin_page = 0;
}

int32_t armory_toggle_pin(InventoryState* state, const RosterSnapshot* roster, int32_t unit_index) {
  // Refused when the armory is closed, the index is outside the roster or at or beyond
  // ARMORY_PIN_MAX, or the unit has no record address.
  if (!state || !roster || !state->open || unit_index < 0 || unit_index >= roster->unit_count ||
      unit_index >= ARMORY_PIN_MAX)
    return PIN_RESULT_REFUSED;
  const RosterUnit& unit = roster->units[unit_index];
  if (!unit.record_addr) return PIN_RESULT_REFUSED;
  // Pruning first makes pin places and pin_count reflect the current roster.
  armory_prune_pins(state, roster);
  // The unit's row in the scrolling section: the matching unpinned units
  // before it.
  int32_t row = 0;
  // row counts the unpinned units that match the search and come before this one: its place in the
  // scrolling list.
  for (int32_t i = 0; i < unit_index; ++i)
    if (pin_place(state, roster->units[i]) < 0 && armory_unit_matches_search(state, roster, i)) ++row;
  const bool matches = armory_unit_matches_search(state, roster, unit_index);
  int32_t place = pin_place(state, unit);
  if (place >= 0) {
    // Later pins shift down one place and the freed last entry is zeroed.
    std::copy(state->pins + place + 1, state->pins + state->pin_count, state->pins + place);
    state->pins[--state->pin_count] = ArmoryPin{};
    // The unit comes back into the scrolling section: keep the cards on
    // screen where they were.
    if (matches && row <= state->roster_scroll) ++state->roster_scroll;
    // Pages after the removed pin move back one, so the same pin stays shown.
    if (place < state->pin_page) --state->pin_page;
    if (state->pin_count == 0) state->pin_page = 0;
    return PIN_RESULT_UNPINNED;
  }
  if (state->pin_count >= ARMORY_PIN_MAX) return PIN_RESULT_REFUSED;
  state->pins[state->pin_count++] = ArmoryPin{unit.record_addr, unit.character_id};
  // Pinning a unit above the visible top shifts the list up one: row 1 with scroll 3 gives 2. A
  // unit exactly at the top leaves the scroll alone.
  if (matches && row < state->roster_scroll) --state->roster_scroll;
  // The page jumps to the new pin, which is always the last.
  state->pin_page = state->pin_count - 1;
  return PIN_RESULT_PINNED;
}

void armory_prune_pins(InventoryState* state, const RosterSnapshot* roster) {
  if (!state) return;
  // A null roster keeps no pins at all.
  const int32_t pins = roster ? std::clamp(state->pin_count, 0, ARMORY_PIN_MAX) : 0;
  const int units = roster ? std::min<int>(roster->unit_count, ARMORY_PIN_MAX) : 0;
  int32_t kept = 0;
  for (int32_t i = 0; i < pins; ++i) {
    const ArmoryPin pin = state->pins[i];
    bool present = false;
    // Only the first ARMORY_PIN_MAX units are searched, matching the index limit armory_toggle_pin
    // applies.
    for (int u = 0; u < units && !present; ++u) present = pin_matches(pin, roster->units[u]);
    bool duplicate = false;
    for (int32_t k = 0; k < kept && !duplicate; ++k)
      duplicate = state->pins[k].unit == pin.unit && state->pins[k].character == pin.character;
    // The first of any duplicates is kept, in its original order.
    if (present && !duplicate) state->pins[kept++] = pin;
  }
  for (int32_t i = kept; i < ARMORY_PIN_MAX; ++i) state->pins[i] = ArmoryPin{};
  state->pin_count = kept;
  // The page is clamped to the kept pins, 0 when there are none.
  state->pin_page = std::clamp(state->pin_page, 0, std::max(0, kept - 1));
}
