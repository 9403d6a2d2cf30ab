/*
 * Checks the 8x8 bitmap fallback font: its glyph table, the per-glyph metrics, the rule that turns
 * a size into a scale, and the drawing calls that place, clip, cut, wrap and embolden text. Each
 * test binds a Target in bitmap mode and reads its pixels back. Most drawing tests build the
 * expected image by placing single glyphs with uitext_bitmap_glyph and compare it with what one
 * uitext_draw_bitmap call produced. The line and wrap logic is therefore checked against the
 * single-glyph path rather than against stored images. Pixels start as BACKGROUND, so any other
 * value means the font wrote there.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cfloat>
#include <string>
#include <vector>

#include "uitext/bitmap_font.h"

namespace {

// Opaque black; a pixel of any other value was written by drawing.
constexpr uint32_t BACKGROUND = 0xFF000000;
constexpr uint32_t WHITE = 0xFFFFFFFF;

// A target filled with BACKGROUND, bound in bitmap mode.
struct Target {
  int32_t width;
  int32_t height;
  std::vector<uint32_t> pixels;
  UiTextContext ctx{};

  // The stride passed equals the width, so rows are packed and at() can index y * width + x;
  // EXPECT reports a refused begin without stopping the constructor.
  Target(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, BACKGROUND) {
    EXPECT_EQ(uitext_begin_bitmap(&ctx, pixels.data(), w, w, h), 1);
  }
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // The last four arguments are the clip rectangle as left, top, right and bottom, here the whole
  // target.
  void glyph(uint8_t ch, int32_t x, int32_t y, int32_t n, uint32_t colour = WHITE, int bold = 0) {
    uitext_bitmap_glyph(&ctx, ch, x, y, n, colour, bold, 0, 0, width, height);
  }
  void draw(int32_t x, int32_t y, int32_t w, int32_t h, const char* text, float size, int wrap,
            uint32_t colour = WHITE, int bold = 0) {
    // Draws text into the box x, y, w, h; wrap 0 keeps one line, non-zero wraps.
    uitext_draw_bitmap(&ctx, x, y, w, h, text, size, colour, bold, wrap);
  }
};

TEST(BitmapFontTable, IsThePublicDomainFont8x8Basic) {
  // A checksum over every byte of the table, so a change to any glyph fails here.
  EXPECT_EQ(crc32(0, UITEXT_FONT8X8.data(), UITEXT_FONT8X8.size()), 0x43fcfbdfu);
}

// Expected rows of one glyph, top row first, one bit per column.
struct CheckRows {
  char ch;
  std::array<uint8_t, 8> rows;
};

// Reads the rows back from the target, so the drawing is checked along with
// the table: bit j of a row is column first + j.
TEST(BitmapFontTable, DrawsTheCheckRows) {
  const CheckRows cases[] = {
      {'A', {0x0C, 0x1E, 0x33, 0x33, 0x3F, 0x33, 0x33, 0x00}},
      {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C, 0x00}},
      {'?', {0x1E, 0x33, 0x30, 0x18, 0x0C, 0x00, 0x0C, 0x00}},
  };
  for (const CheckRows& c : cases) {
    Target t(12, 8);
    // Drawn at x 2 and scale 1, the glyph's first lit column lands on x 2, so pixel x holds column
    // x - 2 + first.
    t.glyph(static_cast<uint8_t>(c.ch), 2, 0, 1);
    int32_t first = uitext_bitmap_metrics(static_cast<uint8_t>(c.ch), 1).first;
    for (int32_t r = 0; r < 8; r++) {
      uint32_t bits = 0;
      for (int32_t x = 0; x < t.width; x++) {
        // For '.', first is 2, so its lit pixels at x 2 and 3 set bits 2 and 3, which gives the
        // expected 0x0C.
        if (t.at(x, r) == WHITE) bits |= 1u << (x - 2 + first);
      }
      EXPECT_EQ(bits, c.rows[r]) << "'" << c.ch << "' row " << r;
    }
  }
}

struct MetricsCase {
  uint8_t ch;
  int32_t n;
  BitmapGlyphMetrics metrics;
};

TEST(BitmapFontMetrics, SpanLitColumnsPlusOneBlank) {
  // Metrics are the first lit column, the lit width and the advance, all multiplied by n. 'A'
  // lights columns 0 to 5, giving width 6 and advance 7, and n 2 doubles these to 12 and 14. Blank
  // glyphs such as ' ' and 0x01 have width 0 and an advance of 4 per step of scale, and a byte
  // above 0x7F takes the metrics of '?'.
  const MetricsCase cases[] = {
      {'A', 1, {0, 6, 7}}, {'A', 2, {0, 12, 14}}, {'.', 1, {2, 2, 3}}, {'i', 1, {1, 4, 5}},
      {' ', 1, {0, 0, 4}}, {' ', 3, {0, 0, 12}},  {0x01, 1, {0, 0, 4}}, {0xE9, 1, {0, 6, 7}},  // measured as '?'
  };
  for (const MetricsCase& c : cases) {
    BitmapGlyphMetrics m = uitext_bitmap_metrics(c.ch, c.n);
    EXPECT_EQ(m.first, c.metrics.first) << int(c.ch) << " n " << c.n;
    EXPECT_EQ(m.width, c.metrics.width) << int(c.ch) << " n " << c.n;
    EXPECT_EQ(m.advance, c.metrics.advance) << int(c.ch) << " n " << c.n;
  }
}

TEST(BitmapFontScale, IsAnEighthOfTheSizeWithinBounds) {
  // The scale is the size divided by 8, rounded down, then held between 1 and
  // UITEXT_BITMAP_MAX_SCALE. For example 255 / 8 = 31.875 gives 31, and 7 gives 0, which is raised
  // to 1. Infinity and FLT_MAX are held at the maximum, and NaN gives 1.
  const std::pair<float, int32_t> cases[] = {
      {12.0f, 1}, {16.0f, 2}, {7.0f, 1}, {0.5f, 1}, {255.0f, 31}, {256.0f, 32}, {1e9f, UITEXT_BITMAP_MAX_SCALE},
      {FLT_MAX, UITEXT_BITMAP_MAX_SCALE}, {__builtin_inff(), UITEXT_BITMAP_MAX_SCALE}, {__builtin_nanf(""), 1},
  };
  for (const auto& [size, n] : cases) EXPECT_EQ(uitext_bitmap_scale(size), n) << "size " << size;
}

TEST(BitmapFontDraw, MagnifiesEveryFontPixelToABlock) {
  Target small(8, 8), big(16, 16);
  small.glyph('A', 0, 0, 1);
  // Size 16 gives scale 2, so font pixel (x, y) covers the 2 by 2 block at (2x, 2y).
  big.draw(0, 0, 16, 16, "A", 16.0f, 0);
  for (int32_t y = 0; y < 16; y++) {
    // ASSERT stops at the first mismatch rather than reporting up to 256 of them.
    for (int32_t x = 0; x < 16; x++) ASSERT_EQ(big.at(x, y), small.at(x / 2, y / 2)) << x << "," << y;
  }
}

TEST(BitmapFontDraw, HugeSizeDrawsAtTheLargestScale) {
  Target t(300, 300);
  // FLT_MAX is clamped as in the scale table, so the glyph is drawn at the largest scale.
  t.draw(0, 0, 300, 300, "A", FLT_MAX, 0);
  int32_t right = -1, bottom = -1;
  for (int32_t y = 0; y < t.height; y++) {
    for (int32_t x = 0; x < t.width; x++) {
      // Tracks the right and bottom edge of all lit pixels.
      if (t.at(x, y) == WHITE) right = std::max(right, x), bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(right + 1, 6 * UITEXT_BITMAP_MAX_SCALE);   // 'A' spans columns 0-5
  EXPECT_EQ(bottom + 1, 7 * UITEXT_BITMAP_MAX_SCALE);  // and rows 0-6
}

// Each case draws one call and compares it with glyphs placed one by one.
struct Placement {
  uint8_t ch;
  int32_t x;
  int32_t y;
};

// target_w is the target's width, and every target here is 24 rows high. x, y, box_w and box_h
// give the drawing box, and glyphs lists what the single call should draw.
struct DrawCase {
  const char* name;
  int32_t target_w;
  int32_t x, y, box_w, box_h;
  const char* text;
  int wrap;
  std::vector<Placement> glyphs;
};

// Names the case in test listings.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

// Every case draws at size 8, which is scale 1: 'A' advances 7, '.' advances 3, and each wrapped
// line sits 9 rows below the one before. In as_many_dots_as_fit the box is 7 wide, so 'AAA' does
// not fit and only two dots, at 0 and 3, fit. In wrap_moves_a_fitting_word_whole the first word
// and its space reach 25, and the second word would pass 40, so it starts the next line at y 9. In
// the last case, a second line at y 9 needs rows 9 to 16 of a box 16 high.
const DrawCase DRAW_CASES[] = {
    {"next_glyph_starts_at_its_own_first_lit_column", 40, 3, 2, 30, 10, "AB", 0, {{'A', 3, 2}, {'B', 10, 2}}},
    // 140 pixels of text in a box 50 wide: glyphs that end by x + 41, then dots.
    {"wide_line_reserves_three_dots", 80, 10, 0, 50, 8, "AAAAAAAAAAAAAAAAAAAA", 0,
     {{'A', 10, 0}, {'A', 17, 0}, {'A', 24, 0}, {'A', 31, 0}, {'A', 38, 0},
      {'.', 45, 0}, {'.', 48, 0}, {'.', 51, 0}}},
    {"dots_sit_at_the_target_edge_not_the_box_edge", 40, 0, 0, 100, 8, "AAAAAAAAAAAAAAAAAAAA", 0,
     {{'A', 0, 0}, {'A', 7, 0}, {'A', 14, 0}, {'A', 21, 0}, {'.', 28, 0}, {'.', 31, 0}, {'.', 34, 0}}},
    {"as_many_dots_as_fit", 40, 0, 0, 7, 8, "AAA", 0, {{'.', 0, 0}, {'.', 3, 0}}},
    {"non_ascii_is_one_question_mark", 40, 0, 0, 40, 8, "\xC3\xA9" "A", 0, {{'?', 0, 0}, {'A', 7, 0}}},
    {"line_feed_ends_a_single_line", 40, 0, 0, 40, 20, "A\nB", 0, {{'A', 0, 0}}},
    {"single_line_is_drawn_in_a_low_box", 40, 0, 0, 40, 3, "A", 0, {{'A', 0, 0}}},
    {"wrap_moves_a_fitting_word_whole", 64, 0, 0, 40, 30, "AAA AAA", 1,
     {{'A', 0, 0}, {'A', 7, 0}, {'A', 14, 0}, {'A', 0, 9}, {'A', 7, 9}, {'A', 14, 9}}},
    {"wrap_splits_a_word_wider_than_the_box", 64, 0, 0, 20, 30, "AAAA", 1,
     {{'A', 0, 0}, {'A', 7, 0}, {'A', 0, 9}, {'A', 7, 9}}},
    {"wrap_tab_that_does_not_fit_is_spent_on_the_break", 64, 0, 0, 40, 30, "AAAA\tB", 1,
     {{'A', 0, 0}, {'A', 7, 0}, {'A', 14, 0}, {'A', 21, 0}, {'B', 0, 9}}},
    {"wrap_drops_spaces_at_line_start", 64, 0, 0, 40, 30, "  A\n B", 1, {{'A', 0, 0}, {'B', 0, 9}}},
    {"wrap_stops_when_the_cell_no_longer_fits", 64, 0, 0, 40, 16, "A\nB", 1, {{'A', 0, 0}}},
};

class BitmapFontDrawCases : public testing::TestWithParam<DrawCase> {};

TEST_P(BitmapFontDrawCases, MatchesGlyphsPlacedOneByOne) {
  const DrawCase& c = GetParam();
  // Both targets start as BACKGROUND, so a pixel the single call draws that no listed glyph
  // explains, or a listed glyph it misses, shows as a difference.
  Target drawn(c.target_w, 24), expected(c.target_w, 24);
  drawn.draw(c.x, c.y, c.box_w, c.box_h, c.text, 8.0f, c.wrap);
  for (const Placement& g : c.glyphs) {
    // Each expected glyph is clipped to the box, right and bottom exclusive, so glyphs cut by a
    // low box compare the same as in the single call.
    uitext_bitmap_glyph(&expected.ctx, g.ch, g.x, g.y, 1, WHITE, 0, c.x, c.y, c.x + c.box_w, c.y + c.box_h);
  }
  EXPECT_EQ(drawn.pixels, expected.pixels);
}

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Table, BitmapFontDrawCases, testing::ValuesIn(DRAW_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapFontDraw, BoldIsTheGlyphDrawnTwiceOnePixelApart) {
  // Opaque and translucent: a translucent colour blends the overlap twice.
  for (uint32_t colour : {WHITE, 0x80FF8040u}) {
    Target bold(20, 10), twice(20, 10);
    // Bold is 1, and the box starts at x 2, like the glyphs placed below.
    bold.draw(2, 1, 18, 9, "AW", 8.0f, 0, colour, 1);
    for (int32_t shift : {0, 1}) {
      // Each glyph is drawn at its pen position and again one pixel to the right. 'W' still starts
      // at 9, 'A''s advance of 7 after 2, so bold does not widen the advance.
      twice.glyph('A', 2 + shift, 1, 1, colour);
      twice.glyph('W', 9 + shift, 1, 1, colour);
    }
    EXPECT_EQ(bold.pixels, twice.pixels) << std::hex << colour;
  }
}

TEST(BitmapFontDraw, NothingOutsideTheBoxOrTarget) {
  const char* text = "Wrapped text that runs well past the box";
  Target t(64, 48);
  // The first draw wraps inside a 30 by 25 box at 10, 6.
  t.draw(10, 6, 30, 25, text, 8.0f, 1);
  t.draw(-5, 40, 200, 200, text, 16.0f, 0);  // past the target on three sides
  int32_t inside = 0;
  for (int32_t y = 0; y < t.height; y++) {
    for (int32_t x = 0; x < t.width; x++) {
      // The box covers x 10 to 39 and y 6 to 30.
      bool in_box = x >= 10 && x < 40 && y >= 6 && y < 31;
      // The second draw starts at row 40 and runs off the left, right and bottom, so any ink from
      // row 40 down is allowed.
      bool in_strip = y >= 40;
      if (t.at(x, y) != BACKGROUND) {
        EXPECT_TRUE(in_box || in_strip) << x << "," << y;
        inside++;
      }
    }
  }
  // Guards against a pass where nothing was drawn at all.
  EXPECT_GT(inside, 0);
}

TEST(BitmapFontBegin, RefusesBadTargets) {
  uint32_t pixels[16] = {};
  struct Refusal {
    const char* name;
    bool null_ctx;
    uint32_t* pixels;
    int32_t stride, width, height;
  };
  const Refusal cases[] = {
      {"null_ctx", true, pixels, 4, 4, 4},     {"null_pixels", false, nullptr, 4, 4, 4},
      {"stride_below_width", false, pixels, 3, 4, 4}, {"zero_width", false, pixels, 4, 0, 4},
      {"zero_height", false, pixels, 4, 4, 0},
  };
  for (const Refusal& c : cases) {
    // Sentinel contents: a refused begin must leave the context as it was, which is checked
    // through font and stride.
    UiTextContext ctx{reinterpret_cast<void*>(0x1), nullptr, 7, 7, 7};
    EXPECT_EQ(uitext_begin_bitmap(c.null_ctx ? nullptr : &ctx, c.pixels, c.stride, c.width, c.height), 0) << c.name;
    EXPECT_EQ(ctx.font, reinterpret_cast<void*>(0x1)) << c.name;
    EXPECT_EQ(ctx.stride, 7) << c.name;
  }
  UiTextContext ctx{};
  ASSERT_EQ(uitext_begin_bitmap(&ctx, pixels, 4, 4, 4), 1);
  // Bitmap mode is marked by the context's font pointing at the context itself.
  EXPECT_EQ(ctx.font, &ctx);
  uitext_end(&ctx);
  // uitext_end clears the binding.
  EXPECT_EQ(ctx.font, nullptr);
}

}  // namespace
