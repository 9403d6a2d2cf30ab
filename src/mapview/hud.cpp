#include "mapview/hud.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/snapshot.h"
#include "mapview/hud_extract.h"
#include "shared/display.h"
#include "shared/letterbox.h"

namespace {

// The display's canvas in its output.
bool letterbox_of(const Display* display, LetterboxRect* out) {
  *out = LetterboxRect{0, 0, 0, 0};
  if (!display) return false;
  return letterbox_fit(display->scale_model.output_w, display->scale_model.output_h, display->canvas_w,
                       display->canvas_h, out);
}

// The panels' scale is tied to the output, not to the map zoom: a 480x320
// view fills a unit of 1.
constexpr double LAYOUT_UNIT_W = 480.0;
constexpr double LAYOUT_UNIT_H = 320.0;
constexpr double LAYOUT_MARGIN_UNITS = 6.0;
constexpr int LAYOUT_MARGIN_MIN = 4;
constexpr double LAYOUT_ACTION_GAP_UNITS = 12.0;

int panels_in_use(const HudOverlay* hud) {
  return static_cast<int>(std::min<uint32_t>(hud->panel_count, HUD_PANEL_MAX));
}

bool same_rect(const HudRect& a, const HudRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The division per output pixel moves into tables built when a panel's
// rectangles or the output change, which the layout rarely does.
int32_t* panel_scale_tables(HudOverlay* hud, int i, int w, int h) {
  const uint64_t per_panel = static_cast<uint64_t>(w) + static_cast<uint64_t>(h);
  const uint64_t needed = per_panel * HUD_PANEL_MAX;
  if (needed > SIZE_MAX / sizeof(int32_t)) return nullptr;
  if (hud->scale_output_w != w || hud->scale_output_h != h || hud->scale_index_capacity < needed) {
    hud->scale_valid = 0;
    hud->scale_output_w = w;
    hud->scale_output_h = h;
  }
  if (hud->scale_index_capacity < needed) {
    auto* grown = static_cast<int32_t*>(std::malloc(static_cast<size_t>(needed) * sizeof(int32_t)));
    if (!grown) return nullptr;
    std::free(hud->scale_index);
    hud->scale_index = grown;
    hud->scale_index_capacity = needed;
  }
  int32_t* table = hud->scale_index + per_panel * static_cast<uint64_t>(i);
  const HudPanel& panel = hud->panels[i];
  const uint32_t bit = 1u << i;
  if ((hud->scale_valid & bit) && same_rect(hud->scale_src[i], panel.src) && same_rect(hud->scale_dst[i], panel.dst))
    return table;
  const HudRect& d = panel.dst;
  const HudRect& s = panel.src;
  const int x0 = std::max(d.x, 0), x1 = std::min(d.x + d.w, w);
  const int y0 = std::max(d.y, 0), y1 = std::min(d.y + d.h, h);
  for (int X = x0; X < x1; ++X) {
    const int64_t sx = s.x + static_cast<int64_t>(X - d.x) * s.w / d.w;
    table[X - x0] = sx >= 0 && sx < GBA_SCREEN_W ? static_cast<int32_t>(sx) : -1;
  }
  for (int Y = y0; Y < y1; ++Y) {
    const int64_t sy = s.y + static_cast<int64_t>(Y - d.y) * s.h / d.h;
    table[w + Y - y0] = sy >= 0 && sy < GBA_SCREEN_H ? static_cast<int32_t>(sy) : -1;
  }
  hud->scale_src[i] = s;
  hud->scale_dst[i] = d;
  hud->scale_valid |= bit;
  return table;
}

// hud_blit_panels into the overlay, through the tables; false when the
// tables cannot be allocated.
bool blit_panels_indexed(HudOverlay* hud, int w, int h) {
  uint32_t* destination = hud->overlay_pixels;
  const int count = panels_in_use(hud);
  for (int i = 0; i < count; ++i) {
    const HudRect& d = hud->panels[i].dst;
    if (d.w <= 0 || d.h <= 0) continue;
    const int32_t* table = panel_scale_tables(hud, i, w, h);
    if (!table) return false;
    const int x0 = std::max(d.x, 0), x1 = std::min(d.x + d.w, w);
    const int y0 = std::max(d.y, 0), y1 = std::min(d.y + d.h, h);
    for (int Y = y0; Y < y1; ++Y) {
      const int32_t sy = table[w + Y - y0];
      if (sy < 0) continue;
      const uint32_t* src_row = hud->panel_image + static_cast<size_t>(sy) * GBA_SCREEN_W;
      uint32_t* out = destination + static_cast<size_t>(Y) * static_cast<size_t>(w) + x0;
      for (int X = 0; X < x1 - x0; ++X) {
        const int32_t sx = table[X];
        if (sx >= 0) out[X] = src_row[sx];
      }
    }
  }
  return true;
}

}  // namespace

bool hud_reserve_overlay(HudOverlay* hud, int w, int h) {
  if (!hud || w <= 0 || h <= 0) return false;
  const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  if (pixels > SIZE_MAX / sizeof(uint32_t)) return false;
  if (hud->overlay_pixels && hud->overlay_capacity >= pixels) return true;
  auto* grown = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(pixels) * sizeof(uint32_t)));
  if (!grown) return false;
  std::free(hud->overlay_pixels);
  hud->overlay_pixels = grown;
  hud->overlay_capacity = pixels;
  hud->published.pixels = nullptr;
  hud->pointer_only = 0;
  return true;
}

const uint32_t* hud_build_overlay(HudOverlay* hud, const Display* display, const ByteReader* reader,
                                  const MapSnapshot* snapshot, const uint32_t* frame, int enabled, int x, int y) {
  if (!hud) return frame;
  hud->published = OverlayImage{nullptr, 0, 0};
  if (!hud_extract_native_ui(hud, reader, snapshot, frame, GBA_SCREEN_W, enabled && hud->extraction_enabled))
    return frame;
  const int ow = display ? display->scale_model.output_w : 0, oh = display ? display->scale_model.output_h : 0;
  if (!hud_reserve_overlay(hud, ow, oh)) {
    hud_reset_panels(hud);
    return frame;
  }
  int ax = 0, ay = 0;
  hud_letterbox_point(display, x + snapshot->cursor_px_x - snapshot->camera_x + 8,
                      y + snapshot->cursor_px_y - snapshot->camera_y + 8, &ax, &ay);
  hud_layout_panels(hud, ow, oh, ax, ay, hud->hud_percent);
  // A pointer-only image of this size holds nothing but last pass's arrow.
  // After a panel pass the arrow may have been drawn anywhere over the
  // panels without its rectangle being kept, so the whole image is cleared.
  if (hud->pointer_only && hud->last_output_w == ow && hud->last_output_h == oh) {
    const HudRect& r = hud->pointer_rect;
    for (int row = r.y; row < r.y + r.h; ++row)
      std::fill_n(hud->overlay_pixels + static_cast<size_t>(row) * static_cast<size_t>(ow) + r.x, r.w, 0u);
  } else {
    std::fill_n(hud->overlay_pixels, static_cast<size_t>(ow) * static_cast<size_t>(oh), 0u);
  }
  if (!blit_panels_indexed(hud, ow, oh)) hud_blit_panels(hud, hud->overlay_pixels, ow, ow, oh);
  hud->published = OverlayImage{hud->overlay_pixels, ow, oh};
  hud->pointer_only = 0;
  return hud->stripped_frame;
}

void hud_layout_panels(HudOverlay* hud, int output_w, int output_h, double anchor_x, double anchor_y,
                       int percent) {
  if (!hud || hud->panel_count == 0 || output_w <= 0 || output_h <= 0) return;
  const int W = output_w, H = output_h;
  const int count = panels_in_use(hud);
  const double unit = std::min(H / LAYOUT_UNIT_H, W / LAYOUT_UNIT_W);
  const int p = std::clamp<int>(percent, HUD_PERCENT_MIN, HUD_PERCENT_MAX);
  double f = p * unit / 100.0;
  const int m = std::max(static_cast<int>(unit * LAYOUT_MARGIN_UNITS + 0.5), LAYOUT_MARGIN_MIN);

  // Shrink until every panel fits; the main and wide windows share the top
  // edge with a margin on each side and one between them.
  int top_width = 0, max_w = 0, max_h = 0;
  for (int i = 0; i < count; ++i) {
    const HudPanel& panel = hud->panels[i];
    if (panel.kind == HUD_KIND_MAIN || panel.kind == HUD_KIND_WIDE) top_width += panel.src.w;
    max_w = std::max(max_w, panel.src.w);
    max_h = std::max(max_h, panel.src.h);
  }
  if (top_width > 0 && W - 3 * m < top_width * f) f = std::max(W - 3 * m, 1) / static_cast<double>(top_width);
  if (W - 2 * m < max_w * f) f = std::max(W - 2 * m, 1) / static_cast<double>(max_w);
  if (H - 2 * m < max_h * f) f = std::max(H - 2 * m, 1) / static_cast<double>(max_h);

  for (int i = 0; i < count; ++i) {
    HudPanel& panel = hud->panels[i];
    const int w = std::max(static_cast<int>(panel.src.w * f + 0.5), 1);
    const int h = std::max(static_cast<int>(panel.src.h * f + 0.5), 1);
    int x = m, y = m;
    switch (panel.kind) {
      case HUD_KIND_SMALL:
        x = W - w - m;
        y = H - h - m;
        break;
      case HUD_KIND_WIDE:
        x = W - w - m;
        break;
      case HUD_KIND_ACTION: {
        // The action window stays where the cursor was when it opened.
        if (!hud->anchor_set) {
          hud->anchor_x = anchor_x / W;
          hud->anchor_y = anchor_y / H;
          hud->anchor_set = 1;
        }
        const int ax = static_cast<int>(W * hud->anchor_x);
        const int gap = std::max(static_cast<int>(unit * LAYOUT_ACTION_GAP_UNITS), m);
        x = ax + gap;
        if (ax + gap + w > W - m) x = ax - gap - w;
        y = static_cast<int>(H * hud->anchor_y) - h / 2;
        break;
      }
      default:
        break;
    }
    panel.dst = HudRect{std::max(std::min(x, W - w), 0), std::max(std::min(y, H - h), 0), w, h};
  }
}

void hud_blit_panels(const HudOverlay* hud, uint32_t* destination, int stride, int w, int h) {
  if (!hud || !destination || w <= 0 || h <= 0 || stride < w) return;
  for (int y = 0; y < h; ++y) std::fill_n(destination + static_cast<size_t>(y) * static_cast<size_t>(stride), w, 0u);
  const int count = panels_in_use(hud);
  for (int i = 0; i < count; ++i) {
    const HudPanel& panel = hud->panels[i];
    const HudRect& d = panel.dst;
    const HudRect& s = panel.src;
    if (d.w <= 0 || d.h <= 0) continue;
    const int x0 = std::max(d.x, 0), x1 = std::min(d.x + d.w, w);
    const int y0 = std::max(d.y, 0), y1 = std::min(d.y + d.h, h);
    for (int Y = y0; Y < y1; ++Y) {
      const int64_t sy = s.y + static_cast<int64_t>(Y - d.y) * s.h / d.h;
      if (sy < 0 || sy >= GBA_SCREEN_H) continue;
      const uint32_t* src_row = hud->panel_image + sy * GBA_SCREEN_W;
      uint32_t* out = destination + static_cast<size_t>(Y) * static_cast<size_t>(stride);
      for (int X = x0; X < x1; ++X) {
        const int64_t sx = s.x + static_cast<int64_t>(X - d.x) * s.w / d.w;
        if (sx >= 0 && sx < GBA_SCREEN_W) out[X] = src_row[sx];
      }
    }
  }
}

bool hud_point_in_panel(const HudOverlay* hud, int x, int y) {
  if (!hud) return false;
  const int count = panels_in_use(hud);
  for (int i = 0; i < count; ++i) {
    const HudRect& d = hud->panels[i].dst;
    if (x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h) return true;
  }
  return false;
}

bool hud_hit_canvas_point(const HudOverlay* hud, const Display* display, int canvas_x, int canvas_y) {
  if (!hud || !display || !hud->published.pixels || hud->pointer_only) return false;
  int x = 0, y = 0;
  hud_letterbox_point(display, canvas_x, canvas_y, &x, &y);
  return hud_point_in_panel(hud, x, y);
}

bool hud_apply_size_action(HudOverlay* hud, HudSizeAction action) {
  if (!hud || !hud->published.pixels || hud->pointer_only) return false;
  int32_t percent = hud->hud_percent;
  switch (action) {
    case HUD_SIZE_GROW:
      percent += HUD_PERCENT_STEP;
      break;
    case HUD_SIZE_SHRINK:
      percent -= HUD_PERCENT_STEP;
      break;
    case HUD_SIZE_RESET:
      percent = HUD_PERCENT_RESET;
      break;
    default:
      return false;
  }
  hud->hud_percent = std::clamp(percent, HUD_PERCENT_MIN, HUD_PERCENT_MAX);
  std::fprintf(stderr, "Map HUD size: %d%% (independent of map zoom)\n", static_cast<int>(hud->hud_percent));
  return true;
}

void hud_letterbox_point(const Display* display, int canvas_x, int canvas_y, int* out_x, int* out_y) {
  LetterboxRect box;
  int x = 0, y = 0;
  if (letterbox_of(display, &box)) {
    x = static_cast<int>(box.x + static_cast<int64_t>(canvas_x) * box.w / display->canvas_w);
    y = static_cast<int>(box.y + static_cast<int64_t>(canvas_y) * box.h / display->canvas_h);
  }
  if (out_x) *out_x = x;
  if (out_y) *out_y = y;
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
  std::free(hud->scale_index);
  hud->scale_index = nullptr;
  hud->scale_index_capacity = 0;
  hud->scale_valid = 0;
  hud->published.pixels = nullptr;
}

HudRect hud_letterbox_rect(const Display* display) {
  LetterboxRect box;
  if (!letterbox_of(display, &box)) return HudRect{0, 0, 0, 0};
  return HudRect{box.x, box.y, box.w, box.h};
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
