// The software pointer: its art, and its share of the HUD overlay. Without
// panels the overlay holds nothing but the arrow, so each pass erases only
// the rectangle the arrow covered the pass before.
#include <algorithm>

#include "display/display.h"
#include "mapview/hud.h"
#include "mapview/hud_pointer.h"
#include "shared/overlay_rects.h"

const char* const POINTER_ART[POINTER_ART_H] = {
    "KK................", "KWK...............", "KWWK..............", "KWWWK.............",
    "KWWWWK............", "KWWWWWK...........", "KWWWWWWK..........", "KWWWWWWWK.........",
    "KWWWWWWWWK........", "KWWWWWWWWWK.......", "KWWWWWWWWWWK......", "KWWWWWWWWWWWK.....",
    "KWWWWWWWWWWWWK....", "KWWWWWWWWWWWWWK...", "KWWWWWWWWWWWWWWK..", "KWWWWWWWWWWWWWWWK.",
    "KWWWWWWWWWWWWWWWWK", "KWWWWWWWWWKKKKKKKK", "KWWWWWKWWWK.......", "KWWWWKKWWWWK......",
    "KWWWK..KWWWK......", "KWWK...KWWWWK.....", "KWK.....KWWWK.....", "KK......KWWWK.....",
    ".........KKKK.....",
};

namespace {

// Art pixels have a non-zero alpha byte; the art buffer starts all zero.
constexpr uint32_t ALPHA_ZERO_MAX = 0x00FFFFFF;

}  // namespace

void cursor_draw(uint32_t* pixels, int stride, int width, int height, int x, int y) {
  if (!pixels || width <= 0 || height <= 0 || stride < width) return;
  for (int row = 0; row < POINTER_ART_H; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= height) continue;
    for (int col = 0; col < POINTER_ART_W; ++col) {
      const int tx = x + col;
      if (tx < 0 || tx >= width) continue;
      const char c = POINTER_ART[row][col];
      if (c == 'K') pixels[static_cast<size_t>(ty) * stride + tx] = POINTER_OUTLINE;
      if (c == 'W') pixels[static_cast<size_t>(ty) * stride + tx] = POINTER_FILL;
    }
  }
}

int cursor_scale(double fit) {
  const double half = fit * 0.5 + 0.5;
  // Compared as a double first: a huge fit must not overflow the int.
  if (!(half >= POINTER_SCALE_MIN)) return POINTER_SCALE_MIN;
  if (half >= POINTER_SCALE_MAX) return POINTER_SCALE_MAX;
  return static_cast<int>(half);
}

void hud_draw_pointer(HudOverlay* hud, const Display* display, int x, int y) {
  if (!hud || !display) return;
  uint32_t art[POINTER_ART_W * POINTER_ART_H] = {};
  cursor_draw(art, POINTER_ART_W, POINTER_ART_W, POINTER_ART_H, 0, 0);

  // Without panels this pass the image holds the arrow alone: whatever else
  // the buffer shows goes. A pointer-only image that is still published
  // holds last pass's arrow (nothing rebuilt the overlay since); it moves
  // like any other.
  if (!hud->published.pixels || hud->pointer_only) {
    const int ow = display->scale_model.output_w, oh = display->scale_model.output_h;
    if (ow <= 0 || oh <= 0) return;
    if (!hud_track_overlay(hud, ow, oh)) return;
    hud_drop_shown_panels(hud);
    hud->published = OverlayImage{hud->overlay_pixels, ow, oh};
  }

  int px = 0, py = 0;
  hud_letterbox_point(display, x, y, &px, &py);
  const int s = cursor_scale(display->scale_model.fit);

  const int image_w = hud->published.width, image_h = hud->published.height;
  const int x0 = std::max(px, 0), y0 = std::max(py, 0);
  const int x1 = std::min(px + POINTER_ART_W * s, image_w), y1 = std::min(py + POINTER_ART_H * s, image_h);
  const HudRect drawn = x0 < x1 && y0 < y1 ? HudRect{x0, y0, x1 - x0, y1 - y0} : HudRect{0, 0, 0, 0};
  // Only an image whose content is tracked can tell an arrow already in
  // place, and take an arrow away again.
  const bool tracked = hud->buffer_known && hud->published.pixels == hud->overlay_pixels &&
                       image_w == hud->last_output_w && image_h == hud->last_output_h;
  hud->pointer_drawn = 1;
  if (tracked && hud->pointer_shown) {
    if (hud->pointer_px == px && hud->pointer_py == py && hud->pointer_scale == s) return;
    hud->pointer_shown = 0;
    hud_restore_overlay_area(hud, hud->pointer_rect);
  }
  for (int oy = y0; oy < y1; ++oy) {
    const uint32_t* art_row = art + static_cast<size_t>((oy - py) / s) * POINTER_ART_W;
    uint32_t* out = hud->published.pixels + static_cast<size_t>(oy) * image_w;
    for (int ox = x0; ox < x1; ++ox) {
      const uint32_t v = art_row[(ox - px) / s];
      if (v > ALPHA_ZERO_MAX) out[ox] = v;
    }
  }
  hud->pointer_rect = drawn;
  if (!tracked) return;
  hud->pointer_shown = 1;
  hud->pointer_px = px;
  hud->pointer_py = py;
  hud->pointer_scale = s;
  overlay_rects_add(&hud->changed, drawn);
}
