/*
 * Checks the canvas helpers used to show a GBA frame. Blitting copies a frame into a canvas of any
 * size at any offset, clipping to the overlap. Placement centres the frame unless an aligned
 * placement is supplied. The capture test decides from the options, frame counts and readiness
 * whether a composed capture is due.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/capture.h"
#include "mapview/map_pass.h"
#include "mapview/view_state.h"
#include "shared/gba.h"

namespace {

// A GBA picture whose every pixel names its own position.
std::vector<uint32_t> numbered_picture() {
  // Alpha is opaque, y sits from bit 12 up and x in the low bits, so a pixel copied to the wrong
  // place shows a wrong value. For example, (5, 2) gives 0xff002005.
  std::vector<uint32_t> p(GBA_SCREEN_W * GBA_SCREEN_H);
  for (int y = 0; y < GBA_SCREEN_H; ++y)
    for (int x = 0; x < GBA_SCREEN_W; ++x) p[y * GBA_SCREEN_W + x] = 0xff000000u | (y << 12) | x;
  return p;
}

struct BlitCase {
  const char* name;
  int canvas_w, canvas_h, x, y;
};

class CanvasBlit : public testing::TestWithParam<BlitCase> {};

TEST_P(CanvasBlit, CopiesExactlyTheOverlapAndNothingElse) {
  const BlitCase& c = GetParam();
  const std::vector<uint32_t> picture = numbered_picture();
  // Guard cells on both sides catch writes outside the canvas.
  const size_t n = static_cast<size_t>(c.canvas_w) * c.canvas_h;
  // Thirty-two guard cells on each side of the canvas keep their fill if the blit never writes
  // outside it.
  std::vector<uint32_t> buffer(n + 64, 0xdeadbeef);
  uint32_t* canvas = buffer.data() + 32;
  canvas_fill(canvas, c.canvas_w, c.canvas_h, XMAP_BACKDROP);
  canvas_blit_frame(canvas, c.canvas_w, c.canvas_h, picture.data(), c.x, c.y);
  for (int i = 0; i < 32; ++i) {
    ASSERT_EQ(buffer[i], 0xdeadbeefu);
    ASSERT_EQ(buffer[32 + n + i], 0xdeadbeefu);
  }
  for (int cy = 0; cy < c.canvas_h; ++cy) {
    for (int cx = 0; cx < c.canvas_w; ++cx) {
      // Canvas cell (cx, cy) must show frame pixel (cx - x, cy - y) when that lies within 240×160,
      // and the backdrop otherwise.
      const int fx = cx - c.x, fy = cy - c.y;
      const bool inside = fx >= 0 && fx < GBA_SCREEN_W && fy >= 0 && fy < GBA_SCREEN_H;
      const uint32_t expected = inside ? picture[fy * GBA_SCREEN_W + fx] : XMAP_BACKDROP;
      ASSERT_EQ(canvas[cy * c.canvas_w + cx], expected) << cx << "," << cy;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasBlit,
                         testing::Values(BlitCase{"centred", 480, 320, 120, 80},
                                         BlitCase{"canvas_smaller_than_frame", 200, 100, -20, -30},
                                         BlitCase{"off_the_right_bottom", 300, 200, 250, 150},
                                         BlitCase{"entirely_outside", 100, 100, 100, 0},
                                         BlitCase{"negative_offset", 480, 320, -239, -159}),
                         [](const testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.name); });

// With the first argument 0, the frame is centred by integer division toward zero: (241 - 240) / 2
// = 0, (242 - 240) / 2 = 1, and (200 - 240) / 2 = -20. With 1, the aligned placement is returned
// as given, match included.
TEST(FramePlacement, CentredWhenNotShownWithTruncation) {
  FramePlacement p = xmap_frame_placement(0, 241, 161, nullptr);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  p = xmap_frame_placement(0, 242, 162, nullptr);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 1);
  p = xmap_frame_placement(0, 200, 100, nullptr);  // toward zero, not down
  EXPECT_EQ(p.x, -20);
  EXPECT_EQ(p.y, -30);
  const FramePlacement aligned{7, -3, 88};
  p = xmap_frame_placement(1, 480, 320, &aligned);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.match, 88u);
}

struct DueCase {
  const char* name;
  int capture, seek;
  uint32_t after, frame;
  uint64_t presented;
  int inventory_open, ready, due;
};

class CaptureDue : public testing::TestWithParam<DueCase> {};

// A capture path is set only when the row asks for one, and its name is never used.
TEST_P(CaptureDue, Decides) {
  const DueCase& c = GetParam();
  CommandLineOptions o{};
  o.capture = c.capture ? "x.bmp" : nullptr;
  o.seek_large_map = c.seek;
  o.capture_after = c.after;
  EXPECT_EQ(capture_composed_due(&o, c.frame, c.presented, c.inventory_open, c.ready), c.due);
}

// Without seek, a capture is due once frame reaches capture_after, or once presented does while
// the inventory is open. With seek, it waits for ready, giving up at frame 3600, or at 3600
// presented with the inventory open. A closed inventory ignores presented.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureDue,
    testing::Values(DueCase{"no_capture_requested", 0, 0, 1, 100, 100, 0, 1, 0},
                    DueCase{"first_frame", 1, 0, 1, 1, 1, 0, 0, 1},
                    DueCase{"before_capture_after", 1, 0, 300, 299, 299, 0, 0, 0},
                    DueCase{"at_capture_after", 1, 0, 300, 300, 300, 0, 0, 1},
                    DueCase{"zero_takes_first_pass", 1, 0, 0, 0, 1, 1, 0, 1},
                    DueCase{"inventory_counts_presented", 1, 0, 5, 0, 5, 1, 0, 1},
                    DueCase{"presented_ignored_when_closed", 1, 0, 5, 0, 5, 0, 0, 0},
                    DueCase{"seek_waits_for_ready", 1, 1, 1, 3599, 3599, 0, 0, 0},
                    DueCase{"seek_when_ready", 1, 1, 1, 10, 10, 0, 1, 1},
                    DueCase{"seek_gives_up_at_3600", 1, 1, 1, 3600, 3600, 0, 0, 1},
                    DueCase{"seek_with_inventory_counts_presented", 1, 1, 1, 2, 3600, 1, 0, 1},
                    DueCase{"seek_with_inventory_before_3600_presented", 1, 1, 1, 2, 3599, 1, 0, 0},
                    DueCase{"seek_presented_ignored_when_closed", 1, 1, 1, 2, 3600, 0, 0, 0}),
    [](const testing::TestParamInfo<DueCase>& info) { return std::string(info.param.name); });

}  // namespace
