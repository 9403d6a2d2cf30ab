// The game's map windows shown as HUD panels at the output's resolution, in
// an overlay image that the display blends over the canvas; the same
// overlay carries the software pointer. Also the composition of a capture
// that shows what the player sees.
#pragma once

#include <cstdint>

#include "game/memory.h"
#include "shared.h"

struct Display;
struct MapSnapshot;

constexpr int HUD_PANEL_MAX = 4;
constexpr int32_t HUD_PERCENT_MIN = 80;
constexpr int32_t HUD_PERCENT_MAX = 200;
// The capture's colour outside the letterboxed canvas.
constexpr uint32_t HUD_BACKDROP_CAPTURE = 0xff0c0a08;

struct HudRect {
  int32_t x, y, w, h;
};

struct HudPanel {
  int32_t kind;
  HudRect src;  // GBA screen pixels
  HudRect dst;  // output pixels
};

struct HudOverlay {
  uint32_t panel_image[GBA_SCREEN_W * GBA_SCREEN_H];
  uint32_t stripped_frame[GBA_SCREEN_W * GBA_SCREEN_H];
  HudPanel panels[HUD_PANEL_MAX];
  uint32_t panel_count;
  uint8_t anchor_set;
  double anchor_x, anchor_y;
  uint32_t* overlay_pixels;
  uint64_t overlay_capacity;
  OverlayImage published;  // null pixels = no overlay this pass
  int32_t hud_percent;
  uint8_t extraction_enabled;
  uint8_t pointer_only;
  int32_t last_output_w, last_output_h;
  HudRect pointer_rect;
};

// Builds this pass's overlay and returns the 240×160 picture to place on the
// canvas: the frame with the lifted windows rendered away, or the frame.
const uint32_t* hud_build_overlay(HudOverlay* hud, const Display* display, const ByteReader* reader,
                                  const MapSnapshot* snapshot, const uint32_t* frame, int enabled, int x, int y);
void hud_reset_panels(HudOverlay* hud);
void hud_free_overlay(HudOverlay* hud);

// The canvas's letterboxed rectangle in the output.
HudRect hud_letterbox_rect(const Display* display);
// Source over destination by the source's alpha; the result is opaque.
uint32_t hud_blend_over(uint32_t source, uint32_t destination);
// A new output-sized picture (the letterboxed canvas with the overlay on
// top), or null when no panels are published; the caller frees it with
// std::free.
uint32_t* hud_compose_capture(const HudOverlay* hud, const Display* display, const uint32_t* canvas);
