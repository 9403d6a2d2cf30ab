// The 8x8 fallback font, drawn magnified by a whole factor when no scalable
// font can be loaded. ASCII only: every other character shows as '?'.
#pragma once

#include <array>
#include <cstdint>

#include "uitext/font.h"

constexpr int UITEXT_FONT8X8_GLYPHS = 128;
constexpr int UITEXT_FONT8X8_BYTES = UITEXT_FONT8X8_GLYPHS * 8;
// Larger sizes draw at this factor; a glyph cell is then 256 pixels, the
// largest size the scalable font draws.
constexpr int32_t UITEXT_BITMAP_MAX_SCALE = 32;

// One byte per pixel row, top row first; bit j lights column j, column 0 being
// the leftmost (the public-domain font8x8_basic table).
extern const std::array<uint8_t, UITEXT_FONT8X8_BYTES> UITEXT_FONT8X8;

struct BitmapGlyphMetrics {
  int32_t first;    // lowest lit column
  int32_t width;    // lit span in target pixels
  int32_t advance;
};

// Magnification of a requested size: size / 8 truncated, 1 to
// UITEXT_BITMAP_MAX_SCALE.
int32_t uitext_bitmap_scale(float size);

// The next character at *p, moving *p past it: an ASCII byte is itself; a byte
// of 0x80 or above and the continuation bytes after it are one '?'.
uint8_t uitext_bitmap_next_char(const char** p);

BitmapGlyphMetrics uitext_bitmap_metrics(uint8_t ch, int32_t n);

int uitext_begin_bitmap(UiTextContext* ctx, uint32_t* pixels, int32_t stride, int32_t width, int32_t height);

// Width of the first line of text in the fallback font.
int32_t uitext_bitmap_text_width(const char* text, float size);

void uitext_draw_bitmap(UiTextContext* ctx, int32_t x, int32_t y, int32_t box_w, int32_t box_h, const char* text,
                        float size, uint32_t colour, int bold, int wrap);

// Draws one glyph with its first lit column at x and its top row at y.
void uitext_bitmap_glyph(UiTextContext* ctx, uint8_t ch, int32_t x, int32_t y, int32_t n, uint32_t colour, int bold,
                         int32_t clip_x0, int32_t clip_y0, int32_t clip_x1, int32_t clip_y1);

void uitext_put_pixel(UiTextContext* ctx, int32_t x, int32_t y, int32_t clip_x0, int32_t clip_y0, int32_t clip_x1,
                      int32_t clip_y1, uint32_t colour);
