// What a key, a text or a click means while the manager is open, as tables:
// the steps before the shared keys, I itself, then the steps after them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "inventory/inventory_input.h"
#include "inventory/inventory_state.h"

namespace {

// The shared step between the two: I, not a repeat, closes.
constexpr int32_t CLOSED_BY_I = 100;

struct Outcome {
  int32_t cancel_drag;
  int32_t action;
};

// One key through every step in order, with the effect of the cancels on
// the state bits the next keys read.
Outcome route(InvKeyContext* context, const InvKeyInput& key) {
  const InvKeyRoute early = inv_key_route_early(*context, key);
  // Clearing these bits lets the next key in the same case see that the drag or move is over: a
  // second Esc while dragging then closes.
  if (early.cancel_drag || early.action == INV_KEY_MOVE_CANCEL)
    context->drag_armed = context->dragging = context->moving = 0;
  if (early.action != INV_KEY_PASS) return Outcome{early.cancel_drag, early.action};
  if (key.kind == INV_KEY_KIND_DOWN && !key.repeat && key.scancode == INV_SCANCODE_I)
    return Outcome{early.cancel_drag, CLOSED_BY_I};
  return Outcome{early.cancel_drag, inv_key_route_late(*context, key)};
}

// Field order is kind, scancode, keycode, repeat, modifiers; down and repeat differ only in the
// repeat flag.
InvKeyInput down(int32_t scancode, int32_t keycode = 0, uint32_t mod = 0) {
  return InvKeyInput{INV_KEY_KIND_DOWN, scancode, keycode, 0, mod};
}
InvKeyInput repeat(int32_t scancode, int32_t keycode = 0) {
  return InvKeyInput{INV_KEY_KIND_DOWN, scancode, keycode, 1, 0};
}
InvKeyInput up(int32_t scancode) { return InvKeyInput{INV_KEY_KIND_UP, scancode, 0, 0, 0}; }
InvKeyInput text() { return InvKeyInput{INV_KEY_KIND_TEXT, 0, 0, 0, 0}; }

// ARMED differs from MOVING only in the second field and DRAGGING also sets the third, the two
// bits route reads as drag_armed and dragging; CLASSIC_MOVING clears the first.
constexpr InvKeyContext ARMORY{1, 0, 0, 0, 0};
constexpr InvKeyContext SEARCHING{1, 0, 0, 1, 0};
constexpr InvKeyContext MOVING{1, 0, 0, 0, 1};
constexpr InvKeyContext ARMED{1, 1, 0, 0, 1};
constexpr InvKeyContext DRAGGING{1, 1, 1, 0, 1};
constexpr InvKeyContext CLASSIC_MOVING{0, 0, 0, 0, 1};

struct KeyCase {
  const char* name;
  InvKeyContext context;
  std::vector<InvKeyInput> keys;
  std::vector<Outcome> outcomes;  // one per key
};
// Lets the test framework print a case by its name.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Equality and printing let EXPECT_EQ compare and show whole vectors of outcomes.
bool operator==(const Outcome& a, const Outcome& b) { return a.cancel_drag == b.cancel_drag && a.action == b.action; }
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "{cancel " << o.cancel_drag << ", action " << o.action << "}";
}

class KeyRouting : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyRouting, EachKeyStopsAtTheStepThatActsOnIt) {
  const KeyCase& c = GetParam();
  // A copy, because route changes the context as the keys go by.
  InvKeyContext context = c.context;
  std::vector<Outcome> got;
  for (const InvKeyInput& key : c.keys) got.push_back(route(&context, key));
  EXPECT_EQ(got, c.outcomes);
}

// In the search, two different modifier masks on A both clear the field, while plain A, slash and
// U are only taken; in the armory, S sorts, U undoes and a repeat of either passes.
constexpr int32_t ESC = INV_SCANCODE_ESCAPE;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyRouting,
    testing::Values(
        KeyCase{"HoldingIClosesOnce",
                ARMORY,
                {down(INV_SCANCODE_I), repeat(INV_SCANCODE_I), up(INV_SCANCODE_I)},
                {{0, CLOSED_BY_I}, {0, INV_KEY_PASS}, {0, INV_KEY_PASS}}},
        KeyCase{"TheSearchBoxTakesIAndEscapeOnlyLeavesIt",
                SEARCHING,
                {down(INV_SCANCODE_I), down(ESC)},
                {{0, INV_KEY_TAKEN}, {0, INV_KEY_SEARCH_LEAVE}}},
        KeyCase{"SearchEditingKeys",
                SEARCHING,
                {down(INV_SCANCODE_BACKSPACE), repeat(INV_SCANCODE_BACKSPACE), down(INV_SCANCODE_A, 'a', 0x0040),
                 down(INV_SCANCODE_A, 'a', 0x0800), down(INV_SCANCODE_A, 'a'), down(INV_SCANCODE_SLASH, '/'),
                 down(INV_SCANCODE_U), down(INV_SCANCODE_KP_ENTER), text()},
                {{0, INV_KEY_SEARCH_BACKSPACE},
                 {0, INV_KEY_SEARCH_BACKSPACE},
                 {0, INV_KEY_SEARCH_CLEAR},
                 {0, INV_KEY_SEARCH_CLEAR},
                 {0, INV_KEY_TAKEN},
                 {0, INV_KEY_TAKEN},
                 {0, INV_KEY_TAKEN},
                 {0, INV_KEY_SEARCH_LEAVE},
                 {0, INV_KEY_SEARCH_TEXT}}},
        KeyCase{"ReturnLeavesTheSearch", SEARCHING, {down(INV_SCANCODE_RETURN)}, {{0, INV_KEY_SEARCH_LEAVE}}},
        KeyCase{"TextWithoutTheSearchGoesNowhere", ARMORY, {text()}, {{0, INV_KEY_TAKEN}}},
        KeyCase{"SlashFocusesOncePerPress",
                ARMORY,
                {down(INV_SCANCODE_SLASH, '/'), repeat(INV_SCANCODE_SLASH, '/')},
                {{0, INV_KEY_SEARCH_FOCUS}, {0, INV_KEY_PASS}}},
        KeyCase{"EscapeCancelsAMoveThenCloses",
                MOVING,
                {down(ESC), down(ESC)},
                {{0, INV_KEY_MOVE_CANCEL}, {0, INV_KEY_CLOSE}}},
        KeyCase{"EscapeWithoutAMoveCloses", ARMORY, {down(ESC), repeat(ESC)}, {{0, INV_KEY_CLOSE}, {0, INV_KEY_PASS}}},
        KeyCase{"TheClassicPanelClosesOnEscapeAtOnce",
                CLASSIC_MOVING,
                {down(ESC), down(INV_SCANCODE_SLASH, '/')},
                {{0, INV_KEY_CLOSE}, {0, INV_KEY_PASS}}},
        KeyCase{"EscapeDuringADragCancelsItAndGoesNoFurther",
                DRAGGING,
                {down(ESC), down(ESC)},
                {{1, INV_KEY_DRAG_CANCELLED}, {0, INV_KEY_CLOSE}}},
        KeyCase{"EscapeWithADragOnlyArmedCancelsItAndCloses", ARMED, {down(ESC)}, {{1, INV_KEY_CLOSE}}},
        KeyCase{"AnyKeyEndsAnArmedDragAndThenActs", ARMED, {down(INV_SCANCODE_S)}, {{1, INV_KEY_SORT_CYCLE}}},
        KeyCase{"AKeyUpLeavesTheDrag", DRAGGING, {up(ESC)}, {{0, INV_KEY_PASS}}},
        KeyCase{"ScaleKeysRepeat",
                ARMORY,
                {down(46, INV_KEYCODE_EQUALS), repeat(46, INV_KEYCODE_PLUS), repeat(87, INV_KEYCODE_KP_PLUS),
                 down(45, INV_KEYCODE_MINUS), repeat(86, INV_KEYCODE_KP_MINUS), down(39, INV_KEYCODE_0),
                 repeat(98, INV_KEYCODE_KP_0)},
                {{0, INV_KEY_SCALE_UP},
                 {0, INV_KEY_SCALE_UP},
                 {0, INV_KEY_SCALE_UP},
                 {0, INV_KEY_SCALE_DOWN},
                 {0, INV_KEY_SCALE_DOWN},
                 {0, INV_KEY_SCALE_RESET},
                 {0, INV_KEY_SCALE_RESET}}},
        KeyCase{"TheClassicPanelHasNoScale", CLASSIC_MOVING, {down(46, INV_KEYCODE_EQUALS)}, {{0, INV_KEY_PASS}}},
        KeyCase{
            "SinglePressCommands",
            ARMORY,
            {down(INV_SCANCODE_A, 'a'), down(INV_SCANCODE_S, 's'), down(INV_SCANCODE_D, 'd'), down(INV_SCANCODE_U, 'u'),
             repeat(INV_SCANCODE_U, 'u'), repeat(INV_SCANCODE_S, 's'), down(5, 'b'), up(INV_SCANCODE_A)},
            {{0, INV_KEY_SUPPLY_TOGGLE},
             {0, INV_KEY_SORT_CYCLE},
             {0, INV_KEY_DENSITY},
             {0, INV_KEY_UNDO},
             {0, INV_KEY_PASS},
             {0, INV_KEY_PASS},
             {0, INV_KEY_PASS},
             {0, INV_KEY_PASS}}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// armory defaults to 1; a 0 gives the classic panel.
struct ClickCase {
  int32_t code, clicks, moving, result;
  int32_t armory = 1;
};

TEST(ClickCount, DoubleClicksBecomeQuickActionsAndRepeatedControlClicksAreDropped) {
  const ClickCase cases[] = {
      {INV_HIT_LIST_ROW, 1, 0, INV_HIT_LIST_ROW},
      {INV_HIT_LIST_ROW, 2, 0, INV_HIT_ROW_ACTION},
      {INV_HIT_LIST_ROW, 2, 1, INV_HIT_LIST_ROW},  // an item is already moving
      {INV_HIT_LIST_ROW, 3, 0, INV_HIT_LIST_ROW},  // a triple click is a plain press
      {INV_HIT_RECIPIENT_SLOT, 2, 0, INV_HIT_SLOT_ACTION},
      {INV_HIT_RECIPIENT_SLOT, 2, 1, INV_HIT_RECIPIENT_SLOT},
      {INV_HIT_RECIPIENT_SLOT, 4, 0, INV_HIT_RECIPIENT_SLOT},
      {INV_HIT_ROW_ACTION, 1, 0, INV_HIT_ROW_ACTION},
      {INV_HIT_ROW_ACTION, 2, 0, INV_CLICK_IGNORED},
      {INV_HIT_ROW_ACTION, 3, 1, INV_CLICK_IGNORED},
      {INV_HIT_PIN, 2, 0, INV_CLICK_IGNORED},
      {INV_HIT_UNPIN_ALL, 3, 0, INV_CLICK_IGNORED},
      {INV_HIT_PIN_PAGE, 2, 1, INV_CLICK_IGNORED},
      {INV_HIT_PIN, 1, 0, INV_HIT_PIN},
      {INV_HIT_UNIT_ROW, 2, 0, INV_HIT_UNIT_ROW},
      {INV_HIT_CLOSE, 2, 0, INV_HIT_CLOSE},
      // The classic panel has no quick actions: a quick second click is a
      // press like any other.
      {INV_HIT_LIST_ROW, 2, 0, INV_HIT_LIST_ROW, 0},
      {INV_HIT_LIST_ROW, 2, 1, INV_HIT_LIST_ROW, 0},
      {INV_HIT_RECIPIENT_SLOT, 2, 0, INV_HIT_RECIPIENT_SLOT, 0},
      {INV_HIT_UNIT_ROW, 2, 0, INV_HIT_UNIT_ROW, 0},
  };
  // On the armory panel a double click on a list row or loadout slot becomes its quick action
  // unless an item is already moving, three or more clicks stay plain presses, the row action and
  // pin controls drop every press after the first, and unit rows and Close ignore the count.
  for (const ClickCase& c : cases)
    EXPECT_EQ(inv_click_code(c.code, c.clicks, c.moving, c.armory), c.result)
        << "code " << c.code << " clicks " << c.clicks << " moving " << c.moving << " armory " << c.armory;
}

// Presses one after another, each with SDL's click count, and the count each
// stands for: SDL counts a quick press near the last one as a double click
// even on the next row. Rows are 32 canvas pixels apart; a row's action
// button is at x 200, the row's item name at x 40.
TEST(ClickCount, OnlyASecondPressOnTheSameControlAndIndexOrPointContinuesADoubleClick) {
  // sdl_clicks is the count SDL reports for the press, and counted is what inv_press_clicks should
  // make of it.
  struct Press {
    int32_t code, index, x, y, sdl_clicks, counted;
  };
  struct Sequence {
    const char* name;
    std::vector<Press> presses;
  };
  // A press continues the count only if SDL counts it as a repeat and it has the same hit code as
  // the last press and either the same index or the same point; otherwise it counts 1.
  const Sequence sequences[] = {
      {"the same row twice", {{INV_HIT_LIST_ROW, 4, 40, 140, 1, 1}, {INV_HIT_LIST_ROW, 4, 41, 141, 2, 2}}},
      {"the next row", {{INV_HIT_LIST_ROW, 4, 40, 140, 1, 1}, {INV_HIT_LIST_ROW, 5, 40, 172, 2, 1}}},
      {"the next loadout slot",
       {{INV_HIT_RECIPIENT_SLOT, 0, 20, 300, 1, 1}, {INV_HIT_RECIPIENT_SLOT, 1, 20, 328, 2, 1}}},
      {"the row's action button, then the row",
       {{INV_HIT_ROW_ACTION, 4, 200, 140, 1, 1}, {INV_HIT_LIST_ROW, 4, 40, 140, 2, 1}}},
      {"another row, then that row again",
       {{INV_HIT_LIST_ROW, 4, 40, 140, 1, 1},
        {INV_HIT_LIST_ROW, 5, 40, 172, 2, 1},
        {INV_HIT_LIST_ROW, 5, 40, 172, 3, 2}}},
      {"three on one row",
       {{INV_HIT_LIST_ROW, 4, 40, 140, 1, 1},
        {INV_HIT_LIST_ROW, 4, 40, 140, 2, 2},
        {INV_HIT_LIST_ROW, 4, 40, 140, 3, 3}}},
      {"a slow second press", {{INV_HIT_LIST_ROW, 4, 40, 140, 1, 1}, {INV_HIT_LIST_ROW, 4, 40, 140, 1, 1}}},
      {"the first press SDL counts as a second", {{INV_HIT_LIST_ROW, 4, 40, 140, 2, 1}}},
      // The first press gave row 4's item away and the rows below moved up:
      // the second press at the same point lands on the next item's button.
      {"a row's action button, then the next row's at the same point",
       {{INV_HIT_ROW_ACTION, 4, 200, 140, 1, 1}, {INV_HIT_ROW_ACTION, 5, 200, 140, 2, 2}}},
      {"a row, then a slow press at the same point on the next row",
       {{INV_HIT_LIST_ROW, 4, 40, 140, 1, 1}, {INV_HIT_LIST_ROW, 5, 40, 140, 1, 1}}},
  };
  for (const Sequence& sequence : sequences) {
    // A fresh state for each sequence, so no press carries into the next.
    InventoryState state;
    inv_state_init(&state);
    for (size_t i = 0; i < sequence.presses.size(); ++i) {
      const Press& p = sequence.presses[i];
      EXPECT_EQ(inv_press_clicks(&state, p.code, p.index, p.x, p.y, p.sdl_clicks), p.counted)
          << sequence.name << ", press " << i + 1;
    }
  }
}

// Only the wheel's sign matters: away scrolls up 3, toward scrolls down 3, 4 still gives 3, zero
// gives 0, and the second argument flips the sign.
TEST(Wheel, AwayScrollsUpTowardScrollsDownFlippedTurnsItRound) {
  EXPECT_EQ(inv_wheel_delta(1, 0), -3);
  EXPECT_EQ(inv_wheel_delta(4, 0), -3);
  EXPECT_EQ(inv_wheel_delta(-2, 0), 3);
  EXPECT_EQ(inv_wheel_delta(0, 0), 0);
  EXPECT_EQ(inv_wheel_delta(1, 1), 3);
  EXPECT_EQ(inv_wheel_delta(-1, 1), -3);
  EXPECT_EQ(inv_wheel_delta(0, 1), 0);
}

}  // namespace
