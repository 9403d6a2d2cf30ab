/*
 * Draws and measures UI text with the shared FreeType face, falling back to the bitmap font when
 * no face was found. uitext_draw derives line metrics from the face, packs the target and clip
 * into a DrawPass, and hands the text to uitext_layout. The layout's advance and draw callbacks
 * come back through pass_advance and pass_draw to the glyph cache and uitext_blit_glyph. Glyph
 * sizes are whole pixels between GLYPH_PX_MIN and GLYPH_PX_MAX.
 */
#include "uitext/text.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "face.h"
#include "uitext/bitmap_font.h"
#include "uitext/blend.h"
#include "uitext/layout.h"
#include "uitext/utf8.h"

namespace {

constexpr int TAB_SPACES = 4;
constexpr int32_t BITMAP_CAP_ROWS = 7;

// What the layout's draw callback needs to blit one glyph.
struct DrawPass {
  UiTextContext* ctx;
  int32_t px;
  int bold;
  int32_t clip_x0, clip_y0, clip_x1, clip_y1;
  uint32_t colour;
};

int32_t pass_advance(void* context, uint32_t code) {
  const auto* pass = static_cast<const DrawPass*>(context);
  return uitext_advance(code, pass->px, pass->bold);
}

void pass_draw(void* context, uint32_t code, int64_t pen_x, int64_t baseline) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  // A glyph placed beyond the 32-bit range lies outside every target.
  if (pen_x < lo || pen_x > hi || baseline < lo || baseline > hi) return;
  const auto* pass = static_cast<const DrawPass*>(context);
  uitext_blit(pass->ctx, code, pass->px, pass->bold, static_cast<int32_t>(pen_x), static_cast<int32_t>(baseline),
              pass->clip_x0, pass->clip_y0, pass->clip_x1, pass->clip_y1, pass->colour);
}

int32_t clamp_to_i32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Rounds to the nearest pixel, so 12.4 gives 12 and 12.5 gives 13. Zero, negatives and NaN give
// GLYPH_PX_MIN.
int32_t uitext_pixel_size(float size) {
  if (size > static_cast<float>(GLYPH_PX_MAX)) return GLYPH_PX_MAX;
  if (!(size > 0)) return GLYPH_PX_MIN;
  return std::max(GLYPH_PX_MIN, static_cast<int32_t>(size + 0.5f));
}

// A tab is four spaces wide. A glyph the cache cannot supply still advances by half the pixel
// size.
int32_t uitext_advance(uint32_t code, int32_t px, int bold) {
  if (code == '\t') return TAB_SPACES * uitext_advance(' ', px, bold);
  const GlyphCacheEntry* glyph = uitext_glyph(code, px, bold);
  return glyph ? glyph->advance : px / 2;
}

// The bitmap's origin is glyph.left to the right of the pen and glyph.top rows above the baseline.
// c0..c1 and r0..r1 are the part of the bitmap inside the clip, and the clip is first narrowed to
// the target, so only pixels inside both are touched. Zero-coverage pixels are skipped.
void uitext_blit_glyph(UiTextContext* ctx, const GlyphCacheEntry& glyph, int32_t pen_x, int32_t baseline,
                       int32_t clip_x0, int32_t clip_y0, int32_t clip_x1, int32_t clip_y1, uint32_t colour) {
  if (!ctx || !ctx->pixels || !glyph.coverage) return;
  const int64_t x0 = std::max<int64_t>(clip_x0, 0);
  const int64_t y0 = std::max<int64_t>(clip_y0, 0);
  const int64_t x1 = std::min<int64_t>(clip_x1, ctx->width);
  const int64_t y1 = std::min<int64_t>(clip_y1, ctx->height);
  const int64_t left = static_cast<int64_t>(pen_x) + glyph.left;
  const int64_t top = static_cast<int64_t>(baseline) - glyph.top;
  const int64_t c0 = std::max<int64_t>(0, x0 - left), c1 = std::min<int64_t>(glyph.width, x1 - left);
  const int64_t r0 = std::max<int64_t>(0, y0 - top), r1 = std::min<int64_t>(glyph.rows, y1 - top);
  for (int64_t r = r0; r < r1; r++) {
    const uint8_t* src = glyph.coverage + r * glyph.width;
    uint32_t* row = ctx->pixels + static_cast<ptrdiff_t>(top + r) * ctx->stride;
    for (int64_t c = c0; c < c1; c++) {
      if (src[c] != 0) row[left + c] = uitext_blend(row[left + c], colour, src[c]);
    }
  }
}

void uitext_blit(UiTextContext* ctx, uint32_t code, int32_t px, int bold, int32_t pen_x, int32_t baseline,
                 int32_t clip_x0, int32_t clip_y0, int32_t clip_x1, int32_t clip_y1, uint32_t colour) {
  const GlyphCacheEntry* glyph = uitext_glyph(code, px, bold);
  if (glyph) uitext_blit_glyph(ctx, *glyph, pen_x, baseline, clip_x0, clip_y0, clip_x1, clip_y1, colour);
}

void uitext_draw(UiTextContext* ctx, int32_t x, int32_t y, int32_t box_w, int32_t box_h, const char* text,
                 float size, uint32_t colour, int bold, int wrap) {
  if (!ctx || !ctx->font || !text || !*text || box_w <= 0 || box_h <= 0 || !(size > 0)) return;
  FT_Face face = uitext_face();
  if (!face) {
    uitext_draw_bitmap(ctx, x, y, box_w, box_h, text, size, colour, bold, wrap);
    return;
  }
  const int32_t px = uitext_pixel_size(size);
  if (uitext_face_set_pixel_size(face, px) != 0) return;
  const FT_Size_Metrics& size_metrics = face->size->metrics;
  // Ascent and line height are FreeType 26.6 values rounded up to whole pixels. The line height is
  // then raised to at least px + 2.
  TextMetrics metrics{px, static_cast<int32_t>((size_metrics.ascender + 63) >> 6),
                      std::max(px + 2, static_cast<int32_t>((size_metrics.height + 63) >> 6))};
  // Only the clip's far edges are clamped to the 32-bit range. Its near edges may be negative and
  // are narrowed to the target in uitext_blit_glyph.
  DrawPass pass{ctx, px, bold ? 1 : 0, x, y,
                clamp_to_i32(static_cast<int64_t>(x) + box_w), clamp_to_i32(static_cast<int64_t>(y) + box_h),
                colour};
  uitext_layout(TextBox{x, y, box_w, box_h}, text, metrics, wrap, TextGlyphs{&pass, pass_advance, pass_draw});
}

// Returns a line top that centres the capital height in h. cap is the top of 'H' above the
// baseline, and above is the gap from the line top to the cap top. Example: ascent 15, cap 11 and
// h 30 give y + 9 - 4 = y + 5, which puts the baseline at y + 20 and the capitals from y + 9. That
// leaves nine rows above and ten below. With the bitmap font, above is 0 and cap is seven rows
// times the scale.
int32_t uitext_centred_line_top(int32_t y, int32_t h, float size, int bold) {
  uitext_font_search(UITEXT_FONT_PATHS);
  FT_Face face = uitext_face();
  const int32_t px = uitext_pixel_size(size);
  // The fallback font's capitals fill the top seven rows of its eight.
  int32_t above = 0, cap = BITMAP_CAP_ROWS * uitext_bitmap_scale(size);
  if (face && uitext_face_set_pixel_size(face, px) == 0) {
    const int32_t ascent = static_cast<int32_t>((face->size->metrics.ascender + 63) >> 6);
    const GlyphCacheEntry* glyph = uitext_glyph('H', px, bold ? 1 : 0);
    // If 'H' cannot be rendered, the full ascent is used as the cap height.
    cap = glyph ? glyph->top : ascent;
    above = ascent - cap;
  }
  return clamp_to_i32(static_cast<int64_t>(y) + (static_cast<int64_t>(h) - cap) / 2 - above);
}

// Measures only up to the first newline, and the sum stops growing once it reaches
// UITEXT_MEASURE_LIMIT.
int32_t uitext_text_width(const char* text, float size, int bold) {
  if (!text || !(size > 0)) return 0;
  uitext_font_search(UITEXT_FONT_PATHS);
  if (!uitext_face()) return uitext_bitmap_text_width(text, size);
  const int32_t px = uitext_pixel_size(size);
  int64_t width = 0;
  for (const char* p = text; *p && *p != '\n' && width < UITEXT_MEASURE_LIMIT;) {
    const uint32_t code = uitext_next_codepoint(&p);
    if (code != '\r') width += uitext_advance(code, px, bold);
  }
  return static_cast<int32_t>(width);
}
