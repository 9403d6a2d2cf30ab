// Walking the game's map cursor to a cell by injected button presses, one
// emulated frame at a time, and single queued presses for mouse clicks.
#pragma once

#include <cstdint>

struct MapHeader;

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

// The GBA keys for the next emulated frame.
uint32_t mouse_path_step(MousePath* path, const MapHeader* header, int enabled);
