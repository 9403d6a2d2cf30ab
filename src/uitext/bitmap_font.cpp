/*
 * Draws text with the built-in 8x8 bitmap font, scaled by a whole factor n. uitext_draw_bitmap
 * clips the box to the target and hands the text to one of two routines: draw_line draws a single
 * line and truncates it with up to three dots, and draw_wrapped breaks at words and newlines. Both
 * read characters with uitext_bitmap_next_char and size them with char_advance. Glyphs are trimmed
 * to their lit columns, so spacing is proportional, and every pixel goes through uitext_put_pixel,
 * which blends the colour into the target.
 */
#include "uitext/bitmap_font.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "uitext/blend.h"

namespace {

constexpr int32_t GLYPH_ROWS = 8;
constexpr int32_t LINE_PITCH = 9;        // lines are 9n apart, one blank row between cells
constexpr int32_t BLANK_ADVANCE = 4;     // in font pixels
constexpr int32_t TAB_ADVANCE = 4 * BLANK_ADVANCE;
constexpr int32_t MAX_ELLIPSIS_DOTS = 3;
constexpr uint8_t UNKNOWN_CHAR = '?';

// Clip rectangle in target pixels, already inside the target.
struct Clip {
  int32_t x0, y0, x1, y1;
};

// Non-ASCII bytes use the '?' glyph. Each glyph is eight row bytes, and bit j of a row is column j
// counted from the left.
const uint8_t* glyph_rows(uint8_t ch) { return UITEXT_FONT8X8.data() + (ch < 0x80 ? ch : UNKNOWN_CHAR) * 8; }

// ORs all rows together, so bit j is set when column j is lit anywhere in the glyph. Zero means a
// blank glyph such as a space.
uint8_t lit_columns(uint8_t ch) {
  const uint8_t* rows = glyph_rows(ch);
  uint8_t mask = 0;
  for (int r = 0; r < GLYPH_ROWS; r++) mask |= rows[r];
  return mask;
}

// A tab is fixed at four blank widths. Other characters take their trimmed width plus one column
// of gap.
int32_t char_advance(uint8_t ch, int32_t n) {
  return ch == '\t' ? TAB_ADVANCE * n : uitext_bitmap_metrics(ch, n).advance;
}

bool ends_word(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Advances from p up to the first byte that `stop` accepts, or the end; '\r'
// counts nothing.
int64_t measure(const char* p, int32_t n, bool (*stop)(char)) {
  int64_t sum = 0;
  while (*p && !stop(*p)) {
    uint8_t ch = uitext_bitmap_next_char(&p);
    if (ch != '\r') sum += char_advance(ch, n);
  }
  return sum;
}

// Pixels a glyph block can reach lie a few hundred pixels past a 32-bit pen,
// so they are placed in 64 bits and only handed on once inside the clip.
void put(UiTextContext* ctx, int64_t x, int64_t y, const Clip& clip, uint32_t colour) {
  if (x < clip.x0 || x >= clip.x1 || y < clip.y0 || y >= clip.y1) return;
  uitext_put_pixel(ctx, static_cast<int32_t>(x), static_cast<int32_t>(y), clip.x0, clip.y0, clip.x1, clip.y1,
                   colour);
}

// Columns are shifted left by the first lit column, so the glyph's ink starts exactly at x. Each
// font pixel becomes an n by n block.
void draw_glyph(UiTextContext* ctx, uint8_t ch, int64_t x, int64_t y, int32_t n, uint32_t colour, int bold,
                const Clip& clip) {
  uint8_t mask = lit_columns(ch);
  if (mask == 0) return;
  int first = std::countr_zero(mask);
  int last = std::bit_width(mask) - 1;
  const uint8_t* rows = glyph_rows(ch);
  for (int r = 0; r < GLYPH_ROWS; r++) {
    for (int j = first; j <= last; j++) {
      if (!((rows[r] >> j) & 1)) continue;
      int64_t bx = x + static_cast<int64_t>(j - first) * n;
      int64_t by = y + static_cast<int64_t>(r) * n;
      for (int32_t dy = 0; dy < n; dy++) {
        for (int32_t i = 0; i < n; i++) {
          put(ctx, bx + i, by + dy, clip, colour);
          // Bold repeats the glyph one pixel to the right, so a translucent
          // colour blends the overlap twice.
          if (bold) put(ctx, bx + i + 1, by + dy, clip, colour);
        }
      }
    }
  }
}

// Dots are drawn only when the line, up to its first newline, is wider than the space from x to
// the clip's right edge. In that case characters stop early enough to leave room for them.
// Example: with 100 pixels available and a 3-pixel dot, dots is min(33, 3) = 3, glyphs stop before
// clip.x1 - 9, and the dots follow at the pen. If less than one dot fits, no dots are drawn.
void draw_line(UiTextContext* ctx, int64_t x, int32_t y, const char* text, int32_t n, uint32_t colour, int bold,
               const Clip& clip) {
  const int64_t available = clip.x1 - x;
  const int32_t dot_advance = char_advance('.', n);
  const int64_t dots = std::min<int64_t>(available / dot_advance, MAX_ELLIPSIS_DOTS);
  const bool too_wide = measure(text, n, [](char c) { return c == '\n'; }) > available;
  const int64_t limit = clip.x1 - (too_wide ? dots * dot_advance : 0);
  int64_t pen = x;
  const char* p = text;
  while (*p && *p != '\n') {
    uint8_t ch = uitext_bitmap_next_char(&p);
    if (ch == '\r') continue;
    int32_t advance = char_advance(ch, n);
    // The first character that would cross limit ends the line, even if narrower characters after
    // it would fit.
    if (pen + advance > limit) break;
    draw_glyph(ctx, ch, pen, y, n, colour, bold, clip);
    pen += advance;
  }
  if (too_wide) {
    for (int64_t i = 0; i < dots; i++) draw_glyph(ctx, '.', pen + i * dot_advance, y, n, colour, bold, clip);
  }
}

// Wraps against the clip's right edge. box_w only decides whether a word is short enough to move
// whole to the next line; longer words are split where they overflow. Lines are LINE_PITCH * n
// apart, and drawing stops at the first line whose cell would pass the clip's bottom.
void draw_wrapped(UiTextContext* ctx, int64_t x, int32_t y, int32_t box_w, const char* text, int32_t n,
                  uint32_t colour, int bold, const Clip& clip) {
  const int64_t cell = GLYPH_ROWS * n;
  int64_t pen = x;
  int64_t line_top = y;
  bool after_break = true;
  auto new_line = [&] {
    line_top += LINE_PITCH * n;
    pen = x;
  };
  const char* p = text;
  while (*p) {
    if (line_top + cell > clip.y1) return;
    // At the first character of a word that follows a blank or a break, the word is measured up to
    // the next blank or newline. It moves down if it fits the box but not the rest of this line.
    if (after_break && pen > x && !ends_word(*p)) {
      int64_t word = measure(p, n, ends_word);
      if (word <= box_w && pen + word > clip.x1) {
        new_line();
        if (line_top + cell > clip.y1) return;
      }
    }
    uint8_t ch = uitext_bitmap_next_char(&p);
    if (ch == '\r') continue;
    if (ch == '\n') {
      new_line();
      after_break = true;
      continue;
    }
    if (ch == '\t') {
      // A tab that does not fit is spent on the line break.
      if (pen > x && pen + TAB_ADVANCE * n > clip.x1) {
        new_line();
      } else {
        pen += TAB_ADVANCE * n;
      }
      after_break = true;
      continue;
    }
    // Spaces at the start of a line are dropped so wrapped lines stay flush left.
    if (ch == ' ' && pen == x) {
      after_break = true;
      continue;
    }
    int32_t advance = char_advance(ch, n);
    // A character that overflows a non-empty line goes to the next line. A space that caused the
    // break is dropped.
    if (pen > x && pen + advance > clip.x1) {
      new_line();
      if (ch == ' ') {
        after_break = true;
        continue;
      }
    }
    if (line_top + cell > clip.y1) return;
    if (pen < clip.x1) draw_glyph(ctx, ch, pen, line_top, n, colour, bold, clip);
    pen += advance;
    after_break = ch == ' ';
  }
}

}  // namespace

// The scale is size / 8, truncated and held to [1, UITEXT_BITMAP_MAX_SCALE]. Size 20 gives 2.5 and
// so 2, size 7 gives 1, and NaN fails the first test and gives 1.
int32_t uitext_bitmap_scale(float size) {
  float n = size * 0.125f;
  if (!(n >= 1.0f)) return 1;
  if (n >= static_cast<float>(UITEXT_BITMAP_MAX_SCALE)) return UITEXT_BITMAP_MAX_SCALE;
  return static_cast<int32_t>(n);
}

// A multi-byte UTF-8 sequence is consumed as a lead byte plus its continuation bytes and comes
// back as '?'. A NUL never matches the continuation pattern, so the scan stops at the string end.
uint8_t uitext_bitmap_next_char(const char** p) {
  const auto* s = reinterpret_cast<const uint8_t*>(*p);
  if (s[0] < 0x80) {
    *p += 1;
    return s[0];
  }
  int length = 1;
  while ((s[length] & 0xC0) == 0x80) length++;
  *p += length;
  return UNKNOWN_CHAR;
}

// Example: a glyph lit in columns 2 to 5 has first 2 and bit_width 6, so its width is 4n and its
// advance 5n. first is returned unscaled.
BitmapGlyphMetrics uitext_bitmap_metrics(uint8_t ch, int32_t n) {
  uint8_t mask = lit_columns(ch);
  if (mask == 0) return BitmapGlyphMetrics{0, 0, BLANK_ADVANCE * n};
  int32_t first = std::countr_zero(mask);
  int32_t width = (std::bit_width(mask) - first) * n;
  return BitmapGlyphMetrics{first, width, width + n};
}

int uitext_begin_bitmap(UiTextContext* ctx, uint32_t* pixels, int32_t stride, int32_t width, int32_t height) {
  if (!ctx || !pixels || stride < width || width <= 0 || height <= 0) return 0;
  *ctx = UiTextContext{ctx, pixels, stride, width, height};
  return 1;
}

// Coverage 255 leaves the colour's own alpha to decide the blend. A pixel is written only if it
// lies inside both the given clip and the target.
void uitext_put_pixel(UiTextContext* ctx, int32_t x, int32_t y, int32_t clip_x0, int32_t clip_y0, int32_t clip_x1,
                      int32_t clip_y1, uint32_t colour) {
  if (!ctx || !ctx->pixels) return;
  if (x < clip_x0 || x >= clip_x1 || y < clip_y0 || y >= clip_y1) return;
  if (x < 0 || x >= ctx->width || y < 0 || y >= ctx->height) return;
  uint32_t& pixel = ctx->pixels[static_cast<ptrdiff_t>(y) * ctx->stride + x];
  pixel = uitext_blend(pixel, colour, 255);
}

void uitext_bitmap_glyph(UiTextContext* ctx, uint8_t ch, int32_t x, int32_t y, int32_t n, uint32_t colour, int bold,
                         int32_t clip_x0, int32_t clip_y0, int32_t clip_x1, int32_t clip_y1) {
  if (!ctx || !ctx->pixels || n < 1 || n > UITEXT_BITMAP_MAX_SCALE) return;
  // The caller's clip is narrowed to the target before drawing.
  Clip clip{std::max(clip_x0, 0), std::max(clip_y0, 0), std::min(clip_x1, ctx->width),
            std::min(clip_y1, ctx->height)};
  draw_glyph(ctx, ch, x, y, n, colour, bold, clip);
}

int32_t uitext_bitmap_text_width(const char* text, float size) {
  if (!text) return 0;
  // Measures only the first line, and clamps the 64-bit sum to INT32_MAX.
  const int64_t width = measure(text, uitext_bitmap_scale(size), [](char c) { return c == '\n'; });
  return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

void uitext_draw_bitmap(UiTextContext* ctx, int32_t x, int32_t y, int32_t box_w, int32_t box_h, const char* text,
                        float size, uint32_t colour, int bold, int wrap) {
  if (!ctx || !ctx->font || !ctx->pixels || !text || !*text || box_w <= 0 || box_h <= 0 || !(size > 0)) return;
  const int32_t n = uitext_bitmap_scale(size);
  // The clip is the box intersected with the target, summed in 64 bits so x + box_w cannot
  // overflow. An empty intersection draws nothing.
  Clip clip{std::max(x, 0), std::max(y, 0),
            static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(x) + box_w, ctx->width)),
            static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(y) + box_h, ctx->height))};
  if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
  if (wrap) {
    draw_wrapped(ctx, x, y, box_w, text, n, colour, bold, clip);
  } else {
    draw_line(ctx, x, y, text, n, colour, bold, clip);
  }
}
