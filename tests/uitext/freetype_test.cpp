// The scalable renderer with the DejaVu face, checked by properties of what it
// draws rather than by exact pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "uitext/font.h"
#include "uitext/glyph_cache.h"
#include "uitext/text.h"

namespace {

constexpr const char* DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Background and ink differ in every byte. The low byte, 0x60 against 0xD0, is the one the ink
// sums and the translucency bound below measure.
constexpr uint32_t BACKGROUND = 0xFF204060;
constexpr uint32_t INK = 0xFFF0E0D0;

class FreeTypeText : public testing::Test {
 protected:
  // Runs once for the suite: with FE8_UI_FONT unset the search tries only DEJAVU_SANS. Each test's
  // SetUp then checks that a scalable face was bound.
  static void SetUpTestSuite() {
    unsetenv("FE8_UI_FONT");
    const char* paths[] = {DEJAVU_SANS};
    uitext_font_search(paths);
  }

  void SetUp() override {
    pixels.assign(static_cast<size_t>(WIDTH) * HEIGHT, BACKGROUND);
    // Stride equals width, as at() assumes.
    ASSERT_EQ(uitext_begin(&ctx, pixels.data(), WIDTH, WIDTH, HEIGHT), 1);
    // Bitmap mode sets ctx.font to &ctx, so this rejects the fallback font.
    ASSERT_NE(ctx.font, &ctx) << "no scalable face: is fonts-dejavu-core installed?";
  }
  void TearDown() override { uitext_end(&ctx); }

  // Valid only because SetUp asserted a scalable face.
  FT_Face face() const { return static_cast<FT_Face>(ctx.font); }
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * WIDTH + x]; }
  void clear() { pixels.assign(pixels.size(), BACKGROUND); }

  // Leftmost and rightmost changed column, or {-1, -1}.
  std::pair<int32_t, int32_t> inked_columns() const {
    // Scans the whole target, so ink anywhere counts, not just ink inside the last box.
    int32_t lo = -1, hi = -1;
    for (int32_t y = 0; y < HEIGHT; y++) {
      for (int32_t x = 0; x < WIDTH; x++) {
        if (at(x, y) == BACKGROUND) continue;
        if (lo < 0 || x < lo) lo = x;
        hi = std::max(hi, x);
      }
    }
    return {lo, hi};
  }

  static constexpr int32_t WIDTH = 200;
  static constexpr int32_t HEIGHT = 120;
  std::vector<uint32_t> pixels;
  UiTextContext ctx{};
};

TEST_F(FreeTypeText, SpaceIsCachedWithoutCoverage) {
  // A space has an advance but nothing to draw, so its entry stores no coverage.
  const GlyphCacheEntry* space = uitext_glyph(' ', 16, 0);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->coverage, nullptr);
  EXPECT_EQ(space->width * space->rows, 0);
  EXPECT_GT(space->advance, 0);
  // A tab advances as four spaces of the same size and weight.
  EXPECT_EQ(uitext_advance('\t', 16, 0), 4 * space->advance);
}

TEST_F(FreeTypeText, NoGlyphOutsideThePixelSizeRange) {
  // Size 0 with code 0 would match a slot no glyph has touched yet.
  EXPECT_EQ(uitext_glyph(0, 0, 0), nullptr);
  // 257 is above the largest pixel size.
  EXPECT_EQ(uitext_glyph('A', 257, 0), nullptr);
  // An invalid size has no glyph, so its advance is 0.
  EXPECT_EQ(uitext_advance('A', 0, 0), 0);
}

// A snapshot of a slot, compared after the slot has been reused.
struct GlyphCopy {
  // Holds every field and its own copy of the coverage bytes, since a later lookup may render into
  // the same slot and overwrite them.
  int32_t code, px, bold, width, rows, left, top, advance;
  std::vector<uint8_t> coverage;
  // The defaulted comparison also compares the coverage vectors.
  bool operator==(const GlyphCopy&) const = default;
};

GlyphCopy copy_of(const GlyphCacheEntry* e) {
  // A null entry is recorded as a failure and yields an empty copy, so the caller's comparisons
  // fail instead of reading through null.
  EXPECT_NE(e, nullptr);
  if (!e) return {};
  return GlyphCopy{e->code, e->px, e->bold, e->width, e->rows, e->left, e->top, e->advance,
                   std::vector<uint8_t>(e->coverage, e->coverage + e->width * e->rows)};
}

struct Key {
  uint32_t code;
  int32_t px;
  int bold;
};

TEST_F(FreeTypeText, CollidingGlyphsReplaceEachOtherAndStillRender) {
  // Each pair shares one slot, like slots 587 and 111 in the cache's slot table. The assertion
  // below confirms this before anything is rendered.
  const std::pair<Key, Key> collisions[] = {
      {{'A', 16, 0}, {'j', 18, 1}},
      {{'A', 12, 0}, {0x441, 12, 0}},  // Cyrillic es, 1024 code points higher
  };
  for (const auto& [a, b] : collisions) {
    ASSERT_EQ(uitext_glyph_slot(a.code, a.px, a.bold), uitext_glyph_slot(b.code, b.px, b.bold));
    const GlyphCacheEntry* first = uitext_glyph(a.code, a.px, a.bold);
    GlyphCopy a_copy = copy_of(first);
    EXPECT_EQ(uitext_glyph(a.code, a.px, a.bold), first) << "a hit serves the same slot";
    const GlyphCacheEntry* second = uitext_glyph(b.code, b.px, b.bold);
    EXPECT_EQ(second, first) << "both live in one slot";
    GlyphCopy b_copy = copy_of(second);
    EXPECT_EQ(b_copy.code, static_cast<int32_t>(b.code));
    EXPECT_EQ(b_copy.px, b.px);
    EXPECT_EQ(b_copy.bold, b.bold);
    EXPECT_FALSE(b_copy.coverage.empty());
    // After b has taken the slot, asking for a again must rebuild the same metrics and coverage.
    EXPECT_EQ(copy_of(uitext_glyph(a.code, a.px, a.bold)), a_copy) << "re-rendered after the collision";
  }
}

TEST_F(FreeTypeText, BoldAndSizesAreSeparateEntries) {
  GlyphCopy regular = copy_of(uitext_glyph('H', 20, 0));
  GlyphCopy bold = copy_of(uitext_glyph('H', 20, 1));
  GlyphCopy larger = copy_of(uitext_glyph('H', 30, 0));
  // Rendering the bold and larger 'H' left the regular one unchanged.
  EXPECT_EQ(copy_of(uitext_glyph('H', 20, 0)), regular);
  // Sums the coverage bytes; a bold glyph must carry more ink.
  auto weight = [](const GlyphCopy& g) {
    int64_t sum = 0;
    for (uint8_t v : g.coverage) sum += v;
    return sum;
  };
  EXPECT_GT(weight(bold), weight(regular));
  EXPECT_GT(larger.rows, regular.rows);
  EXPECT_EQ(bold.bold, 1);
  EXPECT_EQ(larger.px, 30);
}

TEST_F(FreeTypeText, DrawsInsideTheBoxAndNothingOutside) {
  struct Box {
    int32_t x, y, w, h;
    int wrap;
  };
  const Box boxes[] = {
      {20, 30, 120, 30, 0},  // a single line cut with dots
      {20, 30, 70, 60, 1},   // wrapped over several lines
      {40, 20, 60, 17, 0},   // descenders below the box are clipped
      {-30, -10, 100, 40, 1},  // partly above and left of the target
      {150, 90, 500, 500, 0},  // past the right and bottom edges
  };
  for (const Box& b : boxes) {
    clear();
    // Clearing before each box means only this draw's pixels are checked.
    uitext_draw(&ctx, b.x, b.y, b.w, b.h, "Hamburgefontsiv gjpqy QWERTY", 16.0f, INK, 0, b.wrap);
    int32_t inked = 0;
    for (int32_t y = 0; y < HEIGHT; y++) {
      for (int32_t x = 0; x < WIDTH; x++) {
        if (at(x, y) == BACKGROUND) continue;
        inked++;
        // The box is half-open on the right and bottom; ASSERT stops at the first stray pixel.
        ASSERT_TRUE(x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h)
            << "pixel " << x << "," << y << " outside box " << b.x << "," << b.y;
      }
    }
    // More than 20 inked pixels shows text reached the visible part of every box, including the
    // ones cut by the target edges.
    EXPECT_GT(inked, 20) << "box " << b.x << "," << b.y;
  }
}

TEST_F(FreeTypeText, BoldIsWiderAndHeavierThanRegular) {
  uitext_draw(&ctx, 10, 10, 180, 40, "Wide text", 18.0f, INK, 0, 0);
  auto [regular_lo, regular_hi] = inked_columns();
  std::vector<uint32_t> regular = pixels;
  clear();
  // Same text, size and box as the regular draw; only the bold argument differs.
  uitext_draw(&ctx, 10, 10, 180, 40, "Wide text", 18.0f, INK, 7, 0);  // any non-zero value is bold
  auto [bold_lo, bold_hi] = inked_columns();
  ASSERT_GE(regular_lo, 0);
  EXPECT_GT(bold_hi - bold_lo, regular_hi - regular_lo);
  auto ink = [](const std::vector<uint32_t>& p) {
    int64_t sum = 0;
    // Sums the low byte above the background's, so bold must add more ink overall.
    for (uint32_t v : p) sum += (v & 0xFF) - (BACKGROUND & 0xFF);
    return sum;
  };
  EXPECT_GT(ink(pixels), ink(regular));
}

TEST_F(FreeTypeText, LineFeedEndsOneLineAndWrapsToTheNextLineHeight) {
  uitext_draw(&ctx, 10, 10, 100, 80, "A", 20.0f, INK, 0, 0);
  std::vector<uint32_t> a_alone = pixels;
  clear();
  uitext_draw(&ctx, 10, 10, 100, 80, "A\nB", 20.0f, INK, 0, 0);
  // In single-line mode text stops at the line feed, so 'A\nB' draws exactly what 'A' draws.
  EXPECT_EQ(pixels, a_alone) << "a single line ends at the line feed";

  ASSERT_EQ(FT_Set_Pixel_Sizes(face(), 0, 20), 0);
  // The test's line pitch for size 20 is the face's 26.6 line height rounded up to whole pixels,
  // never under 22. For example, a height of 1490 units gives (1490 + 63) >> 6 = 24.
  int32_t line_height = std::max<int32_t>(22, static_cast<int32_t>((face()->size->metrics.height + 63) >> 6));
  clear();
  uitext_draw(&ctx, 10, 10, 100, 80, "A", 20.0f, INK, 0, 0);
  // B is drawn alone one pitch lower, its box shortened by the same amount so both boxes share a
  // bottom edge.
  uitext_draw(&ctx, 10, 10 + line_height, 100, 80 - line_height, "B", 20.0f, INK, 0, 0);
  std::vector<uint32_t> two_lines = pixels;
  clear();
  uitext_draw(&ctx, 10, 10, 100, 80, "A\nB", 20.0f, INK, 0, 1);
  // Wrapping 'A\nB' must match the two separate draws pixel for pixel.
  EXPECT_EQ(pixels, two_lines);
}

TEST_F(FreeTypeText, DrawsAtTheRoundedPixelSize) {
  // The size is rounded to whole pixels and held between 1 and 256: 0.4 rounds to 0 and is raised
  // to 1, 11.5 rounds up to 12, and 300 is held at 256.
  const std::pair<float, FT_UShort> cases[] = {{0.4f, 1}, {11.5f, 12}, {300.0f, 256}};
  for (const auto& [size, ppem] : cases) {
    uitext_draw(&ctx, 0, 0, WIDTH, HEIGHT, "x", size, INK, 0, 0);
    // Reads the size the draw just set on the shared face.
    EXPECT_EQ(face()->size->metrics.y_ppem, ppem) << "size " << size;
  }
}

TEST_F(FreeTypeText, BoxAtTheEdgeOfTheCoordinateRangeDrawsNothing) {
  constexpr int32_t max = std::numeric_limits<int32_t>::max();
  // Here x + w exceeds the int32 range, and the test expects nothing drawn.
  uitext_draw(&ctx, max - 5, max - 5, max, max, "AB CD", 16.0f, INK, 0, 1);
  // Starting at the int32 minimum with width int32 max ends the box at -1, left of the target.
  uitext_draw(&ctx, std::numeric_limits<int32_t>::min(), 0, max, HEIGHT, "AB CD", 16.0f, INK, 0, 0);
  EXPECT_EQ(inked_columns().first, -1);
}

TEST_F(FreeTypeText, TranslucentInkBlendsWithTheTarget) {
  // Half-alpha white over the blue byte 0x60 lands near 0x60 + 0x9F × 128 / 255, about 0xB0, the
  // bound checked below.
  uitext_draw(&ctx, 10, 10, 100, 40, "I", 24.0f, 0x80FFFFFF, 0, 0);
  bool any = false;
  for (uint32_t v : pixels) {
    if (v == BACKGROUND) continue;
    any = true;
    // Half alpha at most: never the full ink colour, always opaque over an opaque target.
    EXPECT_LE(v & 0xFF, 0xB0u);
    EXPECT_EQ(v >> 24, 0xFFu);
  }
  EXPECT_TRUE(any);
}

}  // namespace

namespace {

// The runner's shutdown releases the font; a session started after it draws
// with the scalable font again, not with the fallback for good.
TEST_F(FreeTypeText, ShutdownReleasesTheFontAndALaterBeginSearchesAgain) {
  // Loads a glyph first, so the cache holds an entry for shutdown to drop.
  ASSERT_NE(uitext_glyph('A', 16, 0), nullptr);
  uitext_end(&ctx);
  // The context is ended first, then shutdown releases the face.
  uitext_shutdown();
  EXPECT_EQ(uitext_glyph('A', 16, 0), nullptr);  // no face, and the cache emptied
  // No face is loaded now, so this begin runs the search again, with FE8_UI_FONT still unset from
  // the suite setup.
  ASSERT_EQ(uitext_begin(&ctx, pixels.data(), WIDTH, WIDTH, HEIGHT), 1);
  EXPECT_NE(ctx.font, &ctx);
  const GlyphCacheEntry* glyph = uitext_glyph('A', 16, 0);
  ASSERT_NE(glyph, nullptr);
  // The glyph comes from the reloaded face.
  EXPECT_GT(glyph->advance, 0);
}

}  // namespace
