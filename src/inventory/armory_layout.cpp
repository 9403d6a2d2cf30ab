#include "inventory/armory.h"

// The Armory's layout is not built yet: the scale stays at its stored value.

void armory_scale_step(InventoryState* state, int32_t step, int32_t canvas_w, int32_t canvas_h) {
  (void)state, (void)step, (void)canvas_w, (void)canvas_h;
}

int32_t armory_effective_percent(const InventoryState* state, int32_t canvas_w, int32_t canvas_h) {
  (void)canvas_w, (void)canvas_h;
  return state && state->ui_scale_percent > 0 ? state->ui_scale_percent : INV_UI_SCALE_DEFAULT;
}

void armory_toggle_density(InventoryState* state) {
  if (!state) return;
  state->density = state->density == DENSITY_COMPACT ? DENSITY_COMFORTABLE : DENSITY_COMPACT;
}
