// The run's picture buffers, 32-bit pixels in canvas byte order (R, G, B,
// A): the GBA picture the core draws, its opaque copy, and the canvas the
// large map and the panels are composed on, with the GBA picture's centred
// place on it.
#pragma once

#include <cstdint>

struct SessionPictures {
  uint32_t* video_buffer;  // the core draws here, stride 240
  uint32_t* frame;         // copy of video_buffer with opaque alpha
  uint32_t* canvas;
  int32_t canvas_w, canvas_h;
  int32_t gba_origin_x, gba_origin_y;
};

// Allocates the two 240×160 pictures, zero-filled. 0 when memory is short
// (what was allocated stays for pictures_free).
int pictures_init(SessionPictures* pictures);
// Frees every buffer and zeroes the record.
void pictures_free(SessionPictures* pictures);
// Reallocates the canvas to w × h (only when the size changed) and
// recentres the GBA origin. 0 (old canvas kept) for a size that is not
// positive or when memory is short.
int pictures_resize_canvas(SessionPictures* pictures, int32_t w, int32_t h);
