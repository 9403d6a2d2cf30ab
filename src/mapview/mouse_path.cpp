#include "mapview/mouse_path.h"

#include <cstdio>

#include "game/snapshot.h"
#include "shared/gba.h"

namespace {

bool cursor_resting_on(const MapHeader* header, int32_t x, int32_t y) {
  return header->cursor_px_x == MAP_CELL_PX * x && header->cursor_px_y == MAP_CELL_PX * y;
}

uint32_t stall(MousePath* path, const MapHeader* header) {
  std::fprintf(stderr, "Mouse path stalled: cursor animation/input stopped at %u,%u (%d,%d px); target=%d,%d\n",
               static_cast<unsigned>(header->cursor_x), static_cast<unsigned>(header->cursor_y),
               static_cast<int>(header->cursor_px_x), static_cast<int>(header->cursor_px_y), path->target_x,
               path->target_y);
  path->stalled = 1;
  return 0;
}

// The step pressed last: 1 once the cursor arrived and came to rest on the
// expected cell; otherwise 0 with *keys what this frame presses (B while
// waiting, the same direction again when the game dropped the press, nothing
// when the walk stalled).
bool step_done(MousePath* path, const MapHeader* header, uint32_t* keys) {
  const bool arrived = header->cursor_x == path->expected_x && header->cursor_y == path->expected_y;
  const bool settled = cursor_resting_on(header, path->expected_x, path->expected_y) &&
                       header->cursor_target_px_x == MAP_CELL_PX * path->expected_x &&
                       header->cursor_target_px_y == MAP_CELL_PX * path->expected_y;
  if (arrived && settled) {
    path->step_pending = 0;
    path->retries = 0;
    path->waited = 0;
    return true;
  }
  ++path->waited;
  if (path->waited <= (arrived ? MOUSE_PATH_SETTLE_FRAMES : MOUSE_PATH_ARRIVE_FRAMES)) {
    *keys = GBA_KEY_B;
    return false;
  }
  path->waited = 0;
  if (!arrived && ++path->retries <= MOUSE_PATH_RETRIES) {
    // The game dropped the press: press the same direction again.
    path->wait = 1;
    *keys = static_cast<uint32_t>(path->key) | GBA_KEY_B;
    return false;
  }
  *keys = stall(path, header);
  return false;
}

// The cursor is on the target: once it rests there the walk ends, with A
// when a click asked for it.
uint32_t finish_at_target(MousePath* path, const MapHeader* header) {
  if (!cursor_resting_on(header, path->target_x, path->target_y)) {
    // Still scrolling onto the target. A cursor that never comes to rest
    // would keep B held for good, so it gets the same limit as a step.
    if (++path->waited <= MOUSE_PATH_SETTLE_FRAMES) return GBA_KEY_B;
    path->waited = 0;
    return stall(path, header);
  }
  const bool confirmed = path->confirm;
  path->active = 0;
  path->confirm = 0;
  path->waited = 0;
  if (!confirmed) return 0;
  std::fprintf(stderr, "Mouse confirm: A at %d,%d\n", path->target_x, path->target_y);
  return GBA_KEY_A;
}

// One cell towards the target, across first, with B held.
uint32_t step_towards_target(MousePath* path, const MapHeader* header) {
  int32_t dx = 0, dy = 0;
  uint32_t key;
  if (header->cursor_x < path->target_x) {
    key = GBA_KEY_RIGHT;
    dx = 1;
  } else if (header->cursor_x > path->target_x) {
    key = GBA_KEY_LEFT;
    dx = -1;
  } else if (header->cursor_y < path->target_y) {
    key = GBA_KEY_DOWN;
    dy = 1;
  } else {
    key = GBA_KEY_UP;
    dy = -1;
  }
  path->key = static_cast<int32_t>(key);
  path->expected_x = header->cursor_x + dx;
  path->expected_y = header->cursor_y + dy;
  path->step_pending = 1;
  path->wait = 1;
  path->waited = 0;
  return key | GBA_KEY_B;
}

}  // namespace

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

void mouse_path_queue_press(MousePath* path, uint32_t key, int32_t hold, int32_t wait) {
  if (!path) return;
  mouse_path_cancel(path);
  path->key = static_cast<int32_t>(key);
  path->hold = hold;
  path->wait = wait;
}

void mouse_path_set_target(MousePath* path, int32_t x, int32_t y, int confirm) {
  if (!path) return;
  if (path->active && path->confirm && !confirm) return;
  path->confirm = (path->confirm || confirm) ? 1 : 0;
  path->active = 1;
  path->target_x = x;
  path->target_y = y;
}

uint32_t mouse_path_step(MousePath* path, const MapHeader* header, int enabled) {
  if (!path) return 0;
  // Queued presses and the frames after a press run out whatever the path
  // state; B stays held through them while walking so the cursor moves fast.
  if (path->wait > 0) {
    --path->wait;
    return path->active ? GBA_KEY_B : 0;
  }
  if (path->hold > 0) {
    --path->hold;
    return static_cast<uint32_t>(path->key);
  }
  if (!enabled || !header) {
    mouse_path_cancel(path);
    return 0;
  }
  if (!path->active) return 0;

  if (header->input_lock) {
    if (++path->locked > MOUSE_PATH_LOCK_FRAMES) {
      std::fprintf(stderr, "Mouse path cancelled: FE8 input remained locked\n");
      mouse_path_cancel(path);
    }
    return 0;
  }
  path->locked = 0;
  if (path->stalled) return 0;

  uint32_t keys = 0;
  if (path->step_pending && !step_done(path, header, &keys)) return keys;
  if (header->cursor_x == path->target_x && header->cursor_y == path->target_y) return finish_at_target(path, header);
  return step_towards_target(path, header);
}
