// Walking the game's map cursor to a cell by injected button presses, one
// emulated frame at a time, and single queued presses for mouse clicks.
#pragma once

#include <cstdint>

struct MapHeader;

// A step waits this long for the cursor to reach the expected cell, and this
// long for it to settle there (or on the target) before the path stalls.
constexpr int32_t MOUSE_PATH_ARRIVE_FRAMES = 16;
constexpr int32_t MOUSE_PATH_SETTLE_FRAMES = 90;
constexpr int32_t MOUSE_PATH_RETRIES = 3;
// Consecutive frames of locked game input after which the walk is dropped.
constexpr int32_t MOUSE_PATH_LOCK_FRAMES = 300;

struct MousePath {
  int32_t active;
  int32_t target_x, target_y;
  int32_t confirm;
  int32_t key;
  int32_t hold;
  int32_t wait;
  int32_t waited;
  int32_t expected_x, expected_y;
  int32_t step_pending;
  int32_t retries;
  int32_t locked;
  int32_t stalled;
};

// Stops the walk; the target, the key and the expected cell stay.
void mouse_path_cancel(MousePath* path);

// Stops the walk and queues one press of `key`: `wait` frames with nothing
// pressed, then `hold` frames with the key held.
void mouse_path_queue_press(MousePath* path, uint32_t key, int32_t hold, int32_t wait);

// Walks to cell (x, y); confirm presses A on arrival. A clicked target being
// walked is not replaced by a hover.
void mouse_path_set_target(MousePath* path, int32_t x, int32_t y, int confirm);

// The GBA keys for the next emulated frame.
uint32_t mouse_path_step(MousePath* path, const MapHeader* header, int enabled);
