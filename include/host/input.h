// What the session keeps of the keyboard and the pointer between events:
// the held GBA buttons and hotkeys, the speed-up, and where the pointer is
// on the canvas with whether the system cursor is hidden.
#pragma once

#include <cstdint>

struct SessionInput {
  uint32_t held_buttons;
  uint32_t tapped_buttons;  // pressed since the last emulated frames, even if let go
  uint32_t held_hotkeys;
  int32_t speedup_active;
  int32_t pointer_in_canvas;
  int32_t pointer_x, pointer_y;
  int32_t system_cursor_hidden;
  int32_t last_mouse_setting;
};
