// Pointer steps for the Armory, carried out with the calls the game loop
// makes for the same mouse events, so that a picture drawn after them is the
// program's picture after those events. Positions are logical units; each
// becomes the first canvas pixel of that unit.
//
//   press X,Y     left button down (one click)
//   release X,Y   left button up
//   move X,Y      pointer motion (with or without a button held)
//   hover X,Y     the same: the pointer rests there
//   click X,Y     press and release
//   dclick X,Y    click, then a second press with a click count of 2, release
//   wheel X,Y,N   a wheel event of N notches (positive: away from the user)
//   leave         the pointer leaves the window
//
// Steps are separated by ';'. A run stops at a transfer that the dispatcher
// hands back to the game loop (there is no game memory here to write).
#pragma once

#include <cstdint>

#include "inventory/inventory_state.h"

constexpr int ARMORY_STEPS_ERROR_MAX = 96;

struct ArmoryStepsResult {
  int32_t steps;          // steps carried out
  int32_t stopped;        // 1 at a transfer the game loop would make
  int32_t transfer_code;  // InventoryHit of that transfer's destination
  int32_t transfer_index;
  char error[ARMORY_STEPS_ERROR_MAX];  // a step that could not be read
};

// 1 when every step was read (a stop at a transfer included); 0 with
// result->error set otherwise.
int armory_steps_run(InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                     const char* script, ArmoryStepsResult* result);
