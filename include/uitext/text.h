// Drawing UTF-8 text into a bound UiTextContext: the one text-drawing call of
// the program, with the scalable font or, in bitmap mode, the fallback font.
#pragma once

#include <cstdint>

#include "uitext/font.h"
#include "uitext/glyph_cache.h"

// Lays out text in the box (x, y)-(x + box_w, y + box_h) and blends it into the
// target; nothing is drawn outside the box or the target. colour is in the
// target's own channel order with alpha in the top byte. wrap non-zero wraps at
// words; zero draws one line ending in "..." when it does not fit.
void uitext_draw(UiTextContext* ctx, int32_t x, int32_t y, int32_t box_w, int32_t box_h, const char* text,
                 float size, uint32_t colour, int bold, int wrap);

// Pixel size of a requested size: rounded half up, at least 1, at most 256.
int32_t uitext_pixel_size(float size);

// Advance of a code point at px: a tab is four spaces; a glyph that cannot be
// rendered advances px / 2.
int32_t uitext_advance(uint32_t code, int32_t px, int bold);

// Blends one glyph with its origin at (pen_x, baseline), clipped to
// [clip_x0, clip_x1) x [clip_y0, clip_y1) and to the target.
void uitext_blit(UiTextContext* ctx, uint32_t code, int32_t px, int bold, int32_t pen_x, int32_t baseline,
                 int32_t clip_x0, int32_t clip_y0, int32_t clip_x1, int32_t clip_y1, uint32_t colour);

// The same for a glyph already at hand.
void uitext_blit_glyph(UiTextContext* ctx, const GlyphCacheEntry& glyph, int32_t pen_x, int32_t baseline,
                       int32_t clip_x0, int32_t clip_y0, int32_t clip_x1, int32_t clip_y1, uint32_t colour);

// The line top at which one line of text at `size` has its capitals' ink
// centred on the rows [y, y + h), in whichever font the renderer uses: the
// place of a button's label.
int32_t uitext_centred_line_top(int32_t y, int32_t h, float size, int bold);

// Width in pixels of the first line of text as uitext_draw would set it
// uncut, in whichever font the renderer uses (searching for it on first use).
int32_t uitext_text_width(const char* text, float size, int bold);
