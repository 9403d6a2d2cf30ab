/*
 * Pins units above the scrolling roster and checks the results, both through armory_toggle_pin and
 * through clicks sent to armory_dispatch. The fixture opens the Armory on a crowd of ten units.
 * Its click helper clears the message first, so a test can tell whether the dispatcher wrote one.
 * The tests cover pin order and compaction, the roster_scroll shifts that keep visible cards in
 * place, refusals, named messages, pin pages, unpin-all, the dragging guard and a full pin list.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "armory_fixture.h"
#include "inventory/armory.h"

namespace {

using namespace fixture;

struct Pins : testing::Test {
  RosterHolder roster = crowd(10);
  StateHolder state = open_armory(roster.get());
  int32_t toggle(int unit) { return armory_toggle_pin(state.get(), roster.get(), unit); }
  int32_t click(int32_t code, int32_t index) {
    // Clears the message so a refused click shows up as an empty message.
    inv_set_message(state.get(), "");
    return armory_dispatch(state.get(), roster.get(), &code, &index);
  }
};

TEST_F(Pins, PinAndUnpinKeepPinOrder) {
  EXPECT_EQ(toggle(4), PIN_RESULT_PINNED);
  EXPECT_EQ(toggle(1), PIN_RESULT_PINNED);
  EXPECT_EQ(toggle(7), PIN_RESULT_PINNED);
  ASSERT_EQ(state->pin_count, 3);
  // The page follows the newest pin: the third pin puts it on page 2.
  EXPECT_EQ(state->pin_page, 2);
  EXPECT_EQ(state->pins[0].unit, roster->units[4].record_addr);
  EXPECT_EQ(state->pins[0].character, roster->units[4].character_id);
  EXPECT_EQ(state->pins[2].unit, roster->units[7].record_addr);

  // The first pin goes; the others move up, the freed place is zeroed and
  // the page follows the pin it showed.
  EXPECT_EQ(toggle(4), PIN_RESULT_UNPINNED);
  ASSERT_EQ(state->pin_count, 2);
  EXPECT_EQ(state->pins[0].unit, roster->units[1].record_addr);
  EXPECT_EQ(state->pins[1].unit, roster->units[7].record_addr);
  // The freed last place is zeroed in both unit and character, not left holding the old pin.
  EXPECT_EQ(state->pins[2].unit, 0u);
  EXPECT_EQ(state->pins[2].character, 0);
  EXPECT_EQ(state->pin_page, 1);
  EXPECT_EQ(toggle(1), PIN_RESULT_UNPINNED);
  EXPECT_EQ(toggle(7), PIN_RESULT_UNPINNED);
  EXPECT_EQ(state->pin_count, 0);
  EXPECT_EQ(state->pin_page, 0);
}

TEST_F(Pins, ScrollingRosterKeepsItsCards) {
  // Row 3 is the first visible scrolling row, so the cases below pin units above it, below it and
  // at it.
  state->roster_scroll = 3;
  // Unit 1 sits above the first visible scrolling row: pinning it takes a
  // row away above, unpinning gives it back.
  EXPECT_EQ(toggle(1), PIN_RESULT_PINNED);
  EXPECT_EQ(state->roster_scroll, 2);
  EXPECT_EQ(toggle(1), PIN_RESULT_UNPINNED);
  EXPECT_EQ(state->roster_scroll, 3);
  // Unit 6 is below it: nothing above moves.
  EXPECT_EQ(toggle(6), PIN_RESULT_PINNED);
  EXPECT_EQ(state->roster_scroll, 3);
  // Unit 3 is the first visible row itself: pinning leaves the row, its
  // return lands at the first visible row and pushes it down.
  EXPECT_EQ(toggle(3), PIN_RESULT_PINNED);
  EXPECT_EQ(state->roster_scroll, 3);
  EXPECT_EQ(toggle(3), PIN_RESULT_UNPINNED);
  EXPECT_EQ(state->roster_scroll, 4);
}

TEST_F(Pins, UnitsOutsideTheSearchMoveNoRows) {
  // Crowd units are named from 1, so only unit index 8 ("Unit 9") matches. Unit 0 is outside the
  // scrolling section, and its pin shifts nothing.
  std::strcpy(state->search, "Unit 9");
  state->roster_scroll = 1;
  EXPECT_EQ(toggle(0), PIN_RESULT_PINNED);  // not shown in the scrolling section
  EXPECT_EQ(state->roster_scroll, 1);
  EXPECT_EQ(toggle(0), PIN_RESULT_UNPINNED);
  EXPECT_EQ(state->roster_scroll, 1);
}

TEST_F(Pins, RefusalsChangeNothingAndSayNothing) {
  state->pin_page = 0;
  EXPECT_EQ(toggle(-1), PIN_RESULT_REFUSED);
  EXPECT_EQ(toggle(10), PIN_RESULT_REFUSED);
  // A unit whose record address is 0 cannot be pinned.
  roster->units[2].record_addr = 0;
  EXPECT_EQ(toggle(2), PIN_RESULT_REFUSED);
  EXPECT_EQ(armory_toggle_pin(nullptr, roster.get(), 0), PIN_RESULT_REFUSED);
  EXPECT_EQ(armory_toggle_pin(state.get(), nullptr, 0), PIN_RESULT_REFUSED);
  EXPECT_EQ(state->pin_count, 0);
  // An out-of-range pin click is still consumed with result 1 but leaves the message empty.
  EXPECT_EQ(click(INV_HIT_PIN, 10), 1);
  EXPECT_STREQ(state->message, "");
  // A closed Armory refuses pins even for a valid unit.
  state->open = 0;
  EXPECT_EQ(toggle(0), PIN_RESULT_REFUSED);
  EXPECT_EQ(state->pin_count, 0);
}

TEST_F(Pins, ClicksReportByName) {
  state->hover_type = INV_HIT_PIN;
  EXPECT_EQ(click(INV_HIT_PIN, 2), 1);
  // Index 2 is named "Unit 3" in the crowd. Pinning also clears the hover.
  EXPECT_STREQ(state->message, "Unit 3 pinned above the scrolling roster. Pins clear when you close the Armory.");
  EXPECT_EQ(state->hover_type, 0);
  EXPECT_EQ(click(INV_HIT_PIN, 2), 1);
  EXPECT_STREQ(state->message, "Unit 3 returned to the scrolling roster.");
}

TEST_F(Pins, PagesAndUnpinAll) {
  for (int unit : {0, 1, 2}) toggle(unit);
  state->roster_scroll = 4;
  // Page requests are clamped to the pins that exist: 10 becomes page 2 and -4 becomes 0.
  EXPECT_EQ(click(INV_HIT_PIN_PAGE, 10), 1);
  EXPECT_EQ(state->pin_page, 2);
  EXPECT_EQ(click(INV_HIT_PIN_PAGE, -4), 1);
  EXPECT_EQ(state->pin_page, 0);
  EXPECT_EQ(click(INV_HIT_PIN_PAGE, 1), 1);
  EXPECT_EQ(state->pin_page, 1);
  // Unpin-all clears every pin, resets page and roster_scroll, and zeroes the stored pins.
  EXPECT_EQ(click(INV_HIT_UNPIN_ALL, -1), 1);
  EXPECT_STREQ(state->message, "All units unpinned. No equipment changed.");
  EXPECT_EQ(state->pin_count, 0);
  EXPECT_EQ(state->pin_page, 0);
  EXPECT_EQ(state->roster_scroll, 0);
  EXPECT_EQ(state->pins[0].unit, 0u);
}

TEST_F(Pins, NothingWhileDragging) {
  for (int unit : {0, 1, 2}) toggle(unit);
  // While a drag is active every pin click is consumed without effect or message.
  state->dragging = 1;
  EXPECT_EQ(click(INV_HIT_PIN, 5), 1);
  EXPECT_EQ(click(INV_HIT_UNPIN_ALL, -1), 1);
  EXPECT_EQ(click(INV_HIT_PIN_PAGE, 0), 1);
  EXPECT_EQ(state->pin_count, 3);
  EXPECT_EQ(state->pin_page, 2);
  EXPECT_STREQ(state->message, "");
}

TEST(PinsFull, EveryUnitPinnedStillUnpins) {
  RosterHolder roster = crowd(ARMY_UNIT_COUNT);
  StateHolder state = open_armory(roster.get());
  for (int unit = 0; unit < ARMY_UNIT_COUNT; ++unit)
    ASSERT_EQ(armory_toggle_pin(state.get(), roster.get(), unit), PIN_RESULT_PINNED) << unit;
  // Pinning every unit fills the list exactly, and the page sits on the last pin.
  EXPECT_EQ(state->pin_count, ARMORY_PIN_MAX);
  EXPECT_EQ(state->pin_page, ARMORY_PIN_MAX - 1);
  EXPECT_EQ(armory_toggle_pin(state.get(), roster.get(), 30), PIN_RESULT_UNPINNED);
  EXPECT_EQ(state->pin_count, ARMORY_PIN_MAX - 1);
  EXPECT_EQ(state->pins[ARMORY_PIN_MAX - 1].unit, 0u);
  EXPECT_EQ(armory_toggle_pin(state.get(), roster.get(), 30), PIN_RESULT_PINNED);
  EXPECT_EQ(state->pins[ARMORY_PIN_MAX - 1].unit, roster->units[30].record_addr);
}

}  // namespace
