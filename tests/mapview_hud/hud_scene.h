// A GBA picture built from video memory the way the game draws its map with
// windows over it: terrain on BG3 and BG2, windows of BG1 tiles with BG0 text,
// map sprites and a portrait sprite in a window. The same bytes live in a
// FakeMemory (the extraction's reader in most tests) and can be written into a
// real core with 16- and 32-bit bus writes, whose rendered frame is what the
// extraction must reproduce.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fake_memory.h"
#include "fixture_rom.h"
#include "game/memory.h"
#include "game/snapshot.h"

// Registers.
constexpr uint32_t SCENE_DISPCNT = 0x04000000;
constexpr uint32_t SCENE_BGCNT = 0x04000008;
constexpr uint32_t SCENE_BGHOFS = 0x04000010;
constexpr uint32_t SCENE_BGVOFS = 0x04000012;
constexpr uint32_t SCENE_BLDCNT = 0x04000050;
constexpr uint32_t SCENE_BLDALPHA = 0x04000052;

// The base scene: BG0..BG3 and OBJ on, 2-D OBJ mapping.
constexpr uint16_t SCENE_DISPCNT_BASE = 0x1F00;
// Translucent windows: BG1 over BG2, BG3, OBJ and the backdrop at 12/16 + 4/16.
constexpr uint16_t SCENE_BLDCNT_TRANSLUCENT = 0x3C42;
constexpr uint16_t SCENE_BLDALPHA_TRANSLUCENT = 0x040C;

// Screen blocks of BG0..BG3 and the tile blocks: windows in block 0, terrain
// in block 1.
constexpr uint32_t SCENE_SCREEN_BLOCK[4] = {28, 29, 30, 31};
constexpr uint32_t SCENE_CHAR_BLOCK[4] = {0, 0, 1, 1};

// OAM slots the scene uses; every other entry is hidden.
constexpr int SCENE_OAM_UNIT = 10;
constexpr int SCENE_OAM_EDGE_UNIT = 11;
constexpr int SCENE_OAM_PORTRAIT = 3;

struct SceneWindow {
  int c0, r0, cw, ch;
  uint16_t palette;
};
// The base windows: kind 0 top left, kind 2 top right, kind 1 bottom right.
constexpr SceneWindow SCENE_MAIN_WINDOW{0, 0, 12, 6, 3};
constexpr SceneWindow SCENE_WIDE_WINDOW{19, 0, 11, 4, 1};
constexpr SceneWindow SCENE_SMALL_WINDOW{23, 14, 7, 6, 1};

struct HudScene {
  FakeMemory mem;
  std::unique_ptr<MapSnapshot> snapshot;
  std::vector<uint32_t> registers;  // addresses of the I/O registers written, in order
};

// The base scene: three windows (kinds 0, 2 and 1), BG0 text in two of them,
// two map sprites and a portrait sprite in the bottom-right window.
void scene_init(HudScene* scene);

void scene_register(HudScene* scene, uint32_t address, uint16_t value);
uint16_t scene_get_register(const HudScene* scene, uint32_t address);
// BG1 cells of a window (tile 1, a border tile 2 with flips in the corners).
void scene_window(HudScene* scene, const SceneWindow& window);
void scene_bg_cell(HudScene* scene, int bg, int col, int row, uint16_t entry);
void scene_clear_bg(HudScene* scene, int bg);
// OAM entry n; attr0 0x0200 hides it.
void scene_oam(HudScene* scene, int n, uint16_t attr0, uint16_t attr1, uint16_t attr2);
// attr0/attr1/attr2 of a plain sprite at (x, y).
void scene_sprite(HudScene* scene, int n, int x, int y, int shape, int size, uint32_t tile, uint32_t palette,
                  uint32_t priority);

// A real core showing scenes.
struct SceneCore {
  FixtureCore fixture;
  MemoryView view;
  ByteReader reader;  // over the core's memory, as the runner reads it
};
bool scene_core_start(SceneCore* core);
void scene_core_free(SceneCore* core);
// One real core for a whole group of cases: starting one per case would cost
// more than every case together. The groups run one after another, so they
// share the pointer.
class SceneCoreSuite : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    core_ = new SceneCore{};
    ASSERT_TRUE(scene_core_start(core_));
  }
  static void TearDownTestSuite() {
    scene_core_free(core_);
    delete core_;
    core_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(core_->fixture.core, nullptr); }
  static SceneCore* core_;
};

// Writes the scene's registers, palette, VRAM and OAM into the core, runs two
// frames and returns the picture as the runner keeps it: 240x160, alpha 0xFF.
std::vector<uint32_t> scene_render(SceneCore* core, const HudScene* scene);
