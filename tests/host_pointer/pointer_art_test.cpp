// The arrow drawn into plain pixel buffers, and its scale rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mapview/hud_pointer.h"

namespace {

constexpr uint32_t BACKGROUND = 0x11223344;  // under the arrow, inside the buffer
constexpr uint32_t GUARD = 0xDEADBEEF;       // around the buffer: must never change
constexpr int MARGIN = 30;                   // more than the arrow on every side

// What the arrow leaves at art cell (col, row): its colour, or the background
// where the art has '.' or where the cell lies outside the art.
uint32_t art_or_background(int col, int row) {
  if (col < 0 || row < 0 || col >= POINTER_ART_W || row >= POINTER_ART_H) return BACKGROUND;
  const char c = POINTER_ART[row][col];
  if (c == 'K') return POINTER_OUTLINE;
  if (c == 'W') return POINTER_FILL;
  return BACKGROUND;
}

struct ClipCase {
  const char* name;
  int width, height, x, y;
};

class CursorDrawClip : public testing::TestWithParam<ClipCase> {};

// The buffer sits inside a larger guarded allocation, with a stride that
// runs into the guard: anything written past an edge lands on a guard pixel.
TEST_P(CursorDrawClip, WritesTheArtInsideTheBufferAndNothingOutside) {
  const ClipCase& c = GetParam();
  const int stride = c.width + 2 * MARGIN, rows = c.height + 2 * MARGIN;
  std::vector<uint32_t> memory(static_cast<size_t>(stride) * rows, GUARD);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) memory[static_cast<size_t>(y + MARGIN) * stride + x + MARGIN] = BACKGROUND;

  cursor_draw(memory.data() + static_cast<size_t>(MARGIN) * stride + MARGIN, stride, c.width, c.height, c.x, c.y);

  int wrong = 0, art_pixels = 0;
  for (int my = 0; my < rows; ++my) {
    for (int mx = 0; mx < stride; ++mx) {
      const int x = mx - MARGIN, y = my - MARGIN;
      const bool inside = x >= 0 && y >= 0 && x < c.width && y < c.height;
      const uint32_t want = inside ? art_or_background(x - c.x, y - c.y) : GUARD;
      const uint32_t got = memory[static_cast<size_t>(my) * stride + mx];
      if (got != want) ++wrong;
      if (inside && got != BACKGROUND) ++art_pixels;
    }
  }
  EXPECT_EQ(wrong, 0);
  const bool overlaps = c.x < c.width && c.y < c.height && c.x + POINTER_ART_W > 0 && c.y + POINTER_ART_H > 0;
  if (overlaps) {
    EXPECT_GT(art_pixels, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CursorDrawClip,
    testing::Values(ClipCase{"whole_arrow_inside", 40, 40, 3, 5},
                    ClipCase{"cut_at_the_left_and_top", 10, 10, -5, -3},
                    ClipCase{"cut_at_the_right", 30, 40, 22, 4},
                    ClipCase{"cut_at_the_bottom", 30, 30, 2, 20},
                    ClipCase{"cut_on_all_four_sides", 8, 9, -6, -7},
                    ClipCase{"tip_in_the_last_pixel", 20, 20, 19, 19},
                    ClipCase{"one_pixel_buffer", 1, 1, 0, 0},
                    ClipCase{"wholly_left", 20, 30, -POINTER_ART_W, 0},
                    ClipCase{"wholly_above", 20, 30, 0, -POINTER_ART_H},
                    ClipCase{"wholly_right", 20, 30, 20, 0},
                    ClipCase{"wholly_below", 20, 30, 0, 30}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST(CursorDraw, ArtHasItsTipAndColours) {
  std::vector<uint32_t> art(POINTER_ART_W * POINTER_ART_H, 0);
  cursor_draw(art.data(), POINTER_ART_W, POINTER_ART_W, POINTER_ART_H, 0, 0);
  auto at = [&](int col, int row) { return art[static_cast<size_t>(row) * POINTER_ART_W + col]; };
  EXPECT_EQ(at(0, 0), POINTER_OUTLINE);  // the hot spot
  EXPECT_EQ(at(1, 0), POINTER_OUTLINE);
  EXPECT_EQ(at(2, 0), 0u);
  EXPECT_EQ(at(1, 1), POINTER_FILL);
  EXPECT_EQ(at(17, 16), POINTER_OUTLINE);  // the widest row ends in outline
  EXPECT_EQ(at(6, 18), POINTER_OUTLINE);   // the notch of the tail
  EXPECT_EQ(at(0, 24), 0u);
  EXPECT_EQ(at(9, 24), POINTER_OUTLINE);
  // Both colours are opaque: a zeroed buffer tells art from untouched pixels.
  EXPECT_EQ(POINTER_OUTLINE >> 24, 0xFFu);
  EXPECT_EQ(POINTER_FILL >> 24, 0xFFu);
  // Canvas order (bytes R, G, B, A): outline red 0x38, green 0x20, blue 0x40.
  EXPECT_EQ(POINTER_OUTLINE & 0xFF, 0x38u);
  EXPECT_EQ((POINTER_FILL >> 16) & 0xFF, 0xFCu);
}

TEST(CursorDraw, RefusesBuffersItCannotAddress) {
  std::vector<uint32_t> buffer(18 * 25, BACKGROUND);
  cursor_draw(buffer.data(), 16, 18, 25, 0, 0);  // stride below the width
  cursor_draw(buffer.data(), 18, 0, 25, 0, 0);
  cursor_draw(buffer.data(), 18, 18, -1, 0, 0);
  cursor_draw(nullptr, 18, 18, 25, 0, 0);
  for (uint32_t v : buffer) ASSERT_EQ(v, BACKGROUND);
}

struct ScaleCase {
  double fit;
  int scale;
};

TEST(CursorScale, IsHalfTheFitRoundedWithinOneToEight) {
  const ScaleCase cases[] = {
      {1.0, 1}, {2.0, 1},  {2.999, 1}, {3.0, 2},  {3.375, 2}, {6.75, 3}, {0.3, 1},
      {0.0, 1}, {-4.0, 1}, {14.9, 7},  {15.0, 8}, {20.0, 8},  {1e300, 8},
  };
  for (const ScaleCase& c : cases) EXPECT_EQ(cursor_scale(c.fit), c.scale) << "fit " << c.fit;
  EXPECT_EQ(cursor_scale(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(cursor_scale(std::numeric_limits<double>::infinity()), 8);
}

}  // namespace
