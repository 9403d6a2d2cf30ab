// The stat tooltip: the pointer mapped to a unit and stat in both views,
// the stats-mode button, the clamps, when it is not drawn, and its texts.
#include <gtest/gtest.h>

#include "armory_fixture.h"
#include "game/roster.h"
#include "inventory/armory_hit.h"
#include "view_canvas.h"

namespace {

// Moves the cursor first and then builds a fresh layout for the given window size, so each probe
// sees the layout the tooltip code would use. The scale comes from armory_scale for the same size,
// so it reflects the effective UI scale rather than a fixed 1.
ArmoryTooltip tip_at(ArmoryFixture& f, int w, int h, int x, int y) {
  f.state->cursor_x = x;
  f.state->cursor_y = y;
  ArmoryLayout l;
  armory_layout(f.state.get(), w, h, &l);
  ArmoryTooltip t;
  armory_stat_tooltip_at(f.state.get(), f.roster.get(), &l, armory_scale(f.state.get(), w, h), &t);
  return t;
}

TEST(ArmoryTooltip, ByItemCellsAndHp) {
  ArmoryFixture f;
  ArmoryLayout l;
  armory_layout(f.state.get(), 1280, 960, &l);
  // The cases sit on the grid's edges. x 22 is the first column's left edge and 21 lies outside
  // it. st + sr - 1 is the first row's last pixel, and st + 2 * sr is the first pixel below the
  // second row. The second column starts (sw - 24) / 4 further right. The HP line answers from
  // body_top + 68 to body_top + 83, and still at sw + 1.
  const int sw = l.sidebar_w, st = l.stats_y, sr = l.stat_row_h;
  const struct {
    int x, y, stat;
  } cases[] = {
      {22, st, STAT_POW},
      {22 + (sw - 24) / 4, st, STAT_SKL},
      {sw - 3, st + sr - 1, STAT_LCK},
      {22, st + sr, STAT_DEF},
      {sw - 3, st + 2 * sr - 1, STAT_MOV},
      {21, st, -1},
      {22, st + 2 * sr, -1},
      {106, l.body_top + 68, STAT_HP},
      {sw + 1, l.body_top + 83, STAT_HP},
      {106, l.body_top + 84, -1},
  };
  // Each probe moves the cursor and rebuilds the layout. The point is streamed with every
  // expectation, so a failing case names itself. Mode must be NONE exactly when no stat is
  // expected, and any hit in this view belongs to unit 0.
  for (const auto& c : cases) {
    const ArmoryTooltip t = tip_at(f, 1280, 960, c.x, c.y);
    EXPECT_EQ(t.stat, c.stat) << c.x << "," << c.y;
    EXPECT_EQ(t.mode, c.stat < 0 ? ARMORY_TOOLTIP_NONE : ARMORY_TOOLTIP_STAT) << c.x << "," << c.y;
    if (c.stat >= 0) {
      EXPECT_EQ(t.unit, 0);
    }
  }
}

// In the by-unit view a card has a band of stat cells below its main row. band lies 2 pixels into
// the second card, so every hit there must name unit 1.
TEST(ArmoryTooltip, ByUnitBandCellsGapsAndHp) {
  ArmoryFixture f;
  f.state->view = ARMORY_VIEW_BY_UNIT;
  ArmoryLayout l;
  armory_layout(f.state.get(), 1920, 1080, &l);
  ArmoryRosterSections s;
  armory_roster_layout(f.state.get(), f.roster.get(), &l, &s);
  const int x = l.unit_view_x, w = l.unit_view_w;
  const int band = s.matching_top + s.pitch + s.section_card_h + 2;  // the second card's band
  // The stat cells start 96 pixels into the view and divide w - 112 into eight, rounded up by the
  // + 7. x + w - 17 is still MOV, while x + w - 16 is past it. HP covers x + 12 to x + 88, and the
  // gaps at 11 and from 89 to 95 hit nothing.
  const struct {
    int x, y, unit, stat;
  } cases[] = {
      {x + 96, band, 1, STAT_POW},
      {x + 96 + (w - 112 + 7) / 8, band, 1, STAT_SKL},
      {x + w - 17, band, 1, STAT_MOV},
      {x + w - 16, band, -1, -1},
      {x + 12, band, 1, STAT_HP},
      {x + 88, band, 1, STAT_HP},
      {x + 11, band, -1, -1},
      {x + 89, band, -1, -1},
      {x + 95, band, -1, -1},
      {x + 200, s.matching_top + s.pitch + 10, -1, -1},  // the card's main row
  };
  // Failures print the offset from the view's left edge, the same way the cases are written.
  for (const auto& c : cases) {
    const ArmoryTooltip t = tip_at(f, 1920, 1080, c.x, c.y);
    EXPECT_EQ(t.stat, c.stat) << c.x - x;
    if (c.stat >= 0) {
      EXPECT_EQ(t.unit, c.unit) << c.x - x;
    }
  }
}

TEST(ArmoryTooltip, ButtonClampsAndWhenHidden) {
  ArmoryFixture f;
  // At 1280 x 960 the point 350,20 is on the stats-mode button. Its tooltip lands at 362,48, which
  // is 12 right of and 28 below the cursor.
  const ArmoryTooltip button = tip_at(f, 1280, 960, 350, 20);
  EXPECT_EQ(button.mode, ARMORY_TOOLTIP_BUTTON);
  EXPECT_EQ(button.x, 362);
  EXPECT_EQ(button.y, 48);
  // The roster is emptied before open() is called. On the empty roster the button still answers at
  // x 441 on row 43, and nothing answers at 442.
  ArmoryFixture empty;
  empty.roster->unit_count = 0;
  empty.open();
  EXPECT_EQ(tip_at(empty, 1280, 960, 441, 43).mode, ARMORY_TOOLTIP_BUTTON);
  EXPECT_EQ(tip_at(empty, 1280, 960, 442, 43).mode, ARMORY_TOOLTIP_NONE);
  // Near the right and bottom edges.
  ArmoryLayout l;
  armory_layout(f.state.get(), 1280, 960, &l);
  // On the HP line just past the sidebar, the tooltip sits 12 right of the cursor: sidebar_w + 1 +
  // 12.
  const ArmoryTooltip hp = tip_at(f, 1280, 960, l.sidebar_w + 1, l.body_top + 70);
  ASSERT_EQ(hp.mode, ARMORY_TOOLTIP_STAT);
  EXPECT_EQ(hp.x, l.sidebar_w + 13);
  f.state->view = ARMORY_VIEW_BY_UNIT;
  ArmoryLayout u;
  armory_layout(f.state.get(), 1280, 960, &u);
  ArmoryRosterSections s;
  armory_roster_layout(f.state.get(), f.roster.get(), &u, &s);
  // This point is the first matching card's last stat cell, next to the view's right edge, and
  // there the tooltip's x is width - 352.
  const ArmoryTooltip far = tip_at(f, 1280, 960, u.unit_view_x + u.unit_view_w - 17, s.matching_top + s.section_card_h);
  ASSERT_EQ(far.mode, ARMORY_TOOLTIP_STAT);
  EXPECT_EQ(far.x, u.width - 352);
  f.state->view = ARMORY_VIEW_BY_ITEM;
  // Each fixture sets one of the three blocking flags. The details case uses a 960 x 640 window.
  // In all three, the point that hit the button above gives no tooltip.
  for (int which = 0; which < 3; ++which) {
    ArmoryFixture g;
    if (which == 0) g.state->dragging = 1;
    if (which == 1) g.state->popup_open = 1;
    if (which == 2) g.state->details_open = 1;
    const int w = which == 2 ? 960 : 1280, h = which == 2 ? 640 : 960;
    EXPECT_EQ(tip_at(g, w, h, 350, 20).mode, ARMORY_TOOLTIP_NONE) << which;
  }
}

// Draws the Power tooltip for unit 0 and checks its explanation line. Without valid totals it
// gives only the base. With totals it gives total, base and the signed difference, including +0.
TEST(ArmoryTooltip, TextsWithAndWithoutTotals) {
  const struct {
    int totals;
    int total;
    const char* line;
  } cases[] = {{0, 0, "Base 5 · Total unavailable"}, {1, 8, "Total 8 = Base 5 +3"}, {1, 5, "Total 5 = Base 5 +0"}};
  for (const auto& c : cases) {
    ArmoryFixture f;
    RosterUnit& u = f.roster->units[0];
    // Every total is first set to its base so that only Power differs. With base 5 and total 8,
    // the line reads +3.
    for (int i = 0; i < STAT_COUNT; ++i) u.totals[i] = int16_t(roster_unit_base_stat(&u, i));
    u.totals[STAT_POW] = int16_t(c.total);
    u.totals_valid = uint8_t(c.totals);
    f.state->stats_mode = STATS_MODE_BASE;  // the tooltip compares totals whatever the mode
    ArmoryLayout l;
    armory_layout(f.state.get(), 1280, 960, &l);
    // The point 24, stats_y + 2 is inside the first grid cell, which the first test maps to Power.
    f.state->cursor_x = 24;
    f.state->cursor_y = l.stats_y + 2;
    ViewCanvas v(1280, 960);
    armory_draw_stat_tooltip(&v.canvas, f.state.get(), f.roster.get(), &l);
    EXPECT_TRUE(v.log.has("Aldric · Power"));
    const RecordedText* line = v.log.find(c.line);
    ASSERT_NE(line, nullptr) << c.line;
    EXPECT_EQ(line->colour, ARMORY_COLOUR_ACCENT);
    // The tooltip's corner is the cursor plus 12 and 18, at 36, stats_y + 20. Its body is probed
    // 100 right and 50 down for the button fill, and on its left edge for the outline.
    EXPECT_EQ(v.at(36 + 100, l.stats_y + 2 + 18 + 50), ARMORY_COLOUR_BUTTON);
    EXPECT_EQ(v.at(36, l.stats_y + 2 + 18 + 50), ARMORY_COLOUR_TRACK);  // the outline
  }
  ArmoryFixture f;
  ArmoryLayout l;
  armory_layout(f.state.get(), 1280, 960, &l);
  // The point 400,30 is over the stats-mode button, so the button's tooltip is the one drawn.
  f.state->cursor_x = 400;
  f.state->cursor_y = 30;
  ViewCanvas v(1280, 960);
  armory_draw_stat_tooltip(&v.canvas, f.state.get(), f.roster.get(), &l);
  EXPECT_TRUE(v.log.has("Base / total unit stats"));
  // Its explanation is laid out in two lines: as one it is wider than the
  // tooltip at 100 %.
  const RecordedText* first = v.log.find("Click to switch.");
  const RecordedText* second = v.log.find("Hover a stat for its net modifier.");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The second line sits 20 pixels below the first, at the same x.
  EXPECT_EQ(second->y, first->y + 20);
  EXPECT_EQ(second->x, first->x);
}

}  // namespace
