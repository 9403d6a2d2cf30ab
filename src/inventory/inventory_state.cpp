#include "inventory/inventory_state.h"

#include <cstring>

void inv_state_init(InventoryState* state) {
  if (!state) return;
  std::memset(state, 0, sizeof *state);
  state->classic_scale = 1;
  state->ui_scale_percent = INV_UI_SCALE_DEFAULT;
}
