/*
 * Owns a session's pixel buffers: two GBA-screen-sized buffers made at init, and a canvas
 * reallocated only when its size changes, with the GBA screen centred in it.
 */
#include "shared/pictures.h"

#include <cstdlib>
#include <cstring>

#include "shared/gba.h"

namespace {

constexpr size_t GBA_PIXELS = static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H;

}  // namespace

int pictures_init(SessionPictures* p) {
  p->video_buffer = static_cast<uint32_t*>(std::calloc(GBA_PIXELS, sizeof(uint32_t)));
  p->frame = static_cast<uint32_t*>(std::calloc(GBA_PIXELS, sizeof(uint32_t)));
  return p->video_buffer && p->frame ? 1 : 0;
}

void pictures_free(SessionPictures* p) {
  std::free(p->canvas);
  std::free(p->frame);
  std::free(p->video_buffer);
  // Zeroed after freeing, so every pointer reads null afterwards.
  std::memset(p, 0, sizeof *p);
}

int pictures_resize_canvas(SessionPictures* p, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return 0;
  if (!p->canvas || w != p->canvas_w || h != p->canvas_h) {
    auto* pixels = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    if (!pixels) return 0;
    // The old canvas is freed only once the new one exists, so a failed resize keeps the previous
    // canvas and size.
    std::free(p->canvas);
    p->canvas = pixels;
    p->canvas_w = w;
    p->canvas_h = h;
  }
  p->gba_origin_x = (w - GBA_SCREEN_W) / 2;
  p->gba_origin_y = (h - GBA_SCREEN_H) / 2;
  return 1;
}
