#include "mapview/mouse_path.h"

#include "shared.h"

void mouse_path_cancel(MousePath* path) {
  if (!path) return;
  path->active = 0;
  path->confirm = 0;
  path->hold = 0;
  path->wait = 0;
  path->waited = 0;
  path->step_pending = 0;
  path->retries = 0;
  path->locked = 0;
  path->stalled = 0;
}

uint32_t mouse_path_step(MousePath* path, const MapHeader* header, int enabled) {
  (void)header;
  if (!path) return 0;
  // Queued presses run out whatever the path state.
  if (path->wait > 0) {
    --path->wait;
    return path->active ? GBA_KEY_B : 0;
  }
  if (path->hold > 0) {
    --path->hold;
    return static_cast<uint32_t>(path->key);
  }
  if (!enabled) {
    mouse_path_cancel(path);
    return 0;
  }
  // Nothing sets a target yet: the walk itself comes with the map mouse.
  return 0;
}
