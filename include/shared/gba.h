// Facts of the GBA itself that the host, the map view and the shell all use:
// the button masks, the picture size and the colour format.
#pragma once

#include <cstddef>
#include <cstdint>

// GBA buttons as masks, in the order the button bindings are stored. (The
// library's <mgba/internal/gba/input.h> uses the same names for bit indices;
// never include it where these are visible.)
constexpr uint32_t GBA_KEY_A = 0x001;
constexpr uint32_t GBA_KEY_B = 0x002;
constexpr uint32_t GBA_KEY_SELECT = 0x004;
constexpr uint32_t GBA_KEY_START = 0x008;
constexpr uint32_t GBA_KEY_RIGHT = 0x010;
constexpr uint32_t GBA_KEY_LEFT = 0x020;
constexpr uint32_t GBA_KEY_UP = 0x040;
constexpr uint32_t GBA_KEY_DOWN = 0x080;
constexpr uint32_t GBA_KEY_R = 0x100;
constexpr uint32_t GBA_KEY_L = 0x200;
constexpr int GBA_BUTTON_COUNT = 10;

// The largest battery save the core makes (128 KiB of flash) with room for
// the clock data kept after it. A longer file is no save of this program's.
constexpr size_t BATTERY_SAVE_MAX = 0x20000 + 0x1000;

// GBA picture.
constexpr int GBA_SCREEN_W = 240;
constexpr int GBA_SCREEN_H = 160;

// GBA BGR555 colour to a canvas pixel (bytes R, G, B, A in memory): each 5-bit
// channel expands as v<<3 | v>>2, alpha 0xFF, bit 15 ignored.
constexpr uint32_t bgr555_to_abgr(uint16_t c) {
  uint32_t r = c & 0x1f, g = (c >> 5) & 0x1f, b = (c >> 10) & 0x1f;
  r = (r << 3) | (r >> 2);
  g = (g << 3) | (g >> 2);
  b = (b << 3) | (b >> 2);
  return 0xff000000u | (b << 16) | (g << 8) | r;
}
