// The by-item browser: every carried item of the army and every convoy item
// in one table, with its switches, search, filters, sortable headers, the
// rows with their one-word actions, and the footer that takes a drop into
// the convoy. It only reads state; the hit test uses the same rectangles.
#include <algorithm>
#include <cstdio>

#include "game/roster.h"
#include "game/usability.h"
#include "inventory/armory_draw.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"
#include "inventory/armory_usability.h"

namespace {

// The column header band is drawn in the HEADER_H pixels just above rows_y, so the layout must
// leave that much room over the first row.
constexpr int32_t HEADER_H = 26;
// Height of the drop outline drawn around the footer when a dragged item hovers over the first
// empty supply entry.
constexpr int32_t FOOTER_H = 30;
// The right-hand strip of a row kept clear for the scrollbar.
constexpr int32_t ROW_RIGHT_GAP = 8;
constexpr float HEAD_TEXT_SIZE = 12.0f;
constexpr float HEADER_TEXT_SIZE = 10.0f;
constexpr float NAME_TEXT_SIZE = 12.0f;
constexpr float CELL_TEXT_SIZE = 11.0f;

constexpr const char* ARROW_UP = " \xE2\x86\x91";
constexpr const char* ARROW_DOWN = " \xE2\x86\x93";
constexpr const char* SEARCH_PLACEHOLDER = "Search items, owners...";
constexpr const char* EMPTY_TITLE = "No matching items";
constexpr const char* EMPTY_HINT =
    "Try another type, turn off the usability filter, or clear your search. Browsing never changes equipment.";

// Built once per armory_draw_browser call and handed by reference to every draw helper. l refers
// to the caller's layout and is not copied. first_empty_supply comes from
// armory_first_empty_supply and is negative when the supply has no empty entry; the footer and the
// row actions both read it from here.
struct Browser {
  ArmoryCanvas* canvas;
  const InventoryState* state;
  const RosterSnapshot* roster;
  const ArmoryLayout& l;
  const RosterUnit* recipient;
  int32_t x, w, e, top;  // left edge, width, right edge, top
  int32_t first_empty_supply;
};

// A null info counts as breakable, so an unknown item still shows a uses fraction.
bool unbreakable(const ItemInfo* info) { return info && (info->attributes & ITEM_ATTR_UNBREAKABLE); }

// A zero item word marks an empty slot, so the unit has room if any of its UNIT_ITEM_SLOTS words
// is zero.
bool has_free_slot(const RosterUnit& unit) {
  return std::find(unit.items, unit.items + UNIT_ITEM_SLOTS, uint16_t{0}) != unit.items + UNIT_ITEM_SLOTS;
}

// The supply toggle always gets the active fill and accent underline; only its label shows which
// mode is on. The sort button shows the current key's name, and the density button shows the
// current density.
void draw_head(const Browser& b) {
  ArmoryCanvas* c = b.canvas;
  const InventoryState* s = b.state;
  const ArmoryRect supply = armory_supply_toggle_rect(b.l);
  armory_fill_cut_rect(c, supply.x, supply.y, supply.w, supply.h, ARMORY_COLOUR_ACTIVE);
  armory_fill_rect(c, supply.x, supply.y + supply.h - 2, supply.w, 2, ARMORY_COLOUR_ACCENT);
  armory_button_label(c, supply, 10, s->supply_only ? "Supply only" : "All items", ARMORY_COLOUR_ACCENT,
                      HEAD_TEXT_SIZE, 1);

  char text[ARMORY_TEXT_MAX];
  const ArmoryRect sort = armory_sort_cycle_rect(b.l);
  armory_fill_cut_rect(c, sort.x, sort.y, sort.w, sort.h, ARMORY_COLOUR_BUTTON);
  std::snprintf(text, sizeof text, "Sort: %s", inv_sort_key_name(s->sort_key));
  armory_button_label(c, sort, 10, text, ARMORY_COLOUR_TEXT, HEAD_TEXT_SIZE, 0);

  const ArmoryRect density = armory_density_rect(b.l);
  armory_fill_cut_rect(c, density.x, density.y, density.w, density.h, ARMORY_COLOUR_BUTTON);
  armory_button_label(c, density, 10, s->density == DENSITY_COMFORTABLE ? "Comfy  D" : "Compact  D",
                      ARMORY_COLOUR_TEXT, HEAD_TEXT_SIZE, 0);
}

// g is the width reserved at the right for the "Usable by" toggle. The search text gets b.w - g -
// 32 pixels and is skipped when that is not positive. A focused box gets an accent outline and a
// trailing bar.
void draw_search_row(const Browser& b) {
  ArmoryCanvas* c = b.canvas;
  const InventoryState* s = b.state;
  const int32_t g = b.l.usable_toggle_w, sy = b.l.search_y;
  const ArmoryRect box = armory_browser_search_rect(b.l);
  if (box.w > 0) {
    armory_fill_cut_rect(c, box.x, box.y, box.w, box.h, ARMORY_COLOUR_BUTTON);
    if (s->search_focused) armory_draw_rect_outline(c, box.x, box.y, box.w, box.h, ARMORY_COLOUR_ACCENT);
  }
  if (b.w - g - 32 > 0) {
    char text[ARMORY_TEXT_MAX];
    std::snprintf(text, sizeof text, "%s%s", s->search[0] ? s->search : SEARCH_PLACEHOLDER,
                  s->search_focused ? " |" : "");
    armory_text(c, b.x + 10, sy + 6, b.w - g - 32, 20, text,
                s->search[0] ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY, HEAD_TEXT_SIZE, 0, 0);
  }
  // A toggle 8 pixels wide or less is not drawn at all.
  if (g <= 8) return;
  const ArmoryRect usable = armory_browser_usable_rect(b.l);
  const int32_t ux = usable.x;
  // The toggle only looks on when usable_by is set and there is a recipient. With no recipient the
  // label reads "ally" in the secondary colour, yet it is still bold whenever usable_by is set.
  const bool on = s->usable_by && b.recipient;
  armory_fill_cut_rect(c, ux, usable.y, usable.w, usable.h, on ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
  if (on) armory_fill_rect(c, ux, usable.y + usable.h - 2, usable.w, 2, ARMORY_COLOUR_ACCENT);
  char label[ARMORY_TEXT_MAX];
  std::snprintf(label, sizeof label, "Usable by %s", b.recipient ? b.recipient->name : "ally");
  const uint32_t colour = !b.recipient ? ARMORY_COLOUR_TEXT_SECONDARY : on ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT;
  armory_button_label(c, usable, 10, label, colour, HEAD_TEXT_SIZE, s->usable_by ? 1 : 0);
}

void draw_chips(const Browser& b) {
  int32_t counts[TYPE_CHIP_COUNT];
  armory_type_counts(b.state, b.roster, counts);
  // Clamped to at least 1, so a zero layout value still lays the chips out one per row. Each chip
  // shows its count from armory_type_counts, and the chip equal to type_filter is highlighted.
  const int32_t per_row = std::max(1, b.l.chips_per_row);
  for (int32_t i = 0; i < TYPE_CHIP_COUNT; ++i)
    armory_draw_type_chip(b.canvas, armory_chip_rect(b.x, b.l.chips_y, b.w, per_row, b.l.chip_row_h, i), i, counts[i],
                          i == b.state->type_filter);
}

void draw_header(const Browser& b) {
  const ArmoryLayout& l = b.l;
  const int32_t ry = l.rows_y;
  armory_fill_rect(b.canvas, b.x, ry - HEADER_H, b.w, HEADER_H, ARMORY_COLOUR_BUTTON);
  for (int32_t c = 0; c < ARMORY_COLUMN_COUNT; ++c) {
    if (l.column_w[c] <= 10) continue;
    // A negative ARMORY_SORT_COLUMN_KEY entry marks a column that cannot sort. For the sorted
    // column, a key other than uses that is not reversed gives ARROW_UP (false == false). Uses
    // that is not reversed gives ARROW_DOWN (true == false is false). Reversing flips both cases.
    const char* arrow = "";
    // Uses sort most first, so its natural order points down.
    if (ARMORY_SORT_COLUMN_KEY[c] >= 0 && ARMORY_SORT_COLUMN_KEY[c] == b.state->sort_key)
      arrow = (b.state->sort_key == SORT_BY_USES) == (b.state->sort_reverse != 0) ? ARROW_UP : ARROW_DOWN;
    char label[ARMORY_TEXT_MAX];
    std::snprintf(label, sizeof label, "%s%s", ARMORY_COLUMN_LABEL[c], arrow);
    armory_text(b.canvas, l.column_x[c] + 7, ry - 20, l.column_w[c] - 10, 18, label, ARMORY_COLOUR_TEXT_SECONDARY,
                HEADER_TEXT_SIZE, 1, 0);
  }
  // The "Move" heading sits over the strip where each row's action button is drawn.
  if (l.row_action_w > 8)
    armory_text(b.canvas, l.row_action_x + 5, ry - 20, l.row_action_w - 8, 18, "Move", ARMORY_COLOUR_TEXT_SECONDARY,
                HEADER_TEXT_SIZE, 1, 0);
}

// One cell of the columns right of the item name; false for a dropped one.
bool cell_text(const Browser& b, const ItemListEntry& entry, int32_t column, char* text, uint32_t* colour) {
  const ItemInfo* info = entry.info;
  const ItemInfo none{};
  const ItemInfo& item = info ? *info : none;
  const int32_t chip = armory_type_chip(info);
  *colour = ARMORY_COLOUR_TEXT_SECONDARY;
  switch (column) {
    case COLUMN_TYPE:
      std::snprintf(text, ARMORY_TEXT_MAX, "%s", TYPE_CHIP_LABEL[chip]);
      *colour = TYPE_CHIP_COLOUR[chip];
      return true;
    case COLUMN_USES: {
      // The remaining uses are the bits of the item word above the low eight; a word of 0x1E05
      // gives 30.
      const unsigned uses = entry.word >> 8;
      if (unbreakable(info)) {
        std::snprintf(text, ARMORY_TEXT_MAX, "--");
      } else {
        std::snprintf(text, ARMORY_TEXT_MAX, "%u/%u", uses, unsigned{item.max_uses});
      }
      // An item is low at a quarter of its maximum or less. With a maximum of 40, 10 uses is low
      // (40 <= 40) but 11 is not (44 > 40). Unbreakable items and items with a maximum of 0 are
      // never low.
      const bool low = item.max_uses && !unbreakable(info) && uses * 4 <= item.max_uses;
      *colour = low ? ARMORY_COLOUR_AMBER : ARMORY_COLOUR_TEXT;
      return true;
    }
    case COLUMN_OWNER:
      // Any owner index outside the roster prints INV_SUPPLY_OWNER_NAME instead of a unit name.
      std::snprintf(text, ARMORY_TEXT_MAX, "%s",
                    entry.owner_index >= 0 && entry.owner_index < b.roster->unit_count
                        ? b.roster->units[entry.owner_index].name
                        : INV_SUPPLY_OWNER_NAME);
      *colour = ARMORY_COLOUR_TEXT;
      return true;
    case COLUMN_RANK:
      std::snprintf(text, ARMORY_TEXT_MAX, "%c", armory_rank_letter(item.required_rank));
      return true;
    case COLUMN_MIGHT:
      std::snprintf(text, ARMORY_TEXT_MAX, "%u", unsigned{item.might});
      return true;
    case COLUMN_HIT:
      std::snprintf(text, ARMORY_TEXT_MAX, "%u", unsigned{item.hit});
      return true;
    case COLUMN_CRIT:
      std::snprintf(text, ARMORY_TEXT_MAX, "%u", unsigned{item.crit});
      return true;
    case COLUMN_WEIGHT:
      std::snprintf(text, ARMORY_TEXT_MAX, "%u", unsigned{item.weight});
      return true;
    case COLUMN_RANGE:
      std::snprintf(text, ARMORY_TEXT_MAX, "%u-%u", unsigned{item.range_min}, unsigned{item.range_max});
      return true;
    case COLUMN_USABILITY:
      armory_usability_text(b.roster, b.recipient, info, text, ARMORY_TEXT_MAX);
      *colour = armory_restriction_colour(b.recipient, info);
      return true;
    // Columns not listed here, such as the item name drawn separately in draw_row, return false so
    // the caller skips them.
    default:
      return false;
  }
}

// The row's one-word action: what a click on it (or a double click on the
// row) would do for the recipient.
void draw_action(const Browser& b, const ItemListEntry& entry, int32_t y) {
  const ItemInfo* info = entry.info;
  // own means the item already sits in the recipient's loadout, matched by record address. For
  // such an item the only transfer is storing it.
  const bool own = b.recipient && entry.ref.kind == SLOT_KIND_UNIT && entry.ref.owner == b.recipient->record_addr;
  const bool has_space = b.first_empty_supply >= 0;
  const bool movable = info && info->movable;
  // Storing one's own item needs an empty supply entry; giving any other item needs only a
  // recipient. Fixed items are never actionable.
  const bool actionable = movable && (own ? has_space : b.recipient != nullptr);
  const bool carry_only = !own && roster_item_restriction(b.recipient, info) > RESTRICT_READY;
  const char* label = "Give";
  if (!movable) {
    label = "Fixed";
  } else if (own) {
    label = has_space ? "Store" : "Full";
  } else if (b.recipient) {
    // A recipient with no free slot gets "Swap", matching item_action, which opens the exchange
    // popup in that case. A restricted item reads "Carry" and is drawn in gold.
    label = !has_free_slot(*b.recipient) ? "Swap" : carry_only ? "Carry" : "Give";
  }
  const uint32_t colour = !actionable  ? ARMORY_COLOUR_TEXT_SECONDARY
                          : carry_only ? ARMORY_COLOUR_GOLD
                                       : ARMORY_COLOUR_ACCENT;
  armory_draw_row_action(b.canvas, armory_row_action_rect(b.l, y), label, colour, actionable);
}

// list_index selects the entry in state->items, and k is the row's place on screen, so the row's y
// is rows_y + k * row_h.
void draw_row(const Browser& b, int32_t list_index, int32_t k) {
  ArmoryCanvas* c = b.canvas;
  const InventoryState* s = b.state;
  const ArmoryLayout& l = b.l;
  const ItemListEntry& entry = s->items[list_index];
  const ItemInfo* info = entry.info;
  const int32_t rh = l.row_h, y = l.rows_y + k * rh;
  const bool moving = s->moving && slot_ref_equal(s->moving_ref, entry.ref);
  const bool selected = s->selected && slot_ref_equal(s->selected_ref, entry.ref);
  const bool hovered = s->hover_valid && slot_ref_equal(s->hover_ref, entry.ref);
  // A moving row takes the active fill, while a selected or hovered one takes the button fill.
  // Only moving and selected rows get the 2-pixel accent bar at the left. Rows that are not
  // highlighted alternate, with odd k striped.
  if (moving || selected || hovered) {
    armory_fill_rect(c, b.x, y, b.w - ROW_RIGHT_GAP, rh, moving ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
    if (moving || selected) armory_fill_rect(c, b.x, y + 2, 2, rh - 4, ARMORY_COLOUR_ACCENT);
  } else if (k % 2 == 1) {
    armory_fill_rect(c, b.x, y, b.w - ROW_RIGHT_GAP, rh, ARMORY_COLOUR_STRIPE);
  }
  // Centres an 18-pixel text line in the row: with row_h 30, ty is y + 6.
  const int32_t ty = y + (rh - 18) / 2;
  const int32_t item_x = l.column_x[COLUMN_ITEM], item_w = l.column_w[COLUMN_ITEM];
  // A 4 by 8 marker in the item's type colour sits left of the name.
  armory_fill_rect(c, item_x + 9, ty + 5, 4, 8, TYPE_CHIP_COLOUR[armory_type_chip(info)]);
  if (item_w > 26)
    armory_text(c, item_x + 21, ty, item_w - 26, 20, info ? info->name : ROM_UNKNOWN_ITEM_NAME, ARMORY_COLOUR_TEXT,
                NAME_TEXT_SIZE, selected ? 1 : 0, 0);
  char text[ARMORY_TEXT_MAX];
  uint32_t colour = 0;
  for (int32_t column = COLUMN_TYPE; column < ARMORY_COLUMN_COUNT; ++column) {
    if (l.column_w[column] <= 10 || !cell_text(b, entry, column, text, &colour)) continue;
    armory_text(c, l.column_x[column] + 7, ty, l.column_w[column] - 10, 20, text, colour, CELL_TEXT_SIZE, 0, 0);
  }
  draw_action(b, entry, y);
  // While dragging over this row the outline is accent for a movable item and red for a fixed one,
  // showing whether the drop can land.
  if (s->dragging && s->drop_code == INV_HIT_LIST_ROW && s->drop_index == list_index)
    armory_draw_rect_outline(c, b.x, y, b.w - ROW_RIGHT_GAP, rh,
                             info && info->movable ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_RED);
  // The uses bar runs along the bottom 4 pixels of the row, inside the uses column.
  armory_draw_uses_bar(c, l.column_x[COLUMN_USES] + 7, y + rh - 4, l.column_w[COLUMN_USES] - 14, entry.word, info);
}

void draw_footer(const Browser& b, int32_t shown) {
  ArmoryCanvas* c = b.canvas;
  const InventoryState* s = b.state;
  // j is the list index of the first empty supply entry. The footer outlines itself when a drag
  // targets that index, the same row index item_action gives a Store.
  const int32_t fy = b.l.footer_y, j = b.first_empty_supply;
  armory_fill_rect(c, b.x, fy, b.w, 1, ARMORY_COLOUR_TRACK);
  // The footer is where a dragged item is stored.
  if (j >= 0 && s->dragging && s->drop_code == INV_HIT_LIST_ROW && s->drop_index == j)
    armory_draw_rect_outline(c, b.x, fy, b.w, FOOTER_H, ARMORY_COLOUR_ACCENT);
  // The status text needs more than 114 pixels; otherwise only the separator line and the clear
  // button are drawn.
  if (b.w > 114) {
    // "Supply full" wins over everything else. With room, a move under way reads as an offer to
    // place the item there, drawn in the accent colour.
    const char* phrase = j < 0 ? "Supply full" : s->moving ? "+ Place in supply" : "Supply has space";
    char text[ARMORY_TEXT_MAX];
    std::snprintf(text, sizeof text, "%d shown   \xC2\xB7   %s", shown, phrase);
    armory_text(c, b.x + 10, fy + 8, b.w - 114, 20, text,
                s->moving && j >= 0 ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT_SECONDARY, CELL_TEXT_SIZE, 0, 0);
  }
  if (armory_filters_active(s)) {
    // A button, as it is clicked: a bare word would take clicks beside it.
    const ArmoryRect clear = armory_clear_filters_rect(b.l);
    armory_fill_cut_rect(c, clear.x, clear.y, clear.w, clear.h, ARMORY_COLOUR_BUTTON);
    armory_button_label(c, clear, 3, "Clear filters", ARMORY_COLOUR_ACCENT, CELL_TEXT_SIZE, 1);
  }
}

}  // namespace

void armory_draw_browser(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                         const ArmoryLayout* layout) {
  // Any null argument draws nothing. The parts are drawn in order, panel first and footer last, so
  // later parts paint over earlier ones.
  if (!canvas || !state || !roster || !layout) return;
  const ArmoryLayout& l = *layout;
  const RosterUnit* recipient = inv_recipient(state, roster);
  const Browser b{canvas,      state,
                  roster,      l,
                  recipient,   l.browser_x,
                  l.browser_w, l.browser_x + l.browser_w,
                  l.body_top,  armory_first_empty_supply(state)};
  armory_fill_cut_rect(canvas, b.x, b.top, b.w, l.body_bottom - b.top, ARMORY_COLOUR_PANEL);
  draw_head(b);
  draw_search_row(b);
  draw_chips(b);
  draw_header(b);

  int32_t rows[ITEM_LIST_MAX];
  const int32_t n = armory_visible_rows(state, roster, rows);
  // Keeps the first shown row within range. With 20 rows and 8 visible, a scroll of 15 becomes 12.
  // With fewer rows than fit, it becomes 0.
  const int32_t first = std::clamp(state->list_scroll, 0, std::max(0, n - l.visible_rows));
  for (int32_t k = 0; k < l.visible_rows && first + k < n; ++k) draw_row(b, rows[first + k], k);
  // The empty message replaces the rows only when nothing matches and the panel is wider than its
  // 36 pixels of margins.
  if (n == 0 && b.w > 36) {
    armory_text(canvas, b.x + 18, l.rows_y + 12, b.w - 36, 30, EMPTY_TITLE, ARMORY_COLOUR_TEXT, 18.0f, 1, 0);
    armory_text(canvas, b.x + 18, l.rows_y + 46, b.w - 36, 70, EMPTY_HINT, ARMORY_COLOUR_TEXT_SECONDARY, 12.0f, 0, 1);
  }
  // The scrollbar sits 5 pixels in from the right edge, inside the strip the rows leave clear.
  armory_draw_scrollbar(canvas, b.e - 5, l.rows_y, l.visible_rows * l.row_h, n, l.visible_rows, first);
  draw_footer(b, n);
}
