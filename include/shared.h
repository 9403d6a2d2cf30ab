// Records and constants that several subsystems share: GBA key masks, stat and
// weapon orders, restriction codes, slot references, the output overlay image
// and the map viewport.
#pragma once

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

// GBA picture.
constexpr int GBA_SCREEN_W = 240;
constexpr int GBA_SCREEN_H = 160;

// Side of a map cell (one metatile) in map pixels: map pixels become cells
// by floor division by it.
constexpr int MAP_CELL_PX = 16;

// Why a unit cannot use an item.
enum RestrictionCode : int {
  RESTRICT_ITEM = 0,
  RESTRICT_READY = 1,
  RESTRICT_RANK = 2,
  RESTRICT_LOCK = 3,
  RESTRICT_STATUS = 4,
  RESTRICT_UNKNOWN = 5,
};

// Stat order.
enum StatIndex : int {
  STAT_POW = 0,
  STAT_SKL,
  STAT_SPD,
  STAT_LCK,
  STAT_DEF,
  STAT_RES,
  STAT_CON,
  STAT_MOV,
  STAT_HP,
  STAT_COUNT,
};

// Weapon types index both an item's type and a unit's weapon ranks; 8 and
// above is none.
enum WeaponType : int {
  WEAPON_TYPE_SWORD = 0,
  WEAPON_TYPE_LANCE = 1,
  WEAPON_TYPE_AXE = 2,
  WEAPON_TYPE_BOW = 3,
  WEAPON_TYPE_STAFF = 4,
  WEAPON_TYPE_ANIMA = 5,
  WEAPON_TYPE_LIGHT = 6,
  WEAPON_TYPE_DARK = 7,
  WEAPON_TYPE_COUNT = 8,
};

// Item attribute bits the inventory manager tests.
constexpr uint32_t ITEM_ATTR_WEAPON = 0x1;
constexpr uint32_t ITEM_ATTR_STAFF = 0x4;
constexpr uint32_t ITEM_ATTR_UNBREAKABLE = 0x8;

// A slot that holds one u16 item word: in a unit record or in the convoy.
enum SlotKind : int {
  SLOT_KIND_UNIT = 0,
  SLOT_KIND_SUPPLY = 1,
};

struct SlotRef {
  int kind;        // SLOT_KIND_UNIT or SLOT_KIND_SUPPLY
  uint32_t owner;  // GBA address of the unit record or of the convoy
  int slot;
};

// A rectangle of an output-sized image, in pixels.
struct OverlayRect {
  int32_t x, y, w, h;
};

// A short list of rectangles (shared/overlay_rects.h works on it).
constexpr int OVERLAY_RECT_MAX = 8;
struct OverlayRects {
  OverlayRect rect[OVERLAY_RECT_MAX];
  int32_t count;
};

// An image at the renderer's output resolution, in canvas pixel order with
// alpha; stride = width. A null image or null pixels means none.
//
// With by_rects set the image also says what it holds, so that the display
// touches only that: every pixel outside the `drawn` rectangles (pairwise
// disjoint) is 0 and only they are blended; only the `changed` rectangles
// differ from the image the display was last given. Without it the whole
// image is uploaded and blended.
struct OverlayImage {
  uint32_t* pixels;
  int width;
  int height;
  int32_t by_rects = 0;
  OverlayRects drawn = {};
  OverlayRects changed = {};
};

// Canvas value behind and around the large map, and for map cells that cannot
// be drawn.
constexpr uint32_t XMAP_BACKDROP = 0xff101418;

// Where the GBA screen lies on the canvas. Map pixel (mx, my) is drawn at
// canvas (gba_x + mx - camera x, gba_y + my - camera y).
struct XmapViewport {
  int canvas_w;
  int canvas_h;
  int gba_x;
  int gba_y;
};

// GBA BGR555 colour to a canvas pixel (bytes R, G, B, A in memory): each 5-bit
// channel expands as v<<3 | v>>2, alpha 0xFF, bit 15 ignored.
constexpr uint32_t bgr555_to_abgr(uint16_t c) {
  uint32_t r = c & 0x1f, g = (c >> 5) & 0x1f, b = (c >> 10) & 0x1f;
  r = (r << 3) | (r >> 2);
  g = (g << 3) | (g >> 2);
  b = (b << 3) | (b >> 2);
  return 0xff000000u | (b << 16) | (g << 8) | r;
}
