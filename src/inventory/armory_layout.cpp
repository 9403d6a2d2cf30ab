/*
 * Builds the Armory's logical layout from the canvas size and state. It picks a scale from the
 * stored percent and the fit, divides the canvas into logical units, then fills ArmoryLayout step
 * by step. Details placement comes first because body_bottom and the browser's right edge depend
 * on it; then come the sidebar, browser head, columns, unit view, overlay and popup. Each step
 * reads fields set by the one before, so the call order in armory_layout must be kept. Scale
 * stepping and density toggling change state and write a status message.
 */
#include "inventory/armory_layout.h"

#include <algorithm>
#include <cstdio>

#include "game/roster.h"
#include "inventory/armory.h"

namespace {

// The fit scale is the largest one at which 640×480 logical units still fit the canvas.
constexpr double ARMORY_REFERENCE_W = 640.0;
constexpr double ARMORY_REFERENCE_H = 480.0;
// Keeps a canvas that is an exact multiple of the scale from losing its last
// logical unit to single-precision rounding (512 / 0.8 must be 640).
constexpr float ARMORY_LOGICAL_EPSILON = 0.0001f;

// Height bands of the layout.
constexpr int32_t BAND_SHORT = 600;  // below: the compact top and sidebar
constexpr int32_t BAND_TALL = 720;   // from here: the tallest rows

// Wide enough for the fixed details column, and for the supply panel and
// wide cards of the by-unit view.
constexpr int32_t DETAILS_COLUMN_MIN_W = 1220;
// Details column minimum height, used with DETAILS_COLUMN_MIN_W.
constexpr int32_t DETAILS_COLUMN_MIN_H = 720;
// From this width the by-unit view keeps a supply panel, and an open overlay gets a fixed width.
constexpr int32_t WIDE_MIN_W = 1000;
constexpr int32_t CHIPS_ONE_ROW_MIN_W = 840;
// Columns are dropped until the Item column can have at least this width.
constexpr int32_t ITEM_COLUMN_MIN_W = 144;

constexpr const char* SCALE_TAIL_LIMIT = " (window limit). Enlarge the window for more.";
constexpr const char* SCALE_TAIL_KEYS = ". +/- to resize, 0 to reset.";

// The column is 280 wide at width−292, leaving a 12-unit margin. Otherwise a 48-unit strip sits 92
// above the bottom, and the body ends 12 above it. Only the column sets details_shown here.
void layout_details(const InventoryState* state, ArmoryLayout* l) {
  if (state->view == ARMORY_VIEW_BY_ITEM && l->width >= DETAILS_COLUMN_MIN_W && l->height >= DETAILS_COLUMN_MIN_H) {
    l->details_x = l->width - 292;
    l->details_y = l->body_top;
    l->details_w = 280;
    l->details_h = l->height - l->body_top - 48;
    l->details_shown = 1;
    l->body_bottom = l->height - 48;
  } else {
    l->details_x = 12;
    l->details_y = l->height - 92;
    l->details_w = l->width - 24;
    l->details_h = 48;
    l->details_strip = 1;
    l->body_bottom = l->height - 104;
  }
}

// Needs body_bottom from layout_details.
void layout_sidebar(const InventoryState* state, ArmoryLayout* l) {
  const bool comfortable = state->density == DENSITY_COMFORTABLE;
  if (l->height < BAND_SHORT) {
    l->row_h = 24;
    l->stats_y = l->body_top + 108;
    l->stat_row_h = 18;
  } else {
    l->row_h = comfortable ? 40 : 28;
    l->stats_y = l->body_top + (l->height < BAND_TALL ? 116 : 128);
    l->stat_row_h = l->height < BAND_TALL ? 22 : 28;
  }
  l->slot_h = l->height < BAND_TALL ? 24 : comfortable ? 36 : 32;
  // Two stat rows plus a gap. Height 650 in compact density gives stats_y 192, stat_row_h 22 and
  // loadout_y 192 + 44 + 20 = 256.
  l->loadout_y = l->stats_y + 2 * l->stat_row_h + (l->height < BAND_SHORT ? 4 : 20);
  l->recipients_y = l->loadout_y + UNIT_ITEM_SLOTS * l->slot_h + 22;
  l->recipient_rows = std::max(0, (l->body_bottom - l->recipients_y) / l->slot_h);
}

void layout_browser_head(ArmoryLayout* l) {
  l->search_y = l->body_top + 36;
  l->chips_y = l->body_top + 74;
  l->chip_row_h = 26;
  l->chips_per_row = l->browser_w >= CHIPS_ONE_ROW_MIN_W ? 10 : 5;
  l->usable_toggle_w = l->browser_w >= 480 ? 172 : 136;
  // 26 units per chip row plus four more rows. With 10 per row this gives rows_y = body_top + 130;
  // with 5 per row, body_top + 156.
  l->rows_y = l->body_top + 26 * (10 / l->chips_per_row + 4);
  // Rows stop 36 above body_bottom, which leaves room for the 32-unit footer.
  l->visible_rows = std::max(0, (l->body_bottom - l->rows_y - 36) / l->row_h);
  l->footer_y = l->body_bottom - 32;
}

// Starts from the base widths and drops columns in ARMORY_COLUMN_DROP_ORDER until Item can get
// 144. Item takes whatever is left of the browser, after the 64-unit action button and an 8-unit
// gap. Columns are placed left to right, and a dropped column shares its x with the next one.
void layout_columns(ArmoryLayout* l, int32_t right) {
  l->row_action_w = 64;
  l->row_action_x = right - 72;
  int32_t total = 0;
  for (int c = 0; c < ARMORY_COLUMN_COUNT; ++c) {
    l->column_w[c] = ARMORY_COLUMN_BASE_W[c];
    total += l->column_w[c];
  }
  const int32_t fixed = l->browser_w - l->row_action_w - 8;
  for (ArmoryColumn c : ARMORY_COLUMN_DROP_ORDER) {
    if (fixed - total >= ITEM_COLUMN_MIN_W) break;
    total -= l->column_w[c];
    l->column_w[c] = 0;
  }
  if (l->browser_w < 400) {
    l->column_w[COLUMN_OWNER] -= 24;
    total -= 24;
  }
  l->column_w[COLUMN_ITEM] = fixed - total;
  l->column_x[0] = l->browser_x;
  for (int c = 1; c < ARMORY_COLUMN_COUNT; ++c) l->column_x[c] = l->column_x[c - 1] + l->column_w[c - 1];
}

// Reads footer_y from layout_browser_head. A wide view leaves 300 units on the right for the
// 264-unit supply panel and its margins.
void layout_unit_view(const InventoryState* state, ArmoryLayout* l) {
  const bool wide = l->width >= WIDE_MIN_W;
  l->unit_view_x = 12;
  l->unit_view_w = wide ? l->width - 300 : l->width - 24;
  l->card_info_w = wide ? 176 : 112;
  // Width 1200 gives unit_view_w 900 and card_info_w 176, so each slot gets (900 − 176 − 8) /
  // UNIT_ITEM_SLOTS units.
  l->card_slot_w = (l->unit_view_w - l->card_info_w - 8) / UNIT_ITEM_SLOTS;
  l->card_h = l->height < BAND_SHORT ? 58 : state->density == DENSITY_COMFORTABLE ? 96 : 80;
  l->card_pitch = l->card_h + (l->height < BAND_SHORT ? 24 : 28);
  l->roster_y = l->body_top + (l->unit_view_w >= ARMORY_CHIPS_ONE_ROW_W ? 94 : 120);
  l->visible_cards = std::max(0, (l->footer_y - l->roster_y) / l->card_pitch);
  l->supply_w = wide ? 264 : 0;
  l->supply_x = l->width - l->supply_w - 12;
}

// When details are open, an overlay replaces the strip, aligned to the right margin and running
// from body_top to 48 above the bottom. The inner geometry is then set for whichever box is in
// use. inner_w stays 0 while nothing is shown.
void layout_overlay(const InventoryState* state, ArmoryLayout* l) {
  if (l->details_strip && state->details_open) {
    l->details_strip = 0;
    l->details_overlay = 1;
    l->details_shown = 1;
    l->details_w = l->width < WIDE_MIN_W ? l->browser_w : 336;
    l->details_x = l->width - l->details_w - 12;
    l->details_y = l->body_top;
    l->details_h = l->height - l->body_top - 48;
  }
  l->details_inner_x = l->details_x + 16;
  l->details_actions_y = l->details_y + l->details_h - 116;
  l->details_inner_w = l->details_shown ? l->details_w - 32 : 0;
}

// The popup opens 12 units right of and below its anchor pixel. It is kept at least 12 from the
// left and within width − 348 (336 wide plus 12). It is also kept no higher than body_top and no
// lower than height − 364.
void layout_popup(const InventoryState* state, float scale, ArmoryLayout* l) {
  l->popup_w = 336;
  l->popup_h = 320;
  const int32_t x = static_cast<int32_t>(static_cast<float>(state->popup_anchor_x) / scale) + 12;
  l->popup_x = x < 12 ? 12 : std::min(x, l->width - 348);
  const int32_t y = static_cast<int32_t>(static_cast<float>(state->popup_anchor_y) / scale) + 12;
  l->popup_y = y < l->body_top ? l->body_top : std::min(y, l->height - 364);
  l->popup_rows_y = l->popup_y + 76;
}

}  // namespace

// A missing or non-positive dpr counts as 1.
float armory_pixel_ratio(const InventoryState* state) {
  return state && state->dpr > 0.0f ? state->dpr : 1.0f;
}

int32_t armory_fit_percent(const InventoryState* state, int32_t canvas_w, int32_t canvas_h) {
  const double d = armory_pixel_ratio(state);
  // On a 1000×700 canvas at dpr 1, 1000/640 = 1.5625 and 700/480 ≈ 1.458, so f ≈ 1.458. That is
  // 145, rounded down to a multiple of ARMORY_SCALE_STEP.
  const double f = std::min(canvas_w / (d * ARMORY_REFERENCE_W), canvas_h / (d * ARMORY_REFERENCE_H));
  if (f >= ARMORY_SCALE_MAX / 100.0) return ARMORY_SCALE_MAX;
  if (f <= ARMORY_SCALE_MIN / 100.0) return ARMORY_SCALE_MIN;
  // The epsilon keeps a value like 1.25 from truncating to 124.
  const auto percent = static_cast<int32_t>(f * 100.0 + 0.0001);
  return percent - percent % ARMORY_SCALE_STEP;
}

// A stored value of 0 or less means automatic: the fit, but never above 100. A stored value below
// the minimum returns the minimum even when the fit is smaller; otherwise the stored value is
// capped at the fit.
int32_t armory_effective_percent(const InventoryState* state, int32_t canvas_w, int32_t canvas_h) {
  const int32_t fit = armory_fit_percent(state, canvas_w, canvas_h);
  const int32_t stored = state ? state->ui_scale_percent : 0;
  if (stored <= 0) return std::min(fit, 100);
  if (stored < ARMORY_SCALE_MIN) return ARMORY_SCALE_MIN;
  return std::min(stored, fit);
}

// Pixels per logical unit: 125% at dpr 2 gives 2.5.
float armory_scale(const InventoryState* state, int32_t canvas_w, int32_t canvas_h) {
  return static_cast<float>(armory_effective_percent(state, canvas_w, canvas_h)) * armory_pixel_ratio(state) / 100.0f;
}

// Returns the unit whose drawn pixels hold p. At scale 1.5, unit 1 starts at pixel 2 and unit 2 at
// pixel 3. For p = 2 the guess is 1; unit 1's first pixel is not past 2 and unit 2's is, so the
// result is 1.
int32_t armory_logical(float scale, int32_t p) {
  if (p < 0) return -1;
  if (scale <= 0.0f) return 0;
  // Drawing puts unit u's first pixel at trunc(u x scale + 0.5).
  const auto first_pixel = [scale](int32_t u) { return static_cast<int32_t>(static_cast<float>(u) * scale + 0.5f); };
  auto u = static_cast<int32_t>((static_cast<float>(p) + 0.5f) / scale);
  while (u > 0 && first_pixel(u) > p) --u;
  while (first_pixel(u + 1) <= p) ++u;
  return u;
}

void armory_layout(const InventoryState* state, int32_t canvas_w, int32_t canvas_h, ArmoryLayout* out) {
  if (!out) return;
  *out = ArmoryLayout{};
  if (!state) return;
  ArmoryLayout* l = out;
  const float scale = armory_scale(state, canvas_w, canvas_h);
  l->width = static_cast<int32_t>(static_cast<float>(canvas_w) / scale + ARMORY_LOGICAL_EPSILON);
  l->height = static_cast<int32_t>(static_cast<float>(canvas_h) / scale + ARMORY_LOGICAL_EPSILON);
  // A fifth of the width, kept between 232 and 292.
  l->sidebar_w = std::clamp(l->width / 5, 232, 292);
  l->browser_x = l->sidebar_w + 24;
  l->body_top = l->height < BAND_SHORT ? 60 : 76;
  layout_details(state, l);
  // The strip layout runs the browser to 12 from the right edge. The column layout stops it at
  // width − 304, left of the 280-unit column and its margins.
  const int32_t right = l->details_strip ? l->width - 12 : l->width - 304;
  l->browser_w = right - l->browser_x;
  layout_sidebar(state, l);
  layout_browser_head(l);
  layout_columns(l, right);
  layout_unit_view(state, l);
  layout_overlay(state, l);
  layout_popup(state, scale, l);
}

// Step 0 resets to the default. Otherwise it moves one step from the effective percent, clamped to
// the minimum and the fit, and stores the result only if it changed. The message adds the
// window-limit tail when growing stopped at the fit below the maximum.
void armory_scale_step(InventoryState* state, int32_t step, int32_t canvas_w, int32_t canvas_h) {
  if (!state || !state->open || !state->armory_active) return;
  const int32_t fit = armory_fit_percent(state, canvas_w, canvas_h);
  const int32_t now = armory_effective_percent(state, canvas_w, canvas_h);
  if (step == 0) {
    state->ui_scale_percent = INV_UI_SCALE_DEFAULT;
  } else {
    int32_t next = step > 0 ? now + ARMORY_SCALE_STEP : now - ARMORY_SCALE_STEP;
    next = next < ARMORY_SCALE_MIN ? ARMORY_SCALE_MIN : std::min(next, fit);
    if (next != now) state->ui_scale_percent = next;
  }
  // Positions move with the scale, so the hover state is cleared.
  inv_hover_clear(state);
  const int32_t shown = armory_effective_percent(state, canvas_w, canvas_h);
  const bool limited = step > 0 && shown == fit && shown < ARMORY_SCALE_MAX;
  std::snprintf(state->message, sizeof state->message, "UI scale %d%%%s", shown,
                limited ? SCALE_TAIL_LIMIT : SCALE_TAIL_KEYS);
}

void armory_toggle_density(InventoryState* state) {
  if (!state) return;
  // Row heights change with density, so the hover state is cleared.
  inv_hover_clear(state);
  state->density = state->density == DENSITY_COMFORTABLE ? DENSITY_COMPACT : DENSITY_COMFORTABLE;
  std::snprintf(state->message, sizeof state->message, "%s rows. Your item selection is unchanged.",
                state->density == DENSITY_COMFORTABLE ? "Comfortable" : "Compact");
}
