#include "host/inventory_run.h"

#include <SDL2/SDL.h>

#include "host/canvas.h"
#include "host/keyboard.h"
#include "host/pacing.h"
#include "host/session.h"
#include "inventory/armory_layout.h"
#include "inventory/inventory_input.h"
#include "mapview/map_mouse.h"

namespace {

static_assert(INV_SCANCODE_I == KEYBOARD_INVENTORY_SCANCODE);

// The manager's display switch (InventoryDisplaySwitch): native resolution
// and no filter while it is open, the scaled picture and the chosen filter
// after. False when the mode or the canvas could not follow; the steps
// before stay done. The handle is the session app_inventory_loop lent.
bool switch_display(void* host, bool native) {
  GameSession* s = static_cast<GameSession*>(host);
  ArmoryWindowMinimum* minimum = &s->armory_minimum;
  // The window's own minimum is kept aside once, until it is given back, so
  // that a second request never keeps the Armory's instead.
  if (s->display.window && native && !minimum->kept) {
    display_minimum_size(&s->display, &minimum->width, &minimum->height);
    display_set_minimum_size(&s->display, ARMORY_MIN_WIDTH, ARMORY_MIN_HEIGHT);
    minimum->kept = 1;
  } else if (s->display.window && !native && minimum->kept) {
    // A window that had no minimum reports 0 x 0, which the display turns
    // into 1 x 1 (SDL refuses a zero side).
    display_set_minimum_size(&s->display, minimum->width, minimum->height);
    minimum->kept = 0;
  }
  if (!display_set_mode(&s->display, native ? DISPLAY_MODE_NATIVE : DISPLAY_MODE_SCALED) || !app_resize_canvas(s))
    return false;
  app_centre_viewport(s);
  display_set_filter(&s->display, native ? 0 : s->settings.filter);
  return true;
}

}  // namespace

InventoryLoop app_inventory_loop(GameSession* s) {
  return InventoryLoop{s->inventory,        s->game,           s->pictures, s->core, s->display, s->input.pointer_x,
                       s->input.pointer_y, {s, switch_display}};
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

void app_inventory_pass_begin(GameSession* s) {
  const InventoryLoop inventory = app_inventory_loop(s);
  inventory_pass_begin(&inventory);
}

void app_inventory_pass_draw(GameSession* s) {
  const InventoryLoop inventory = app_inventory_loop(s);
  inventory_pass_draw(&inventory);
}

