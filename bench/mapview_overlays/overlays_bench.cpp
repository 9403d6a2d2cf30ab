/*
 * Times the map view's drawing and HUD steps on fixed inputs. The range overlay and the unit
 * sprites are drawn onto a 960×640 canvas from a hand-filled snapshot over flat host memory. The
 * native UI is extracted from a frame that a scene core renders, and three panels are laid out and
 * blitted into a 1920×1080 overlay. Each benchmark builds its inputs once outside the timed loop
 * and reports a count from its last iteration as a counter.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "display/display.h"
#include "game/memory.h"
#include "game/snapshot.h"
#include "hud_scene.h"
#include "mapview/hud.h"
#include "mapview/hud_extract.h"
#include "mapview/overlays.h"
#include "mapview/viewport.h"
#include "shared/gba.h"

namespace {

constexpr int CANVAS_W = 960, CANVAS_H = 640;

// Game memory as the runner reads it: a MemoryView over flat host buffers.
struct FlatMemory {
  // All four areas are added as regions of one MemoryView, so every reader reaches EWRAM, palette,
  // VRAM and OAM through the same ByteReader.
  std::vector<uint8_t> ewram = std::vector<uint8_t>(GBA_EWRAM_SIZE);
  std::vector<uint8_t> palette = std::vector<uint8_t>(0x400);
  std::vector<uint8_t> vram = std::vector<uint8_t>(0x18000);
  std::vector<uint8_t> oam = std::vector<uint8_t>(0x400);
  MemoryView view{};
  ByteReader reader{};

  FlatMemory() {
    // VRAM and palette get an uneven pattern so tile and colour reads yield varied pixels; for
    // example i = 128 gives 128*37 + 1 = 4737, whose low byte is 0x81.
    for (size_t i = 0; i < vram.size(); ++i) vram[i] = static_cast<uint8_t>(i * 37 + (i >> 7));
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 11);
    mem_view_init(&view, nullptr, nullptr);
    mem_view_add_region(&view, GBA_EWRAM_BASE, ewram.data(), ewram.size());
    mem_view_add_region(&view, GBA_PALETTE_BASE, palette.data(), palette.size());
    mem_view_add_region(&view, GBA_VRAM_BASE, vram.data(), vram.size());
    mem_view_add_region(&view, GBA_OAM_BASE, oam.data(), oam.size());
    // The reader's context is the address of this object's own view, so a FlatMemory must stay
    // where it was built and not be copied or moved.
    reader = ByteReader{&view, mem_view_read8};
  }
};

// Base snapshot shared by both drawing benchmarks: a 64×64 map, camera at (160,160), the
// range-overlay state bit set; each benchmark then sets its own flags and data.
std::unique_ptr<MapSnapshot> map_snapshot() {
  auto snap = std::make_unique<MapSnapshot>();
  *snap = MapSnapshot{};
  snap->map_w = 64;
  snap->map_h = 64;
  snap->camera_x = 160;
  snap->camera_y = 160;
  snap->state_bits = MAP_STATE_RANGE_OVERLAY;
  snap->bg2_buffer = 0x02010000;
  return snap;
}

void BM_RangeOverlayFullCanvas(benchmark::State& state) {
  FlatMemory mem;
  auto snap = map_snapshot();
  snap->flags = SNAP_MOVEMENT | SNAP_RANGE;
  for (int i = 0; i < MAP_LAYER_BYTES; ++i) {
    // Every third tile (i % 3 == 0) gets 0xff in the movement layer and the rest 0x02, while every
    // range cell is 1, so the overlay meets both movement values.
    snap->layers[MAP_LAYER_MOVEMENT][i] = (i % 3) ? 0x02 : 0xff;
    snap->layers[MAP_LAYER_RANGE][i] = 1;
  }
  // The 240×160 picture is centred in the canvas: (960−240)/2 = 360 and (640−160)/2 = 240.
  const XmapViewport viewport{CANVAS_W, CANVAS_H, 360, 240};
  std::vector<uint32_t> canvas(CANVAS_W * CANVAS_H, XMAP_BACKDROP);
  int drawn = 0;
  for (auto _ : state) {
    // Only the last iteration's count survives and is reported below.
    drawn = xmap_draw_range_overlay(&mem.reader, snap.get(), &viewport, canvas.data(), CANVAS_W);
    benchmark::DoNotOptimize(canvas.data());
  }
  state.counters["squares"] = drawn;
}
BENCHMARK(BM_RangeOverlayFullCanvas)->Unit(benchmark::kMicrosecond);

void BM_Units99Sprites(benchmark::State& state) {
  FlatMemory mem;
  auto snap = map_snapshot();
  snap->flags = SNAP_SPRITES | SNAP_HP_BARS;
  snap->sprite_count = MAP_SPRITE_MAX;
  for (int i = 0; i < MAP_SPRITE_MAX; ++i) {
    // Sprites lie on an 11-wide grid 32 px apart from (160,176); the third field packs i % 16 into
    // its top four bits over i*4. For example i = 12 gives (192, 208, 0xC030).
    snap->sprites[i] = MapSprite{static_cast<int16_t>(160 + 32 * (i % 11)), static_cast<int16_t>(176 + 32 * (i / 11)),
                                 static_cast<uint16_t>((i % 16) << 12 | (i * 4)), static_cast<uint8_t>(0x40 | (i % 3))};
  }
  snap->unit_count = MAP_SPRITE_MAX;
  for (int i = 0; i < MAP_SPRITE_MAX; ++i) {
    MapUnit& u = snap->units[i];
    u = MapUnit{};
    // Factions alternate, and hp cycles 1..29 under a maximum of 30, so the HP bars vary and none
    // is full.
    u.faction = i % 2 ? MAP_FACTION_80 : MAP_FACTION_PLAYER;
    u.attributes = 0x8000;
    // Tile positions follow the sprites' 11-wide grid, two tiles apart.
    u.x = static_cast<int8_t>(10 + 2 * (i % 11));
    u.y = static_cast<int8_t>(11 + 2 * (i / 11));
    u.max_hp = 30;
    u.hp = static_cast<uint8_t>(1 + i % 29);
  }
  const XmapViewport viewport{CANVAS_W, CANVAS_H, 360, 240};
  std::vector<uint32_t> canvas(CANVAS_W * CANVAS_H, XMAP_BACKDROP);
  uint32_t frame = 0;
  int drawn = 0;
  for (auto _ : state) {
    // The last argument cycles 0..31 across iterations.
    drawn = xmap_draw_units(&mem.reader, snap.get(), &viewport, canvas.data(), CANVAS_W, frame++ % 32);
    benchmark::DoNotOptimize(canvas.data());
  }
  state.counters["sprites"] = drawn;
}
BENCHMARK(BM_Units99Sprites)->Unit(benchmark::kMicrosecond);

// Deleter for the calloc'd overlays: it releases what the overlay holds before freeing the struct
// itself.
struct HudFree {
  void operator()(HudOverlay* hud) const {
    hud_free_overlay(hud);
    std::free(hud);
  }
};

// The base scene on a real core: three windows, read through the core's
// memory view as the runner does.
void BM_HudExtractThreePanels(benchmark::State& state) {
  SceneCore core{};
  // The benchmark is skipped, not failed, when the core cannot start.
  if (!scene_core_start(&core)) {
    state.SkipWithError("core refused the test ROM");
    return;
  }
  HudScene scene;
  scene_init(&scene);
  // The frame is rendered once, and every iteration extracts from the same pixels.
  const std::vector<uint32_t> frame = scene_render(&core, &scene);
  std::unique_ptr<HudOverlay, HudFree> hud(static_cast<HudOverlay*>(std::calloc(1, sizeof(HudOverlay))));
  bool ok = false;
  for (auto _ : state) {
    ok = hud_extract_native_ui(hud.get(), &core.reader, scene.snapshot.get(), frame.data(), GBA_SCREEN_W, 1);
    benchmark::DoNotOptimize(hud->stripped_frame);
  }
  // Reports zero panels if the last extraction failed.
  state.counters["panels"] = ok ? hud->panel_count : 0;
  scene_core_free(&core);
}
BENCHMARK(BM_HudExtractThreePanels)->Unit(benchmark::kMicrosecond);

// Layout and scaling of three panels into a 1920x1080 overlay.
void BM_PanelOverlay1080p(benchmark::State& state) {
  std::unique_ptr<HudOverlay, HudFree> hud(static_cast<HudOverlay*>(std::calloc(1, sizeof(HudOverlay))));
  // Every source pixel gets its top byte set and its index in the lower bits, so panels copied
  // from different places differ.
  for (size_t i = 0; i < GBA_SCREEN_W * GBA_SCREEN_H; ++i) hud->panel_image[i] = 0xff000000u | static_cast<uint32_t>(i);
  const HudRect src[3] = {{0, 0, 96, 48}, {152, 0, 88, 32}, {184, 112, 56, 48}};
  const int kinds[3] = {0, 2, 1};
  // Destination rects start at zero; hud_layout_panels runs before each blit inside the loop.
  for (int i = 0; i < 3; ++i) hud->panels[i] = HudPanel{kinds[i], src[i], HudRect{0, 0, 0, 0}};
  hud->panel_count = 3;
  // The overlay buffer is reserved once, before timing, so the loop measures layout and blit only.
  if (!hud_reserve_overlay(hud.get(), 1920, 1080)) {
    state.SkipWithError("no overlay buffer");
    return;
  }
  for (auto _ : state) {
    hud_layout_panels(hud.get(), 1920, 1080, 960, 540, 150);
    hud_blit_panels(hud.get(), hud->overlay_pixels, 1920, 1920, 1080);
    benchmark::DoNotOptimize(hud->overlay_pixels);
  }
}
BENCHMARK(BM_PanelOverlay1080p)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
