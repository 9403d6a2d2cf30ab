// The exchange popup: the dimming of everything under it, the chooser's
// texts and colours, the hovered row, and nothing at all without a move or a
// target.
#include <gtest/gtest.h>

#include <vector>

#include "armory_fixture.h"
#include "drawing.h"
#include "inventory/armory.h"

namespace {

using namespace fixture;

// The canvas is 960 by 640, and a pixel index is POPUP_W * y + x: POPUP_W * 300 + 400 is (400,
// 300), which lies inside the popup that the default anchor (300, 200) places at (312, 212).
constexpr int32_t POPUP_W = 960, POPUP_H = 640;
// Bytes R, G, B, A = 0x04, 0xFF, 0x01, 0xFF in memory.
constexpr uint32_t UNDER = 0xff01ff04;
// Each colour byte of UNDER times three fifths, rounded down: 0x04 -> 2, 0xFF -> 153 = 0x99, 0x01
// -> 0, with alpha kept at 0xFF.
constexpr uint32_t UNDER_DIMMED = 0xff009902;

struct Popup {
  // The roster is declared before the state, so it is built first; open_armory needs its pointer.
  RosterHolder roster = army();
  StateHolder state = open_armory(roster.get());
  // Offers `ref` to `unit`, as a Give to a full unit does, with the pointer
  // at canvas (x, y).
  void open(SlotRef ref, int unit, int32_t x = 300, int32_t y = 200) {
    // Without moving set, the popup draws nothing at all, as the first test shows.
    state->moving = 1;
    state->moving_ref = state->popup_ref = ref;
    state->popup_word = inv_item_at_ref(roster.get(), ref);
    // The target is named by the unit's record address; an address that matches no army unit also
    // leaves the canvas untouched.
    state->popup_unit = roster->units[unit].record_addr;
    state->popup_open = 1;
    // The cursor starts at the anchor, so before a test moves it the pointer sits at (x, y) and
    // outside the rows, 12 pixels above and left of the panel.
    state->popup_anchor_x = state->cursor_x = x;
    state->popup_anchor_y = state->cursor_y = y;
  }
  // Pixels the popup leaves alone keep UNDER, so a test can tell drawn from undrawn by comparing
  // with it.
  Drawn draw() const { return Drawn(armory_draw_exchange_popup, state.get(), roster.get(), POPUP_W, POPUP_H, UNDER); }
};

TEST(ExchangePopup, NothingWithoutAMoveOrATarget) {
  // Each of the three blocks clears one condition: the move, a real target, then the open flag.
  Popup p;
  p.open(supply_ref(0), MAREN);
  p.state->moving = 0;
  {
    const Drawn d = p.draw();
    EXPECT_TRUE(d.log.calls.empty());
    EXPECT_EQ(d.pixels[0], UNDER);
    EXPECT_EQ(d.pixels[size_t(POPUP_W) * 300 + 400], UNDER);
  }
  p.state->moving = 1;
  p.state->popup_unit = 0x02000000;
  {
    const Drawn d = p.draw();
    EXPECT_TRUE(d.log.calls.empty());
    EXPECT_EQ(d.pixels[size_t(POPUP_W) * 300 + 400], UNDER);
  }
  p.state->popup_unit = p.roster->units[MAREN].record_addr;
  p.state->popup_open = 0;
  EXPECT_TRUE(p.draw().log.calls.empty());
}

// The four indices are the corners (0, 0), (959, 0), (0, 639) and (959, 639), all far from the
// panel.
TEST(ExchangePopup, DimsTheWholeCanvasToThreeFifths) {
  Popup p;
  p.open(supply_ref(0), MAREN);
  const Drawn d = p.draw();
  // 4 -> 2, 255 -> 153, 1 -> 0, alpha kept: every corner, outside the popup.
  for (size_t i : {size_t(0), size_t(POPUP_W - 1), size_t(POPUP_W) * (POPUP_H - 1), size_t(POPUP_W) * POPUP_H - 1})
    EXPECT_EQ(d.pixels[i], UNDER_DIMMED) << i;
}

TEST(ExchangePopup, ListsTheTargetsSlots) {
  Popup p;
  p.open(supply_ref(0), MAREN);
  const Drawn d = p.draw();
  const int32_t px = d.l.popup_x, py = d.l.popup_y, rt = d.l.popup_rows_y;
  EXPECT_EQ(px, 312);  // the anchor plus 12
  EXPECT_EQ(py, 212);
  // Text is looked up by where it was drawn: the title sits 16 in and 12 down from the panel
  // corner.
  const RecordedText* title = d.text_at(px + 16, py + 12);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Swap with Maren");
  EXPECT_FLOAT_EQ(title->size, 20.0f);
  EXPECT_EQ(title->bold, 1);
  // The title's width is the 336-pixel panel less 64, leaving room on the right for the close mark
  // drawn 30 pixels in from the edge.
  EXPECT_EQ(title->w, 336 - 64);
  EXPECT_EQ(d.text_at(px + 336 - 30, py + 15)->text, "\xC3\x97");
  const RecordedText* subtitle = d.text_at(px + 16, py + 44);
  EXPECT_EQ(subtitle->text, "Steel Sword \xE2\x86\x92 Maren");
  EXPECT_EQ(subtitle->colour, ARMORY_COLOUR_ACCENT);
  const struct {
    const char* first;
    const char* second;
    uint32_t first_colour, second_colour;
  } rows[] = {
      {"1  Iron Lance", "\xE2\x86\x92 Supply", ARMORY_COLOUR_TEXT, ARMORY_COLOUR_TEXT_SECONDARY},
      {"2  Steel Lance", "\xE2\x86\x92 Supply", ARMORY_COLOUR_TEXT, ARMORY_COLOUR_TEXT_SECONDARY},
      {"3  Javelin", "\xE2\x86\x92 Supply", ARMORY_COLOUR_TEXT, ARMORY_COLOUR_TEXT_SECONDARY},
      {"4  Vulnerary", "\xE2\x86\x92 Supply", ARMORY_COLOUR_TEXT, ARMORY_COLOUR_TEXT_SECONDARY},
      {"5  Warding Seal", "Fixed \xC2\xB7 cannot exchange", ARMORY_COLOUR_TEXT_SECONDARY, ARMORY_COLOUR_RED},
  };
  // Rows are 40 pixels apart from popup_rows_y; in row k the name is at (px + 22, rt + 40k + 4)
  // and the line under it at (px + 38, rt + 40k + 22).
  for (int k = 0; k < 5; ++k) {
    const RecordedText* first = d.text_at(px + 22, rt + 40 * k + 4);
    const RecordedText* second = d.text_at(px + 38, rt + 40 * k + 22);
    ASSERT_NE(first, nullptr) << k;
    ASSERT_NE(second, nullptr) << k;
    EXPECT_EQ(first->text, rows[k].first);
    EXPECT_EQ(first->colour, rows[k].first_colour);
    EXPECT_EQ(first->bold, 1);
    EXPECT_EQ(second->text, rows[k].second);
    EXPECT_EQ(second->colour, rows[k].second_colour);
    EXPECT_FLOAT_EQ(second->size, 10.0f);
  }
  EXPECT_TRUE(d.log.has("Choose an exchange \xC2\xB7 Esc or outside click cancels"));
  // Frame: the outline, the panel inside it, the shadow below and right.
  EXPECT_EQ(d.at(px + 100, py), ARMORY_COLOUR_ACCENT);
  EXPECT_EQ(d.at(px + 100, py + 3), ARMORY_COLOUR_BUTTON);
  // Two pixels below the 320-pixel panel is the shadow, drawn in the background colour.
  EXPECT_EQ(d.at(px + 100, py + 320 + 2), ARMORY_COLOUR_BACKGROUND);
}

TEST(ExchangePopup, EmptySlotsAndAUnitSource) {
  Popup p;
  // The source is Maren's slot 2, so each row's second line names Maren as where the swapped item
  // goes, and Aldric's empty slot 2 offers a plain give.
  p.open(unit_ref(p.roster.get(), MAREN, 2), ALDRIC);
  const Drawn d = p.draw();
  const int32_t px = d.l.popup_x, rt = d.l.popup_rows_y;
  EXPECT_TRUE(d.log.has("Javelin \xE2\x86\x92 Aldric"));
  EXPECT_EQ(d.text_at(px + 38, rt + 22)->text, "\xE2\x86\x92 Maren");
  EXPECT_EQ(d.text_at(px + 22, rt + 40 * 2 + 4)->text, "3  Empty slot");
  EXPECT_EQ(d.text_at(px + 38, rt + 40 * 2 + 22)->text, "Give without exchange");
  EXPECT_EQ(d.text_at(px + 38, rt + 40 * 2 + 22)->colour, ARMORY_COLOUR_TEXT_SECONDARY);
}

TEST(ExchangePopup, ThePointerHighlightsItsRowButNotTheMargins) {
  Popup p;
  p.open(supply_ref(0), MAREN);
  ArmoryLayout l;
  // The layout is computed on its own from the same state and canvas size, giving the row
  // positions the draw will use.
  armory_layout(p.state.get(), POPUP_W, POPUP_H, &l);
  // Row 2 spans popup_rows_y + 80 to + 119 inclusive.
  const int32_t row2 = l.popup_rows_y + 80;
  const struct {
    int32_t x, y;
    int hovered;  // -1: none
  } cases[] = {
      {l.popup_x + 12, row2, 2},
      {l.popup_x + 336 - 13, row2 + 39, 2},
      {l.popup_x + 11, row2 + 5, -1},
      {l.popup_x + 336 - 12, row2 + 5, -1},
      {l.popup_x + 40, l.popup_rows_y - 1, -1},
  };
  // Rows react to the pointer only from px + 12 to px + 323 across and from popup_rows_y down: px
  // + 11, px + 324 and one pixel above the first row highlight nothing.
  for (const auto& c : cases) {
    p.state->cursor_x = c.x;
    p.state->cursor_y = c.y;
    const Drawn d = p.draw();
    // The sample at 14 in and 2 down from each row's top is ACTIVE for the hovered row and PANEL
    // for the rest.
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(d.at(l.popup_x + 14, l.popup_rows_y + 40 * k + 2),
                k == c.hovered ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_PANEL)
          << c.x << "," << c.y << " row " << k;
  }
}

// Over the whole frame: the top bar is dimmed with everything else.
TEST(ExchangePopup, DimsTheFrameUnderIt) {
  // armory_draw renders the whole armory and then the popup, so the dimming covers the top bar
  // too.
  Popup p;
  p.open(supply_ref(0), MAREN);
  std::vector<uint32_t> pixels(size_t(POPUP_W) * POPUP_H);
  armory_draw(p.state.get(), p.roster.get(), pixels.data(), POPUP_W, POPUP_W, POPUP_H);
  // The background 0xff10151e at 60 %: 0x10 -> 9, 0x15 -> 12, 0x1e -> 18.
  EXPECT_EQ(armory_canvas_colour(pixels[size_t(POPUP_W) * 2 + 2]), 0xff090c12u);
  // The By item tab, active: 0xff233f42 -> 0xff152527.
  EXPECT_EQ(armory_canvas_colour(pixels[size_t(POPUP_W) * 30 + 165]), 0xff152527u);
}

}  // namespace
