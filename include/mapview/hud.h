// The game's map windows shown as HUD panels at the output's resolution, in
// an overlay image that the display blends over the canvas; the same
// overlay carries the software pointer. Also the composition of a capture
// that shows what the player sees.
#pragma once

#include <cstdint>

#include "game/memory.h"
#include "shared/gba.h"
#include "shared/overlay_image.h"
#include "shared/overlay_rects.h"

struct Display;
struct LetterboxFrame;
struct MapSnapshot;

constexpr int HUD_PANEL_MAX = 4;
constexpr int32_t HUD_PERCENT_MIN = 80;
constexpr int32_t HUD_PERCENT_MAX = 200;
constexpr int32_t HUD_PERCENT_RESET = 150;
constexpr int32_t HUD_PERCENT_STEP = 10;
// The capture's colour outside the letterboxed canvas.
constexpr uint32_t HUD_BACKDROP_CAPTURE = 0xff0c0a08;

using HudRect = OverlayRect;

// The game's map windows, told apart by their BG1 palette, size and edge.
enum HudPanelKind : int32_t {
  HUD_KIND_MAIN = 0,    // palette 3, top or bottom corner: laid out top left
  HUD_KIND_SMALL = 1,   // palette 1, 7x6 cells: bottom right
  HUD_KIND_WIDE = 2,    // palette 1, 11 cells wide: top right
  HUD_KIND_ACTION = 3,  // while a unit acts: beside the cursor
};

struct HudPanel {
  int32_t kind;  // HudPanelKind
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
  uint8_t pointer_only;  // the published image holds only the arrow
  int32_t last_output_w, last_output_h;  // the size of the tracked buffer (below)
  HudRect pointer_rect;  // where the arrow was last drawn
  // Working layers of the extraction: the sprites that belong to a panel and
  // all other sprites. Too large for the stack, and kept here so a pass
  // allocates nothing.
  uint32_t obj_layer[GBA_SCREEN_W * GBA_SCREEN_H];
  uint32_t panel_obj_layer[GBA_SCREEN_W * GBA_SCREEN_H];
  // Per panel, the source column of each visible output column followed by
  // the source row of each visible output row (-1 outside the picture), kept
  // while the panel's rectangles and the output size stay the same.
  int32_t* scale_index;
  uint64_t scale_index_capacity;
  HudRect scale_src[HUD_PANEL_MAX], scale_dst[HUD_PANEL_MAX];
  int32_t scale_output_w, scale_output_h;
  uint32_t scale_valid;  // bit i: panel i's tables match its rectangles
  // What overlay_pixels holds, so that a pass clears and redraws only what
  // changed. While buffer_known is set the buffer is an image of
  // last_output_w x last_output_h pixels that is 0 everywhere but under the
  // shown panels and, with pointer_shown, the arrow at pointer_rect.
  uint8_t buffer_known;
  HudPanel shown[HUD_PANEL_MAX];
  uint32_t shown_count;
  // The panel_image the shown panels were drawn from (inside their src).
  uint32_t shown_image[GBA_SCREEN_W * GBA_SCREEN_H];
  uint8_t pointer_shown;
  int32_t pointer_px, pointer_py, pointer_scale;  // the arrow at pointer_rect
  uint8_t pointer_drawn;  // hud_draw_pointer ran since the last hud_finish_overlay
  // Changed since the image was last handed on by hud_finish_overlay.
  OverlayRects changed;
};

// Builds this pass's overlay and returns the 240×160 picture to place on the
// canvas: the frame with the lifted windows rendered away, or the frame.
// `output` is the output and canvas size the panels are laid out for.
const uint32_t* hud_build_overlay(HudOverlay* hud, const LetterboxFrame* output, const ByteReader* reader,
                                  const MapSnapshot* snapshot, const uint32_t* frame, int enabled, int x, int y);
// The second half of the build, once the windows are lifted: lays the
// panels out around the anchor (the game's cursor in output pixels), draws
// them into the overlay and publishes it. False, with the panels dropped,
// when the overlay cannot be had.
bool hud_publish_panels(HudOverlay* hud, const Display* display, int anchor_x, int anchor_y);
void hud_reset_panels(HudOverlay* hud);
// Makes overlay_pixels hold at least w x h pixels (grown only; a growth
// clears pointer_only, since the new buffer holds nothing). False when the
// size is not positive, too large, or the allocation fails.
bool hud_reserve_overlay(HudOverlay* hud, int w, int h);
void hud_free_overlay(HudOverlay* hud);
// Ends the pass's overlay before it is presented: an arrow drawn over the
// panels in an earlier pass and not this one is taken away, and the
// published image is told what it holds and what changed since the image
// was last handed on (OverlayImage.by_rects), so that the display uploads
// and blends only that. An image this record does not track stays whole.
void hud_finish_overlay(HudOverlay* hud);
// Makes overlay_pixels a w x h image whose content is tracked: one of
// another size or of unknown content is cleared whole (all of it then counts
// as changed). False when the buffer cannot be had.
bool hud_track_overlay(HudOverlay* hud, int w, int h);
// Clears r (output pixels, clipped) and draws back the shown panels there
// when they are published: the overlay as it is without the arrow. Counts
// as a change.
void hud_restore_overlay_area(HudOverlay* hud, HudRect r);
// Makes the tracked buffer a pointer-only image: the shown panels (and an
// arrow they touch) are cleared away.
void hud_drop_shown_panels(HudOverlay* hud);

// Sets every panel's output rectangle for a W x H output; (anchor_x, anchor_y)
// is the game's cursor in output pixels, percent the HUD size.
void hud_layout_panels(HudOverlay* hud, int output_w, int output_h, double anchor_x, double anchor_y,
                       int percent);
// Clears the w x h destination to 0 and scales every panel into it.
void hud_blit_panels(const HudOverlay* hud, uint32_t* destination, int stride, int w, int h);
// (x, y) in output pixels lies in some panel's output rectangle.
bool hud_point_in_panel(const HudOverlay* hud, int x, int y);
// A canvas point that lands on a HUD panel on screen.
bool hud_hit_canvas_point(const HudOverlay* hud, const Display* display, int canvas_x, int canvas_y);

// What a HUD size key asks for; the host's event step tells the keys apart.
enum HudSizeAction : int32_t {
  HUD_SIZE_NONE = 0,
  HUD_SIZE_GROW = 1,    // by HUD_PERCENT_STEP
  HUD_SIZE_SHRINK = 2,  // by HUD_PERCENT_STEP
  HUD_SIZE_RESET = 3,   // to HUD_PERCENT_RESET
};

// Applies a size action while panels are on screen (an image is published
// and it is not the pointer alone), within 80..200, and prints the new size.
// True when the action was taken.
bool hud_apply_size_action(HudOverlay* hud, HudSizeAction action);

// Where a canvas point lands in the output, and the canvas's letterboxed
// rectangle in the output.
void hud_letterbox_point(const Display* display, int canvas_x, int canvas_y, int* out_x, int* out_y);
HudRect hud_letterbox_rect(const Display* display);
// Draws the software pointer with its tip at canvas point (x, y) into the
// overlay: over the panels when they are published, otherwise into an image
// of the pointer alone, from which last pass's arrow is erased first.
void hud_draw_pointer(HudOverlay* hud, const Display* display, int x, int y);
// Source over destination by the source's alpha; the result is opaque.
uint32_t hud_blend_over(uint32_t source, uint32_t destination);
// A new output-sized picture (the letterboxed canvas with the overlay on
// top), or null when no panels are published; the caller frees it with
// std::free.
uint32_t* hud_compose_capture(const HudOverlay* hud, const Display* display, const uint32_t* canvas);
