// The composed capture of the built program on the test cartridge: the map's
// windows appear as HUD panels at the output's corners, over the picture the
// player sees, and nowhere else does the capture differ from the plain
// canvas.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.h"
#include "shared/gba.h"
#include "test_core.h"

namespace {

std::string scratch(const std::string& name) { return program_scratch("mapview-mouse", name); }

struct Rect {
  int x, y, w, h;
  bool holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

TEST(MouseProgramCapture, TheTerrainAndUnitWindowsShowAsPanelsAtTheOutputsCorners) {
  if (!std::ifstream(test_cartridge_path())) GTEST_SKIP() << "no test cartridge at " << test_cartridge_path();
  const std::string panels_path = scratch("panels.bmp"), plain_path = scratch("plain.bmp");
  const ProgramRun with_panels = program_run({"--rom", test_cartridge_path(), "--capture", panels_path, "--capture-after", "40"});
  const ProgramRun plain =
      program_run({"--rom", test_cartridge_path(), "--capture", plain_path, "--capture-after", "40", "--native-ui"});
  ASSERT_EQ(with_panels.exit_code, 0) << with_panels.err;
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_NE(with_panels.err.find("Saved capture: " + panels_path + " (extended=yes, map=30x20, sprites="),
            std::string::npos)
      << with_panels.err;

  Picture composed, canvas;
  ASSERT_TRUE(picture_load(panels_path, &composed));
  ASSERT_TRUE(picture_load(plain_path, &canvas));
  std::remove(panels_path.c_str());
  std::remove(plain_path.c_str());
  // The headless window's output is 960×640; without panels the capture is
  // the 480×320 canvas itself, which the output shows twice enlarged.
  ASSERT_EQ(composed.w, 960);
  ASSERT_EQ(composed.h, 640);
  ASSERT_EQ(canvas.w, 480);
  ASSERT_EQ(canvas.h, 320);

  // At this output a HUD unit is 2 and the margin 12; at 150 % the 7×6-cell
  // terrain window becomes 168×144 at the bottom right, the 11×6-cell unit
  // window 264×144 at the top right.
  const Rect terrain{960 - 12 - 168, 640 - 12 - 144, 168, 144};
  const Rect unit{960 - 12 - 264, 12, 264, 144};
  int differing_in[2] = {0, 0};
  int x0 = composed.w, y0 = composed.h, x1 = -1, y1 = -1;
  for (int y = 0; y < composed.h; ++y)
    for (int x = 0; x < composed.w; ++x) {
      const bool differs = composed.at(x, y) != canvas.at(x / 2, y / 2);
      if (terrain.holds(x, y)) {
        differing_in[0] += differs;
      } else if (unit.holds(x, y)) {
        differing_in[1] += differs;
      } else if (differs) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  EXPECT_GT(differing_in[0], terrain.w * terrain.h * 9 / 10);
  EXPECT_GT(differing_in[1], unit.w * unit.h * 9 / 10);
  // Elsewhere only the GBA picture differs (its windows are rendered away
  // when lifted), and it covers at most 240×160 canvas pixels.
  ASSERT_GE(x1, 0) << "the lifted windows leave the GBA picture";
  EXPECT_LE(x1 - x0 + 1, 2 * GBA_SCREEN_W);
  EXPECT_LE(y1 - y0 + 1, 2 * GBA_SCREEN_H);
}

}  // namespace
