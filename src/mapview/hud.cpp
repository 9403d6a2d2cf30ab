#include "mapview/hud.h"

#include <cstdlib>

#include "host/display.h"

const uint32_t* hud_build_overlay(HudOverlay* hud, const Display* display, const ByteReader* reader,
                                  const MapSnapshot* snapshot, const uint32_t* frame, int enabled, int x, int y) {
  (void)display;
  (void)reader;
  (void)snapshot;
  (void)enabled;
  (void)x;
  (void)y;
  // No window is lifted out yet, so the frame is placed as it is.
  if (hud) hud->published.pixels = nullptr;
  return frame;
}

void hud_reset_panels(HudOverlay* hud) {
  if (!hud) return;
  hud->panel_count = 0;
  hud->anchor_set = 0;
}

void hud_free_overlay(HudOverlay* hud) {
  if (!hud) return;
  std::free(hud->overlay_pixels);
  hud->overlay_pixels = nullptr;
  hud->overlay_capacity = 0;
  hud->published.pixels = nullptr;
}

HudRect hud_letterbox_rect(const Display* display) {
  if (!display) return HudRect{0, 0, 0, 0};
  const int64_t cw = display->canvas_w, ch = display->canvas_h;
  const int64_t ow = display->scale_model.output_w, oh = display->scale_model.output_h;
  if (cw <= 0 || ch <= 0 || ow <= 0 || oh <= 0) return HudRect{0, 0, 0, 0};
  int64_t w = ow, h = oh;
  if (oh * cw < ow * ch) {
    w = oh * cw / ch;
  } else {
    h = ow * ch / cw;
  }
  return HudRect{static_cast<int32_t>((ow - w) / 2), static_cast<int32_t>((oh - h) / 2), static_cast<int32_t>(w),
                 static_cast<int32_t>(h)};
}

uint32_t hud_blend_over(uint32_t source, uint32_t destination) {
  const uint32_t a = source >> 24;
  uint32_t out = 0xff000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t s = (source >> shift) & 0xff, d = (destination >> shift) & 0xff;
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

uint32_t* hud_compose_capture(const HudOverlay* hud, const Display* display, const uint32_t* canvas) {
  if (!hud || !display || !canvas || !hud->published.pixels || hud->pointer_only) return nullptr;
  const int ow = hud->published.width, oh = hud->published.height;
  if (ow <= 0 || oh <= 0) return nullptr;
  const HudRect r = hud_letterbox_rect(display);
  auto* image = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(ow) * static_cast<size_t>(oh) * 4));
  if (!image) return nullptr;
  const int64_t cw = display->canvas_w, ch = display->canvas_h;
  for (int y = 0; y < oh; ++y) {
    for (int x = 0; x < ow; ++x) {
      uint32_t background = HUD_BACKDROP_CAPTURE;
      if (r.w > 0 && r.h > 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
        const int64_t cy = (y - r.y) * ch / r.h, cx = (x - r.x) * cw / r.w;
        background = canvas[cy * cw + cx];
      }
      const size_t i = static_cast<size_t>(y) * ow + x;
      image[i] = hud_blend_over(hud->published.pixels[i], background);
    }
  }
  return image;
}
