// Rectangle lists of an output-sized overlay: what it holds and what changed
// in it, so that the display uploads and blends only those parts.
#pragma once

#include <cstdint>

// A rectangle of an output-sized image, in pixels.
struct OverlayRect {
  int32_t x, y, w, h;
};

// A short list of rectangles.
constexpr int OVERLAY_RECT_MAX = 8;
struct OverlayRects {
  OverlayRect rect[OVERLAY_RECT_MAX];
  int32_t count;
};

bool overlay_rect_empty(const OverlayRect& r);
// r cut down to a w x h image; empty when nothing of it is inside.
OverlayRect overlay_rect_clip(const OverlayRect& r, int w, int h);
bool overlay_rects_overlap(const OverlayRect& a, const OverlayRect& b);
// The smallest rectangle holding both (an empty one adds nothing).
OverlayRect overlay_rect_bounds(const OverlayRect& a, const OverlayRect& b);

void overlay_rects_clear(OverlayRects* list);
// Adds r (empty ones are skipped). A full list takes it into its last
// rectangle's bounds, so the list always covers everything added.
void overlay_rects_add(OverlayRects* list, const OverlayRect& r);
// Replaces overlapping rectangles by their bounds until no two overlap, so
// that blending every rectangle touches each pixel at most once.
void overlay_rects_make_disjoint(OverlayRects* list);
