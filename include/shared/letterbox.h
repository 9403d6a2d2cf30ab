// Where the canvas is shown in an output of another shape: scaled as large as
// it fits with its proportions kept, centred, with bars on the two other
// sides. The display maps pointer positions through this rectangle and the
// HUD draws through it, so what is drawn is exactly what is clicked.
#pragma once

#include <cstdint>

// An output and the canvas shown in it, both in pixels.
struct LetterboxFrame {
  int32_t output_w, output_h;
  int32_t canvas_w, canvas_h;
};

struct LetterboxRect {
  int32_t x, y, w, h;  // output pixels
};

// The canvas's rectangle in the output (integer division, 64-bit products).
// False, with a zero rectangle, when a size is not positive. A canvas far
// thinner than the output may get a rectangle 0 pixels wide or high.
bool letterbox_fit(int output_w, int output_h, int canvas_w, int canvas_h, LetterboxRect* rect);
