// The Armory frame: every pixel painted at odd sizes and scales, the enlarge
// message, the top bar, guidance, status line, undo button and drag ghost,
// checked through exact pixel probes and the recorded text calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "armory_fixture.h"
#include "inventory/armory_draw.h"
#include "text_log.h"
#include "uitext/text.h"

namespace {

// Any pixel still holding this value after a draw was never painted.
constexpr uint32_t UNDRAWN = 0x5a5a5a5a;

// Draws one frame into a fresh buffer filled with UNDRAWN, row-major, with the stride equal to the
// width.
struct Frame {
  int w, h;
  std::vector<uint32_t> pixels;

  Frame(ArmoryFixture& f, int width, int height) : w(width), h(height), pixels(size_t(width) * height, UNDRAWN) {
    // The arguments after the buffer are stride, width and height.
    armory_draw(f.state.get(), f.roster.get(), pixels.data(), w, w, h);
  }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * w + x]; }
  int sentinels() const {
    int n = 0;
    for (uint32_t p : pixels) n += p == UNDRAWN;
    return n;
  }
};

// Odd sizes, fractional pixel ratios, a range of UI percentages including 0, both views and sizes
// down to 1 x 1 must leave no pixel unpainted. The bottom-right corner must be background.
TEST(ArmoryFrame, PaintsEveryPixelAtOddSizesAndScales) {
  const struct {
    int w, h;
    float dpr;
    int percent;
    int view;
  } cases[] = {
      {641, 481, 1.0f, 100, ARMORY_VIEW_BY_ITEM},  {1001, 777, 1.0f, 130, ARMORY_VIEW_BY_UNIT},
      {1279, 959, 1.0f, 0, ARMORY_VIEW_BY_ITEM},   {1333, 1001, 1.25f, 100, ARMORY_VIEW_BY_ITEM},
      {1921, 1081, 1.5f, 110, ARMORY_VIEW_BY_UNIT}, {999, 701, 1.0f, 150, ARMORY_VIEW_BY_ITEM},
      {511, 383, 1.0f, 100, ARMORY_VIEW_BY_ITEM},   {97, 61, 1.0f, 100, ARMORY_VIEW_BY_ITEM},
      {1367, 769, 1.75f, 200, ARMORY_VIEW_BY_ITEM}, {1, 1, 1.0f, 100, ARMORY_VIEW_BY_ITEM},
  };
  for (const auto& c : cases) {
    ArmoryFixture f;
    f.state->dpr = c.dpr;
    f.state->ui_scale_percent = c.percent;
    f.state->view = c.view;
    // Details are opened so that the strip or overlay is drawn wherever the layout offers one.
    f.state->details_open = 1;
    Frame frame(f, c.w, c.h);
    EXPECT_EQ(frame.sentinels(), 0) << c.w << "x" << c.h << " at " << c.dpr << ", " << c.percent << "%";
    // Expected colours pass through armory_canvas_colour to match the value stored in the canvas.
    EXPECT_EQ(frame.at(c.w - 1, c.h - 1), armory_canvas_colour(ARMORY_COLOUR_BACKGROUND));
  }
}

// Each call has one bad input: a stride below the width, a zero width, a negative height, a null
// roster, a null state or a null buffer. None of them may write.
TEST(ArmoryFrame, DrawsNothingWithoutATarget) {
  ArmoryFixture f;
  std::vector<uint32_t> pixels(64 * 64, UNDRAWN);
  armory_draw(f.state.get(), f.roster.get(), pixels.data(), 63, 64, 64);  // stride below the width
  armory_draw(f.state.get(), f.roster.get(), pixels.data(), 64, 0, 64);
  armory_draw(f.state.get(), f.roster.get(), pixels.data(), 64, 64, -1);
  armory_draw(f.state.get(), nullptr, pixels.data(), 64, 64, 64);
  armory_draw(nullptr, f.roster.get(), pixels.data(), 64, 64, 64);
  armory_draw(f.state.get(), f.roster.get(), nullptr, 64, 64, 64);
  for (uint32_t p : pixels) ASSERT_EQ(p, UNDRAWN);
}

// Canvas sizes at a pixel ratio of 1.25 and 80 %: scale 1, so the logical
// size equals the canvas.
TEST(ArmoryFrame, SmallLogicalSizesShowOnlyTheEnlargeMessage) {
  // Below 640 x 480 only the message is drawn. At a width of 32 its box is 0 wide, so no text
  // appears at all, yet every pixel is still filled.
  const struct {
    int w, h;
    bool message, full;
  } cases[] = {{639, 800, true, false}, {640, 480, false, true}, {33, 33, true, false}, {32, 200, false, false}};
  for (const auto& c : cases) {
    ArmoryFixture f;
    f.state->dpr = 1.25f;
    // Scale 1 makes the logical size equal the canvas size, so the thresholds apply to the given
    // numbers.
    ASSERT_FLOAT_EQ(armory_scale(f.state.get(), c.w, c.h), 1.0f);
    TextLog log;
    Frame frame(f, c.w, c.h);
    const RecordedText* message =
        log.find("Enlarge the window to use the Armory. Press I or Esc to return to the game.");
    EXPECT_EQ(message != nullptr, c.message) << c.w;
    EXPECT_EQ(log.has("Armory"), c.full) << c.w;
    if (!c.full) {
      EXPECT_EQ(log.calls.size(), c.message ? 1u : 0u);
    }
    if (message) {
      // The message is inset 16 on each side: a 33 x 33 canvas gives a 1 x 1 box.
      EXPECT_EQ(message->x, 16);
      EXPECT_EQ(message->y, 16);
      EXPECT_EQ(message->w, c.w - 32);
      EXPECT_EQ(message->h, c.h - 32);
      EXPECT_FLOAT_EQ(message->size, 16.0f);
      EXPECT_EQ(message->wrap, 1);
      EXPECT_EQ(message->colour, ARMORY_COLOUR_TEXT);
    }
    EXPECT_EQ(frame.sentinels(), 0);
  }
}

// In total mode the label follows how many of the two units have verified totals: none gives "Base
// only" (inactive), both give "Total stats" and one gives "Mixed stats". Base mode always reads
// "Base stats", inactive.
TEST(ArmoryFrame, StatsModeButtonNamesWhatTheStatsShow) {
  const struct {
    int verified;  // of two units
    int mode;
    const char* label;
    bool active;
  } cases[] = {
      {0, STATS_MODE_TOTAL, "Base only", false},  {2, STATS_MODE_TOTAL, "Total stats", true},
      {1, STATS_MODE_TOTAL, "Mixed stats", true}, {2, STATS_MODE_BASE, "Base stats", false},
      {0, STATS_MODE_BASE, "Base stats", false},
  };
  for (const auto& c : cases) {
    ArmoryFixture f;
    for (int i = 0; i < c.verified; ++i) f.roster->units[i].totals_valid = 1;
    f.state->stats_mode = c.mode;
    TextLog log;
    Frame frame(f, 960, 640);
    const RecordedText* label = log.find(c.label);
    ASSERT_NE(label, nullptr) << c.label;
    // Bold text measures wider, so the width is taken with the same weight the label is drawn in.
    const int32_t needed = uitext_text_width(c.label, 12.0f, c.active ? 1 : 0);
    // A label that fits the usual 78-wide box starts at 354, 10 in from the 98-wide button at 344.
    if (needed <= 78) {
      EXPECT_EQ(label->x, 354);
      EXPECT_EQ(label->w, 78);
    } else {
      // Wider than the usual inset: the box grows to the label, centred,
      // leaving at least 4 units of the button on either side.
      EXPECT_GE(label->w, needed) << c.label;
      EXPECT_GE(label->x, 344 + 4);
      EXPECT_LE(label->x + label->w, 344 + 98 - 4);
      // The left and right margins may differ by at most one unit.
      EXPECT_LE(std::abs((label->x - 344) - (344 + 98 - label->x - label->w)), 1);
    }
    // The line set so that its capitals sit in the middle of the button's
    // 30 rows, its box down to the button's foot.
    EXPECT_EQ(label->y, uitext_centred_line_top(14, 30, 12.0f, c.active ? 1 : 0));
    // The box reaches the button's foot at 14 + 30 = 44.
    EXPECT_EQ(label->h, 14 + 30 - label->y);
    EXPECT_FLOAT_EQ(label->size, 12.0f);
    EXPECT_EQ(label->colour, c.active ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT);
    EXPECT_EQ(label->bold, c.active ? 1 : 0);
    // Cut box beside the label, and the underline only when active.
    EXPECT_EQ(frame.at(348, 30), armory_canvas_colour(c.active ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON));
    EXPECT_EQ(frame.at(390, 43), armory_canvas_colour(c.active ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_BUTTON));
  }
}

// By default, By item is the active tab: an accent bold label at 170 over the active fill, with
// the underline on row 42 and not row 41. By unit, at 260, stays plain.
TEST(ArmoryFrame, TopBarAtRestAndActive) {
  ArmoryFixture f;
  TextLog log;
  Frame frame(f, 960, 640);
  const RecordedText* by_item = log.find("By item");
  const RecordedText* by_unit = log.find("By unit");
  ASSERT_TRUE(by_item && by_unit);
  EXPECT_EQ(by_item->colour, ARMORY_COLOUR_ACCENT);
  EXPECT_EQ(by_item->bold, 1);
  EXPECT_EQ(by_unit->colour, ARMORY_COLOUR_TEXT);
  EXPECT_EQ(by_unit->bold, 0);
  EXPECT_EQ(by_item->x, 170);
  EXPECT_EQ(by_unit->x, 260);
  EXPECT_EQ(frame.at(165, 30), armory_canvas_colour(ARMORY_COLOUR_ACTIVE));
  EXPECT_EQ(frame.at(200, 42), armory_canvas_colour(ARMORY_COLOUR_ACCENT));
  EXPECT_EQ(frame.at(200, 41), armory_canvas_colour(ARMORY_COLOUR_ACTIVE));
  EXPECT_EQ(frame.at(255, 30), armory_canvas_colour(ARMORY_COLOUR_BUTTON));
  EXPECT_EQ(frame.at(290, 43), armory_canvas_colour(ARMORY_COLOUR_BUTTON));
  // The cut corners leave the background.
  EXPECT_EQ(frame.at(160, 14), armory_canvas_colour(ARMORY_COLOUR_BACKGROUND));
  // Three pixels further along the same row lies inside the tab.
  EXPECT_EQ(frame.at(163, 14), armory_canvas_colour(ARMORY_COLOUR_ACTIVE));
  const RecordedText* title = log.find("Armory");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->bold, 1);
  EXPECT_FLOAT_EQ(title->size, 28.0f);
  const RecordedText* close = log.find("Close");
  ASSERT_NE(close, nullptr);
  // Close sits 78 from the right edge. The counts sit 444 from it, 236 wide, in gold bold, here
  // for the fixture's two units and three convoy items.
  EXPECT_EQ(close->x, 960 - 78);
  EXPECT_EQ(close->colour, ARMORY_COLOUR_TEXT);
  const RecordedText* counts = log.find("2 allies · Supply 3 / 100");
  ASSERT_NE(counts, nullptr);
  EXPECT_EQ(counts->x, 960 - 444);
  EXPECT_EQ(counts->w, 236);
  EXPECT_EQ(counts->colour, ARMORY_COLOUR_GOLD);
  EXPECT_EQ(counts->bold, 1);
}

// The army counts show only from a width of 900 upward.
TEST(ArmoryFrame, ArmyCountsNeedNineHundredUnits) {
  for (int w : {899, 900}) {
    ArmoryFixture f;
    TextLog log;
    Frame frame(f, w, 700);
    EXPECT_EQ(log.has("2 allies · Supply 3 / 100"), w == 900) << w;
  }
}

// The Details button appears only when the layout uses a strip or overlay. At 1280 x 960 its place
// stays background. At 1024 x 768 it reads "Details", or "Hide details" in accent when open.
TEST(ArmoryFrame, DetailsButtonOnlyWithStripOrOverlay) {
  const struct {
    int w, h, open;
    const char* label;
    bool active;
  } cases[] = {{1280, 960, 0, nullptr, false}, {1280, 960, 1, nullptr, false},
               {1024, 768, 0, "Details", false}, {1024, 768, 1, "Hide details", true}};
  for (const auto& c : cases) {
    ArmoryFixture f;
    f.state->details_open = c.open;
    TextLog log;
    Frame frame(f, c.w, c.h);
    const RecordedText* label = c.label ? log.find(c.label) : nullptr;
    if (!c.label) {
      EXPECT_FALSE(log.has("Details") || log.has("Hide details")) << c.w;
      EXPECT_EQ(frame.at(c.w - 190, 30), armory_canvas_colour(ARMORY_COLOUR_BACKGROUND));
      continue;
    }
    ASSERT_NE(label, nullptr);
    // A label that fits is inset at w - 184. A wider one grows and is never cut, keeping 4 units
    // from the button's left edge at w - 194.
    if (uitext_text_width(c.label, 12.0f, c.active ? 1 : 0) <= 78) {
      EXPECT_EQ(label->x, c.w - 184);
    } else {
      EXPECT_GE(label->w, uitext_text_width(c.label, 12.0f, 1)) << "never cut";
      EXPECT_GE(label->x, c.w - 194 + 4);
    }
    EXPECT_EQ(label->y, uitext_centred_line_top(14, 28, 12.0f, c.active ? 1 : 0));
    EXPECT_EQ(label->colour, c.active ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT);
    // Row 40 holds the underline, which is accented only while the details are open.
    EXPECT_EQ(frame.at(c.w - 150, 40), armory_canvas_colour(c.active ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_BUTTON));
  }
}

// From height 600 the title grows from 24 to 28, and a guidance row appears at y 54. By item
// splits it into a 232-wide heading and a hint from x 256; By unit draws one heading across the
// width minus 32, with no hint.
TEST(ArmoryFrame, TallScreensGrowTheTitleAndShowGuidance) {
  const struct {
    int h;
    int view;
    float title;
    const char* left;
    const char* right;
  } cases[] = {
      {599, ARMORY_VIEW_BY_ITEM, 24.0f, nullptr, nullptr},
      {600, ARMORY_VIEW_BY_ITEM, 28.0f, "RECIPIENT / LOADOUT", "Click to inspect · Double-click to transfer · Drag to move"},
      {600, ARMORY_VIEW_BY_UNIT, 28.0f, "ARMY LOADOUTS · Pin allies to keep their loadouts visible", nullptr},
  };
  for (const auto& c : cases) {
    ArmoryFixture f;
    f.state->view = c.view;
    TextLog log;
    Frame frame(f, 800, c.h);
    ASSERT_TRUE(log.has("Armory"));
    EXPECT_FLOAT_EQ(log.find("Armory")->size, c.title);
    // The By item heading appears only in the tall By item case.
    EXPECT_EQ(log.has("RECIPIENT / LOADOUT"), c.left && c.view == ARMORY_VIEW_BY_ITEM);
    if (c.left) {
      const RecordedText* left = log.find(c.left);
      ASSERT_NE(left, nullptr);
      EXPECT_EQ(left->x, 16);
      EXPECT_EQ(left->y, 54);
      EXPECT_EQ(left->w, c.view == ARMORY_VIEW_BY_UNIT ? 800 - 32 : 232);
      EXPECT_FLOAT_EQ(left->size, 10.0f);
      EXPECT_EQ(left->colour, ARMORY_COLOUR_TEXT_SECONDARY);
    }
    if (c.right) {
      const RecordedText* right = log.find(c.right);
      ASSERT_NE(right, nullptr);
      EXPECT_EQ(right->x, 256);
      EXPECT_EQ(right->w, 800 - 12 - 256);
    }
    if (c.view == ARMORY_VIEW_BY_UNIT) {
      EXPECT_FALSE(log.has("Click to inspect · Double-click to transfer · Drag to move"));
    }
  }
}

// An empty message falls back to the paused hint, and moving accents the status and adds the
// moving banner. The undo label is dimmed while its count is 0.
TEST(ArmoryFrame, StatusLineAndUndoButton) {
  const struct {
    const char* message;
    int moving;
    int undo;
    const char* shown;
    uint32_t colour;
    const char* undo_label;
    uint32_t undo_colour;
  } cases[] = {
      {"", 0, 0, "Your game is paused. Drag to transfer; use vs to compare.", ARMORY_COLOUR_TEXT_SECONDARY,
       "Undo 0 · U", ARMORY_COLOUR_TEXT_SECONDARY},
      {"Sorted by Name", 0, 2, "Sorted by Name", ARMORY_COLOUR_TEXT_SECONDARY, "Undo 2 · U", ARMORY_COLOUR_TEXT},
      {"Choose a destination", 1, 1, "Choose a destination", ARMORY_COLOUR_ACCENT, "Undo 1 · U", ARMORY_COLOUR_TEXT},
  };
  for (const auto& c : cases) {
    ArmoryFixture f;
    inv_set_message(f.state.get(), c.message);
    f.state->moving = c.moving;
    f.state->undo_count = c.undo;
    TextLog log;
    Frame frame(f, 960, 640);
    const RecordedText* status = log.find(c.shown);
    ASSERT_NE(status, nullptr) << c.shown;
    EXPECT_EQ(status->x, 16);
    // The status line sits 29 above the bottom, 22 tall, and leaves 158 on the right for the undo
    // button.
    EXPECT_EQ(status->y, 640 - 29);
    EXPECT_EQ(status->w, 960 - 158);
    EXPECT_EQ(status->h, 22);
    EXPECT_FLOAT_EQ(status->size, 11.0f);
    EXPECT_EQ(status->bold, 0);
    EXPECT_EQ(status->colour, c.colour);
    const RecordedText* undo = log.find(c.undo_label);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->x, 960 - 120);
    EXPECT_EQ(undo->y, 640 - 28);
    EXPECT_EQ(undo->colour, c.undo_colour);
    EXPECT_EQ(undo->bold, 0);
    // This point lies inside the undo button's fill.
    EXPECT_EQ(frame.at(960 - 125, 640 - 20), armory_canvas_colour(ARMORY_COLOUR_BUTTON));
    EXPECT_EQ(log.has("MOVING ITEM · Choose a destination or cancel"), c.moving == 1);
  }
}

// The ghost sits 14, 16 from the pointer and is clamped 8 from every edge: (-50, -50) would put it
// at -36, -34, which clamps to 8, 8. Its 216 x 46 box ends 8 inside the bottom-right corner. A
// slot the roster does not resolve is named "Moving item".
TEST(ArmoryFrame, DragGhostFollowsThePointerInsideTheScreen) {
  ArmoryFixture f;
  const SlotRef sword{SLOT_KIND_UNIT, f.roster->units[0].record_addr, 0};
  const struct {
    int x, y;
    SlotRef ref;
    int gx, gy;
    const char* name;
  } cases[] = {
      {0, 0, sword, 14, 16, "Iron Sword"},
      {959, 639, sword, 960 - 224, 640 - 54, "Iron Sword"},
      {-50, -50, sword, 8, 8, "Iron Sword"},
      {100, 200, SlotRef{SLOT_KIND_UNIT, 0x02000000, 0}, 114, 216, "Moving item"},
  };
  for (const auto& c : cases) {
    f.state->dragging = 1;
    f.state->moving = 1;
    f.state->drag_x = c.x;
    f.state->drag_y = c.y;
    f.state->drag_ref = c.ref;
    TextLog log;
    Frame frame(f, 960, 640);
    // The ghost is drawn over the views, so its name is the last one.
    const RecordedText* name = nullptr;
    for (const RecordedText& call : log.calls)
      if (call.text == c.name) name = &call;
    ASSERT_NE(name, nullptr) << c.name;
    EXPECT_EQ(name->x, c.gx + 10);
    EXPECT_EQ(name->y, c.gy + 6);
    // The name box is the ghost's 216 width less 10 on each side.
    EXPECT_EQ(name->w, 196);
    EXPECT_FLOAT_EQ(name->size, 13.0f);
    EXPECT_EQ(name->bold, 1);
    const RecordedText* hint = log.find("Drop to transfer · Esc cancels");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->y, c.gy + 27);
    EXPECT_EQ(hint->colour, ARMORY_COLOUR_ACCENT);
    // Outline on the edge, the active fill inside.
    EXPECT_EQ(frame.at(c.gx + 100, c.gy), armory_canvas_colour(ARMORY_COLOUR_ACCENT));
    EXPECT_EQ(frame.at(c.gx + 100, c.gy + 45), armory_canvas_colour(ARMORY_COLOUR_ACCENT));
    EXPECT_EQ(frame.at(c.gx + 5, c.gy + 44), armory_canvas_colour(ARMORY_COLOUR_ACTIVE));
  }
  // Once dragging stops, the ghost and its hint are gone.
  f.state->dragging = 0;
  TextLog log;
  Frame frame(f, 960, 640);
  EXPECT_FALSE(log.has("Drop to transfer · Esc cancels"));
}

}  // namespace
