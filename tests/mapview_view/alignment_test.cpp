// Finding where the GBA frame lies on the rendered map.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "mapview/alignment.h"
#include "shared/gba.h"

namespace {

constexpr int CANVAS_W = 480, CANVAS_H = 320;
constexpr uint32_t F = 0xff00ff00, OTHER = 0xff0000ff;

uint32_t hashed(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return 0xff000000u | (h & 0xffffff);
}

std::vector<uint32_t> canvas_of(const std::function<uint32_t(int, int)>& pixel) {
  std::vector<uint32_t> c(static_cast<size_t>(CANVAS_W) * CANVAS_H);
  for (int y = 0; y < CANVAS_H; ++y)
    for (int x = 0; x < CANVAS_W; ++x) c[static_cast<size_t>(y * CANVAS_W + x)] = pixel(x, y);
  return c;
}

// The 240×160 frame cut out of the canvas at (x, y); pixels outside the
// canvas are OTHER.
std::vector<uint32_t> cut(const std::vector<uint32_t>& canvas, int x, int y) {
  std::vector<uint32_t> f(static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H, OTHER);
  for (int fy = 0; fy < GBA_SCREEN_H; ++fy)
    for (int fx = 0; fx < GBA_SCREEN_W; ++fx) {
      const int cx = x + fx, cy = y + fy;
      if (cx >= 0 && cy >= 0 && cx < CANVAS_W && cy < CANVAS_H)
        f[static_cast<size_t>(fy * GBA_SCREEN_W + fx)] = canvas[static_cast<size_t>(cy * CANVAS_W + cx)];
    }
  return f;
}

FramePlacement find(const std::vector<uint32_t>& frame, const std::vector<uint32_t>& canvas, int x, int y,
                    int radius) {
  return align_find_offset(frame.data(), GBA_SCREEN_W, GBA_SCREEN_H, GBA_SCREEN_W, canvas.data(), CANVAS_W,
                           CANVAS_H, CANVAS_W, x, y, radius);
}

struct SearchCase {
  const char* name;
  std::function<uint32_t(int, int)> canvas;
  int cut_x, cut_y;  // where the frame comes from (for a hashed canvas)
  bool uniform_frame;  // else the cut
  int start_x, start_y, radius;
  FramePlacement want;
  bool match_below = false;  // a hashed canvas matches almost nowhere else: want.match is a bound
};

TEST(Alignment, TheSearchFindsTheFrameAndBreaksTiesByDistanceThenScanOrder) {
  const SearchCase cases[] = {
      {"found at 100 % from 5 px away", hashed, 130, 77, false, 125, 80, 8, {130, 77, 100}},
      {"found at 100 % at the start, radius 8", hashed, 130, 77, false, 130, 77, 8, {130, 77, 100}},
      {"found at 100 % at the start, radius 0", hashed, 130, 77, false, 130, 77, 0, {130, 77, 100}},
      {"radius 0 scores only the start", hashed, 130, 77, false, 131, 77, 0, {131, 77, 5}, true},
      {"a negative radius counts as 0", hashed, 130, 77, false, 131, 77, -4, {131, 77, 5}, true},
      {"found at the corner of the square", hashed, 138, 69, false, 130, 77, 8, {138, 69, 100}},
      {"a frame partly off the canvas counts only its part on it", hashed, -10, -6, false, -10, -6, 0, {-10, -6, 100}},
      // Every 8th column matches the uniform frame: x 16 and x 24 both score
      // 100 at step 16; 24 is nearer the start and wins although 16 comes
      // first in scan order.
      {"equal scores: the nearer wins", [](int x, int) { return x % 8 == 0 ? F : OTHER; }, 0, 0, true, 21, 50, 8,
       {24, 50, 50}},
      // Every 16th column: x 16 and x 32 are both 8 away; 16 comes first. The
      // fine search may not look at x 15, outside the square.
      {"equal distance: the first in scan order (smaller dx)", [](int x, int) { return x % 16 == 0 ? F : OTHER; }, 0,
       0, true, 24, 50, 8, {16, 50, 25}},
      {"equal distance: the first in scan order (smaller dy)", [](int, int y) { return y % 16 == 0 ? F : OTHER; }, 0,
       0, true, 50, 24, 8, {50, 16, 25}},
      {"a frame wholly off the canvas: the start with 0", hashed, 0, 0, false, 1000, 1000, 8, {1000, 1000, 0}},
  };
  for (const SearchCase& c : cases) {
    const std::vector<uint32_t> canvas = canvas_of(c.canvas);
    const std::vector<uint32_t> frame =
        c.uniform_frame ? std::vector<uint32_t>(static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H, F)
                        : cut(canvas, c.cut_x, c.cut_y);
    const FramePlacement p = find(frame, canvas, c.start_x, c.start_y, c.radius);
    EXPECT_EQ(p.x, c.want.x) << c.name;
    EXPECT_EQ(p.y, c.want.y) << c.name;
    if (c.match_below) {
      EXPECT_LT(p.match, c.want.match) << c.name;
    } else {
      EXPECT_EQ(p.match, c.want.match) << c.name;
    }
  }
}

TEST(Alignment, MissingPicturesReturnTheStartUnscored) {
  const std::vector<uint32_t> canvas = canvas_of(hashed);
  const std::vector<uint32_t> frame = cut(canvas, 10, 10);
  const FramePlacement start{10, 10, 0};
  const FramePlacement results[] = {
      align_find_offset(nullptr, 240, 160, 240, canvas.data(), CANVAS_W, CANVAS_H, CANVAS_W, 10, 10, 2),
      align_find_offset(frame.data(), 240, 160, 240, nullptr, CANVAS_W, CANVAS_H, CANVAS_W, 10, 10, 2),
      align_find_offset(frame.data(), 0, 160, 240, canvas.data(), CANVAS_W, CANVAS_H, CANVAS_W, 10, 10, 2),
      align_find_offset(frame.data(), 240, -1, 240, canvas.data(), CANVAS_W, CANVAS_H, CANVAS_W, 10, 10, 2),
      align_find_offset(frame.data(), 240, 160, 240, canvas.data(), 0, CANVAS_H, CANVAS_W, 10, 10, 2),
      align_find_offset(frame.data(), 240, 160, 240, canvas.data(), CANVAS_W, 0, CANVAS_W, 10, 10, 2),
  };
  for (const FramePlacement& p : results) {
    EXPECT_EQ(p.x, start.x);
    EXPECT_EQ(p.y, start.y);
    EXPECT_EQ(p.match, 0u);
  }
}

struct PercentCase {
  const char* name;
  int step;
  unsigned want;
};

TEST(Alignment, MatchPercentRoundsDownAndTreatsAStepBelowOneAsOne) {
  // A 3×1 frame over a 3×1 canvas: two of three pixels equal.
  const uint32_t frame[3] = {F, F, F};
  const uint32_t canvas[3] = {F, OTHER, F};
  const PercentCase cases[] = {
      {"2 of 3 is 66", 1, 66},
      {"step 2 compares columns 0 and 2", 2, 100},
      {"step 0 does not loop forever", 0, 66},
      {"a negative step does not either", -3, 66},
  };
  for (const PercentCase& c : cases)
    EXPECT_EQ(align_match_percent(frame, 3, 1, 3, canvas, 3, 1, 3, 0, 0, c.step), c.want) << c.name;
  EXPECT_EQ(align_match_percent(frame, 3, 0, 3, canvas, 3, 1, 3, 0, 0, 1), 0u);
  // Only the part over the canvas is compared: shifted right by one, the
  // frame's columns 0 and 1 lie over canvas columns 1 and 2.
  EXPECT_EQ(align_match_percent(frame, 3, 1, 3, canvas, 3, 1, 3, 1, 0, 1), 50u);
  EXPECT_EQ(align_match_percent(frame, 3, 1, 3, canvas, 3, 1, 3, 3, 0, 1), 0u);
}

}  // namespace
