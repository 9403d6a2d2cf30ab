// Where the classic panel's columns fall for a canvas size, and what a point
// on it hits: one table of boundaries per region.
#include <gtest/gtest.h>

#include <vector>

#include "classic_army.h"
#include "inventory/armory.h"
#include "inventory/classic_panel.h"
#include "inventory/inventory_screen.h"

namespace {

// expect is compared field by field against invp_layout's result.
struct LayoutCase {
  const char* what;
  int32_t w, h;
  ClassicLayout expect;  // fields of -1 are not checked
};

// Marks a field of expect that is not compared.
constexpr int32_t ANY = -1;

// From the rows: list_x = roster_w + 8 + unit_w (97 + 8 + 190 = 295), and list_w = width - 8 -
// list_x (480 - 8 - 295 = 177). Also chip1_x = list_x + 6, chip2_x = chip1_x + chip1_w + 4,
// label_x = roster_w + 96, and label_w = unit_w - 94. bottom is height - 82 at 300 and 320, and
// height - 112 at 1000 and 1080. Floors are 82 and 164; caps are 126 and 260.
TEST(ClassicLayout, ColumnsFooterAndSlotsFollowTheCanvas) {
  // Fields: width height top bottom roster_w unit_w list_x list_w chip1_x chip1_w chip2_x chip2_w slot_h label_x
  // label_w character_y class_y.
  const std::vector<LayoutCase> cases = {
      {"480 x 320 needs no shrinking",
       480,
       320,
       {480, 320, 46, 238, 97, 190, 295, 177, 301, 78, 383, 78, 24, 193, 96, 50, 66}},
      {"569 x 320 widens both columns",
       569,
       320,
       {569, 320, 46, 238, 116, 226, 350, 211, 356, ANY, ANY, ANY, 24, 212, 132, 50, 66}},
      {"W 360 takes the shortfall from both columns down to their floors",
       360,
       320,
       {360, 320, 46, 238, 82, 164, 254, 98, 260, 39, 303, 39, 24, 178, 70, 50, 66}},
      {"W 200 never goes below the floors",
       200,
       320,
       {200, 320, 46, 238, 82, 164, 254, -62, ANY, ANY, ANY, ANY, 24, ANY, ANY, 50, 66}},
      {"H 1000 caps the footer and the slot rows",
       480,
       1000,
       {480, 1000, 46, 888, 97, 190, ANY, ANY, ANY, ANY, ANY, ANY, 32, ANY, ANY, 50, 66}},
      {"H 300 keeps the least footer",
       480,
       300,
       {480, 300, 46, 218, ANY, ANY, ANY, ANY, ANY, ANY, ANY, ANY, 24, ANY, ANY, 50, 66}},
      {"W 1920 caps both columns",
       1920,
       1080,
       {1920, 1080, 46, 968, 126, 260, 394, 1518, ANY, ANY, ANY, ANY, 32, ANY, ANY, 50, 66}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ClassicLayout got = invp_layout(c.w, c.h);
    // Treats ClassicLayout as a flat run of int32_t starting at width. The table's order must
    // follow the struct's field order, and the field count is its size over four bytes.
    const int32_t* g = &got.width;
    const int32_t* e = &c.expect.width;
    for (size_t i = 0; i < sizeof(ClassicLayout) / sizeof(int32_t); ++i) {
      if (e[i] != ANY) {
        EXPECT_EQ(g[i], e[i]) << "field " << i;
      }
    }
  }
}

// One point on the canvas with the hit code and index it must produce.
struct HitCase {
  const char* what;
  int32_t x, y;
  int32_t code;
  int32_t index;  // -1 when the hit has none
};

// Defaults: a 480 x 320 canvas at scale 1, Aldric as recipient, and no scrolling.
struct HitSetup {
  int32_t canvas_w = 480, canvas_h = 320;
  int32_t scale = 1;
  int32_t recipient = 0;
  int32_t recipient_scroll = 0;
  int32_t list_scroll = 0;
};

void run_hits(const HitSetup& setup, const std::vector<HitCase>& cases) {
  // A fresh army per call, so one setup's state never leaks into the next.
  Army a = army_new();
  a.state->classic_scale = setup.scale;
  a.state->recipient = setup.recipient;
  a.state->recipient_scroll = setup.recipient_scroll;
  a.state->list_scroll = setup.list_scroll;
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Preset to 1234, so a call that never writes the index fails the check.
    int32_t index = 1234;
    EXPECT_EQ(inv_hit_test(a.state.get(), a.roster.get(), setup.canvas_w, setup.canvas_h, c.x, c.y, &index), c.code);
    EXPECT_EQ(index, c.index);
  }
}

// At 480 x 320: d 97, top 46, bottom 238, five roster rows from y 68.
TEST(ClassicHitTest, RosterRowsGapAndScroll) {
  // Rows start at y 68 and are 30 high. The first 16 pixel rows hit the row and the rest hit its
  // detail, so 83 is a row hit and 84 a detail hit. The gap runs from x 100 to 104 (d + 3 to d +
  // 7). Five rows end at 217.
  run_hits({}, {
                   {"left of the panel", 7, 70, INV_HIT_NONE, -1},
                   {"panel's left edge", 8, 70, INV_HIT_UNIT_ROW, 0},
                   {"above the first row", 50, 67, INV_HIT_NONE, -1},
                   {"upper part of a row", 50, 83, INV_HIT_UNIT_ROW, 0},
                   {"lower part of a row", 50, 84, INV_HIT_UNIT_ROW_DETAIL, 0},
                   {"second row", 50, 98, INV_HIT_UNIT_ROW, 1},
                   {"last pixel before the gap", 99, 70, INV_HIT_UNIT_ROW, 0},
                   {"gap starts at d + 3", 100, 70, INV_HIT_NONE, -1},
                   {"gap ends at d + 7", 104, 70, INV_HIT_NONE, -1},
                   {"fifth row", 50, 188, INV_HIT_UNIT_ROW, 4},
                   {"below the five visible rows", 50, 218, INV_HIT_NONE, -1},
                   {"above the columns", 50, 45, INV_HIT_NONE, -1},
               });
  // The scroll is clamped to 0 through 6 - 5 = 1. A negative value acts as 0, and 40 acts as 1.
  run_hits({.recipient_scroll = 1}, {{"scrolled by one", 50, 70, INV_HIT_UNIT_ROW, 1},
                                     {"sixth unit in the last row", 50, 188, INV_HIT_UNIT_ROW, 5}});
  run_hits({.recipient_scroll = -4}, {{"a negative scroll counts as 0", 50, 70, INV_HIT_UNIT_ROW, 0}});
  run_hits({.recipient_scroll = 40}, {{"an oversized scroll keeps the last page full", 50, 70, INV_HIT_UNIT_ROW, 1}});
}

// label_x 193, label_w 96; slot rows from y 118, 24 high.
TEST(ClassicHitTest, UnitLabelsAndSlots) {
  // Character label spans y 50..63 and class label y 66..79, both at x 193..288. Slot rows span x
  // 105..294 and y 118..237, so slot 4 ends at 118 + 5 * 24 - 1 = 237.
  run_hits({}, {
                   {"character label top", 193, 50, INV_HIT_UNIT_CHARACTER, 0},
                   {"character label last row", 288, 63, INV_HIT_UNIT_CHARACTER, 0},
                   {"between the labels", 200, 64, INV_HIT_NONE, -1},
                   {"class label top", 200, 66, INV_HIT_UNIT_CLASS, 0},
                   {"class label last row", 200, 79, INV_HIT_UNIT_CLASS, 0},
                   {"below the class label", 200, 80, INV_HIT_NONE, -1},
                   {"left of the labels", 192, 50, INV_HIT_NONE, -1},
                   {"right of the labels", 289, 50, INV_HIT_NONE, -1},
                   {"first slot", 105, 118, INV_HIT_RECIPIENT_SLOT, 0},
                   {"above the first slot", 150, 117, INV_HIT_NONE, -1},
                   {"second slot", 150, 142, INV_HIT_RECIPIENT_SLOT, 1},
                   {"last slot's last row", 294, 237, INV_HIT_RECIPIENT_SLOT, 4},
               });
  run_hits({.recipient = 2}, {{"labels name the recipient", 200, 70, INV_HIT_UNIT_CLASS, 2}});
  run_hits({.recipient = -1}, {{"no recipient: no character label", 200, 50, INV_HIT_NONE, -1},
                               {"no recipient: no class label", 200, 66, INV_HIT_NONE, -1},
                               {"no recipient: no slots", 150, 118, INV_HIT_NONE, -1}});
  // Units are indexed 0 to 5, so 6 names no unit and the slots go away.
  run_hits({.recipient = 6}, {{"a recipient beyond the roster", 150, 118, INV_HIT_NONE, -1}});
}

// Below 320 units tall the footer cuts into the slot rows; a row that is not
// drawn takes no click.
TEST(ClassicHitTest, SlotRowsBelowTheFooterAreNotHit) {
  // At height 300, bottom is 218. Slot 3 spans 190..213, but slot 4 would reach 237, so none of it
  // is hit. At 240, bottom is 158 and only slot 0 (118..141) fits.
  run_hits({.canvas_h = 300}, {{"slot 3 ends at 214, above bottom 218", 150, 213, INV_HIT_RECIPIENT_SLOT, 3},
                               {"slot 4 would end at 238", 150, 214, INV_HIT_NONE, -1},
                               {"slot 4's last visible row", 150, 217, INV_HIT_NONE, -1}});
  run_hits({.canvas_h = 240}, {{"slot 0 ends at 142", 150, 141, INV_HIT_RECIPIENT_SLOT, 0},
                               {"slot 1 would end at 166, bottom 158", 150, 142, INV_HIT_NONE, -1},
                               {"slot 1 up to bottom", 150, 157, INV_HIT_NONE, -1}});
}

// chips at y 66..83: supply 301..378, sort 383..460; rows from y 86, four
// visible, the scrollbar strip from x 467.
TEST(ClassicHitTest, ChipsListRowsAndScrollbar) {
  // Chip ends are chip_x + chip_w - 1. The scrollbar strip starts at list_x + list_w - 5 = 467.
  // The fourth row covers 182..213.
  run_hits({}, {
                   {"supply chip's left edge", 301, 66, INV_HIT_SUPPLY_TOGGLE, -1},
                   {"left of the supply chip", 300, 70, INV_HIT_NONE, -1},
                   {"supply chip's right edge", 378, 83, INV_HIT_SUPPLY_TOGGLE, -1},
                   {"between the chips", 380, 70, INV_HIT_NONE, -1},
                   {"sort chip's left edge", 383, 70, INV_HIT_SORT_CYCLE, -1},
                   {"sort chip's right edge", 460, 70, INV_HIT_SORT_CYCLE, -1},
                   {"right of the sort chip", 461, 70, INV_HIT_NONE, -1},
                   {"above the chips", 320, 65, INV_HIT_NONE, -1},
                   {"below the chips", 320, 84, INV_HIT_NONE, -1},
                   {"first list row", 295, 86, INV_HIT_LIST_ROW, 0},
                   {"second list row", 320, 118, INV_HIT_LIST_ROW, 1},
                   {"fourth list row", 320, 213, INV_HIT_LIST_ROW, 3},
                   {"below the visible rows", 320, 214, INV_HIT_NONE, -1},
                   {"last pixel before the scrollbar", 466, 100, INV_HIT_LIST_ROW, 0},
                   {"scrollbar strip", 467, 100, INV_HIT_NONE, -1},
                   {"right edge of the panel", 472, 100, INV_HIT_NONE, -1},
                   {"right margin", 473, 100, INV_HIT_NONE, -1},
               });
  // Nine entries, four visible: the last page starts at entry 5.
  run_hits({.list_scroll = -7}, {{"negative list scroll", 320, 86, INV_HIT_LIST_ROW, 0}});
  // A scroll of 2 maps the first row to entry 2. A scroll of 500 clamps to 9 - 4 = 5, so the last
  // row shows entry 8.
  run_hits({.list_scroll = 2}, {{"scrolled list", 320, 86, INV_HIT_LIST_ROW, 2}});
  run_hits({.list_scroll = 500}, {{"oversized list scroll", 320, 86, INV_HIT_LIST_ROW, 5},
                                  {"oversized scroll, last row", 320, 213, INV_HIT_LIST_ROW, 8}});
}

TEST(ClassicHitTest, ScaleDividesPointAndCanvas) {
  // Canvas and point are both divided by 2. For example 640,236 becomes 320,118, list row 1, and
  // 934,200 becomes 467,100, the scrollbar strip.
  const std::vector<HitCase> doubled = {
      {"roster row at twice the size", 100, 140, INV_HIT_UNIT_ROW, 0},
      {"odd pixel of the same unit", 101, 141, INV_HIT_UNIT_ROW, 0},
      {"gap at twice the size", 200, 140, INV_HIT_NONE, -1},
      {"slot at twice the size", 300, 236, INV_HIT_RECIPIENT_SLOT, 0},
      {"list row at twice the size", 640, 236, INV_HIT_LIST_ROW, 1},
      {"scrollbar at twice the size", 934, 200, INV_HIT_NONE, -1},
  };
  run_hits({.canvas_w = 960, .canvas_h = 640, .scale = 2}, doubled);
  // Scale 0 is treated as 1, so unscaled points behave as in the earlier cases.
  run_hits({.scale = 0}, {{"scale 0 counts as 1", 105, 118, INV_HIT_RECIPIENT_SLOT, 0},
                          {"gap at scale 0", 100, 70, INV_HIT_NONE, -1}});
}

TEST(ClassicHitTest, ClosedManagerAndMissingArgumentsHitNothing) {
  Army a = army_new();
  int32_t index = 77;
  // A null state or roster returns INV_HIT_NONE and leaves the index alone.
  EXPECT_EQ(inv_hit_test(nullptr, a.roster.get(), 480, 320, 150, 118, &index), INV_HIT_NONE);
  EXPECT_EQ(inv_hit_test(a.state.get(), nullptr, 480, 320, 150, 118, &index), INV_HIT_NONE);
  EXPECT_EQ(index, 77) << "without a state or roster the index is left alone";
  EXPECT_EQ(inv_hit_test(a.state.get(), a.roster.get(), 480, 320, 150, 118, nullptr), INV_HIT_NONE);
  // A closed manager hits nothing but still sets the index to -1.
  a.state->open = 0;
  EXPECT_EQ(inv_hit_test(a.state.get(), a.roster.get(), 480, 320, 150, 118, &index), INV_HIT_NONE);
  EXPECT_EQ(index, -1);
}

TEST(ClassicHitTest, ActiveArmoryAnswersInstead) {
  Army a = army_new();
  // With the armory active, each point, including one on the backdrop, must give the same code and
  // index as armory_hit_test.
  a.state->armory_active = 1;
  const int32_t points[][2] = {{150, 118}, {320, 86}, {50, 70}, {301, 66}, {1, 1}};
  for (const auto& p : points) {
    int32_t classic = 0, armory = 0;
    const int32_t code = inv_hit_test(a.state.get(), a.roster.get(), 480, 320, p[0], p[1], &classic);
    EXPECT_EQ(code, armory_hit_test(a.state.get(), a.roster.get(), 480, 320, p[0], p[1], &armory));
    EXPECT_EQ(classic, armory);
  }
}

}  // namespace
