// Pointer input through the same calls the game loop makes: the hit test at
// a canvas point, then press and dispatch, motion, release; and the wheel.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "armory_fixture.h"
#include "inventory/armory.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"
#include "inventory/armory_layout.h"

namespace {

using namespace fixture;

// Default canvas. At 100 % the scale is 1.0, so logical units and pixels coincide here.
constexpr int32_t CANVAS_W = 1280, CANVAS_H = 960;

// An open Armory driven by canvas points, with logical helpers from the
// layout in effect.
struct Pointer {
  RosterHolder roster;
  StateHolder state;
  int32_t w, h;
  // Layout recomputed by relayout. Any state change that moves panels, such as recipient, view or
  // popup, needs a relayout before the logical helpers are used.
  ArmoryLayout l{};
  float scale = 1.0f;

  // The Armory opens before the scale percent is set, so relayout must follow to pick up the new
  // scale.
  explicit Pointer(RosterHolder r, int32_t percent = 100, int32_t width = CANVAS_W, int32_t height = CANVAS_H)
      : roster(std::move(r)), state(open_armory(roster.get())), w(width), h(height) {
    state->ui_scale_percent = percent;
    relayout();
  }
  void relayout() {
    armory_layout(state.get(), w, h, &l);
    scale = armory_scale(state.get(), w, h);
  }
  // The first canvas pixel of a logical point.
  int32_t px(int32_t logical) const { return static_cast<int32_t>(std::ceil(static_cast<float>(logical) * scale)); }

  // Logical points of the by-item view.
  int32_t list_row_y(int32_t list_index) const {
    // The list indices in display order, used to find the display position of a list index.
    std::vector<int32_t> rows(ITEM_LIST_MAX);
    const int32_t n = armory_visible_rows(state.get(), roster.get(), rows.data());
    for (int32_t k = 0; k < n; ++k)
      if (rows[k] == list_index) return l.rows_y + (k - state->list_scroll) * l.row_h + 2;
    // A row scrolled out or filtered out has no point, so the test fails instead of clicking
    // elsewhere.
    ADD_FAILURE() << "row " << list_index << " is not shown";
    return 0;
  }
  // A point inside a browser row, clear of its left edge.
  int32_t row_x() const { return l.browser_x + 30; }
  int32_t loadout_y(int32_t slot) const { return l.loadout_y + slot * l.slot_h + 2; }
  int32_t recipient_row_y(int32_t unit) const { return l.recipients_y + unit * l.slot_h + 2; }

  // Takes logical points and hit-tests their first canvas pixel, as a real pointer would land.
  int32_t hit(int32_t lx, int32_t ly, int32_t* index) const {
    return armory_hit_test(state.get(), roster.get(), w, h, px(lx), px(ly), index);
  }
  // A left press: the hit test, the press, then the dispatcher, as the game
  // loop runs them.
  int32_t press(int32_t lx, int32_t ly) {
    int32_t index = -1;
    int32_t code = hit(lx, ly, &index);
    // The press sees the hit code before dispatch can rewrite it. This order arms drags from the
    // original target.
    armory_press(state.get(), roster.get(), code, index, px(lx), px(ly));
    return armory_dispatch(state.get(), roster.get(), &code, &index);
  }
  // Raw pixels, for threshold tests that need sub-unit precision.
  void move_px(int32_t x, int32_t y) { armory_motion(state.get(), roster.get(), w, h, x, y); }
  void move(int32_t lx, int32_t ly) { move_px(px(lx), px(ly)); }
  // The release at a point; code and index come back as the loop sees them.
  int32_t release(int32_t lx, int32_t ly, int32_t* code = nullptr, int32_t* index = nullptr) {
    int32_t i = -1, c = 0;
    // Motion first, so the drop target and cursor reflect the release point before the hit test.
    move(lx, ly);
    c = hit(lx, ly, &i);
    // The release may rewrite code and index. Callers see them as the game loop would.
    const int32_t result = armory_release(state.get(), roster.get(), &c, &i);
    if (code) *code = c;
    if (index) *index = i;
    return result;
  }
  // Press at a, travel to b in two steps, release there.
  int32_t drag(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t* code = nullptr, int32_t* index = nullptr) {
    press(ax, ay);
    // The midpoint step travels far enough to start a drag before the final motion.
    move((ax + bx) / 2, (ay + by) / 2);
    move(bx, by);
    return release(bx, by, code, index);
  }
};

// A press on a row arms a drag of that row's item and selects it. A release without travel clears
// the arm and moves nothing.
TEST(ArmoryDrag, AClickWithoutTravelSelectsAndMovesNothing) {
  Pointer p(army());
  const int32_t row = list_row(p.state.get(), supply_ref(0));
  EXPECT_EQ(p.press(p.row_x(), p.list_row_y(row)), 1);
  EXPECT_TRUE(p.state->drag_armed);
  EXPECT_TRUE(same_ref(p.state->drag_ref, supply_ref(0)));
  EXPECT_EQ(p.state->drag_word, p.roster->supply_words[0]);
  EXPECT_TRUE(same_ref(p.state->selected_ref, supply_ref(0)));
  EXPECT_EQ(p.release(p.row_x(), p.list_row_y(row)), 1);
  EXPECT_FALSE(p.state->drag_armed);
  EXPECT_FALSE(p.state->moving);
}

TEST(ArmoryDrag, StartsAfterFiveLogicalUnitsOnOneAxis) {
  // At 150 % five units are 7.5 pixels: 7 stay armed, 8 start.
  Pointer p(army(), 150);
  ASSERT_FLOAT_EQ(p.scale, 1.5f);
  const int32_t row = list_row(p.state.get(), supply_ref(1));
  const int32_t x = p.px(p.row_x()), y = p.px(p.list_row_y(row));
  p.press(p.row_x(), p.list_row_y(row));
  ASSERT_TRUE(p.state->drag_armed);
  inv_set_message(p.state.get(), "");
  p.move_px(x + 6, y + 6);  // four units on both axes
  // 7 pixels on one axis stays under 7.5, so the drag stays armed.
  p.move_px(x - 7, y);
  p.move_px(x, y + 7);
  EXPECT_FALSE(p.state->dragging);
  EXPECT_FALSE(p.state->moving);
  EXPECT_EQ(p.state->drop_code, INV_HIT_NONE);
  // While armed, drag_x and drag_y follow the latest motion, here (x, y + 7).
  EXPECT_EQ(p.state->drag_x, x);
  EXPECT_EQ(p.state->drag_y, y + 7);
  // 8 pixels on the y axis exceeds 7.5, so the drag starts and picks the item up with the drag
  // hint.
  p.move_px(x, y - 8);
  EXPECT_TRUE(p.state->dragging);
  EXPECT_TRUE(p.state->moving);
  EXPECT_TRUE(same_ref(p.state->moving_ref, supply_ref(1)));
  EXPECT_STREQ(p.state->message, "Drop on a slot to move/swap, an ally to give, or supply to store. Esc cancels.");
  // While dragging the drop target follows the pointer.
  p.move(p.row_x(), p.l.rows_y - 10);
  EXPECT_EQ(p.state->drop_code, INV_HIT_SORT_COLUMN);
  EXPECT_EQ(p.state->drop_index, SORT_BY_NAME);
  p.move(30, p.loadout_y(3));
  EXPECT_EQ(p.state->drop_code, INV_HIT_RECIPIENT_SLOT);
  EXPECT_EQ(p.state->drop_index, 3);
}

TEST(ArmoryDrag, PressesThatArmNothing) {
  Pointer p(army());
  p.state->recipient = MAREN;
  // A recipient change moves the loadout, so the layout is rebuilt before the slot points are
  // used.
  p.relayout();
  p.press(30, p.loadout_y(4));  // Maren's fixed Warding Seal
  EXPECT_FALSE(p.state->drag_armed);
  p.state->recipient = ALDRIC;
  p.press(30, p.loadout_y(3));  // an empty slot
  EXPECT_FALSE(p.state->drag_armed);
  p.press(p.row_x(), p.l.rows_y - 10);  // a column header
  EXPECT_FALSE(p.state->drag_armed);
  // A move chosen with a button: the press only dispatches.
  p.state->moving_ref = supply_ref(0);
  p.state->moving = 1;
  p.press(30, p.loadout_y(0));
  EXPECT_FALSE(p.state->drag_armed);
  // The press needs the Armory open and shown.
  p.state->moving = 0;
  // A press with armory_active cleared arms nothing, even for a draggable slot code.
  p.state->armory_active = 0;
  armory_press(p.state.get(), p.roster.get(), INV_HIT_RECIPIENT_SLOT, 0, 10, 10);
  EXPECT_FALSE(p.state->drag_armed);
}

struct DropCase {
  const char* name;
  // Where the drag starts and ends, in logical units of the Pointer.
  std::function<void(Pointer&, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by)> points;
  // What armory_release returns: 0 hands the rewritten code and index to the game loop.
  int32_t result;
  int32_t code;   // after the release
  int32_t index;  // -3: the first empty convoy row
  const char* message;
  // Whether a move is still pending after the release.
  bool moving;
  std::function<void(const Pointer&)> check = nullptr;
};

// The logical point of the row that currently shows convoy slot.
void convoy_row(Pointer& p, int slot, int32_t& x, int32_t& y) {
  x = p.row_x();
  y = p.list_row_y(list_row(p.state.get(), supply_ref(slot)));
}

const DropCase DROPS[] = {
    {"onto a free loadout slot",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       convoy_row(p, 0, ax, ay);
       bx = 30, by = p.loadout_y(2);
     },
     0, INV_HIT_RECIPIENT_SLOT, 2, "", true,
     [](const Pointer& p) { EXPECT_TRUE(same_ref(p.state->moving_ref, supply_ref(0))); }},
    {"onto its own row",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       convoy_row(p, 0, ax, ay);
       // Releasing on the row the drag began from cancels the move.
       bx = ax + 40, by = ay;
     },
     1, INV_HIT_LIST_ROW, -2, "Move cancelled. No items changed.", false},
    {"onto a column header",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       convoy_row(p, 0, ax, ay);
       // A header is no drop target, so the move is cancelled with the drop hint.
       bx = p.row_x(), by = p.l.rows_y - 10;
     },
     1, INV_HIT_SORT_COLUMN, -2, "Move cancelled. Drop on a slot, ally, or supply.", false},
    {"onto another row is a swap for the game loop",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       convoy_row(p, 0, ax, ay);
       // Row-to-row drops come back as LIST_ROW at the target's index, for the game loop to swap.
       convoy_row(p, 2, bx, by);
     },
     0, INV_HIT_LIST_ROW, -2, "", true},
    {"onto a row's action button counts as the row",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       convoy_row(p, 0, ax, ay);
       convoy_row(p, 2, bx, by);
       // The action button's x still resolves to the row itself.
       bx = p.l.row_action_x + 10;
     },
     0, INV_HIT_LIST_ROW, -2, "", true},
    {"onto the footer stores",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       ax = 30, ay = p.loadout_y(0);
       // Dragging Aldric's slot 0 onto the footer becomes a store into the first empty convoy row.
       bx = p.row_x(), by = p.l.footer_y + 5;
     },
     0, INV_HIT_LIST_ROW, -3, "", true,
     [](const Pointer& p) { EXPECT_TRUE(same_ref(p.state->moving_ref, unit_ref(p.roster.get(), ALDRIC, 0))); }},
    {"onto a unit row with a free slot gives",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       convoy_row(p, 1, ax, ay);
       // Corin has a free slot 1, so the drop becomes RECIPIENT_SLOT 1 and Corin becomes the
       // recipient.
       bx = 20, by = p.recipient_row_y(CORIN);
     },
     0, INV_HIT_RECIPIENT_SLOT, 1, "", true, [](const Pointer& p) { EXPECT_EQ(p.state->recipient, CORIN); }},
    {"onto a full unit's row opens the exchange popup",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       convoy_row(p, 1, ax, ay);
       // Maren is full, so the drop is rewritten to GIVE at Maren's row and opens the popup with
       // the move kept.
       bx = p.l.sidebar_w - 20, by = p.recipient_row_y(MAREN);
     },
     1, INV_HIT_GIVE, MAREN, "Choose what Maren will exchange. Esc cancels.", true,
     [](const Pointer& p) {
       EXPECT_TRUE(p.state->popup_open);
       EXPECT_EQ(p.state->popup_unit, p.roster->units[MAREN].record_addr);
     }},
    {"onto the recipient's card gives to the recipient",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       convoy_row(p, 2, ax, ay);
       // The recipient card at the top of the body stands for Aldric's first free slot, 2.
       bx = 120, by = p.l.body_top + 30;
     },
     0, INV_HIT_RECIPIENT_SLOT, 2, "", true},
    {"onto fixed equipment",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       p.state->recipient = MAREN;
       convoy_row(p, 0, ax, ay);
       // Maren's slot 4 is fixed equipment, so the drop is refused and the move dropped.
       bx = 30, by = p.loadout_y(4);
     },
     1, INV_HIT_RECIPIENT_SLOT, 4, "Fixed equipment cannot be replaced. No items changed.", false},
    {"onto empty space",
     [](Pointer& p, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by) {
       convoy_row(p, 0, ax, ay);
       // A point that hits nothing cancels with the drop hint and leaves the index at -1.
       bx = 4, by = 200;
     },
     1, INV_HIT_NONE, -1, "Move cancelled. Drop on a slot, ally, or supply.", false},
};

class ArmoryDrop : public testing::TestWithParam<DropCase> {};

TEST_P(ArmoryDrop, Release) {
  const DropCase& c = GetParam();
  Pointer p(army());
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  c.points(p, ax, ay, bx, by);
  int32_t expect_index = c.index;
  // -3 and -2 are resolved before the drag, against the unchanged state: the empty convoy row, or
  // whatever the destination hit test names.
  if (c.index == -3) expect_index = list_row(p.state.get(), supply_ref(3));
  if (c.index == -2) {
    int32_t hit_index = -1;
    p.hit(bx, by, &hit_index);
    expect_index = hit_index;
  }
  p.press(ax, ay);
  inv_set_message(p.state.get(), "");
  // Twenty extra units on y exceed the five-unit threshold even when a and b lie close, so every
  // case is really dragging.
  p.move((ax + bx) / 2, (ay + by) / 2 + 20);
  ASSERT_TRUE(p.state->dragging);
  // Cleared again so that only the release's own message is compared.
  inv_set_message(p.state.get(), "");
  int32_t code = 0, index = 0;
  EXPECT_EQ(p.release(bx, by, &code, &index), c.result);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(index, expect_index);
  EXPECT_STREQ(p.state->message, c.message);
  EXPECT_EQ(p.state->moving != 0, c.moving);
  // Whatever the outcome, the release clears every trace of the drag, including the drop target.
  EXPECT_FALSE(p.state->dragging);
  EXPECT_FALSE(p.state->drag_armed);
  EXPECT_EQ(p.state->drop_code, INV_HIT_NONE);
  EXPECT_EQ(p.state->drop_index, -1);
  if (c.check) c.check(p);
}

INSTANTIATE_TEST_SUITE_P(Targets, ArmoryDrop, testing::ValuesIn(DROPS),
                         [](const testing::TestParamInfo<DropCase>& info) { return test_name(info.param.name); });

TEST(ArmoryDrag, AChangedSourceMovesNothing) {
  Pointer p(army());
  int32_t ax = 0, ay = 0;
  convoy_row(p, 0, ax, ay);
  p.press(ax, ay);
  p.move(ax, ay + 40);
  ASSERT_TRUE(p.state->dragging);
  p.roster->supply_words[0] ^= 0x0100;  // one use spent behind the Armory's back
  int32_t code = 0;
  // The source word no longer matches drag_word, so the release cancels before looking at the
  // destination.
  EXPECT_EQ(p.release(30, p.loadout_y(2), &code), 1);
  EXPECT_STREQ(p.state->message, "Move cancelled: the source item changed.");
  EXPECT_FALSE(p.state->moving);
}

// Codes rewritten by the release are checked like any other destination.
TEST(ArmoryDrag, RewrittenDestinationsThatNameNothing) {
  const struct {
    int32_t code, index, recipient;
    const char* message;
  } cases[] = {
      {INV_HIT_UNIT_CHARACTER, 0, -1, "Move cancelled: the destination is unavailable."},
      {INV_HIT_UNIT_CLASS, 0, 7, "Move cancelled: the destination is unavailable."},
      {INV_HIT_ROW_ACTION, 999, 0, "Move cancelled: the destination is unavailable."},
      {INV_HIT_ROW_ACTION, -1, 0, "Move cancelled: the destination is unavailable."},
      {INV_HIT_LIST_ROW, -1, 0, "Move cancelled: the destination is unavailable."},
      {INV_HIT_RECIPIENT_SLOT, 5, 0, "Move cancelled: the destination is unavailable."},
      {INV_HIT_RECIPIENT_SLOT, 0, -1, "Move cancelled: the destination is unavailable."},
      {INV_HIT_UNIT_ROW_DETAIL, 4, 0, "Move cancelled: the destination is unavailable."},
      {INV_HIT_UNIT_SLOT, -1, 0, ""},
      {INV_HIT_UNIT_SLOT, 20, 0, ""},
  };
  for (const auto& c : cases) {
    Pointer p(army());
    // The drag is set up directly, with a popup open, so that each rewritten destination is
    // checked by the release alone.
    p.state->dragging = 1;
    p.state->moving = 1;
    p.state->moving_ref = p.state->drag_ref = supply_ref(0);
    p.state->drag_word = p.roster->supply_words[0];
    p.state->popup_open = 1;
    p.state->recipient = c.recipient;
    inv_set_message(p.state.get(), "");
    int32_t code = c.code, index = c.index;
    // Each case is consumed and drops the move. Card slots that name nothing cancel silently, the
    // others with the unavailable message.
    EXPECT_EQ(armory_release(p.state.get(), p.roster.get(), &code, &index), 1) << c.code << " " << c.index;
    EXPECT_STREQ(p.state->message, c.message) << c.code << " " << c.index;
    EXPECT_FALSE(p.state->moving) << c.code << " " << c.index;
  }
}

TEST(ArmoryPointer, MotionOffersTheSlotUnderThePointer) {
  Pointer p(army());
  // Hovering a filled loadout slot offers that slot's ref, and cursor_x records the pixel
  // position.
  p.move(30, p.loadout_y(1));
  EXPECT_TRUE(p.state->drop_hover_valid);
  EXPECT_TRUE(same_ref(p.state->drop_hover_ref, unit_ref(p.roster.get(), ALDRIC, 1)));
  EXPECT_EQ(p.state->cursor_x, p.px(30));
  p.move(30, p.loadout_y(3));  // empty
  EXPECT_FALSE(p.state->drop_hover_valid);
  // Empty slots and browser rows clear the offer.
  p.move(p.row_x(), p.list_row_y(0));  // browser rows are not offered
  EXPECT_FALSE(p.state->drop_hover_valid);
  // In the exchange popup a row offers the target's slot.
  p.state->moving = 1;
  p.state->moving_ref = supply_ref(0);
  p.state->popup_open = 1;
  p.state->popup_unit = p.roster->units[MAREN].record_addr;
  p.relayout();
  // Popup rows here are 40 units apart, so this point is the third row, Maren's slot 2.
  p.move(p.l.popup_x + 40, p.l.popup_rows_y + 40 * 2 + 5);
  EXPECT_TRUE(p.state->drop_hover_valid);
  EXPECT_TRUE(same_ref(p.state->drop_hover_ref, unit_ref(p.roster.get(), MAREN, 2)));
  p.state->popup_unit = 0x02000000;  // the unit is gone
  p.move(p.l.popup_x + 40, p.l.popup_rows_y + 5);
  EXPECT_FALSE(p.state->drop_hover_valid);
}

// The wheel: where it is turned decides what scrolls, and every list stops at
// its ends.
TEST(ArmoryWheel, DetailsPanelScrollsItsLinesOnly) {
  // Sixty-two units make the details long enough to scroll at this canvas size.
  Pointer p(crowd(62));
  ASSERT_TRUE(p.l.details_shown);
  const int32_t x = p.px(p.l.details_x + 20), y = p.px(p.l.details_y + 40);
  armory_wheel(p.state.get(), p.roster.get(), p.w, p.h, x, y, 3);
  EXPECT_EQ(p.state->details_scroll, 3);
  armory_wheel(p.state.get(), p.roster.get(), p.w, p.h, x, y, 1000000);
  // Clamped at its maximum, 24 for this roster and canvas. A large negative turn later clamps at
  // 0.
  EXPECT_EQ(p.state->details_scroll, 24);
  armory_wheel(p.state.get(), p.roster.get(), p.w, p.h, x, y, -5);
  EXPECT_EQ(p.state->details_scroll, 19);
  armory_wheel(p.state.get(), p.roster.get(), p.w, p.h, x, y, -1000000);
  EXPECT_EQ(p.state->details_scroll, 0);
  // Scrolling details never moves the item list.
  EXPECT_EQ(p.state->list_scroll, 0);
}

TEST(ArmoryWheel, ListsUnderThePointer) {
  Pointer p(crowd(62));
  p.state->hover_valid = 1;
  const int32_t rows = armory_visible_rows(p.state.get(), p.roster.get(), nullptr);
  // Each list can scroll until its last row is visible: the rows shown minus the rows that fit.
  const int32_t list_max = rows - p.l.visible_rows, recipients_max = 62 - p.l.recipient_rows;
  ASSERT_GT(list_max, 3);
  ASSERT_GT(recipients_max, 3);
  auto wheel = [&](int32_t lx, int32_t delta) {
    armory_wheel(p.state.get(), p.roster.get(), p.w, p.h, p.px(lx), p.px(p.l.rows_y + 10), delta);
  };
  wheel(p.row_x(), 3);
  EXPECT_EQ(p.state->list_scroll, 3);
  // Scrolling the list drops the hover, since the row under the pointer has changed.
  EXPECT_EQ(p.state->hover_valid, 0);
  wheel(p.row_x(), 100000);
  EXPECT_EQ(p.state->list_scroll, list_max);
  // The browser's last pixel column still scrolls the list.
  wheel(p.l.browser_x + p.l.browser_w - 1, -3);
  EXPECT_EQ(p.state->list_scroll, list_max - 3);
  // x = 20 lies over the recipient list, which scrolls separately.
  wheel(20, 3);
  EXPECT_EQ(p.state->recipient_scroll, 3);
  // Ten units past the sidebar still reaches the recipient list.
  wheel(p.l.sidebar_w + 11, 100000);
  EXPECT_EQ(p.state->recipient_scroll, recipients_max);
  wheel(11, -3);  // the margin scrolls nothing
  EXPECT_EQ(p.state->recipient_scroll, recipients_max);
  // A scroll beyond the list (a shorter list since) is brought in first.
  p.state->list_scroll = 1000;
  wheel(p.row_x(), -1);
  EXPECT_EQ(p.state->list_scroll, list_max - 1);
  // While the exchange popup is open the wheel does nothing.
  p.state->popup_open = 1;
  wheel(p.row_x(), -3);
  EXPECT_EQ(p.state->list_scroll, list_max - 1);
}

TEST(ArmoryWheel, OverTheDetailsStripScrollsTheListInstead) {
  Pointer p(crowd(62), 100, 1024, 768);
  ASSERT_TRUE(p.l.details_strip);
  // At 1024 × 768 details show as a strip, and wheeling over it scrolls the list instead.
  armory_wheel(p.state.get(), p.roster.get(), p.w, p.h, p.px(p.row_x()), p.px(p.l.details_y + 10), 3);
  EXPECT_EQ(p.state->details_scroll, 0);
  EXPECT_EQ(p.state->list_scroll, 3);
}

TEST(ArmoryWheel, ByUnitRosterAndSupplyPanel) {
  RosterHolder roster = crowd(30);
  // Sixty supply slots are filled with ELIXIR, packing id in the low byte and uses in the high
  // byte, and then reindexed so the supply panel has rows to scroll.
  for (int slot = 0; slot < 60; ++slot) {
    roster->supply_words[slot] = uint16_t(ELIXIR.id | ELIXIR.uses << 8);
    roster->supply_infos[slot] = roster_fixture_item_info(ELIXIR);
  }
  roster_fixture_index_supply(roster.get());
  // A wide canvas gives the by-unit view a supply panel.
  Pointer p(std::move(roster), 100, 1920, 1080);
  p.state->view = ARMORY_VIEW_BY_UNIT;
  p.relayout();
  ASSERT_GT(p.l.supply_w, 0);
  auto wheel = [&](int32_t lx, int32_t delta) {
    armory_wheel(p.state.get(), p.roster.get(), p.w, p.h, p.px(lx), p.px(p.l.roster_y + 10), delta);
  };
  const int32_t supply_rows = armory_visible_supply_rows(p.state.get(), p.roster.get(), nullptr);
  // 32 is taken as the supply row height, so the maximum is the rows minus those that fit between
  // roster_y and footer_y.
  const int32_t supply_max = supply_rows - (p.l.footer_y - p.l.roster_y) / 32;
  wheel(p.l.supply_x + 10, 3);
  EXPECT_EQ(p.state->supply_scroll, 3);
  wheel(p.l.supply_x, 100000);
  EXPECT_EQ(p.state->supply_scroll, supply_max);
  ArmoryRosterSections s;
  // The roster sections give the matching count and visible rows that bound roster_scroll.
  armory_roster_layout(p.state.get(), p.roster.get(), &p.l, &s);
  wheel(40, 3);
  EXPECT_EQ(p.state->roster_scroll, 3);
  wheel(40, 100000);
  EXPECT_EQ(p.state->roster_scroll, s.matching_count - s.matching_rows);
  wheel(40, -100000);
  EXPECT_EQ(p.state->roster_scroll, 0);
  // Roster and supply wheels never touch list_scroll.
  EXPECT_EQ(p.state->list_scroll, 0);
}

}  // namespace
