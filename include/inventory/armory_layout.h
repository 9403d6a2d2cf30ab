// The Armory's geometry: the UI scale that turns logical units into canvas
// pixels, and the one record of rectangles that drawing, hit testing and
// scrolling all read. Nothing here is cached: every caller recomputes the
// layout from the canvas size and a few state switches, so a resize or a
// scale change needs no invalidation.
#pragma once

#include <array>
#include <cstdint>

#include "inventory/inventory_state.h"

constexpr int32_t ARMORY_SCALE_MIN = 80;
constexpr int32_t ARMORY_SCALE_MAX = 200;
constexpr int32_t ARMORY_SCALE_STEP = 10;
// The size the fit percent is measured against, below which only the
// enlarge message is drawn; also the smallest window the Armory allows.
constexpr int32_t ARMORY_MIN_WIDTH = 640;
constexpr int32_t ARMORY_MIN_HEIGHT = 480;
// One row of the convoy list in the by-unit view.
constexpr int32_t ARMORY_SUPPLY_ROW_H = 32;
// The exchange popup's rows (one per loadout slot) from popup_rows_y, and
// their inset from the popup's sides; drawing and hit testing share both.
constexpr int32_t ARMORY_POPUP_ROW_PITCH = 40;
constexpr int32_t ARMORY_POPUP_MARGIN = 12;

// The by-item browser's columns, left to right.
enum ArmoryColumn : int32_t {
  COLUMN_ITEM = 0,
  COLUMN_TYPE,
  COLUMN_USES,
  COLUMN_OWNER,
  COLUMN_RANK,
  COLUMN_MIGHT,
  COLUMN_HIT,
  COLUMN_CRIT,
  COLUMN_WEIGHT,
  COLUMN_RANGE,
  COLUMN_USABILITY,
  ARMORY_COLUMN_COUNT,
};

inline constexpr std::array<const char*, ARMORY_COLUMN_COUNT> ARMORY_COLUMN_LABEL = {
    "Item", "Type", "Uses", "Owner", "Rk", "Mt", "Hit", "Crit", "Wt", "Rng", "Usability"};
// Base widths; the item column takes what the others leave.
inline constexpr std::array<int32_t, ARMORY_COLUMN_COUNT> ARMORY_COLUMN_BASE_W = {0,  60, 64, 100, 34, 34,
                                                                                 40, 38, 34, 46,  136};
// The columns given up, in this order, when the item column would be too
// narrow. Item, Uses and Owner always stay.
inline constexpr std::array<ArmoryColumn, 8> ARMORY_COLUMN_DROP_ORDER = {
    COLUMN_WEIGHT, COLUMN_CRIT, COLUMN_RANK, COLUMN_RANGE, COLUMN_HIT, COLUMN_MIGHT, COLUMN_TYPE, COLUMN_USABILITY};
// The sort key behind each sortable column header; -1 for the others.
inline constexpr std::array<int32_t, ARMORY_COLUMN_COUNT> ARMORY_SORT_COLUMN_KEY = {
    SORT_BY_NAME, SORT_BY_TYPE, SORT_BY_USES, SORT_BY_OWNER, -1, -1, -1, -1, -1, -1, -1};

// Every position and size of one Armory screen, in logical units; flags are
// 0 or 1.
struct ArmoryLayout {
  int32_t width;
  int32_t height;
  int32_t sidebar_w;
  int32_t browser_x;
  int32_t browser_w;
  int32_t body_top;
  int32_t body_bottom;
  int32_t row_h;
  int32_t slot_h;
  int32_t loadout_y;
  int32_t recipients_y;
  int32_t recipient_rows;
  int32_t rows_y;
  int32_t visible_rows;
  int32_t footer_y;
  int32_t column_x[ARMORY_COLUMN_COUNT];
  int32_t column_w[ARMORY_COLUMN_COUNT];  // 0 = dropped
  int32_t search_y;
  int32_t chips_y;
  int32_t chip_row_h;
  int32_t chips_per_row;
  int32_t details_x;
  int32_t details_y;
  int32_t details_w;
  int32_t details_h;
  int32_t details_shown;
  int32_t details_inner_x;
  int32_t details_actions_y;
  int32_t details_inner_w;
  int32_t details_strip;
  int32_t details_overlay;
  int32_t usable_toggle_w;
  int32_t unit_view_x;
  int32_t roster_y;
  int32_t unit_view_w;
  int32_t card_pitch;
  int32_t visible_cards;
  int32_t card_info_w;
  int32_t card_slot_w;
  int32_t supply_x;
  int32_t supply_w;  // 0 = no supply panel
  int32_t popup_x;
  int32_t popup_y;
  int32_t popup_w;
  int32_t popup_h;
  int32_t popup_rows_y;
  int32_t row_action_x;
  int32_t row_action_w;
  int32_t stats_y;
  int32_t stat_row_h;
  int32_t card_h;
};

// A rectangle in logical units.
struct ArmoryRect {
  int32_t x, y, w, h;
};

constexpr bool armory_rect_contains(const ArmoryRect& r, int32_t x, int32_t y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// The top bar's buttons and the undo button: drawn as cut boxes and hit
// tested over the same rectangles.
inline constexpr ArmoryRect ARMORY_TAB_BY_ITEM_RECT = {160, 14, 86, 30};
inline constexpr ArmoryRect ARMORY_TAB_BY_UNIT_RECT = {250, 14, 86, 30};
inline constexpr ArmoryRect ARMORY_STATS_MODE_RECT = {344, 14, 98, 30};
constexpr ArmoryRect armory_details_button_rect(const ArmoryLayout& l) { return {l.width - 194, 14, 98, 28}; }
constexpr ArmoryRect armory_close_button_rect(const ArmoryLayout& l) { return {l.width - 88, 14, 76, 28}; }
constexpr ArmoryRect armory_undo_button_rect(const ArmoryLayout& l) { return {l.width - 130, l.height - 34, 118, 28}; }

// The by-unit view's and the browser's controls, each drawn and hit tested
// over its one rectangle. E is the right edge of the by-unit area.
constexpr int32_t ARMORY_SEARCH_BOX_H = 30;
constexpr int32_t armory_unit_view_right(const ArmoryLayout& l) { return l.unit_view_x + l.unit_view_w; }
constexpr ArmoryRect armory_unit_search_rect(const ArmoryLayout& l) {
  return {l.unit_view_x, l.body_top, l.unit_view_w - 180, ARMORY_SEARCH_BOX_H};
}
constexpr ArmoryRect armory_unit_usable_rect(const ArmoryLayout& l) {
  return {armory_unit_view_right(l) - 172, l.body_top, 164, ARMORY_SEARCH_BOX_H};
}
constexpr ArmoryRect armory_browser_search_rect(const ArmoryLayout& l) {
  return {l.browser_x, l.search_y, l.browser_w - l.usable_toggle_w - 12, ARMORY_SEARCH_BOX_H};
}
constexpr ArmoryRect armory_browser_usable_rect(const ArmoryLayout& l) {
  return {l.browser_x + l.browser_w - l.usable_toggle_w, l.search_y, l.usable_toggle_w - 8, ARMORY_SEARCH_BOX_H};
}
// The pinned section's header band (22 units above the roster) and its
// buttons; forward picks the ">" page button, else "<".
constexpr int32_t ARMORY_PIN_BAND_H = 22;
constexpr ArmoryRect armory_unpin_all_rect(const ArmoryLayout& l) {
  return {armory_unit_view_right(l) - 82, l.roster_y - ARMORY_PIN_BAND_H, 76, 20};
}
constexpr ArmoryRect armory_pin_page_rect(const ArmoryLayout& l, bool forward) {
  return {armory_unit_view_right(l) - (forward ? 118 : 212), l.roster_y - ARMORY_PIN_BAND_H, 28, 20};
}
// A unit card with its top at `top` and the card height in effect: its pin
// button, its slot boxes, and the "vs" control of a slot.
constexpr ArmoryRect armory_card_pin_rect(const ArmoryLayout& l, int32_t top) {
  return {l.unit_view_x + l.card_info_w - 48, top + 6, 42, 18};
}
// The card's portrait, drawn where the name column is wide enough for it.
constexpr int32_t ARMORY_CARD_PORTRAIT_MIN_INFO_W = 140;
constexpr ArmoryRect armory_card_portrait_rect(const ArmoryLayout& l, int32_t top) {
  return {l.unit_view_x + 9, top + 10, 40, 36};
}
constexpr ArmoryRect armory_card_slot_rect(const ArmoryLayout& l, int32_t slot, int32_t top, int32_t card_h) {
  return {l.unit_view_x + l.card_info_w + slot * l.card_slot_w, top + 4, l.card_slot_w - 6, card_h - 8};
}
constexpr ArmoryRect armory_card_compare_rect(const ArmoryLayout& l, int32_t slot, int32_t top) {
  return {l.unit_view_x + l.card_info_w + (slot + 1) * l.card_slot_w - 28, top + 10, 20, 18};
}
// The by-unit footer's Supply bar: under the convoy panel when there is one,
// else at the by-unit area's right end.
constexpr ArmoryRect armory_supply_bar_rect(const ArmoryLayout& l) {
  return l.supply_w > 0 ? ArmoryRect{l.supply_x, l.footer_y + 2, l.supply_w, 28}
                        : ArmoryRect{armory_unit_view_right(l) - 188, l.footer_y + 2, 188, 28};
}
// The recipient's name and class lines beside the sidebar's portrait.
constexpr int32_t ARMORY_CARD_TEXT_X = 106;
constexpr ArmoryRect armory_recipient_name_rect(const ArmoryLayout& l) {
  return {ARMORY_CARD_TEXT_X, l.body_top + 6, l.sidebar_w - (ARMORY_CARD_TEXT_X - 2), 24};
}
constexpr ArmoryRect armory_recipient_class_rect(const ArmoryLayout& l) {
  return {ARMORY_CARD_TEXT_X, l.body_top + 30, l.sidebar_w - (ARMORY_CARD_TEXT_X - 2), 18};
}
// The right part of the sidebar's recipient row whose top is at y (the
// class, or whether the item in hand suits the unit); the name is left of
// it.
constexpr ArmoryRect armory_recipient_detail_rect(const ArmoryLayout& l, int32_t y) {
  return {l.sidebar_w * 42 / 100 + 12, y, l.sidebar_w * 58 / 100 - 12, l.slot_h};
}
// Type chip i of a row of per_row chips over [x, x + w), rows row_h apart
// from y: the cell it is laid out in, its box and the gap after it.
constexpr int32_t ARMORY_CHIP_H = 23;
// From this by-unit width the ten chips fit in one row.
constexpr int32_t ARMORY_CHIPS_ONE_ROW_W = 820;
constexpr ArmoryRect armory_chip_cell(int32_t x, int32_t y, int32_t w, int32_t per_row, int32_t row_h, int32_t i) {
  return {x + (i % per_row) * (w / per_row), y + (i / per_row) * row_h, w / per_row, row_h};
}

// The drawn box of type chip i, which is also the box that takes its click.
constexpr ArmoryRect armory_chip_rect(int32_t x, int32_t y, int32_t w, int32_t per_row, int32_t row_h, int32_t i) {
  const ArmoryRect cell = armory_chip_cell(x, y, w, per_row, row_h, i);
  return {cell.x, cell.y, cell.w - 4, ARMORY_CHIP_H};
}
// Type chip i of the by-unit filter row: one row of ten where they fit, else
// two of five.
constexpr int32_t ARMORY_UNIT_CHIPS_Y = 38;
constexpr int32_t ARMORY_UNIT_CHIP_ROW_H = 26;
constexpr ArmoryRect armory_unit_chip_rect(const ArmoryLayout& l, int32_t i) {
  const int32_t per_row = l.unit_view_w >= ARMORY_CHIPS_ONE_ROW_W ? 10 : 5;
  return armory_chip_rect(l.unit_view_x, l.body_top + ARMORY_UNIT_CHIPS_Y, l.unit_view_w, per_row,
                          ARMORY_UNIT_CHIP_ROW_H, i);
}

// The by-item browser's head buttons: the All items / Supply only switch,
// the sort cycle and the density switch at the right end.
constexpr int32_t ARMORY_HEAD_BUTTON_H = 28;
constexpr ArmoryRect armory_supply_toggle_rect(const ArmoryLayout& l) {
  return {l.browser_x, l.body_top, 106, ARMORY_HEAD_BUTTON_H};
}
constexpr ArmoryRect armory_sort_cycle_rect(const ArmoryLayout& l) {
  return {l.browser_x + 112, l.body_top, 104, ARMORY_HEAD_BUTTON_H};
}
constexpr ArmoryRect armory_density_rect(const ArmoryLayout& l) {
  return {l.browser_x + l.browser_w - 104, l.body_top, 96, ARMORY_HEAD_BUTTON_H};
}
// The action button of the browser row whose top is at y; the rest of the
// row is the row itself.
constexpr ArmoryRect armory_row_action_rect(const ArmoryLayout& l, int32_t y) {
  return {l.row_action_x + 2, y + 2, l.row_action_w - 6, l.row_h - 4};
}
// "Clear filters" at the right end of the browser's footer.
constexpr ArmoryRect armory_clear_filters_rect(const ArmoryLayout& l) {
  return {l.browser_x + l.browser_w - 96, l.footer_y + 8, 88, 20};
}
// The details' buttons, top to bottom: 0 Give, 1 Move / swap (or Cancel
// move), 2 Store.
constexpr int32_t ARMORY_DETAILS_ACTION_PITCH = 32;
constexpr ArmoryRect armory_details_action_rect(const ArmoryLayout& l, int32_t i) {
  return {l.details_inner_x, l.details_actions_y + i * ARMORY_DETAILS_ACTION_PITCH, l.details_inner_w, 28};
}
// The "vs" of a weapon in the sidebar's loadout slot.
constexpr ArmoryRect armory_loadout_compare_rect(const ArmoryLayout& l, int32_t slot) {
  return {l.sidebar_w - 76, l.loadout_y + slot * l.slot_h + 5, 22, 18};
}
// The action word of the by-unit convoy row whose top is at y.
constexpr ArmoryRect armory_supply_row_action_rect(const ArmoryLayout& l, int32_t y) {
  return {l.supply_x + l.supply_w - 52, y + 5, 44, 20};
}

// Canvas pixels per window point: the state's dpr, or 1 when it has none.
float armory_pixel_ratio(const InventoryState* state);
// The largest percent (80..200, a multiple of 10) at which 640 x 480 logical
// units fit the canvas. state may be null (ratio 1).
int32_t armory_fit_percent(const InventoryState* state, int32_t canvas_w, int32_t canvas_h);
// Canvas pixels per logical unit: effective percent x pixel ratio / 100.
float armory_scale(const InventoryState* state, int32_t canvas_w, int32_t canvas_h);
// The logical unit whose pixels, as drawing rounds them, hold canvas
// coordinate p (p >= 0): a point on a drawn edge hits what was drawn there
// at any scale.
int32_t armory_logical(float scale, int32_t p);
// Fills every field for this canvas; out is zeroed when state is null.
void armory_layout(const InventoryState* state, int32_t canvas_w, int32_t canvas_h, ArmoryLayout* out);
