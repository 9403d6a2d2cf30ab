#include "shared/letterbox.h"

bool letterbox_fit(int output_w, int output_h, int canvas_w, int canvas_h, LetterboxRect* rect) {
  if (!rect) return false;
  *rect = LetterboxRect{0, 0, 0, 0};
  const int64_t ow = output_w, oh = output_h, cw = canvas_w, ch = canvas_h;
  if (ow <= 0 || oh <= 0 || cw <= 0 || ch <= 0) return false;
  int64_t w = ow, h = oh;
  if (oh * cw < ow * ch) {
    w = oh * cw / ch;  // bars left and right
  } else {
    h = ow * ch / cw;  // bars above and below (none when the shapes match)
  }
  *rect = LetterboxRect{static_cast<int32_t>((ow - w) / 2), static_cast<int32_t>((oh - h) / 2),
                        static_cast<int32_t>(w), static_cast<int32_t>(h)};
  return true;
}
