// Lifting the game's map windows out of the 240x160 picture: the picture is
// re-rendered from video memory layer by layer, the re-rendering is proved
// against the frame the core produced, the windows are found as rectangles of
// BG1 tiles, and the picture is split into the panel layers alone and the
// frame with them rendered away. Anything outside these rules fails, and the
// frame is then shown unchanged.
#pragma once

#include <cstdint>

#include "game/memory.h"

struct HudOverlay;
struct MapSnapshot;

// What one layer contributes at one screen pixel; 0 is transparent.
using HudLayerPixel = uint32_t;
constexpr HudLayerPixel HUD_PIXEL_COLOR_MASK = 0xffff;  // BGR555
constexpr int HUD_PIXEL_DEPTH_SHIFT = 16;               // lower is in front
constexpr int HUD_PIXEL_LAYER_SHIFT = 24;               // 0..3 BG, 4 OBJ, 5 backdrop
constexpr HudLayerPixel HUD_PIXEL_SEMI_TRANSPARENT = 0x40000000;
constexpr HudLayerPixel HUD_PIXEL_PRESENT = 0x80000000;
constexpr int HUD_LAYER_OBJ = 4;
constexpr int HUD_LAYER_BACKDROP = 5;
constexpr uint32_t HUD_DEPTH_BACKDROP = 255;

constexpr int HUD_PALETTE_COLORS = 512;  // BG palettes 0..15, then OBJ 0..15

// The video registers and palette of one extraction.
struct HudVideoState {
  const ByteReader* reader;
  uint16_t dispcnt;
  uint16_t bgcnt[4];
  uint16_t bghofs[4];
  uint16_t bgvofs[4];
  uint16_t bldcnt;
  uint16_t bldalpha;
  uint16_t palette[HUD_PALETTE_COLORS];
};

// Reads the registers and the palette through the reader.
void hud_read_video_state(HudVideoState* video, const ByteReader* reader);

// True when panels were found and the re-rendering matched the frame;
// panel_count > 0, panel_image and stripped_frame are then filled. False
// leaves panel_count 0 and clears anchor_set.
bool hud_extract_native_ui(HudOverlay* hud, const ByteReader* reader, const MapSnapshot* snapshot,
                           const uint32_t* frame, int frame_stride, int enabled);

// BG `bg` at screen pixel (x, y).
HudLayerPixel hud_sample_bg_pixel(const HudVideoState* video, int bg, int x, int y);

// Fills the panel list from BG1's windows; false when the windows do not
// follow the rules (panel_count is then meaningless).
bool hud_detect_windows(HudOverlay* hud, const HudVideoState* video, const MapSnapshot* snapshot);

// Draws the visible sprites into two 240x160 layers: the sprites that belong
// to a panel, and all others.
bool hud_render_objs(const HudVideoState* video, const HudOverlay* hud, HudLayerPixel* normal_layer,
                     HudLayerPixel* panel_layer);

// The canvas pixel the GBA shows for the front two layer pixels.
uint32_t hud_bg_color_blend(const HudVideoState* video, HudLayerPixel top, HudLayerPixel second);
