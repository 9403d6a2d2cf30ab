/*
 * Computes the classic panel's geometry from a canvas size and maps a canvas point to what lies
 * under it. invp_layout splits the inner width into a roster column, a unit column and an item
 * list. When the list would fall below LIST_MIN, it shrinks the unit column first and then the
 * roster. It also sizes the footer and the item slot rows from the height. invp_hit_test divides
 * the canvas size and the point by the panel scale and rebuilds the layout. It rejects points
 * outside the margins and outside the band between top and bottom, then passes the point by x to
 * the roster, unit-column or list tester. Chip hits return without writing *index, while row, slot
 * and label hits set it.
 */
#include <algorithm>

#include "game/roster.h"
#include "inventory/classic_panel.h"

namespace {

constexpr int32_t FOOTER_MIN = 74;
constexpr int32_t FOOTER_MAX = 104;
constexpr int32_t FOOTER_BASE_HEIGHT = 320;
constexpr int32_t FOOTER_GAP = 8;  // between the footer and the panel's edge
constexpr int32_t SLOT_H_MIN = 24;
constexpr int32_t SLOT_H_MAX = 32;
constexpr int32_t SLOT_AREA_RESERVED = 126;
constexpr int32_t ROSTER_MIN = 92, ROSTER_MAX = 126, ROSTER_FLOOR = 82;
constexpr int32_t UNIT_MIN = 180, UNIT_MAX = 260, UNIT_FLOOR = 164;
constexpr int32_t LIST_MIN = 112;
constexpr int32_t ROSTER_GAP = 5;  // between the roster rows and the first separator
constexpr int32_t CHARACTER_Y = 50;
constexpr int32_t CLASS_Y = 66;
constexpr int32_t ROSTER_DETAIL_SPLIT = 16;  // rows below this part of a roster row open the detail

}  // namespace

ClassicLayout invp_layout(int32_t width, int32_t height) {
  const int32_t inner = width - 2 * CLASSIC_MARGIN;
  // Roster width is 21% of the inner width, clamped to 92..126: an inner width of 600 gives 126
  // (126 exactly), and 400 gives 84, raised to 92.
  int32_t d = std::clamp(inner * 21 / 100, ROSTER_MIN, ROSTER_MAX);
  // Unit column width is 41% of the inner width, clamped to 180..260: an inner width of 600 gives
  // 246. The clamp minimums lie above both floors, so the std::min arguments below are never
  // negative.
  int32_t f = std::clamp(inner * 41 / 100, UNIT_MIN, UNIT_MAX);
  // A narrow canvas takes the list's shortfall from the unit column first,
  // then from the roster, each down to its floor.
  int32_t shortfall = LIST_MIN - (inner - f - d);
  // Example with an inner width of 360: d is 92 and f is 180, which leaves a list of 88 and a
  // shortfall of 24. The unit column gives 16 (down to 164), and the roster gives the remaining 8
  // (down to 84), so the list reaches 112. Once both floors are hit, the list stays below
  // LIST_MIN.
  if (shortfall > 0) {
    const int32_t from_unit = std::min(shortfall, f - UNIT_FLOOR);
    f -= from_unit;
    shortfall -= from_unit;
    if (shortfall > 0) d -= std::min(shortfall, d - ROSTER_FLOOR);
  }
  // The footer grows by one pixel per three pixels of height above 320, clamped to 74..104. A
  // height of 400 gives 74 + 26 = 100, and 500 gives 134, capped at 104. Heights below 320 give a
  // negative step, which clamps to 74.
  const int32_t footer = std::clamp(FOOTER_MIN + (height - FOOTER_BASE_HEIGHT) / 3, FOOTER_MIN, FOOTER_MAX);

  ClassicLayout l{};
  l.width = width;
  l.height = height;
  l.top = CLASSIC_TOP;
  l.bottom = height - footer - FOOTER_GAP;
  l.roster_w = d;
  l.unit_w = f;
  // Column positions count from the canvas's left edge. The list starts 8 past the two columns and
  // ends 8 before the right edge.
  l.list_x = f + d + 8;
  l.list_w = width - f - d - 16;
  l.chip1_x = f + d + 14;
  // The two chips split the list width less 36 of padding equally. The second chip starts 4 past
  // the end of the first.
  l.chip1_w = (width - f - d - 36) / 2;
  l.chip2_x = l.chip1_w + 18 + f + d;
  l.chip2_w = l.chip1_w;
  // Five slot rows share the height left after the footer and the 126 reserved pixels, clamped to
  // 24..32. A height of 400 with a footer of 100 gives 174 / 5 = 34, capped at 32.
  l.slot_h = std::clamp((height - footer - SLOT_AREA_RESERVED) / 5, SLOT_H_MIN, SLOT_H_MAX);
  // The label strip starts 96 into the unit column's span and ends at d + f + 2.
  l.label_x = d + 96;
  l.label_w = f - 94;
  l.character_y = CHARACTER_Y;
  l.class_y = CLASS_Y;
  return l;
}

// A null state or a non-positive scale yields 1, so callers can always divide by the result.
int32_t invp_scale(const InventoryState* state) { return state && state->classic_scale > 0 ? state->classic_scale : 1; }

int32_t invp_roster_rows(const ClassicLayout& l) {
  // Counts only whole rows between top and bottom after the header offset. The max with 0 keeps a
  // short canvas from giving a negative count.
  return std::max((l.bottom - l.top - CLASSIC_ROSTER_ROW_OFFSET) / CLASSIC_ROSTER_PITCH, 0);
}

int32_t invp_list_rows(const ClassicLayout& l) {
  return std::max((l.bottom - l.top - CLASSIC_LIST_OFFSET) / CLASSIC_LIST_PITCH, 0);
}

int32_t invp_first_row(int32_t scroll, int32_t total, int32_t visible) {
  // Clamps the scroll so the last page stays full. With 10 rows and 4 visible, a scroll of 9 gives
  // 6. With 3 rows and 4 visible, it gives 0.
  return std::clamp(scroll, 0, std::max(total - visible, 0));
}

namespace {

int32_t hit_roster(const InventoryState* state, const RosterSnapshot* roster, const ClassicLayout& l, int32_t x,
                   int32_t y, int32_t* index) {
  // The last ROSTER_GAP pixels before the unit column take no clicks.
  if (x >= l.roster_w + 8 - ROSTER_GAP) return INV_HIT_NONE;
  const int32_t r = y - l.top - CLASSIC_ROSTER_ROW_OFFSET;
  const int32_t rows = invp_roster_rows(l);
  // A partial row below the last whole row takes no clicks.
  if (r < 0 || r >= CLASSIC_ROSTER_PITCH * rows) return INV_HIT_NONE;
  // The unit is the first visible unit plus the row offset. It can pass unit_count when the roster
  // has fewer units than rows, which the next check rejects.
  const int32_t unit = invp_first_row(state->recipient_scroll, roster->unit_count, rows) + r / CLASSIC_ROSTER_PITCH;
  if (unit < 0 || unit >= roster->unit_count) return INV_HIT_NONE;
  *index = unit;
  // Within a row, the top ROSTER_DETAIL_SPLIT pixels pick the row itself and the rest picks its
  // detail line.
  return r % CLASSIC_ROSTER_PITCH < ROSTER_DETAIL_SPLIT ? INV_HIT_UNIT_ROW : INV_HIT_UNIT_ROW_DETAIL;
}

int32_t hit_unit_column(const InventoryState* state, const RosterSnapshot* roster, const ClassicLayout& l, int32_t x,
                        int32_t y, int32_t* index) {
  // Without a recipient, the unit column has nothing to click.
  if (!inv_recipient(state, roster)) return INV_HIT_NONE;
  if (x >= l.label_x && x < l.label_x + l.label_w) {
    // The two label rows are fixed panel rows, whatever the column's top.
    const int32_t code = y >= l.character_y && y < l.character_y + CLASSIC_LABEL_H ? INV_HIT_UNIT_CHARACTER
                         : y >= l.class_y && y < l.class_y + CLASSIC_LABEL_H       ? INV_HIT_UNIT_CLASS
                                                                                   : INV_HIT_NONE;
    if (code != INV_HIT_NONE) {
      *index = state->recipient;
      return code;
    }
  }
  const int32_t slots_y = l.top + CLASSIC_SLOT_OFFSET;
  // The slot area is UNIT_ITEM_SLOTS rows of slot_h, starting at slots_y.
  if (y < slots_y || y >= slots_y + UNIT_ITEM_SLOTS * l.slot_h) return INV_HIT_NONE;
  const int32_t slot = (y - slots_y) / l.slot_h;
  // Only rows that end above the footer are drawn, so only those take clicks.
  if (slots_y + (slot + 1) * l.slot_h > l.bottom) return INV_HIT_NONE;
  *index = slot;
  return INV_HIT_RECIPIENT_SLOT;
}

int32_t hit_list(const InventoryState* state, const ClassicLayout& l, int32_t x, int32_t y, int32_t* index) {
  const int32_t chips_y = l.top + CLASSIC_CHIP_OFFSET;
  // Chips are tested before list rows and return without writing *index.
  if (y >= chips_y && y < chips_y + CLASSIC_CHIP_H) {
    if (x >= l.chip1_x && x < l.chip1_x + l.chip1_w) return INV_HIT_SUPPLY_TOGGLE;
    if (x >= l.chip2_x && x < l.chip2_x + l.chip2_w) return INV_HIT_SORT_CYCLE;
  }
  const int32_t rows_y = l.top + CLASSIC_LIST_OFFSET;
  const int32_t rows = invp_list_rows(l);
  if (y < rows_y || y >= rows_y + CLASSIC_LIST_PITCH * rows) return INV_HIT_NONE;
  // The scrollbar strip at the right edge is not part of any row.
  if (x >= l.width - CLASSIC_LIST_SCROLLBAR_W) return INV_HIT_NONE;
  // The entry is the first visible entry plus the row offset, checked against item_count below.
  const int32_t entry = invp_first_row(state->list_scroll, state->item_count, rows) + (y - rows_y) / CLASSIC_LIST_PITCH;
  if (entry < 0 || entry >= state->item_count) return INV_HIT_NONE;
  *index = entry;
  return INV_HIT_LIST_ROW;
}

}  // namespace

int32_t invp_hit_test(const InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                      int32_t x, int32_t y, int32_t* index) {
  // Any null pointer or a closed panel hits nothing.
  if (!state || !roster || !index || !state->open) return INV_HIT_NONE;
  const int32_t scale = invp_scale(state);
  // The layout and the point are both in unscaled panel units. For example, a 960x640 canvas at
  // scale 2 gives a 480x320 layout, and the point (300,200) becomes (150,100).
  const ClassicLayout l = invp_layout(canvas_w / scale, canvas_h / scale);
  x /= scale;
  y /= scale;
  if (x < CLASSIC_MARGIN || x >= l.width - CLASSIC_MARGIN || y < l.top || y >= l.bottom) return INV_HIT_NONE;
  // Regions are chosen left to right: the roster up to roster_w + 8, then the unit column up to
  // list_x, then the list.
  if (x < l.roster_w + 8) return hit_roster(state, roster, l, x, y, index);
  if (x < l.list_x) return hit_unit_column(state, roster, l, x, y, index);
  return hit_list(state, l, x, y, index);
}
