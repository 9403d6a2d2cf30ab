#include "host/inventory_run.h"

#include "host/keyboard.h"
#include "host/main_loop.h"
#include "host/session.h"
#include "inventory/inventory_input.h"

namespace {

static_assert(INV_SCANCODE_I == KEYBOARD_INVENTORY_SCANCODE);

void restart_pacing(void* session) { app_restart_pacing(static_cast<GameSession*>(session)); }

}  // namespace

InventoryLoop app_inventory_loop(GameSession* s) {
  return InventoryLoop{s->inventory, s->game,     s->pictures, s->map,       s->input, s->run,
                       s->core,      s->display,  s->settings, restart_pacing, s};
}
