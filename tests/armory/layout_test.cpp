// The Armory's geometry: fit and effective percent, the layout for many
// windows, and the scale and density keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "inventory/armory.h"
#include "inventory/armory_layout.h"

namespace {

std::unique_ptr<InventoryState> new_state() {
  auto state = std::make_unique<InventoryState>();
  inv_state_init(state.get());
  return state;
}

// Wraps armory_layout's out-parameter so each case can compare fields of a returned value; w and h
// are canvas pixels, while the returned width and height are logical units, e.g. 1920x1080 at 150
// % comes back as 1280x720.
ArmoryLayout layout_of(const InventoryState* state, int w, int h) {
  ArmoryLayout l;
  armory_layout(state, w, h, &l);
  return l;
}

// Maps a column to its bit in LayoutCase::dropped; ALL_BUT_ITEM_USES_OWNER marks eight columns,
// leaving only Item, Uses and Owner, which is what the "smallest" case expects.
constexpr unsigned bit(ArmoryColumn c) { return 1u << c; }
constexpr unsigned ALL_BUT_ITEM_USES_OWNER = bit(COLUMN_TYPE) | bit(COLUMN_RANK) | bit(COLUMN_MIGHT) |
                                             bit(COLUMN_HIT) | bit(COLUMN_CRIT) | bit(COLUMN_WEIGHT) |
                                             bit(COLUMN_RANGE) | bit(COLUMN_USABILITY);

// Expected figures for one canvas: width and height are the logical size after scaling,
// column_mode means the layout with a details column rather than a strip, and dropped holds the
// columns expected at width 0.
struct LayoutCase {
  const char* name;
  int canvas_w, canvas_h, percent;
  int width, height;
  bool column_mode;
  int sidebar_w, browser_w;
  unsigned dropped;  // bits of ArmoryColumn
  int item_w, chips_per_row, rows_y, visible_rows;
};

// The column switch lies between 1219 and 1220 logical units: at 1220 the browser runs from 244 +
// 24 = 268 to 1220 - 304 = 916, so 648 wide; at 1219 it runs from 267 to 1207, so 940. full_hd_150
// lands on column_1280's widths but has only 14 rows because its height is 720, not 960.
const LayoutCase LAYOUT_CASES[] = {
    {"smallest", 640, 480, 100, 640, 480, false, 232, 372, ALL_BUT_ITEM_USES_OWNER, 160, 5, 216, 5},
    {"xga", 1024, 768, 100, 1024, 768, false, 232, 756, bit(COLUMN_CRIT) | bit(COLUMN_WEIGHT), 170, 5, 232, 14},
    {"column_1280", 1280, 960, 100, 1280, 960, true, 256, 696,
     bit(COLUMN_WEIGHT) | bit(COLUMN_CRIT) | bit(COLUMN_RANK), 144, 5, 232, 23},
    {"full_hd", 1920, 1080, 100, 1920, 1080, true, 292, 1300, 0, 642, 10, 206, 28},
    {"fit_130", 960, 640, 100, 960, 640, false, 232, 692,
     bit(COLUMN_WEIGHT) | bit(COLUMN_CRIT) | bit(COLUMN_RANK) | bit(COLUMN_RANGE), 186, 5, 232, 9},
    {"column_threshold", 1220, 720, 100, 1220, 720, true, 244, 648,
     bit(COLUMN_WEIGHT) | bit(COLUMN_CRIT) | bit(COLUMN_RANK) | bit(COLUMN_RANGE) | bit(COLUMN_HIT), 182, 5, 232, 14},
    {"one_short_of_column", 1219, 720, 100, 1219, 720, false, 243, 940, 0, 282, 10, 206, 13},
    {"full_hd_150", 1920, 1080, 150, 1280, 720, true, 256, 696,
     bit(COLUMN_WEIGHT) | bit(COLUMN_CRIT) | bit(COLUMN_RANK), 144, 5, 232, 14},
    {"full_hd_200", 1920, 1080, 200, 960, 540, false, 232, 692,
     bit(COLUMN_WEIGHT) | bit(COLUMN_CRIT) | bit(COLUMN_RANK) | bit(COLUMN_RANGE), 186, 5, 216, 7},
};

class LayoutCases : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutCases, MatchesTheWorkedFigures) {
  const LayoutCase& c = GetParam();
  auto state = new_state();
  state->ui_scale_percent = c.percent;
  const ArmoryLayout l = layout_of(state.get(), c.canvas_w, c.canvas_h);
  EXPECT_EQ(l.width, c.width);
  EXPECT_EQ(l.height, c.height);
  // The strip and the shown details column are exclusive, so a case sets both through column_mode.
  EXPECT_EQ(l.details_strip, c.column_mode ? 0 : 1);
  EXPECT_EQ(l.details_shown, c.column_mode ? 1 : 0);
  // The strip layout ends the body 104 units above the bottom and the column layout 48, so a strip
  // layout has 56 fewer units for rows.
  EXPECT_EQ(l.body_bottom, c.column_mode ? c.height - 48 : c.height - 104);
  EXPECT_EQ(l.sidebar_w, c.sidebar_w);
  EXPECT_EQ(l.browser_x, c.sidebar_w + 24);
  EXPECT_EQ(l.browser_w, c.browser_w);
  // In column mode the browser stops 304 units short of the right edge; at 1920 it ends at 1616,
  // and the 280-wide details column starts at 1628, leaving 12 units at the right.
  EXPECT_EQ(l.browser_x + l.browser_w, c.column_mode ? c.width - 304 : c.width - 12);
  for (int col = COLUMN_TYPE; col < ARMORY_COLUMN_COUNT; ++col) {
    const bool dropped = (c.dropped >> col) & 1u;
    // The nested conditional reads as dropped ? 0 : (narrow Owner ? 76 : base), so Owner shrinks
    // to 76 only when the browser is under 400 units wide, as in "smallest" at 372.
    const int expected = dropped ? 0 : col == COLUMN_OWNER && c.browser_w < 400 ? 76 : ARMORY_COLUMN_BASE_W[col];
    EXPECT_EQ(l.column_w[col], expected) << ARMORY_COLUMN_LABEL[col];
  }
  // The Item column is not a fixed base width; it takes whatever the other columns leave, so it is
  // checked against each case's own figure.
  EXPECT_EQ(l.column_w[COLUMN_ITEM], c.item_w);
  // Columns sit edge to edge from the browser's left; a dropped one shares
  // the next one's edge.
  EXPECT_EQ(l.column_x[COLUMN_ITEM], l.browser_x);
  for (int col = 1; col < ARMORY_COLUMN_COUNT; ++col)
    EXPECT_EQ(l.column_x[col], l.column_x[col - 1] + l.column_w[col - 1]);
  // The last column ends where the row action button starts.
  EXPECT_EQ(l.column_x[COLUMN_USABILITY] + l.column_w[COLUMN_USABILITY], l.row_action_x);
  EXPECT_EQ(l.chips_per_row, c.chips_per_row);
  EXPECT_EQ(l.rows_y, c.rows_y);
  EXPECT_EQ(l.visible_rows, c.visible_rows);
  // The footer always sits 32 units above body_bottom, e.g. 1032 - 32 = 1000 at 1920x1080.
  EXPECT_EQ(l.footer_y, l.body_bottom - 32);
}

INSTANTIATE_TEST_SUITE_P(Armory, LayoutCases, testing::ValuesIn(LAYOUT_CASES),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

struct BandCase {
  int canvas_w, canvas_h;
  int stats_y, stat_row_h, loadout_y, slot_h, body_top, row_h;
};

// The sidebar's figures change at heights 600 and 720: 599 vs 600 and 719 vs 720 differ, while
// 800x600 and 960x719 match, so width plays no part between them.
TEST(ArmoryLayout, HeightBandsSetTheSidebar) {
  const BandCase cases[] = {
      {800, 599, 168, 18, 208, 24, 60, 24},
      {800, 600, 192, 22, 256, 24, 76, 28},
      {960, 719, 192, 22, 256, 24, 76, 28},
      {960, 720, 204, 28, 280, 32, 76, 28},
  };
  auto state = new_state();
  for (const BandCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.canvas_w << "x" << c.canvas_h);
    const ArmoryLayout l = layout_of(state.get(), c.canvas_w, c.canvas_h);
    ASSERT_EQ(l.height, c.canvas_h);
    EXPECT_EQ(l.stats_y, c.stats_y);
    EXPECT_EQ(l.stat_row_h, c.stat_row_h);
    EXPECT_EQ(l.loadout_y, c.loadout_y);
    EXPECT_EQ(l.slot_h, c.slot_h);
    EXPECT_EQ(l.body_top, c.body_top);
    EXPECT_EQ(l.row_h, c.row_h);
    // Recipients start 22 units below the five loadout slots: at 800x600 that is 256 + 5 * 24 + 22
    // = 398.
    EXPECT_EQ(l.recipients_y, c.loadout_y + 5 * c.slot_h + 22);
    // Recipient rows are the whole slots between recipients_y and body_bottom; integer division
    // drops any part slot.
    EXPECT_EQ(l.recipient_rows, (l.body_bottom - l.recipients_y) / c.slot_h);
  }
}

TEST(ArmoryLayout, ComfortableDensityOnlyChangesRowsAndSlots) {
  auto state = new_state();
  const ArmoryLayout compact = layout_of(state.get(), 1920, 1080);
  state->density = DENSITY_COMFORTABLE;
  const ArmoryLayout comfortable = layout_of(state.get(), 1920, 1080);
  EXPECT_EQ(comfortable.row_h, 40);
  // With rows_y 206 and footer_y 1000, the 794 units hold 19 rows of 40, where compact rows of 28
  // hold 28.
  EXPECT_EQ(comfortable.visible_rows, 19);
  EXPECT_EQ(comfortable.slot_h, 36);
  EXPECT_EQ(comfortable.card_h, 96);
  EXPECT_EQ(comfortable.stats_y, compact.stats_y);
  EXPECT_EQ(comfortable.loadout_y, compact.loadout_y);
  EXPECT_EQ(comfortable.rows_y, compact.rows_y);
  // Below 600 units every density has the same short rows.
  const ArmoryLayout short_comfortable = layout_of(state.get(), 640, 480);
  EXPECT_EQ(short_comfortable.row_h, 24);
  EXPECT_EQ(short_comfortable.slot_h, 24);
  EXPECT_EQ(short_comfortable.card_h, 58);
}

// Each case matches the smaller of w/640 and h/480, divided by the pixel ratio, rounded down to a
// 10 % step and held between 80 and 200: 960x640 gives min(1.5, 1.33) so 130, 1279x959 gives 190,
// 544x408 gives 85 so 80, and 1280x960 at ratio 2 gives 100.
TEST(ArmoryScale, FitPercentSteps) {
  const struct {
    int w, h;
    float dpr;
    int fit;
  } cases[] = {
      {1279, 959, 1.0f, 190}, {544, 408, 1.0f, 80},  {576, 432, 1.0f, 90},  {512, 384, 1.0f, 80},
      {511, 384, 1.0f, 80},   {1280, 960, 2.0f, 100}, {960, 640, 1.0f, 130}, {1920, 1080, 1.0f, 200},
      {1280, 960, 1.0f, 200}, {1280, 959, 1.0f, 190}, {0, 0, 1.0f, 80},
  };
  auto state = new_state();
  for (const auto& c : cases) {
    state->dpr = c.dpr;
    EXPECT_EQ(armory_fit_percent(state.get(), c.w, c.h), c.fit) << c.w << "x" << c.h << " at " << c.dpr;
  }
  // A null state still yields a fit, the same one as at pixel ratio 1.
  EXPECT_EQ(armory_fit_percent(nullptr, 960, 640), 130);
}

// A stored percent of zero or below counts as 100, a positive one is raised to 80, and either is
// then capped by the fit: 150 at 768x576, whose fit is 120, gives 120, and 130 at 640x480 gives
// 100.
TEST(ArmoryScale, EffectivePercentFromStoredAndFit) {
  const struct {
    int stored, w, h, effective;
  } cases[] = {
      {100, 960, 640, 100}, {0, 1920, 1080, 100}, {-5, 576, 432, 90},  {50, 1920, 1080, 80},
      {150, 1920, 1080, 150}, {150, 768, 576, 120}, {200, 1920, 1080, 200}, {130, 640, 480, 100},
  };
  auto state = new_state();
  for (const auto& c : cases) {
    state->ui_scale_percent = c.stored;
    EXPECT_EQ(armory_effective_percent(state.get(), c.w, c.h), c.effective) << c.stored << "% at " << c.w;
  }
  // With a null state the default 100 is still capped by the fit, so 576x432 gives 90.
  EXPECT_EQ(armory_effective_percent(nullptr, 1920, 1080), 100);
  EXPECT_EQ(armory_effective_percent(nullptr, 576, 432), 90);
  // A stored percent the window cannot hold comes back when it grows.
  state->ui_scale_percent = 150;
  EXPECT_EQ(armory_effective_percent(state.get(), 768, 576), 120);
  EXPECT_EQ(armory_effective_percent(state.get(), 1920, 1080), 150);
}

TEST(ArmoryScale, PixelRatioAndSmallWindows) {
  auto state = new_state();
  state->dpr = 2.0f;
  ArmoryLayout l = layout_of(state.get(), 1280, 960);
  EXPECT_FLOAT_EQ(armory_scale(state.get(), 1280, 960), 2.0f);
  EXPECT_EQ(l.width, 640);
  EXPECT_EQ(l.height, 480);
  state->dpr = 0.0f;  // no ratio yet counts as 1
  l = layout_of(state.get(), 512, 384);
  EXPECT_FLOAT_EQ(armory_scale(state.get(), 512, 384), 0.8f);
  EXPECT_EQ(l.width, 640);
  EXPECT_EQ(l.height, 480);
  // The scale cannot fall under 0.8, so a canvas under 512 wide gives a layout under 640: 511 /
  // 0.8 = 638.75, truncated to 638.
  l = layout_of(state.get(), 511, 384);
  EXPECT_EQ(l.width, 638);
  EXPECT_EQ(l.height, 480);
}

// At 1920x1080 the by-item view would use the details column, but here the strip's 104-unit bottom
// margin gives 1080 - 104 = 976, and the footer 976 - 32 = 944.
TEST(ArmoryLayout, ByUnitViewAlwaysUsesTheStrip) {
  auto state = new_state();
  state->view = ARMORY_VIEW_BY_UNIT;
  const ArmoryLayout l = layout_of(state.get(), 1920, 1080);
  EXPECT_EQ(l.details_strip, 1);
  EXPECT_EQ(l.body_bottom, 976);
  EXPECT_EQ(l.footer_y, 944);
  EXPECT_EQ(l.roster_y, 170);
  EXPECT_EQ(l.unit_view_w, 1620);
  EXPECT_EQ(l.card_info_w, 176);
  EXPECT_EQ(l.card_slot_w, 287);
  EXPECT_EQ(l.card_pitch, 108);
  EXPECT_EQ(l.visible_cards, 7);
  EXPECT_EQ(l.supply_w, 264);
  // The supply panel ends at 1644 + 264 = 1908, 12 units from the right edge; at 960x640 there is
  // no room for it and its width is 0.
  EXPECT_EQ(l.supply_x, 1644);
  const ArmoryLayout narrow = layout_of(state.get(), 960, 640);
  EXPECT_EQ(narrow.supply_w, 0);
  EXPECT_EQ(narrow.unit_view_w, 936);
  EXPECT_EQ(narrow.card_info_w, 112);
  EXPECT_EQ(narrow.roster_y, 170);
  const ArmoryLayout smallest = layout_of(state.get(), 640, 480);
  EXPECT_EQ(smallest.roster_y, 180);  // narrower than 820: the chips take two rows
  EXPECT_EQ(smallest.card_pitch, 82);
}

// At 900x700 the overlay starts at browser_x 256 and ends at 888, 12 units from the right, so it
// covers the browser; at 1024x768 it starts at 676 and also ends 12 units from the right.
TEST(ArmoryLayout, DetailsOverlayCoversTheBrowserOrSitsRight) {
  auto state = new_state();
  state->details_open = 1;
  const struct {
    int w, h, x, width;
  } cases[] = {{900, 700, 256, 632}, {1024, 768, 676, 336}};
  for (const auto& c : cases) {
    const ArmoryLayout l = layout_of(state.get(), c.w, c.h);
    EXPECT_EQ(l.details_overlay, 1);
    EXPECT_EQ(l.details_strip, 0);
    EXPECT_EQ(l.details_shown, 1);
    EXPECT_EQ(l.details_x, c.x);
    EXPECT_EQ(l.details_w, c.width);
    EXPECT_EQ(l.details_y, l.body_top);
    // The overlay runs 48 units above the bottom, lower than body_bottom at h - 104, so it also
    // covers the strip's band.
    EXPECT_EQ(l.details_h, c.h - l.body_top - 48);
    EXPECT_EQ(l.body_bottom, c.h - 104);
    EXPECT_EQ(l.details_inner_w, c.width - 32);
    EXPECT_EQ(l.details_actions_y, l.details_y + l.details_h - 116);
  }
  EXPECT_EQ(layout_of(state.get(), 900, 700).browser_x, 256);
  // The wide layout's column ignores the switch.
  const ArmoryLayout wide = layout_of(state.get(), 1920, 1080);
  EXPECT_EQ(wide.details_overlay, 0);
  EXPECT_EQ(wide.details_x, 1628);
  EXPECT_EQ(wide.details_w, 280);
  // Closed, the strip has no inner width.
  state->details_open = 0;
  EXPECT_EQ(layout_of(state.get(), 900, 700).details_inner_w, 0);
}

// Both anchors fit x = anchor + 12, held between 12 and width - 12 - popup_w, and y held to a
// bottom at height - 44: 1080 - 44 - 320 = 716 and 1920 - 12 - 336 = 1572.
TEST(ArmoryLayout, PopupIsClampedInsideTheScreen) {
  auto state = new_state();
  state->popup_anchor_x = 1919;
  state->popup_anchor_y = 1079;
  ArmoryLayout l = layout_of(state.get(), 1920, 1080);
  EXPECT_EQ(l.popup_x, 1572);
  EXPECT_EQ(l.popup_y, 716);
  EXPECT_EQ(l.popup_rows_y, 792);
  EXPECT_EQ(l.popup_w, 336);
  EXPECT_EQ(l.popup_h, 320);
  state->popup_anchor_x = 0;
  state->popup_anchor_y = 0;
  l = layout_of(state.get(), 1920, 1080);
  EXPECT_EQ(l.popup_x, 12);
  EXPECT_EQ(l.popup_y, l.body_top);
  // The anchor is in canvas pixels: at scale 2 it is halved first.
  state->dpr = 2.0f;
  state->popup_anchor_x = 400;
  state->popup_anchor_y = 400;
  l = layout_of(state.get(), 1920, 1080);
  EXPECT_EQ(l.width, 960);
  EXPECT_EQ(l.popup_x, 212);
  EXPECT_EQ(l.popup_y, 176);  // 540 - 364
}

struct StepCase {
  const char* name;
  int stored, w, h, step;
  int stored_after, effective;
  const char* message;
};

// A step moves from the effective percent, not the stored one: stored 150 with fit 120 steps down
// to 110. A stored 0 stays 0 when the next step would pass the fit, and the window-limit message
// is shown whenever the result equals the fit, below 200.
const StepCase STEP_CASES[] = {
    {"plus_at_window_limit", 130, 960, 640, +1, 130, 130,
     "UI scale 130% (window limit). Enlarge the window for more."},
    {"plus_below_limit", 100, 960, 640, +1, 110, 110, "UI scale 110%. +/- to resize, 0 to reset."},
    {"plus_reaching_limit", 120, 960, 640, +1, 130, 130,
     "UI scale 130% (window limit). Enlarge the window for more."},
    {"plus_at_maximum", 200, 1920, 1080, +1, 200, 200, "UI scale 200%. +/- to resize, 0 to reset."},
    {"minus_at_minimum", 80, 1920, 1080, -1, 80, 80, "UI scale 80%. +/- to resize, 0 to reset."},
    {"minus_from_stored_above_fit", 150, 768, 576, -1, 110, 110, "UI scale 110%. +/- to resize, 0 to reset."},
    {"reset_with_fit_90", 130, 576, 432, 0, 100, 90, "UI scale 90%. +/- to resize, 0 to reset."},
    {"automatic_stays_automatic", 0, 576, 432, +1, 0, 90,
     "UI scale 90% (window limit). Enlarge the window for more."},
    {"automatic_minus_at_floor", 0, 512, 384, -1, 0, 80, "UI scale 80%. +/- to resize, 0 to reset."},
    {"automatic_plus_stores", 0, 960, 640, +1, 110, 110, "UI scale 110%. +/- to resize, 0 to reset."},
};

class ScaleSteps : public testing::TestWithParam<StepCase> {};

TEST_P(ScaleSteps, StoreEffectiveAndStatus) {
  const StepCase& c = GetParam();
  auto state = new_state();
  state->open = 1;
  state->armory_active = 1;
  state->ui_scale_percent = c.stored;
  state->hover_valid = 1;
  state->hover_type = INV_HIT_LIST_ROW;
  // Any non-zero hover value will do; the step must clear every hover field.
  state->hover_unit = 0x0202BE4C;
  armory_scale_step(state.get(), c.step, c.w, c.h);
  EXPECT_EQ(state->ui_scale_percent, c.stored_after);
  EXPECT_EQ(armory_effective_percent(state.get(), c.w, c.h), c.effective);
  EXPECT_STREQ(state->message, c.message);
  EXPECT_EQ(state->hover_valid, 0);
  EXPECT_EQ(state->hover_type, 0);
  EXPECT_EQ(state->hover_unit, 0u);
}

INSTANTIATE_TEST_SUITE_P(Armory, ScaleSteps, testing::ValuesIn(STEP_CASES),
                         [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// The step changes nothing unless both open and armory_active are set, not even the message or the
// hover; a null state must be accepted.
TEST(ArmoryScale, StepsNothingUnlessOpenAndActive) {
  for (const auto& [open, active] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
    auto state = new_state();
    state->open = open;
    state->armory_active = active;
    state->hover_valid = 1;
    armory_scale_step(state.get(), +1, 1920, 1080);
    armory_scale_step(state.get(), 0, 1920, 1080);
    EXPECT_EQ(state->ui_scale_percent, 100);
    EXPECT_STREQ(state->message, "");
    EXPECT_EQ(state->hover_valid, 1);
  }
  armory_scale_step(nullptr, 1, 1920, 1080);
}

// Toggling switches between the two densities, clears the hover, keeps the selection and reports
// the new density.
TEST(ArmoryDensity, TogglesAndSaysSo) {
  auto state = new_state();
  state->hover_valid = 1;
  state->selected = 1;
  armory_toggle_density(state.get());
  EXPECT_EQ(state->density, DENSITY_COMFORTABLE);
  EXPECT_STREQ(state->message, "Comfortable rows. Your item selection is unchanged.");
  EXPECT_EQ(state->hover_valid, 0);
  EXPECT_EQ(state->selected, 1);
  armory_toggle_density(state.get());
  EXPECT_EQ(state->density, DENSITY_COMPACT);
  EXPECT_STREQ(state->message, "Compact rows. Your item selection is unchanged.");
  armory_toggle_density(nullptr);
}

// The sweep covers 54 widths, 28 heights, two views and two densities, 6048 layouts in all; one
// state is reused, so view and density are set again before each layout.
TEST(ArmoryLayout, RectanglesFitTogetherAtEverySize) {
  auto state = new_state();
  for (int view : {ARMORY_VIEW_BY_ITEM, ARMORY_VIEW_BY_UNIT})
    for (int density : {DENSITY_COMPACT, DENSITY_COMFORTABLE})
      for (int w = 640; w <= 2600; w += 37)
        for (int h = 480; h <= 1600; h += 41) {
          state->view = view;
          state->density = density;
          const ArmoryLayout l = layout_of(state.get(), w, h);
          SCOPED_TRACE(testing::Message() << w << "x" << h << " view " << view << " density " << density);
          // The browser's right edge depends on the layout: 12 units from the edge with a strip,
          // 304 with the details column.
          const int right = l.details_strip ? l.width - 12 : l.width - 304;
          ASSERT_EQ(l.browser_x + l.browser_w, right);
          ASSERT_EQ(l.column_x[COLUMN_USABILITY] + l.column_w[COLUMN_USABILITY], l.row_action_x);
          // The row action button ends 8 units before the browser's right edge, and the columns
          // end where it starts, so the two together fill the browser's width.
          ASSERT_EQ(l.row_action_x + l.row_action_w + 8, right);
          int dropped = 0;
          for (int c = 1; c < ARMORY_COLUMN_COUNT; ++c) dropped += l.column_w[c] == 0;
          // The Item column stays at least 144 units wide unless all eight columns counted from
          // index 1 are dropped.
          ASSERT_TRUE(l.column_w[COLUMN_ITEM] >= 144 || dropped == 8);
          // Rows, recipient slots and unit cards must each end at or above the footer or
          // body_bottom at every size, or the last one would be drawn over the footer.
          ASSERT_LE(l.rows_y + l.visible_rows * l.row_h, l.footer_y);
          ASSERT_LE(l.recipients_y + l.recipient_rows * l.slot_h, l.body_bottom);
          ASSERT_LE(l.roster_y + l.visible_cards * l.card_pitch, l.footer_y);
          ASSERT_GE(l.details_x, 0);
          ASSERT_LE(l.details_x + l.details_w, l.width);
          ASSERT_LE(l.details_y + l.details_h, l.height);
          ASSERT_GT(l.body_bottom, l.rows_y);
        }
}

}  // namespace
