#include "host/inventory_run.h"

#include <SDL2/SDL.h>

#include "host/keyboard.h"
#include "host/pacing.h"
#include "host/session.h"
#include "inventory/inventory_input.h"
#include "mapview/map_mouse.h"

namespace {

static_assert(INV_SCANCODE_I == KEYBOARD_INVENTORY_SCANCODE);

}  // namespace

InventoryLoop app_inventory_loop(GameSession* s) {
  return InventoryLoop{s->inventory, s->game,     s->pictures,      s->map,          s->core,
                       s->display,   s->settings, s->input.pointer_x, s->input.pointer_y};
}

int app_inventory_outcome(GameSession* s, uint32_t outcome) {
  if (outcome & INV_OUTCOME_RELEASE_BUTTONS) s->input.held_buttons = 0;
  if (outcome & INV_OUTCOME_RELEASE_HOTKEYS) s->input.held_hotkeys = 0;
  if (outcome & INV_OUTCOME_STOP_WALK) xmap_mouse_cancel_walk(&s->map.map_mouse);
  if (outcome & INV_OUTCOME_CLOSED) pacing_restart(&s->pacing, SDL_GetPerformanceCounter());
  if (!(outcome & INV_OUTCOME_SWITCH_FAILED)) return 1;
  s->run.running = 0;
  return 0;
}

int app_inventory_try_auto_open(GameSession* s) {
  const InventoryLoop inventory = app_inventory_loop(s);
  const uint32_t outcome = inventory_try_auto_open(&inventory);
  if (!app_inventory_outcome(s, outcome)) {
    s->run.exit_code = 1;
    return -1;
  }
  return (outcome & INV_OUTCOME_OPENED) ? 1 : 0;
}

void app_inventory_toggle(GameSession* s) {
  const InventoryLoop inventory = app_inventory_loop(s);
  app_inventory_outcome(s, s->inventory.inv.open ? inventory_close_by_key(&inventory)
                                                 : inventory_open_by_key(&inventory));
}
