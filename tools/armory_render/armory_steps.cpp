/*
 * Replays a ';'-separated script of pointer steps through the same hit-test, hover, press,
 * dispatch and release calls the inventory screen uses, so the InventoryState ends as those events
 * would leave it. A Pointer bundles the state, roster, canvas size and result that every helper
 * needs. run_step reads a verb and logical coordinates, scales them to canvas pixels and routes
 * them to press, release, motion or wheel. A command the Armory's dispatcher does not take goes to
 * loop_action, which either changes the recipient or a switch, or marks the run stopped. The run
 * ends at the first unreadable step or at a stop.
 */
#include "armory_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/roster.h"
#include "inventory/armory.h"
#include "inventory/armory_layout.h"
#include "inventory/inventory_input.h"
#include "inventory/inventory_screen.h"

namespace {

struct Pointer {
  InventoryState* state;
  const RosterSnapshot* roster;
  int32_t w, h;
  ArmoryStepsResult* result;
};

// The scale is read anew on each call, so a density toggle in an earlier step changes where later
// steps land. Rounding up gives the first pixel of the unit: at scale 2.5, logical 3 becomes
// ceil(7.5) = 8.
int32_t to_canvas(const Pointer& p, int32_t logical) {
  return static_cast<int32_t>(std::ceil(static_cast<float>(logical) * armory_scale(p.state, p.w, p.h)));
}

void motion(Pointer& p, int32_t x, int32_t y) {
  int32_t index = -1;
  // Hover is set from the hit test before armory_motion sees the move.
  const int32_t code = inv_hit_test(p.state, p.roster, p.w, p.h, x, y, &index);
  inv_hover_set(p.state, p.roster, code, index);
  armory_motion(p.state, p.roster, p.w, p.h, x, y);
}

// What the game loop does with a command the dispatcher left to it: the
// recipient and the switches are carried out here; a transfer, undo or close
// ends the run.
void loop_action(Pointer& p, int32_t code, int32_t index) {
  InventoryState* s = p.state;
  switch (code) {
    case INV_HIT_UNIT_ROW:
    case INV_HIT_UNIT_ROW_DETAIL:
      // A row index outside the roster is ignored and leaves the recipient unchanged.
      if (index < 0 || index >= p.roster->unit_count) return;
      s->recipient = index;
      // While moving, the message asks for a destination. Otherwise it asks for an item only when
      // there is nothing to undo, and an existing message stays in place.
      if (s->moving)
        std::snprintf(s->message, sizeof s->message, "Choose a destination on %s", p.roster->units[index].name);
      else if (s->undo_count == 0)
        std::snprintf(s->message, sizeof s->message, "Choose an item for %s", p.roster->units[index].name);
      return;
    case INV_HIT_DENSITY:
      armory_toggle_density(s);
      return;
    case INV_HIT_SUPPLY_TOGGLE:
      inv_toggle_supply_only(s, p.roster);
      return;
    case INV_HIT_RECIPIENT_SLOT:
    case INV_HIT_LIST_ROW:
    case INV_HIT_UNDO:
    case INV_HIT_CLOSE:
      // These hits need game memory. The hit is recorded and stopped is set, and
      // armory_steps_run's loop reads no further steps once it sees stopped.
      p.result->stopped = 1;
      p.result->transfer_code = code;
      p.result->transfer_index = index;
      return;
    default:
      return;
  }
}

void press(Pointer& p, int32_t x, int32_t y, int32_t clicks) {
  motion(p, x, y);
  int32_t index = -1;
  int32_t code = inv_hit_test(p.state, p.roster, p.w, p.h, x, y, &index);
  // The hit is mapped with the click count and the moving flag; an ignored result ends the press
  // before armory_press sees it.
  code = inv_click_code(code, clicks, p.state->moving, 1);  // the Armory
  if (code == INV_CLICK_IGNORED) return;
  armory_press(p.state, p.roster, code, index, x, y);
  // armory_dispatch may rewrite code and index through the pointers. A false return hands the
  // possibly rewritten command to the loop.
  if (!armory_dispatch(p.state, p.roster, &code, &index)) loop_action(p, code, index);
}

void release(Pointer& p, int32_t x, int32_t y) {
  armory_motion(p.state, p.roster, p.w, p.h, x, y);
  int32_t index = -1;
  int32_t code = inv_hit_test(p.state, p.roster, p.w, p.h, x, y, &index);
  // Release follows the same rule as press: what armory_release declines goes to loop_action.
  if (!armory_release(p.state, p.roster, &code, &index)) loop_action(p, code, index);
}

void wheel(Pointer& p, int32_t x, int32_t y, int32_t notches) {
  motion(p, x, y);
  const int32_t delta = inv_wheel_delta(notches, 0);
  armory_wheel(p.state, p.roster, p.w, p.h, x, y, delta);
  // The unchanged pointer position is passed to armory_motion again after the scroll.
  armory_motion(p.state, p.roster, p.w, p.h, x, y);
}

bool fail(ArmoryStepsResult* result, const std::string& step) {
  std::snprintf(result->error, sizeof result->error, "cannot read step \"%s\"", step.c_str());
  return false;
}

bool run_step(Pointer& p, const std::string& step) {
  char verb[16] = "";
  int lx = 0, ly = 0, n = 0;
  // The verb is at most 15 characters, followed by up to three comma-separated integers, and read
  // counts the fields filled.
  const int read = std::sscanf(step.c_str(), " %15s %d , %d , %d", verb, &lx, &ly, &n);
  const std::string v = verb;
  // leave needs exactly one field. A line such as "leave 1,2" passes the check below and then
  // fails at the final else.
  if (v == "leave" && read == 1) {
    inv_hover_set(p.state, p.roster, INV_HIT_NONE, -1);
    p.state->cursor_x = p.state->cursor_y = -1;
    return true;
  }
  // Every other verb needs X and Y, and N is allowed only for wheel: both "wheel 3,4" and "move
  // 1,2,3" fail here.
  if (read < 3 || (v == "wheel") != (read == 4)) return fail(p.result, step);
  const int32_t x = to_canvas(p, lx), y = to_canvas(p, ly);
  if (v == "press") {
    press(p, x, y, 1);
  } else if (v == "release") {
    release(p, x, y);
  } else if (v == "move" || v == "hover") {
    motion(p, x, y);
  } else if (v == "click" || v == "dclick") {
    press(p, x, y, 1);
    release(p, x, y);
    // The second click of a dclick is skipped when the first click has already stopped the run.
    if (v == "dclick" && !p.result->stopped) {
      press(p, x, y, 2);
      release(p, x, y);
    }
  } else if (v == "wheel") {
    wheel(p, x, y, n);
  } else {
    return fail(p.result, step);
  }
  return true;
}

}  // namespace

int armory_steps_run(InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                     const char* script, ArmoryStepsResult* result) {
  // With a null result nothing is written. Otherwise the result is zeroed before the other
  // arguments are checked.
  if (!result) return 0;
  *result = ArmoryStepsResult{};
  if (!state || !roster || !script) return 0;
  Pointer p{state, roster, canvas_w, canvas_h, result};
  const std::string text = script;
  size_t start = 0;
  // Testing start <= size lets a last step without a trailing ';' run, because find returns npos
  // and min turns it into size. For "move 1,2;click 3,4" the first step ends at 8 and start
  // becomes 9. After the last step start is size + 1, which ends the loop.
  while (start <= text.size() && !result->stopped) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string step = text.substr(start, end - start);
    start = end + 1;
    // Empty or blank steps, as in ";;" or a trailing ';', are skipped and not counted.
    if (step.find_first_not_of(" \t") == std::string::npos) continue;
    // The first unreadable step returns 0 with the error set. steps counts only the steps carried
    // out before it.
    if (!run_step(p, step)) return 0;
    ++result->steps;
  }
  return 1;
}
