#include "inventory/armory.h"

int32_t armory_dispatch(InventoryState* state, const RosterSnapshot* roster, int32_t* code, int32_t* index) {
  // No Armory command is carried out here yet: every click goes back to the
  // game loop as it came.
  (void)state, (void)roster, (void)code, (void)index;
  return 0;
}

void armory_cancel_drag(InventoryState* state) {
  if (!state) return;
  if (state->dragging) state->moving = 0;
  state->drag_armed = 0;
  state->dragging = 0;
  state->drop_code = INV_HIT_NONE;
  state->drop_index = -1;
}

void armory_cancel_all(InventoryState* state) {
  if (!state) return;
  armory_cancel_drag(state);
  state->moving = 0;
  state->drop_hover_valid = 0;
  state->popup_open = 0;
}

int32_t armory_toggle_pin(InventoryState* state, const RosterSnapshot* roster, int32_t unit_index) {
  (void)state, (void)roster, (void)unit_index;
  return 0;
}

void armory_prune_pins(InventoryState* state, const RosterSnapshot* roster) {
  // Pins are not kept yet.
  (void)state, (void)roster;
}
