// The state fuzzer's window seed: the scene's video memory (registers,
// palettes, BG tiles and maps, OAM), which must find the same windows and
// draw the same sprites read back from the seed as from the scene.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "../../fuzz/game_memory/memory_input.h"
#include "hud_scene.h"
#include "mapview/hud.h"
#include "mapview/hud_extract.h"

namespace {

struct Found {
  std::unique_ptr<HudOverlay> hud = std::make_unique<HudOverlay>();
  bool windows = false;
  bool drawn = false;
};

void find_windows(const ByteReader* reader, const MapSnapshot* snapshot, Found* found) {
  HudVideoState video;
  hud_read_video_state(&video, reader);
  found->windows = hud_detect_windows(found->hud.get(), &video, snapshot);
  if (found->windows)
    found->drawn = hud_render_objs(&video, found->hud.get(), found->hud->obj_layer, found->hud->panel_obj_layer);
}

TEST(HudSeeds, TheWindowSceneSeedsTheStateFuzzer) {
  HudScene scene;
  scene_init(&scene);
  // The seed's snapshot is the one the fuzzer falls back to without a map.
  scene.snapshot->cursor_px_x = scene.snapshot->cursor_px_y = 0;
  scene.snapshot->cursor_target_px_x = scene.snapshot->cursor_target_px_y = 0;
  scene.snapshot->cursor_x = scene.snapshot->cursor_y = 0;
  ByteReader scene_reader = fake_mem_reader(&scene.mem);
  Found want;
  find_windows(&scene_reader, scene.snapshot.get(), &want);
  ASSERT_TRUE(want.windows);
  ASSERT_EQ(want.hud->panel_count, 3u);

  std::vector<MemoryInputRun> runs;
  for (const auto& [base, page] : scene.mem.pages) runs.push_back({base, std::vector<uint8_t>(page.begin(), page.end())});
  const uint8_t control[MEMORY_INPUT_CONTROL_BYTES] = {};
  const std::vector<uint8_t> seed = memory_input_make(control, runs);

  MemoryInput in;
  ASSERT_TRUE(memory_input_parse(seed.data(), seed.size(), &in));
  const ByteReader seeded = memory_input_reader(&in);
  Found got;
  find_windows(&seeded, scene.snapshot.get(), &got);
  ASSERT_TRUE(got.windows);
  EXPECT_EQ(got.drawn, want.drawn);
  ASSERT_EQ(got.hud->panel_count, want.hud->panel_count);
  EXPECT_EQ(std::memcmp(got.hud->panels, want.hud->panels, sizeof want.hud->panels), 0);
  EXPECT_EQ(std::memcmp(got.hud->obj_layer, want.hud->obj_layer, sizeof want.hud->obj_layer), 0);
  EXPECT_EQ(std::memcmp(got.hud->panel_obj_layer, want.hud->panel_obj_layer, sizeof want.hud->panel_obj_layer), 0);

  const std::filesystem::path dir = std::filesystem::path(VANTORIN_FUZZ_SEED_DIR) / "fuzz_state_readers";
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / "hud_window_scene", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
  EXPECT_TRUE(out.good());
}

}  // namespace
