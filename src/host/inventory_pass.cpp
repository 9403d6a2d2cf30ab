#include "host/inventory_pass.h"

#include "host/session.h"

int inventory_try_auto_open(GameSession* session) {
  // The manager has no screen yet, so the request stays pending and the
  // game runs on.
  (void)session;
  return 0;
}
