/*
 * Keeps a bounded list of screen rectangles. Empty rectangles are dropped, and a full list widens
 * its last entry to cover each new one. Overlapping entries can then be merged into their bounding
 * boxes until no two overlap.
 */
#include "shared/overlay_rects.h"

#include <algorithm>

bool overlay_rect_empty(const OverlayRect& r) { return r.w <= 0 || r.h <= 0; }

// Clips to the area from 0 to w by 0 to h; for example {-5,2,10,4} in 8 by 8 gives {0,2,5,4}, and
// a rectangle wholly outside gives all zeros.
OverlayRect overlay_rect_clip(const OverlayRect& r, int w, int h) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
  if (x0 >= x1 || y0 >= y1) return OverlayRect{0, 0, 0, 0};
  return OverlayRect{x0, y0, x1 - x0, y1 - y0};
}

bool overlay_rects_overlap(const OverlayRect& a, const OverlayRect& b) {
  if (overlay_rect_empty(a) || overlay_rect_empty(b)) return false;
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// An empty side yields the other unchanged, so clipped-away rectangles add nothing to the bounds.
OverlayRect overlay_rect_bounds(const OverlayRect& a, const OverlayRect& b) {
  if (overlay_rect_empty(a)) return b;
  if (overlay_rect_empty(b)) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return OverlayRect{x0, y0, x1 - x0, y1 - y0};
}

void overlay_rects_clear(OverlayRects* list) {
  if (list) list->count = 0;
}

void overlay_rects_add(OverlayRects* list, const OverlayRect& r) {
  if (!list || overlay_rect_empty(r)) return;
  if (list->count < OVERLAY_RECT_MAX) {
    list->rect[list->count++] = r;
    return;
  }
  // With the list full, the last slot grows to cover r rather than losing it.
  list->rect[OVERLAY_RECT_MAX - 1] = overlay_rect_bounds(list->rect[OVERLAY_RECT_MAX - 1], r);
}

void overlay_rects_make_disjoint(OverlayRects* list) {
  if (!list) return;
  bool merged = true;
  while (merged) {
    merged = false;
    for (int i = 0; i < list->count && !merged; ++i) {
      for (int j = i + 1; j < list->count && !merged; ++j) {
        if (!overlay_rects_overlap(list->rect[i], list->rect[j])) continue;
        list->rect[i] = overlay_rect_bounds(list->rect[i], list->rect[j]);
        // The last entry fills slot j, and the scan restarts, since the widened entry i may now
        // overlap entries already checked.
        list->rect[j] = list->rect[--list->count];
        merged = true;
      }
    }
  }
}
