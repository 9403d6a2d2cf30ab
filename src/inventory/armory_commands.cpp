#include "inventory/armory.h"

#include <algorithm>

#include "game/roster.h"

namespace {

// Record address 0 is no unit, so a zeroed pin never matches.
bool pin_matches(const ArmoryPin& pin, const RosterUnit& unit) {
  return unit.record_addr != 0 && unit.record_addr == pin.unit && unit.character_id == pin.character;
}

}  // namespace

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
  if (!state) return;
  const int32_t pins = roster ? std::clamp(state->pin_count, 0, ARMORY_PIN_MAX) : 0;
  const int units = roster ? std::min<int>(roster->unit_count, ARMORY_PIN_MAX) : 0;
  int32_t kept = 0;
  for (int32_t i = 0; i < pins; ++i) {
    const ArmoryPin pin = state->pins[i];
    bool present = false;
    for (int u = 0; u < units && !present; ++u) present = pin_matches(pin, roster->units[u]);
    bool duplicate = false;
    for (int32_t k = 0; k < kept && !duplicate; ++k)
      duplicate = state->pins[k].unit == pin.unit && state->pins[k].character == pin.character;
    if (present && !duplicate) state->pins[kept++] = pin;
  }
  for (int32_t i = kept; i < ARMORY_PIN_MAX; ++i) state->pins[i] = ArmoryPin{};
  state->pin_count = kept;
  state->pin_page = std::clamp(state->pin_page, 0, std::max(0, kept - 1));
}
