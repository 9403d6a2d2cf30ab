// Whole runs of the built program on the test cartridge, headless: the large
// map goes active, the terrain and composed captures, the state-out.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cartridge_layout.h"
#include "host/state_files.h"
#include "mapview/viewport.h"
#include "platform/mgba.h"
#include "program_run.h"
#include "shared/gba.h"
#include "test_core.h"

namespace {

const std::string BUILD = VANTORIN_BINARY_DIR;
const std::string CARTRIDGE = BUILD + "/test-cartridge.gba";
// Opens on a title screen that waits for START; no map until then.
const std::string TITLE_CARTRIDGE = BUILD + "/test-cartridge-title.gba";

std::string scratch(const std::string& name) { return program_scratch("mapview-program", name); }

int match_on(const ProgramRun& r, const std::string& state) {
  const std::string prefix = "Extended renderer " + state + " (visual match ";
  const size_t at = r.err.find(prefix);
  return at == std::string::npos ? -1 : std::atoi(r.err.c_str() + at + prefix.size());
}


class ProgramOnCartridge : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(CARTRIDGE)) GTEST_SKIP() << "no test cartridge at " << CARTRIDGE;
  }
};

TEST_F(ProgramOnCartridge, TheTerrainCaptureIsTheMapAroundAndUnderTheGbaPicture) {
  // Both captures fall into the same pass: the terrain canvas before the GBA
  // picture is placed, and the canvas after.
  const std::string terrain_path = scratch("terrain.bmp"), capture_path = scratch("capture.bmp");
  const ProgramRun r = program_run({"--rom", CARTRIDGE, "--capture", capture_path, "--capture-terrain", terrain_path,
                     "--capture-after", "40", "--native-ui"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const int match = match_on(r, "active");
  EXPECT_GE(match, 50) << r.err;
  EXPECT_LT(match, 100) << r.err;
  EXPECT_TRUE(r.has("Saved terrain capture: " + terrain_path +
                    " (map=30x20, rows=02000400, config=02030B8C, palette-banks=000F/"))
      << r.err;
  EXPECT_TRUE(r.has("Saved capture: " + capture_path + " (extended=yes, map=30x20, sprites=")) << r.err;

  Picture terrain, capture;
  ASSERT_TRUE(picture_load(terrain_path, &terrain));
  ASSERT_TRUE(picture_load(capture_path, &capture));
  ASSERT_EQ(terrain.w, 480);
  ASSERT_EQ(terrain.h, 320);
  ASSERT_EQ(capture.w, terrain.w);
  ASSERT_EQ(capture.h, terrain.h);
  // The 30×20 map fills the whole canvas.
  EXPECT_EQ(std::count(terrain.pixels.begin(), terrain.pixels.end(), XMAP_BACKDROP), 0);

  // Every difference lies inside one 240×160 box (the GBA picture), and
  // inside it the picture shows the rendered map nearly everywhere: only the
  // cursor and the game's windows are not drawn by the large map.
  int x0 = terrain.w, y0 = terrain.h, x1 = -1, y1 = -1, differing = 0;
  for (int y = 0; y < terrain.h; ++y)
    for (int x = 0; x < terrain.w; ++x)
      if (terrain.at(x, y) != capture.at(x, y)) {
        ++differing;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  ASSERT_GT(differing, 0) << "the GBA picture shows its windows";
  EXPECT_LE(x1 - x0 + 1, GBA_SCREEN_W);
  EXPECT_LE(y1 - y0 + 1, GBA_SCREEN_H);
  EXPECT_LT(differing, GBA_SCREEN_W * GBA_SCREEN_H * 30 / 100);
  std::remove(terrain_path.c_str());
  std::remove(capture_path.c_str());
}

TEST_F(ProgramOnCartridge, SeekingTheLargeMapCapturesItAndWritesAStateThatLoads) {
  const std::string capture_path = scratch("seek.bmp"), state_path = scratch("large-map.ss");
  const ProgramRun r =
      program_run({"--rom", CARTRIDGE, "--seek-large-map", "--capture", capture_path, "--state-out", state_path});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.has("Large interactive map ready: 30x20\n")) << r.err;
  EXPECT_TRUE(r.has("Saved large-map state: " + state_path + "\n")) << r.err;
  EXPECT_TRUE(r.has("Saved capture: " + capture_path + " (extended=yes, map=30x20, sprites=")) << r.err;
  EXPECT_LT(r.err.find("Saved large-map state"), r.err.find("Saved capture")) << r.err;
  Picture capture;
  ASSERT_TRUE(picture_load(capture_path, &capture));
  // Whatever the output size, the map reaches every edge of the picture.
  EXPECT_EQ(std::count(capture.pixels.begin(), capture.pixels.end(), XMAP_BACKDROP), 0);
  EXPECT_GE(capture.w, 480);

  // The state brings the game back onto its map: the view is up again
  // within a few frames.
  const std::string again = scratch("again.bmp");
  const ProgramRun loaded = program_run({"--rom", CARTRIDGE, "--state", state_path, "--capture", again, "--capture-after", "5",
                          "--native-ui"});
  ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
  EXPECT_GT(match_on(loaded, "active"), 50) << loaded.err;
  EXPECT_TRUE(loaded.has("Saved capture: " + again + " (extended=yes, map=30x20, sprites=")) << loaded.err;
  std::remove(capture_path.c_str());
  std::remove(state_path.c_str());
  std::remove(again.c_str());
}

TEST_F(ProgramOnCartridge, TheExtendedRendererSwitchedOffByTheCommandLineNeverRenders) {
  const std::string capture_path = scratch("plain.bmp");
  const ProgramRun r = program_run({"--rom", CARTRIDGE, "--capture", capture_path, "--capture-after", "30", "--no-extensions"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(r.has("Extended renderer active")) << r.err;
  EXPECT_TRUE(r.has("Saved capture: " + capture_path + " (extended=no, map=30x20, sprites=0)")) << r.err;
  std::remove(capture_path.c_str());
}

// The title variant starts with nothing in memory, so the script's key
// presses and the wait for a ready map are what bring the map up.
class ProgramOnTitleCartridge : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(TITLE_CARTRIDGE)) GTEST_SKIP() << "no title cartridge at " << TITLE_CARTRIDGE;
  }
};

TEST_F(ProgramOnTitleCartridge, TheTitleHoldsNoRecordsAndOnlyStartLeavesIt) {
  TestCore gba;
  ASSERT_TRUE(test_core_open(&gba, TITLE_CARTRIDGE));
  struct mCore* core = gba.core;
  const auto map_up = [&] { return core->busRead32(core, CART_STATUS_ADDR) == CART_STATUS_MAGIC; };
  const auto nothing_in_memory = [&] {
    return core->busRead32(core, CART_MAP_SIZE_ADDR) == 0 &&
           core->busRead32(core, CART_PLAYER_UNITS_ADDR + CART_UNIT_CHARACTER) == 0 &&
           core->busRead16(core, CART_CONVOY_ADDR) == 0;
  };
  test_core_run(&gba, 60);
  EXPECT_FALSE(map_up());
  EXPECT_TRUE(nothing_in_memory());
  test_core_run(&gba, 5, GBA_KEY_A);
  test_core_run(&gba, 5, GBA_KEY_A | GBA_KEY_B | GBA_KEY_SELECT | GBA_KEY_RIGHT);
  test_core_run(&gba, 30);
  EXPECT_FALSE(map_up());
  EXPECT_TRUE(nothing_in_memory());

  test_core_run(&gba, 3, GBA_KEY_START);
  test_core_run(&gba, 5);
  EXPECT_TRUE(map_up());
  EXPECT_EQ(core->busRead16(core, CART_MAP_SIZE_ADDR), 30);
  // The START that left the title does not open the map's menu.
  EXPECT_EQ(core->busRead8(core, CART_MAP_STATE_ADDR + CART_MS_INPUT_LOCK), 0);
  test_core_close(&gba);
}

TEST_F(ProgramOnTitleCartridge, WithoutTheScriptTheTitleScreenStays) {
  const std::string capture_path = scratch("title.bmp");
  const ProgramRun r = program_run({"--rom", TITLE_CARTRIDGE, "--capture", capture_path, "--capture-after", "400"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.has("Saved capture: " + capture_path + " (extended=no, map=0x0, sprites=0)")) << r.err;
  EXPECT_FALSE(r.has("Large interactive map ready")) << r.err;

  // The script's START is what leaves the title; its A presses at frames
  // 90 to 92 do nothing there.
  const ProgramRun scripted =
      program_run({"--rom", TITLE_CARTRIDGE, "--auto-continue", "--capture", capture_path, "--capture-after", "400"});
  ASSERT_EQ(scripted.exit_code, 0) << scripted.err;
  EXPECT_TRUE(scripted.has("Large interactive map ready: 30x20\n")) << scripted.err;
  EXPECT_TRUE(scripted.has("Saved capture: " + capture_path + " (extended=yes, map=30x20, sprites=")) << scripted.err;
  std::remove(capture_path.c_str());
}

TEST_F(ProgramOnTitleCartridge, TheStateOutIsWrittenOnlyOnceTheMapIsReady) {
  const std::string capture_path = scratch("title-seek.bmp"), state_path = scratch("title-map.ss");
  const ProgramRun r =
      program_run({"--rom", TITLE_CARTRIDGE, "--seek-large-map", "--capture", capture_path, "--state-out", state_path});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const size_t ready = r.err.find("Large interactive map ready: 30x20\n");
  const size_t saved = r.err.find("Saved large-map state: " + state_path + "\n");
  ASSERT_NE(ready, std::string::npos) << r.err;
  ASSERT_NE(saved, std::string::npos) << r.err;
  EXPECT_LT(ready, saved) << r.err;

  // The state holds the map and its army, not the title screen.
  TestCore gba;
  ASSERT_TRUE(test_core_open(&gba, TITLE_CARTRIDGE));
  testing::internal::CaptureStderr();
  const int loaded = state_load_file(gba.core, state_path.c_str());
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(loaded, 1);
  struct mCore* core = gba.core;
  EXPECT_EQ(core->busRead32(core, CART_STATUS_ADDR), CART_STATUS_MAGIC);
  EXPECT_EQ(core->busRead16(core, CART_MAP_SIZE_ADDR), 30);
  EXPECT_EQ(core->busRead16(core, CART_MAP_SIZE_ADDR + 2), 20);
  EXPECT_EQ(core->busRead8(core, CART_MAP_STATE_ADDR + CART_MS_INPUT_LOCK), 0);
  EXPECT_NE(core->busRead32(core, CART_PLAYER_UNITS_ADDR + CART_UNIT_CHARACTER), 0u);
  test_core_close(&gba);
  std::remove(capture_path.c_str());
  std::remove(state_path.c_str());
}

}  // namespace
