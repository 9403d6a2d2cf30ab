// The software mouse pointer's arrow: its art, the routine that draws it
// into a 32-bit pixel buffer, and the whole-number scale it is enlarged by
// so that it grows with the picture. hud_draw_pointer (hud.h) puts it into
// the output overlay.
#pragma once

#include <cstdint>

constexpr int POINTER_ART_W = 18;
constexpr int POINTER_ART_H = 25;
constexpr int POINTER_SCALE_MIN = 1;
constexpr int POINTER_SCALE_MAX = 8;

// Canvas pixel values. Both are opaque, so a buffer cleared to 0 and drawn
// into tells art pixels from untouched ones by their alpha.
constexpr uint32_t POINTER_OUTLINE = 0xFF402038;
constexpr uint32_t POINTER_FILL = 0xFFFCF8F8;

// Rows top first; column 0 of row 0 is the tip (the hot spot). 'K' outline,
// 'W' fill, '.' leaves the target pixel as it is.
extern const char* const POINTER_ART[POINTER_ART_H];

// Draws the arrow once, unscaled, with its tip at (x, y), clipped to the
// width x height buffer on every side. Nothing for a null buffer, a stride
// below the width or an empty size.
void cursor_draw(uint32_t* pixels, int stride, int width, int height, int x, int y);

// The arrow's enlargement for a display fit (output pixels per logical
// pixel of the unzoomed view): half the fit, rounded, within 1..8.
int cursor_scale(double fit);
