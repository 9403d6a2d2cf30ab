// Every rectangle here is one the frame and the views draw, most of them
// from the same rectangle functions; the point is mapped into the logical
// unit whose pixels, as drawing rounds them, hold it, so a control's edge
// pixels hit the control at any scale.
#include <algorithm>

#include "game/roster.h"
#include "inventory/armory.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"

namespace {

// The popup's row band is this many rows of ARMORY_POPUP_ROW_PITCH, starting at popup_rows_y.
constexpr int32_t POPUP_ROWS = 5;

// Half-open test: lo is inside and hi is not, so two bands that meet share no unit.
bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v < hi; }

bool is_weapon(const ItemInfo& info) { return (info.attributes & ITEM_ATTR_WEAPON) != 0; }

// Only a row counts as a hit: left of the inner margin, right of it, or outside the five-row band
// are all outside. The row is the offset over the pitch, so with a pitch of 40 a point 100 units
// below popup_rows_y is row 2.
int32_t hit_popup(const ArmoryLayout& l, int32_t lx, int32_t ly, int32_t* index) {
  if (lx < l.popup_x + ARMORY_POPUP_MARGIN) return INV_HIT_POPUP_OUTSIDE;
  if (in(ly, l.popup_rows_y, l.popup_rows_y + POPUP_ROWS * ARMORY_POPUP_ROW_PITCH) &&
      lx < l.popup_x + l.popup_w - ARMORY_POPUP_MARGIN) {
    *index = (ly - l.popup_rows_y) / ARMORY_POPUP_ROW_PITCH;
    return INV_HIT_POPUP_ROW;
  }
  return INV_HIT_POPUP_OUTSIDE;
}

// The top bar, the undo button, the Details toggle and Close, and the details
// area; INV_HIT_NONE with *decided false when the point lies in none of them.
int32_t hit_chrome(const InventoryState* state, const ArmoryLayout& l, int32_t lx, int32_t ly, bool* decided) {
  *decided = true;
  if (armory_rect_contains(ARMORY_TAB_BY_ITEM_RECT, lx, ly)) return INV_HIT_TAB_BY_ITEM;
  if (armory_rect_contains(ARMORY_TAB_BY_UNIT_RECT, lx, ly)) return INV_HIT_TAB_BY_UNIT;
  if (armory_rect_contains(ARMORY_STATS_MODE_RECT, lx, ly)) return INV_HIT_STATS_MODE;
  // An empty journal's button still swallows the click.
  if (armory_rect_contains(armory_undo_button_rect(l), lx, ly))
    return state->undo_count > 0 ? INV_HIT_UNDO : INV_HIT_NONE;
  if ((l.details_strip || l.details_overlay) && armory_rect_contains(armory_details_button_rect(l), lx, ly))
    return INV_HIT_DETAILS_TOGGLE;
  if (armory_rect_contains(armory_close_button_rect(l), lx, ly)) return INV_HIT_CLOSE;
  // In the wide column layout neither details_strip nor details_overlay is set, so only the action
  // buttons below are tested there.
  const bool in_details = in(lx, l.details_x, l.details_x + l.details_w) && in(ly, l.details_y, l.details_y + l.details_h);
  if (l.details_strip) {
    // The closed strip acts as one big Details toggle, the same result as its button.
    if (in_details) return INV_HIT_DETAILS_TOGGLE;
  } else {
    if (armory_rect_contains(armory_details_action_rect(l, 0), lx, ly)) return INV_HIT_GIVE;
    // The middle action doubles as Cancel while an item is being moved.
    if (armory_rect_contains(armory_details_action_rect(l, 1), lx, ly))
      return state->moving ? INV_HIT_CANCEL_MOVE : INV_HIT_MOVE_SWAP;
    if (armory_rect_contains(armory_details_action_rect(l, 2), lx, ly)) return INV_HIT_STORE;
    // An open overlay takes clicks that miss its buttons so they do not reach the view beneath. In
    // the column layout such a click stays undecided and goes on to the view tests.
    if (l.details_overlay && in_details) return INV_HIT_NONE;
  }
  *decided = false;
  return INV_HIT_NONE;
}

// Tests the recipient's name, class, loadout slots, then the recipient list. What *index holds
// depends on the result: a unit, a slot, or a packed unit and slot.
int32_t hit_sidebar(const InventoryState* state, const RosterSnapshot* roster, const ArmoryLayout& l, int32_t lx,
                    int32_t ly, int32_t* index) {
  const bool has_recipient = inv_recipient(state, roster);
  if (has_recipient && armory_rect_contains(armory_recipient_name_rect(l), lx, ly)) {
    *index = state->recipient;
    return INV_HIT_UNIT_CHARACTER;
  }
  if (has_recipient && armory_rect_contains(armory_recipient_class_rect(l), lx, ly)) {
    *index = state->recipient;
    return INV_HIT_UNIT_CLASS;
  }
  if (has_recipient && in(ly, l.loadout_y, l.loadout_y + UNIT_ITEM_SLOTS * l.slot_h)) {
    // The loadout band is UNIT_ITEM_SLOTS rows of slot_h, so with slot_h 32 a point 70 units into
    // the band is slot 2.
    const int32_t slot = (ly - l.loadout_y) / l.slot_h;
    *index = slot;
    const RosterUnit& unit = roster->units[state->recipient];
    // During a drag or a move, or on an empty slot, the whole row is the slot, so its compare
    // button cannot catch a drop.
    if (state->dragging || state->moving || !unit.items[slot]) return INV_HIT_RECIPIENT_SLOT;
    if (is_weapon(unit.item_infos[slot]) && armory_rect_contains(armory_loadout_compare_rect(l, slot), lx, ly)) {
      *index = state->recipient * UNIT_ITEM_SLOTS + slot;
      return INV_HIT_COMPARE;
    }
    return INV_HIT_RECIPIENT_SLOT;
  }
  if (in(ly, l.recipients_y, l.recipients_y + l.recipient_rows * l.slot_h)) {
    // Same clamp as drawing, so a scroll value past the end still maps to the rows shown. With 10
    // units, 6 rows and a scroll of 8, the first row shown is unit 4.
    const int32_t first = std::clamp(state->recipient_scroll, 0, std::max(0, roster->unit_count - l.recipient_rows));
    const int32_t unit = first + (ly - l.recipients_y) / l.slot_h;
    if (unit < roster->unit_count) {
      *index = unit;
      // Left of the first detail cell picks the unit; from that cell rightwards the detail
      // variant.
      return lx < armory_recipient_detail_rect(l, 0).x ? INV_HIT_UNIT_ROW : INV_HIT_UNIT_ROW_DETAIL;
    }
  }
  return INV_HIT_NONE;
}

// Chips, then the 8-unit scrollbar strip, the head controls, the column headers, the footer and
// finally the item rows. *index is a chip, a sort key or an item index.
int32_t hit_browser(const InventoryState* state, const RosterSnapshot* roster, const ArmoryLayout& l, int32_t lx,
                    int32_t ly, int32_t* index) {
  const int32_t e = l.browser_x + l.browser_w;
  if (lx < l.browser_x || lx >= e) return INV_HIT_NONE;
  // The chips come first: the last one is drawn into the strip kept clear
  // for the scrollbar.
  for (int32_t i = 0; i < TYPE_CHIP_COUNT; ++i) {
    if (armory_rect_contains(armory_chip_rect(l.browser_x, l.chips_y, l.browser_w, l.chips_per_row, l.chip_row_h, i),
                             lx, ly)) {
      *index = i;
      return INV_HIT_TYPE_CHIP;
    }
  }
  // Past the chips, the scrollbar strip takes nothing.
  if (lx >= e - 8) return INV_HIT_NONE;
  if (armory_rect_contains(armory_supply_toggle_rect(l), lx, ly)) return INV_HIT_SUPPLY_TOGGLE;
  if (armory_rect_contains(armory_sort_cycle_rect(l), lx, ly)) return INV_HIT_SORT_CYCLE;
  if (armory_rect_contains(armory_density_rect(l), lx, ly)) return INV_HIT_DENSITY;
  if (armory_rect_contains(armory_browser_search_rect(l), lx, ly)) return INV_HIT_SEARCH;
  if (armory_rect_contains(armory_browser_usable_rect(l), lx, ly)) return INV_HIT_USABLE_BY;
  // The header band is the 26 units above rows_y. Columns the layout dropped have zero width and
  // are skipped. The index is the column's sort key, not its position.
  if (in(ly, l.rows_y - 26, l.rows_y)) {
    for (int c : {COLUMN_ITEM, COLUMN_TYPE, COLUMN_USES, COLUMN_OWNER}) {
      if (l.column_w[c] && in(lx, l.column_x[c], l.column_x[c] + l.column_w[c])) {
        *index = ARMORY_SORT_COLUMN_KEY[c];
        return INV_HIT_SORT_COLUMN;
      }
    }
  }
  if (ly >= l.footer_y) {
    if (armory_filters_active(state) && armory_rect_contains(armory_clear_filters_rect(l), lx, ly))
      return INV_HIT_CLEAR_FILTERS;
    // The footer is where an item is dropped to be stored.
    const int32_t empty = armory_first_empty_supply(state);
    // With no empty supply slot, the footer offers no drop target.
    if (empty < 0) return INV_HIT_NONE;
    *index = empty;
    return INV_HIT_LIST_ROW;
  }
  if (in(ly, l.rows_y, l.rows_y + l.visible_rows * l.row_h)) {
    int32_t rows[ITEM_LIST_MAX];
    const int32_t count = armory_visible_rows(state, roster, rows);
    // With list_scroll 3, the third visible row gives k = 5, and *index is rows[5], the item's own
    // index rather than its screen row.
    const int32_t first = std::clamp(state->list_scroll, 0, std::max(0, count - l.visible_rows));
    const int32_t row = (ly - l.rows_y) / l.row_h, k = first + row;
    if (k < count) {
      *index = rows[k];
      const ArmoryRect action = armory_row_action_rect(l, l.rows_y + row * l.row_h);
      return armory_rect_contains(action, lx, ly) ? INV_HIT_ROW_ACTION : INV_HIT_LIST_ROW;
    }
  }
  return INV_HIT_NONE;
}

}  // namespace

// Scans at most ITEM_LIST_MAX entries for the first supply entry whose word is 0. Returns -1 when
// there is none or state is null.
int32_t armory_first_empty_supply(const InventoryState* state) {
  if (!state) return -1;
  const int32_t count = std::min(state->item_count, ITEM_LIST_MAX);
  for (int32_t i = 0; i < count; ++i)
    if (state->items[i].ref.kind == SLOT_KIND_SUPPLY && state->items[i].word == 0) return i;
  return -1;
}

int32_t armory_hit_test(const InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                        int32_t x, int32_t y, int32_t* index) {
  if (!state || !roster || !index) return INV_HIT_NONE;
  *index = -1;
  // From here on, a miss leaves *index at -1 unless a branch sets it.
  if (!state->open || x < 0 || y < 0 || x >= canvas_w || y >= canvas_h) return INV_HIT_NONE;
  ArmoryLayout l;
  armory_layout(state, canvas_w, canvas_h, &l);
  // Below the minimum size the frame shows only the enlarge message, so nothing is hit.
  if (l.width < ARMORY_MIN_WIDTH || l.height < ARMORY_MIN_HEIGHT) return INV_HIT_NONE;
  const float scale = armory_scale(state, canvas_w, canvas_h);
  // The same pixel-to-unit mapping drawing uses, so edge pixels land on their control.
  const int32_t lx = armory_logical(scale, x), ly = armory_logical(scale, y);
  // While the exchange popup is open during a move, it takes every click.
  if (state->popup_open && state->moving) return hit_popup(l, lx, ly, index);
  bool decided = false;
  const int32_t chrome = hit_chrome(state, l, lx, ly, &decided);
  if (decided) return chrome;
  if (state->view == ARMORY_VIEW_BY_UNIT) return armory_hit_test_by_unit(state, roster, &l, lx, ly, index);
  // The 12-unit side margins and the space outside body_top..body_bottom hold no controls.
  if (lx < 12 || lx >= l.width - 12 || ly < l.body_top || ly >= l.body_bottom) return INV_HIT_NONE;
  // The sidebar's test reaches 4 units into the gutter before the browser.
  if (lx < l.sidebar_w + 4) return hit_sidebar(state, roster, l, lx, ly, index);
  return hit_browser(state, roster, l, lx, ly, index);
}

// Search, usable-by and chips come first. Then the pinned band, the roster cards, the supply panel
// and the footer, each only within its own bounds.
int32_t armory_hit_test_by_unit(const InventoryState* state, const RosterSnapshot* roster, const ArmoryLayout* layout,
                                int32_t lx, int32_t ly, int32_t* index) {
  if (!state || !roster || !layout || !index) return INV_HIT_NONE;
  const ArmoryLayout& l = *layout;
  const int32_t x0 = l.unit_view_x, e = x0 + l.unit_view_w;
  if (armory_rect_contains(armory_unit_search_rect(l), lx, ly)) return INV_HIT_SEARCH;
  if (armory_rect_contains(armory_unit_usable_rect(l), lx, ly)) return INV_HIT_USABLE_BY;
  for (int32_t i = 0; i < TYPE_CHIP_COUNT; ++i) {
    if (armory_rect_contains(armory_unit_chip_rect(l, i), lx, ly)) {
      *index = i;
      return INV_HIT_TYPE_CHIP;
    }
  }
  ArmoryRosterSections s;
  armory_roster_layout(state, roster, layout, &s);
  // The pin band is ARMORY_PIN_BAND_H units above roster_y and exists only while something is
  // pinned. During a drag it takes the click but does nothing.
  if (s.pinned_count > 0 && in(lx, x0, e) && in(ly, l.roster_y - ARMORY_PIN_BAND_H, l.roster_y)) {
    if (state->dragging) return INV_HIT_NONE;
    if (armory_rect_contains(armory_unpin_all_rect(l), lx, ly)) return INV_HIT_UNPIN_ALL;
    // Paging shows only when the pinned units overflow their rows. *index is the new first pinned
    // unit, clamped to 0..count−rows: with 7 pinned, 3 rows and first 3, next gives 4 and back
    // gives 0.
    if (s.pinned_rows > 0 && s.pinned_rows < s.pinned_count) {
      const int32_t last = s.pinned_count - s.pinned_rows;
      if (armory_rect_contains(armory_pin_page_rect(l, false), lx, ly)) {
        *index = std::clamp(s.pinned_first - s.pinned_rows, 0, last);
        return INV_HIT_PIN_PAGE;
      }
      if (armory_rect_contains(armory_pin_page_rect(l, true), lx, ly)) {
        *index = std::clamp(s.pinned_first + s.pinned_rows, 0, last);
        return INV_HIT_PIN_PAGE;
      }
    }
    return INV_HIT_NONE;
  }
  int32_t top = 0;
  const int32_t u = armory_roster_row_at(&s, ly, &top);
  if (u >= 0 && in(lx, x0, e) && in(ly, top, top + s.pitch)) {
    const int32_t info_right = x0 + l.card_info_w;
    if (!state->dragging && armory_rect_contains(armory_card_pin_rect(l, top), lx, ly)) {
      *index = u;
      return INV_HIT_PIN;
    }
    // The info column and the gap below a card, within its pitch, pick the whole unit.
    if (lx < info_right || ly >= top + s.section_card_h) {
      *index = u;
      return INV_HIT_UNIT_ROW;
    }
    // The slot column is the offset over card_slot_w. The point must also lie inside the slot's
    // own rect, not just in its column.
    const int32_t w = (lx - info_right) / l.card_slot_w;
    if (w < UNIT_ITEM_SLOTS && armory_rect_contains(armory_card_slot_rect(l, w, top, s.section_card_h), lx, ly)) {
      *index = u * UNIT_ITEM_SLOTS + w;
      const RosterUnit& unit = roster->units[u];
      const bool compare = !state->dragging && !state->moving && unit.items[w] && is_weapon(unit.item_infos[w]) &&
                           armory_rect_contains(armory_card_compare_rect(l, w, top), lx, ly);
      return compare ? INV_HIT_COMPARE : INV_HIT_UNIT_SLOT;
    }
  }
  if (l.supply_w > 0 && in(lx, l.supply_x, l.supply_x + l.supply_w) && in(ly, l.roster_y, l.footer_y)) {
    int32_t rows[ITEM_LIST_MAX];
    const int32_t count = armory_visible_supply_rows(state, roster, rows);
    // Only whole supply rows count: v rows fit, and the check below drops the partial row left
    // above footer_y.
    const int32_t v = (l.footer_y - l.roster_y) / ARMORY_SUPPLY_ROW_H;
    const int32_t first = std::clamp(state->supply_scroll, 0, std::max(0, count - v));
    const int32_t row = (ly - l.roster_y) / ARMORY_SUPPLY_ROW_H, k = first + row;
    if (k < count && ly < l.roster_y + ARMORY_SUPPLY_ROW_H * v) {
      *index = rows[k];
      const ArmoryRect action = armory_supply_row_action_rect(l, l.roster_y + row * ARMORY_SUPPLY_ROW_H);
      // During a drag, the row's action button counts as the row so a drop is not taken as an
      // action.
      return state->dragging || !armory_rect_contains(action, lx, ly) ? INV_HIT_LIST_ROW : INV_HIT_ROW_ACTION;
    }
  }
  // The footer is 30 units tall. During a move it is a store target, like the by-item footer.
  if (in(lx, 12, l.width - 12) && in(ly, l.footer_y, l.footer_y + 30)) {
    if (state->moving) {
      const int32_t empty = armory_first_empty_supply(state);
      if (empty < 0) return INV_HIT_NONE;
      *index = empty;
      return INV_HIT_LIST_ROW;
    }
    // The right end, from the Supply bar's left edge where that is drawn
    // further left.
    if (lx >= std::min(e - 180, armory_supply_bar_rect(l).x)) return INV_HIT_BROWSE_SUPPLY;
    return armory_filters_active(state) ? INV_HIT_CLEAR_FILTERS : INV_HIT_BROWSE_SUPPLY;
  }
  return INV_HIT_NONE;
}
