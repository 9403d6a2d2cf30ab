/*
 * Checks the glyph cache apart from any font. It covers the direct-mapped slot formula for a code,
 * a pixel size and a bold flag. It also covers uitext_glyph_store, which copies a rendered bitmap
 * and its metrics into an entry and refuses malformed images without touching the entry. Entries
 * own their coverage copies, which uitext_glyph_entry_reset releases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "uitext/glyph_cache.h"

namespace {

struct SlotCase {
  uint32_t code;
  int32_t px;
  int bold;
  uint32_t slot;
};

TEST(GlyphCacheSlot, FollowsTheDirectMappedFormula) {
  // Expected slots from the formula. The colliding pairs here are the ones the FreeType test
  // renders into one slot.
  const SlotCase cases[] = {
      {'A', 12, 0, 587},
      {0x441, 12, 0, 587},  // 1024 code points above 'A': the same slot
      {'A', 16, 0, 111},
      {'j', 18, 1, 111},    // a bold glyph colliding with a regular one
      {'A', 256, 1, 726},
      {0x10FFFF, 256, 1, 728},  // the product wraps in 32 bits
      {0, 1, 0, 137},
  };
  for (const SlotCase& c : cases) {
    EXPECT_EQ(uitext_glyph_slot(c.code, c.px, c.bold), c.slot) << "code " << c.code << " px " << c.px;
  }
}

// A 3x2 bitmap whose source rows carry one byte of padding.
constexpr uint8_t PADDED_ROWS[] = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};

std::vector<uint8_t> coverage_of(const GlyphCacheEntry& e) {
  return std::vector<uint8_t>(e.coverage, e.coverage + e.width * e.rows);
}

TEST(GlyphCacheStore, CopiesRowsTopFirstWhateverThePitch) {
  GlyphCacheEntry slot{};
  // The image is 3 wide, 2 rows and pitch 4, then the buffer, left, top and a 26.6 advance: 640 /
  // 64 = 10 pixels. The 0xEE padding byte that ends each row is not copied.
  ASSERT_EQ(uitext_glyph_store(&slot, 'x', 14, 1, GlyphImage{3, 2, 4, PADDED_ROWS, -1, 9, 640}), 1);
  EXPECT_EQ(coverage_of(slot), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(slot.code, 'x');
  EXPECT_EQ(slot.px, 14);
  EXPECT_EQ(slot.bold, 1);
  EXPECT_EQ(slot.left, -1);
  EXPECT_EQ(slot.top, 9);
  EXPECT_EQ(slot.advance, 10);

  // A negative pitch means the buffer holds the bottom row first.
  ASSERT_EQ(uitext_glyph_store(&slot, 'y', 14, 0, GlyphImage{3, 2, -4, PADDED_ROWS, 0, 0, 0}), 1);
  EXPECT_EQ(coverage_of(slot), (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(slot.code, 'y');
  // Reset releases the coverage and nulls the pointer.
  uitext_glyph_entry_reset(&slot);
  EXPECT_EQ(slot.coverage, nullptr);
}

TEST(GlyphCacheStore, EmptyBitmapKeepsItsAdvanceWithoutCoverage) {
  GlyphCacheEntry slot{};
  ASSERT_EQ(uitext_glyph_store(&slot, 'x', 14, 0, GlyphImage{3, 2, 3, PADDED_ROWS, 0, 0, 0}), 1);
  // A zero-sized image with no buffer replaces the earlier glyph. Its coverage is dropped, and
  // only the advance, 5 × 64 in 26.6, is kept as 5.
  ASSERT_EQ(uitext_glyph_store(&slot, ' ', 14, 0, GlyphImage{0, 0, 0, nullptr, 0, 0, 5 * 64}), 1);
  EXPECT_EQ(slot.coverage, nullptr);
  EXPECT_EQ(slot.code, ' ');
  EXPECT_EQ(slot.advance, 5);
}

TEST(GlyphCacheStore, MalformedImageLeavesTheOldGlyph) {
  GlyphCacheEntry slot{};
  ASSERT_EQ(uitext_glyph_store(&slot, 'x', 14, 0, GlyphImage{3, 2, 4, PADDED_ROWS, 0, 0, 0}), 1);
  // A pitch below the width, a null buffer for a non-empty bitmap and a negative width are each
  // refused with 0.
  EXPECT_EQ(uitext_glyph_store(&slot, 'y', 14, 0, GlyphImage{3, 2, 2, PADDED_ROWS, 0, 0, 0}), 0);  // pitch < width
  EXPECT_EQ(uitext_glyph_store(&slot, 'y', 14, 0, GlyphImage{3, 2, 3, nullptr, 0, 0, 0}), 0);
  EXPECT_EQ(uitext_glyph_store(&slot, 'y', 14, 0, GlyphImage{-3, 2, 3, PADDED_ROWS, 0, 0, 0}), 0);
  // The refused stores left the first glyph's code and coverage intact.
  EXPECT_EQ(slot.code, 'x');
  EXPECT_EQ(coverage_of(slot), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  uitext_glyph_entry_reset(&slot);
}

TEST(GlyphCacheStore, RoundsThe26Dot6AdvanceHalfUp) {
  // Each pair is a 26.6 advance and the expected pixels. The result is (a + 32) / 64 rounded down,
  // so 32 gives 1, 95 gives 1 and 96 gives 2, while -32 gives 0 and -33 gives -1.
  const int64_t advances[][2] = {{0, 0}, {31, 0}, {32, 1}, {95, 1}, {96, 2}, {-32, 0}, {-33, -1}};
  for (const auto& a : advances) {
    GlyphCacheEntry slot{};
    ASSERT_EQ(uitext_glyph_store(&slot, ' ', 10, 0, GlyphImage{0, 0, 0, nullptr, 0, 0, a[0]}), 1);
    EXPECT_EQ(slot.advance, a[1]) << "26.6 advance " << a[0];
  }
}

TEST(GlyphCache, NoLookupWithoutAFace) {
  // This process never searches for a font.
  EXPECT_EQ(uitext_glyph('A', 12, 0), nullptr);
}

}  // namespace
