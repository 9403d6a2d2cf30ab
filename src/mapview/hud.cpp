/*
 * Carries the game's native UI windows, taken from the GBA frame, into a transparent overlay the
 * size of the display output. Each pass extracts this pass's panels into panels and panel_image.
 * hud_layout_panels gives each one an output rectangle, and show_panels compares them with what is
 * already drawn (shown, shown_image) so only changed areas are repainted. Every repaint is
 * recorded in changed. hud_finish_overlay then lists the drawn and changed rectangles on the
 * published image. Per-panel scale tables are cached so incremental repaints skip the per-pixel
 * division.
 */
#include "mapview/hud.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "game/snapshot.h"
#include "mapview/hud_extract.h"
#include "shared/letterbox.h"
#include "shared/overlay_rects.h"

namespace {

// The display's output and canvas; zero sizes without a display.
LetterboxFrame frame_of(const Display* display) {
  // The zero frame reaches publish_panels as a zero output size, which that function rejects.
  return display ? display_letterbox_frame(display) : LetterboxFrame{0, 0, 0, 0};
}

// The canvas in its output.
bool letterbox_of(const LetterboxFrame& frame, LetterboxRect* out) {
  *out = LetterboxRect{0, 0, 0, 0};
  // The rect is zeroed first so that a failed fit leaves it empty.
  return letterbox_fit(frame.output_w, frame.output_h, frame.canvas_w, frame.canvas_h, out);
}

// Scales a canvas point into the letterboxed box. With a 240-wide canvas in a box at x 80 that is
// 480 wide, canvas x 120 maps to 80 + 120 * 480 / 240 = 320. Without a fit both outputs are 0.
void letterbox_point(const LetterboxFrame& frame, int canvas_x, int canvas_y, int* out_x, int* out_y) {
  LetterboxRect box;
  int x = 0, y = 0;
  if (letterbox_of(frame, &box)) {
    x = static_cast<int>(box.x + static_cast<int64_t>(canvas_x) * box.w / frame.canvas_w);
    y = static_cast<int>(box.y + static_cast<int64_t>(canvas_y) * box.h / frame.canvas_h);
  }
  if (out_x) *out_x = x;
  if (out_y) *out_y = y;
}

// The panels' scale is tied to the output, not to the map zoom: a 480x320
// view fills a unit of 1.
constexpr double LAYOUT_UNIT_W = 480.0;
constexpr double LAYOUT_UNIT_H = 320.0;
// The margin is 6 layout units, but never under 4 output pixels.
constexpr double LAYOUT_MARGIN_UNITS = 6.0;
constexpr int LAYOUT_MARGIN_MIN = 4;
constexpr double LAYOUT_ACTION_GAP_UNITS = 12.0;

int panels_in_use(const HudOverlay* hud) {
  // The count is clamped so a larger panel_count never indexes past the panel arrays.
  return static_cast<int>(std::min<uint32_t>(hud->panel_count, HUD_PANEL_MAX));
}

bool same_rect(const HudRect& a, const HudRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The division per output pixel moves into tables built when a shown
// panel's rectangles or the output change, which the layout rarely does.
// Room for every panel's tables at a w x h output; false when it cannot be
// had.
bool reserve_scale_tables(HudOverlay* hud, int w, int h) {
  // Each panel gets w + h entries, one per output column and one per row; at 1920x1080 that is
  // 3000 entries per panel.
  const uint64_t needed = (static_cast<uint64_t>(w) + static_cast<uint64_t>(h)) * HUD_PANEL_MAX;
  if (needed > SIZE_MAX / sizeof(int32_t)) return false;
  // A new output size, or a capacity too small to reuse, invalidates every cached table.
  if (hud->scale_output_w != w || hud->scale_output_h != h || hud->scale_index_capacity < needed) {
    hud->scale_valid = 0;
    hud->scale_output_w = w;
    hud->scale_output_h = h;
  }
  if (hud->scale_index_capacity >= needed) return true;
  // The old block is freed only after the new one is allocated, so a failure keeps the old tables
  // and capacity.
  auto* grown = static_cast<int32_t*>(std::malloc(static_cast<size_t>(needed) * sizeof(int32_t)));
  if (!grown) return false;
  std::free(hud->scale_index);
  hud->scale_index = grown;
  hud->scale_index_capacity = needed;
  return true;
}

// Shown panel i's tables: the source column of each visible output column,
// then the source row of each visible output row (-1 outside the picture).
// The tables must have been reserved for the buffer's size.
const int32_t* shown_scale_table(HudOverlay* hud, int i) {
  const int w = hud->scale_output_w, h = hud->scale_output_h;
  // Panel i's block starts at (w + h) * i. Columns occupy the first w entries and rows the next h,
  // each counted from the visible corner.
  int32_t* table = hud->scale_index + (static_cast<uint64_t>(w) + static_cast<uint64_t>(h)) * static_cast<uint64_t>(i);
  const HudPanel& panel = hud->shown[i];
  const uint32_t bit = 1u << i;
  // The cached table is reused while its valid bit is set and both rectangles match.
  if ((hud->scale_valid & bit) && same_rect(hud->scale_src[i], panel.src) && same_rect(hud->scale_dst[i], panel.dst))
    return table;
  const HudRect& d = panel.dst;
  const HudRect& s = panel.src;
  const int x0 = std::max(d.x, 0), x1 = std::min(d.x + d.w, w);
  const int y0 = std::max(d.y, 0), y1 = std::min(d.y + d.h, h);
  for (int X = x0; X < x1; ++X) {
    // Each output pixel takes the source pixel at or below its scaled position. For a 60-wide
    // source drawn 180 wide, output offset 100 reads source offset 100 * 60 / 180 = 33.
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

// hud_blit_panels of the shown panels into the tracked buffer, within
// `area` only (which the caller has cleared), through the tables.
void blit_shown_panels(HudOverlay* hud, const HudRect& area) {
  // The tracked buffer's stride equals its width.
  const int w = hud->last_output_w, h = hud->last_output_h;
  uint32_t* destination = hud->overlay_pixels;
  for (int i = 0; i < static_cast<int>(hud->shown_count); ++i) {
    // The tables start at the panel's visible corner.
    const HudRect visible = overlay_rect_clip(hud->shown[i].dst, w, h);
    const int x0 = visible.x, y0 = visible.y;
    const int px0 = std::max(area.x, x0), px1 = std::min(area.x + area.w, x0 + visible.w);
    const int py0 = std::max(area.y, y0), py1 = std::min(area.y + area.h, y0 + visible.h);
    // Panels that miss the area are skipped before their tables are built.
    if (px0 >= px1 || py0 >= py1) continue;
    const int32_t* table = shown_scale_table(hud, i);
    for (int Y = py0; Y < py1; ++Y) {
      const int32_t sy = table[w + Y - y0];
      // Rows and columns mapped to -1 keep the cleared value 0, so they stay transparent.
      if (sy < 0) continue;
      const uint32_t* src_row = hud->shown_image + static_cast<size_t>(sy) * GBA_SCREEN_W;
      uint32_t* out = destination + static_cast<size_t>(Y) * static_cast<size_t>(w);
      for (int X = px0; X < px1; ++X) {
        const int32_t sx = table[X - x0];
        if (sx >= 0) out[X] = src_row[sx];
      }
    }
  }
}

// The part of a panel's source inside the GBA picture.
HudRect source_area(const HudPanel& panel) { return overlay_rect_clip(panel.src, GBA_SCREEN_W, GBA_SCREEN_H); }

// This pass's panel i shows what the shown panel i shows: the same
// rectangles and the same pixels inside its source.
bool panel_unchanged(const HudOverlay* hud, int i) {
  // Pixels are compared only inside the clipped source area; the rest of the image does not affect
  // the panel.
  const HudPanel& now = hud->panels[i];
  const HudPanel& was = hud->shown[i];
  if (!same_rect(now.src, was.src) || !same_rect(now.dst, was.dst)) return false;
  const HudRect a = source_area(now);
  for (int y = a.y; y < a.y + a.h; ++y) {
    const size_t at = static_cast<size_t>(y) * GBA_SCREEN_W + static_cast<size_t>(a.x);
    if (std::memcmp(hud->panel_image + at, hud->shown_image + at, static_cast<size_t>(a.w) * sizeof(uint32_t)) != 0)
      return false;
  }
  return true;
}

// A shown arrow that `damage` touches is taken away whole with it, since
// redrawing the damage would leave only part of it.
void damage_pointer(HudOverlay* hud, OverlayRects* damage) {
  // At most one rect is added, and the pointer is marked hidden so it is not redrawn.
  if (!hud->pointer_shown) return;
  for (int i = 0; i < damage->count; ++i) {
    if (!overlay_rects_overlap(damage->rect[i], hud->pointer_rect)) continue;
    overlay_rects_add(damage, hud->pointer_rect);
    hud->pointer_shown = 0;
    return;
  }
}

// Puts this pass's panels into the tracked buffer, redrawing only where a
// panel appeared, went, moved, resized or shows other pixels.
void show_panels(HudOverlay* hud) {
  const int w = hud->last_output_w, h = hud->last_output_h;
  const int count = panels_in_use(hud);
  const int before = static_cast<int>(std::min<uint32_t>(hud->shown_count, HUD_PANEL_MAX));
  OverlayRects damage{};
  // Running to the larger of both counts lets a vanished panel damage its old place and a new one
  // its new place. A changed panel adds both rectangles, which covers a move.
  for (int i = 0; i < std::max(count, before); ++i) {
    if (i < count && i < before && panel_unchanged(hud, i)) continue;
    if (i < before) overlay_rects_add(&damage, overlay_rect_clip(hud->shown[i].dst, w, h));
    if (i < count) overlay_rects_add(&damage, overlay_rect_clip(hud->panels[i].dst, w, h));
  }
  // The copy follows the comparison above because panel_unchanged compared against the old
  // shown_image. Only source areas are copied, matching what the comparison and the blit read.
  for (int i = 0; i < count; ++i) {
    hud->shown[i] = hud->panels[i];
    const HudRect a = source_area(hud->panels[i]);
    for (int y = a.y; y < a.y + a.h; ++y) {
      const size_t at = static_cast<size_t>(y) * GBA_SCREEN_W + static_cast<size_t>(a.x);
      std::memcpy(hud->shown_image + at, hud->panel_image + at, static_cast<size_t>(a.w) * sizeof(uint32_t));
    }
  }
  hud->shown_count = static_cast<uint32_t>(count);
  // pointer_only is cleared so that the restores below redraw panels into the damage.
  hud->pointer_only = 0;
  damage_pointer(hud, &damage);
  // Restoring after shown is updated paints the new panels and leaves old ones cleared.
  for (int i = 0; i < damage.count; ++i) hud_restore_overlay_area(hud, damage.rect[i]);
}

}  // namespace

// The buffer only ever grows. A new buffer invalidates the published image and forces
// hud_track_overlay to clear it and mark it fully changed.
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
  hud->buffer_known = 0;
  return true;
}

bool hud_track_overlay(HudOverlay* hud, int w, int h) {
  if (!hud_reserve_overlay(hud, w, h)) return false;
  // The same size with known contents keeps the buffer, so later passes can repaint only what
  // changed.
  if (hud->buffer_known && hud->last_output_w == w && hud->last_output_h == h) return true;
  // A new or resized buffer starts fully transparent with nothing recorded as drawn. The whole
  // area is then marked changed.
  std::fill_n(hud->overlay_pixels, static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
  hud->last_output_w = w;
  hud->last_output_h = h;
  hud->buffer_known = 1;
  hud->shown_count = 0;
  hud->pointer_shown = 0;
  hud->pointer_rect = HudRect{0, 0, 0, 0};
  overlay_rects_clear(&hud->changed);
  overlay_rects_add(&hud->changed, HudRect{0, 0, w, h});
  return true;
}

// Clears r to transparent and repaints any shown panels inside it, unless only the pointer is
// shown. It then records r as changed. shown and shown_image must already describe what belongs in
// the buffer.
void hud_restore_overlay_area(HudOverlay* hud, HudRect r) {
  if (!hud || !hud->buffer_known || !hud->overlay_pixels) return;
  const int w = hud->last_output_w;
  r = overlay_rect_clip(r, w, hud->last_output_h);
  if (overlay_rect_empty(r)) return;
  for (int y = r.y; y < r.y + r.h; ++y)
    std::fill_n(hud->overlay_pixels + static_cast<size_t>(y) * static_cast<size_t>(w) + r.x, r.w, 0u);
  if (!hud->pointer_only) blit_shown_panels(hud, r);
  overlay_rects_add(&hud->changed, r);
}

// pointer_only is set before restoring, so the cleared areas stay empty instead of being redrawn
// with panels.
void hud_drop_shown_panels(HudOverlay* hud) {
  if (!hud || !hud->buffer_known) return;
  const int w = hud->last_output_w, h = hud->last_output_h;
  OverlayRects damage{};
  for (uint32_t i = 0; i < std::min<uint32_t>(hud->shown_count, HUD_PANEL_MAX); ++i)
    overlay_rects_add(&damage, overlay_rect_clip(hud->shown[i].dst, w, h));
  hud->shown_count = 0;
  hud->pointer_only = 1;
  damage_pointer(hud, &damage);
  for (int i = 0; i < damage.count; ++i) hud_restore_overlay_area(hud, damage.rect[i]);
}

void hud_finish_overlay(HudOverlay* hud) {
  if (!hud) return;
  // pointer_drawn is consumed each pass. A pointer shown before but not drawn this pass is erased
  // here.
  const bool pointer_drawn = hud->pointer_drawn;
  hud->pointer_drawn = 0;
  OverlayImage& image = hud->published;
  // Only an image published from the current buffer at the tracked size is annotated.
  if (!image.pixels || !hud->buffer_known || image.pixels != hud->overlay_pixels ||
      image.width != hud->last_output_w || image.height != hud->last_output_h)
    return;
  if (hud->pointer_shown && !pointer_drawn) {
    hud->pointer_shown = 0;
    hud_restore_overlay_area(hud, hud->pointer_rect);
  }
  image.by_rects = 1;
  overlay_rects_clear(&image.drawn);
  // In pointer-only mode the panels are not counted as drawn, since hud_drop_shown_panels cleared
  // them.
  if (!hud->pointer_only) {
    for (uint32_t i = 0; i < std::min<uint32_t>(hud->shown_count, HUD_PANEL_MAX); ++i)
      overlay_rects_add(&image.drawn, overlay_rect_clip(hud->shown[i].dst, image.width, image.height));
  }
  if (hud->pointer_shown) overlay_rects_add(&image.drawn, hud->pointer_rect);
  overlay_rects_make_disjoint(&image.drawn);
  // Changes move to the image and the tracker restarts empty for the next pass.
  image.changed = hud->changed;
  overlay_rects_clear(&hud->changed);
}

namespace {

// The second half of the build at an output of this size.
bool publish_panels(HudOverlay* hud, int ow, int oh, int anchor_x, int anchor_y) {
  // The scale tables are reserved before tracking, then the panels are laid out, then compared.
  // show_panels depends on the new dst rects. Any failure resets the panels and returns false.
  if (!hud) return false;
  if (ow <= 0 || oh <= 0 || !reserve_scale_tables(hud, ow, oh) || !hud_track_overlay(hud, ow, oh)) {
    hud_reset_panels(hud);
    return false;
  }
  hud_layout_panels(hud, ow, oh, anchor_x, anchor_y, hud->hud_percent);
  show_panels(hud);
  // The image is published last, so hud_finish_overlay only acts on a completed build.
  hud->published = OverlayImage{hud->overlay_pixels, ow, oh};
  return true;
}

}  // namespace

const uint32_t* hud_build_overlay(HudOverlay* hud, const LetterboxFrame* output, const ByteReader* reader,
                                  const MapSnapshot* snapshot, const uint32_t* frame, int enabled, int x, int y) {
  if (!hud) return frame;
  // Publication is cleared first, so a pass that fails leaves hit tests and captures with nothing
  // published.
  hud->published = OverlayImage{nullptr, 0, 0};
  // If extraction fails, the frame is returned unchanged.
  if (!hud_extract_native_ui(hud, reader, snapshot, frame, GBA_SCREEN_W, enabled && hud->extraction_enabled))
    return frame;
  const LetterboxFrame shown = output ? *output : LetterboxFrame{0, 0, 0, 0};
  int ax = 0, ay = 0;
  // The anchor is the cursor's pixel position relative to the camera, shifted by x, y and by 8 in
  // each direction, then mapped into output coordinates.
  letterbox_point(shown, x + snapshot->cursor_px_x - snapshot->camera_x + 8,
                  y + snapshot->cursor_px_y - snapshot->camera_y + 8, &ax, &ay);
  // Returns the frame from hud->stripped_frame only when the overlay was published; otherwise it
  // returns the input frame.
  return publish_panels(hud, shown.output_w, shown.output_h, ax, ay) ? hud->stripped_frame : frame;
}

bool hud_publish_panels(HudOverlay* hud, const Display* display, int anchor_x, int anchor_y) {
  const LetterboxFrame shown = frame_of(display);
  return publish_panels(hud, shown.output_w, shown.output_h, anchor_x, anchor_y);
}

// Panel size follows the output, not the map zoom. At 1920x1080 the unit is min(1080 / 320, 1920 /
// 480) = 3.375, so 100 percent gives f = 3.375 and a margin of 20.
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
  // Continuing that example, top windows 600 source pixels wide would need 2025 pixels but only
  // 1920 - 60 = 1860 are free, so f drops to 1860 / 600 = 3.1.
  if (top_width > 0 && W - 3 * m < top_width * f) f = std::max(W - 3 * m, 1) / static_cast<double>(top_width);
  if (W - 2 * m < max_w * f) f = std::max(W - 2 * m, 1) / static_cast<double>(max_w);
  if (H - 2 * m < max_h * f) f = std::max(H - 2 * m, 1) / static_cast<double>(max_h);

  for (int i = 0; i < count; ++i) {
    HudPanel& panel = hud->panels[i];
    // Rounded to the nearest pixel and never less than 1, which keeps later divisions by dst width
    // and height nonzero.
    const int w = std::max(static_cast<int>(panel.src.w * f + 0.5), 1);
    const int h = std::max(static_cast<int>(panel.src.h * f + 0.5), 1);
    // Kinds not listed stay in the top-left corner at the margin.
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
          // The anchor is stored as a fraction of the output, so the window keeps its place after
          // a resize. It stays fixed until hud_reset_panels clears anchor_set.
          hud->anchor_x = anchor_x / W;
          hud->anchor_y = anchor_y / H;
          hud->anchor_set = 1;
        }
        const int ax = static_cast<int>(W * hud->anchor_x);
        const int gap = std::max(static_cast<int>(unit * LAYOUT_ACTION_GAP_UNITS), m);
        x = ax + gap;
        // The window flips to the anchor's left side when the right side would cross the margin.
        if (ax + gap + w > W - m) x = ax - gap - w;
        y = static_cast<int>(H * hud->anchor_y) - h / 2;
        break;
      }
      default:
        break;
    }
    // The window is clamped inside the output. A panel wider than the output starts at 0.
    panel.dst = HudRect{std::max(std::min(x, W - w), 0), std::max(std::min(y, H - h), 0), w, h};
  }
}

// Draws this pass's panels into any buffer without the cached tables. Each row is cleared first (w
// pixels at stride spacing), then every panel is scaled in with the same rule as the tables.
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
    // Uses half-open output rectangles from the latest layout.
    if (x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h) return true;
  }
  return false;
}

bool hud_hit_canvas_point(const HudOverlay* hud, const Display* display, int canvas_x, int canvas_y) {
  // Returns false when nothing is published or only the pointer is shown.
  if (!hud || !display || !hud->published.pixels || hud->pointer_only) return false;
  int x = 0, y = 0;
  hud_letterbox_point(display, canvas_x, canvas_y, &x, &y);
  return hud_point_in_panel(hud, x, y);
}

// The percent is clamped and used at the next layout; it applies only while panels are published.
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
  letterbox_point(frame_of(display), canvas_x, canvas_y, out_x, out_y);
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
  hud->buffer_known = 0;
  hud->shown_count = 0;
  hud->pointer_shown = 0;
  overlay_rects_clear(&hud->changed);
}

HudRect hud_letterbox_rect(const Display* display) {
  LetterboxRect box;
  if (!letterbox_of(frame_of(display), &box)) return HudRect{0, 0, 0, 0};
  return HudRect{box.x, box.y, box.w, box.h};
}

// Blends source over destination using the alpha in the source's top byte, with rounding, and
// gives an opaque result. With alpha 128, channel 255 over 0 gives (32640 + 127) / 255 = 128.
uint32_t hud_blend_over(uint32_t source, uint32_t destination) {
  const uint32_t a = source >> 24;
  uint32_t out = 0xff000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t s = (source >> shift) & 0xff, d = (destination >> shift) & 0xff;
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

// Returns a new malloc'd image of the published size, which the caller must free. Each pixel is
// the overlay blended over the nearest canvas pixel inside the letterbox, or over
// HUD_BACKDROP_CAPTURE outside it.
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
      // The published buffer's stride is its width, so the same index serves both images.
      const size_t i = static_cast<size_t>(y) * ow + x;
      image[i] = hud_blend_over(hud->published.pixels[i], background);
    }
  }
  return image;
}
