// Which rule a pointer event falls under, from what the session knows when it
// arrives, and the arithmetic of a Shift drag.
#include <gtest/gtest.h>

#include "mapview/map_mouse.h"

namespace {

// One row per event kind and set of session facts. `shows` is printed when the rule differs, so a
// failing row names itself.
struct RuleCase {
  const char* shows;
  XmapMouseKind kind;
  // 0 or 1 each, in the column order of the comment below, which is also the field order of
  // XmapMouseFacts that the test fills in by position.
  int mouse, snapshot_ok, map_active, input_lock, panning, in_canvas, on_panel, shift;
  XmapMouseRule rule;
};

// Columns: mouse switch, snapshot, map active, input lock, dragging, on the
// canvas, on a panel, Shift.
const RuleCase RULE_CASES[] = {
    {"a left press on the active map walks to the cell and confirms", XMAP_MOUSE_LEFT_DOWN, 1, 1, 1, 0, 0, 1, 0, 0,
     XMAP_RULE_CLICK_CELL},
    {"Shift with a left press starts a drag", XMAP_MOUSE_LEFT_DOWN, 1, 1, 1, 0, 0, 1, 0, 1, XMAP_RULE_PAN_START},
    {"a left press beside the canvas does nothing", XMAP_MOUSE_LEFT_DOWN, 1, 1, 1, 0, 0, 0, 0, 0, XMAP_RULE_IGNORE},
    {"a left press while a menu is up presses A", XMAP_MOUSE_LEFT_DOWN, 1, 1, 1, 1, 0, 1, 0, 0, XMAP_RULE_QUEUE_A},
    {"a left press on an inactive map presses A", XMAP_MOUSE_LEFT_DOWN, 1, 1, 0, 0, 0, 1, 0, 0, XMAP_RULE_QUEUE_A},
    {"Shift makes no difference on an inactive map", XMAP_MOUSE_LEFT_DOWN, 1, 1, 0, 0, 0, 1, 0, 1,
     XMAP_RULE_QUEUE_A},
    {"a left press without any map presses A", XMAP_MOUSE_LEFT_DOWN, 1, 0, 0, 0, 0, 1, 0, 0, XMAP_RULE_QUEUE_A},
    {"a left press beside the canvas of an inactive map still presses A", XMAP_MOUSE_LEFT_DOWN, 1, 1, 0, 0, 0, 0, 0,
     0, XMAP_RULE_QUEUE_A},
    {"a left press on a panel only stops the walk", XMAP_MOUSE_LEFT_DOWN, 1, 1, 1, 0, 0, 1, 1, 0, XMAP_RULE_PANEL},
    {"a Shift press on a panel does not drag", XMAP_MOUSE_LEFT_DOWN, 1, 1, 1, 0, 0, 1, 1, 1, XMAP_RULE_PANEL},
    {"a panel in the letterbox bar is hit off the canvas", XMAP_MOUSE_LEFT_DOWN, 1, 1, 1, 0, 0, 0, 1, 0,
     XMAP_RULE_PANEL},
    {"a left press where a panel was, with a menu up, presses A", XMAP_MOUSE_LEFT_DOWN, 1, 1, 1, 1, 0, 1, 1, 0,
     XMAP_RULE_QUEUE_A},
    {"a right press on the active map presses B", XMAP_MOUSE_RIGHT_DOWN, 1, 1, 1, 0, 0, 1, 0, 0, XMAP_RULE_QUEUE_B},
    {"a right press on an inactive map presses B", XMAP_MOUSE_RIGHT_DOWN, 1, 1, 0, 1, 0, 1, 0, 0,
     XMAP_RULE_QUEUE_B},
    {"a right press without any map presses B", XMAP_MOUSE_RIGHT_DOWN, 1, 0, 0, 0, 0, 0, 0, 0, XMAP_RULE_QUEUE_B},
    {"a right press on a panel presses B", XMAP_MOUSE_RIGHT_DOWN, 1, 1, 1, 0, 0, 1, 1, 0, XMAP_RULE_QUEUE_B},
    {"motion over the map hovers", XMAP_MOUSE_MOTION, 1, 1, 1, 0, 0, 1, 0, 0, XMAP_RULE_HOVER},
    {"motion over a panel only stops the walk", XMAP_MOUSE_MOTION, 1, 1, 1, 0, 0, 1, 1, 0, XMAP_RULE_PANEL},
    {"motion beside the canvas forgets the hover", XMAP_MOUSE_MOTION, 1, 1, 1, 0, 0, 0, 0, 0,
     XMAP_RULE_LEAVE_CANVAS},
    {"motion while dragging pans", XMAP_MOUSE_MOTION, 1, 1, 1, 0, 1, 1, 0, 1, XMAP_RULE_PAN_MOVE},
    {"a drag goes on over a panel", XMAP_MOUSE_MOTION, 1, 1, 1, 0, 1, 1, 1, 1, XMAP_RULE_PAN_MOVE},
    {"a drag beside the canvas forgets the hover and does not pan", XMAP_MOUSE_MOTION, 1, 1, 1, 0, 1, 0, 0, 1,
     XMAP_RULE_LEAVE_CANVAS},
    {"motion while a menu is up is not the map's", XMAP_MOUSE_MOTION, 1, 1, 1, 1, 0, 1, 0, 0, XMAP_RULE_NONE},
    {"motion over an inactive map is not the map's", XMAP_MOUSE_MOTION, 1, 1, 0, 0, 0, 1, 0, 0, XMAP_RULE_NONE},
    {"a left release ends a drag", XMAP_MOUSE_LEFT_UP, 1, 1, 1, 0, 1, 1, 0, 1, XMAP_RULE_PAN_END},
    {"a left release ends a drag without Shift", XMAP_MOUSE_LEFT_UP, 1, 1, 1, 0, 1, 0, 0, 0, XMAP_RULE_PAN_END},
    {"a left release without a drag is not the map's", XMAP_MOUSE_LEFT_UP, 1, 1, 1, 0, 0, 1, 0, 0, XMAP_RULE_NONE},
    {"with mouse control off a left press is not the map's", XMAP_MOUSE_LEFT_DOWN, 0, 1, 1, 0, 0, 1, 0, 0,
     XMAP_RULE_NONE},
    {"with mouse control off a right press is not the map's", XMAP_MOUSE_RIGHT_DOWN, 0, 1, 1, 0, 0, 1, 0, 0,
     XMAP_RULE_NONE},
    {"with mouse control off motion over a panel is not the map's", XMAP_MOUSE_MOTION, 0, 1, 1, 0, 0, 1, 1, 0,
     XMAP_RULE_NONE},
    {"other buttons are not the map's", XMAP_MOUSE_OTHER, 1, 1, 1, 0, 0, 1, 0, 0, XMAP_RULE_NONE},
};

TEST(MapMouseRules, EachEventFallsUnderItsRule) {
  for (const RuleCase& c : RULE_CASES) {
    // Aggregate initialisation is by position, so these must stay in XmapMouseFacts' declaration
    // order.
    const XmapMouseFacts facts{c.mouse,   c.snapshot_ok, c.map_active, c.input_lock,
                               c.panning, c.in_canvas,   c.on_panel,   c.shift};
    EXPECT_EQ(xmap_mouse_rule(c.kind, &facts), c.rule) << c.shows;
  }
  // Without any facts, every event falls under no rule.
  EXPECT_EQ(xmap_mouse_rule(XMAP_MOUSE_LEFT_DOWN, nullptr), XMAP_RULE_NONE);
}

TEST(MapMouseRules, TheMapFollowsThePointerAndTwoPixelsMakeADrag) {
  // The pointer 40 pixels left of where the drag began: the map moves left
  // with it, so the view's origin grows by 40.
  EXPECT_EQ(xmap_pan_origin(10, 100, 60), 50);
  EXPECT_EQ(xmap_pan_origin(10, 100, 130), -20);
  EXPECT_EQ(xmap_pan_origin(-7, 5, 5), -7);

  struct MoveCase {
    int ax, ay, x, y;
    bool moved;
  };
  // One pixel on each axis, (101,99) or (99,101), is not yet a drag. Two pixels on either axis,
  // (102,100), (100,98) or -3 to -5, is a drag, for negative coordinates too.
  const MoveCase moves[] = {
      {100, 100, 100, 100, false}, {100, 100, 101, 99, false}, {100, 100, 102, 100, true},
      {100, 100, 100, 98, true},   {100, 100, 99, 101, false},  {-3, -3, -5, -3, true},
  };
  for (const MoveCase& m : moves)
    EXPECT_EQ(xmap_pan_moved(m.ax, m.ay, m.x, m.y), m.moved) << m.ax << "," << m.ay << " to " << m.x << "," << m.y;
}

}  // namespace
