// The large map's per-pass work (palette learning, terrain rendering,
// alignment at radius 0 and 8, saving the cached picture) on the canvases of
// a 480×320 and a 1920×1080 window, over a 30×20 map (the test cartridge's
// size) and a 64×64 map in flat memory read through the MemoryView, and on
// the test cartridge running on the real core. "steady" has every palette
// learned; "learning" starts each pass from nothing learned. Each benchmark
// also reports the game-memory reads of one pass, by stage.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/snapshot.h"
#include "mapview/alignment.h"
#include "mapview/terrain.h"
#include "mapview/view_state.h"
#include "shared/gba.h"
#include "terrain_world.h"
#include "test_core.h"

namespace {

// The same pair goes to world_learned and world_frame, so a world scene's learned palettes and its
// picture are built from one rotation.
constexpr int ROTATION[2] = {5, 11};
// Sets the top byte of every pixel copied from the core's video, as the runner's frame copy does.
constexpr uint32_t OPAQUE = 0xff000000u;
// Frames the cartridge runs before its tactical map is read.
constexpr int CARTRIDGE_BOOT_PASSES = 60;

// These values index the three scenes cached in scene(), so they must stay 0 to 2.
enum MapKind : int { MAP_30X20 = 0, MAP_64X64 = 1, MAP_CARTRIDGE = 2 };
// LEARNING clears the pass's learning before each learn, so every pass learns from nothing.
enum Mode : int { STEADY = 0, LEARNING = 1 };

// A ByteReader over the view that counts its reads.
struct CountingView {
  MemoryView* view;
  uint64_t reads;
};
// Counts the byte, then forwards it unchanged, so a counted pass reads exactly what an uncounted
// one does.
uint8_t counting_read8(void* context, uint32_t address) {
  auto* c = static_cast<CountingView*>(context);
  ++c->reads;
  return mem_view_read8(c->view, address);
}

// Everything one pass works on.
struct Scene {
  TerrainWorld world;
  WorldBuffers buffers;
  TestCore core;
  MemoryView view{};
  ByteReader reader{};
  MapRenderDesc desc{};
  PaletteLearning learned{};
  std::vector<uint32_t> frame;
  // Set only after a scene is fully built; start_pass skips the benchmark while it is false.
  bool ok = false;
};

// A world map in flat memory, its picture at the camera.
void world_scene(Scene* s, int w, int h, int camera_x, int camera_y) {
  world_standard(&s->world, w, h, true);
  world_memory_view(&s->world, &s->buffers, &s->view);
  s->reader = ByteReader{&s->view, mem_view_read8};
  s->desc = world_desc(&s->world);
  s->desc.camera_x = static_cast<int16_t>(camera_x);
  s->desc.camera_y = static_cast<int16_t>(camera_y);
  // STEADY passes copy this learning; LEARNING passes ignore it.
  s->learned = world_learned(ROTATION);
  s->frame = world_frame(&s->world, camera_x, camera_y, ROTATION);
  s->ok = true;
}

// The test cartridge on its map, with the palettes learned from its picture.
void cartridge_scene(Scene* s) {
  // On failure ok stays false and the scene stays cached that way, so every later benchmark on the
  // cartridge skips without reopening it.
  if (!test_core_open(&s->core, std::string(VANTORIN_BINARY_DIR) + "/test-cartridge.gba")) return;
  test_core_run(&s->core, CARTRIDGE_BOOT_PASSES);
  mem_view_init_core(&s->view, s->core.core);
  s->reader = ByteReader{&s->view, mem_view_read8};
  const GameProfile* profile = profile_select(&s->reader);
  auto snapshot = std::make_unique<MapSnapshot>();
  if (!profile || !snap_read_tactical_map(&s->reader, profile, snapshot.get())) return;
  s->frame.resize(s->core.video.size());
  for (size_t i = 0; i < s->core.video.size(); ++i) s->frame[i] = s->core.video[i] | OPAQUE;
  s->desc = MapRenderDesc{};
  s->desc.map_w = snapshot->map_w;
  s->desc.map_h = snapshot->map_h;
  s->desc.camera_x = snapshot->camera_x;
  s->desc.camera_y = snapshot->camera_y;
  s->desc.metatile_rows = snapshot->metatile_rows;
  s->desc.fog_rows = snapshot->fog_rows;
  s->desc.tileset = profile->tileset_addr;
  s->desc.bg_tile_base = TERRAIN_BG_TILE_BASE;
  s->desc.bg_palette_base = TERRAIN_BG_PALETTE_BASE;
  MapRenderDesc learning = s->desc;
  learning.learning = &s->learned;
  // Learning writes into s->learned through a copy of the description; s->desc itself never points
  // at it.
  for (int i = 0; i < 2; ++i) terrain_learn_palettes(&s->reader, &learning, s->frame.data(), GBA_SCREEN_W);
  // The scene counts as usable only if the first learned entry is nonzero.
  s->ok = s->learned.learned[0] != 0;
}

// Each scene is built lazily once and shared by all benchmarks for that kind.
Scene* scene(int kind) {
  static std::unique_ptr<Scene> scenes[3];
  if (!scenes[kind]) {
    scenes[kind] = std::make_unique<Scene>();
    if (kind == MAP_30X20) world_scene(scenes[kind].get(), 30, 20, 0, 0);
    if (kind == MAP_64X64) world_scene(scenes[kind].get(), 64, 64, 400, 296);
    if (kind == MAP_CARTRIDGE) cartridge_scene(scenes[kind].get());
  }
  return scenes[kind].get();
}

const char* map_name(int kind) {
  return kind == MAP_30X20 ? "map30x20" : kind == MAP_64X64 ? "map64x64" : "cartridge";
}

// The runner's canvas for a window: 480×320 logical, or 569×320 for 16:9.
struct PassState {
  Scene* scene;
  XmapViewport viewport;
  std::vector<uint32_t> canvas;
  std::vector<uint32_t> cached;
  // The tile cache is owned per pass state and freed with terrain_cache_free.
  std::unique_ptr<TerrainTileCache, void (*)(TerrainTileCache*)> cache{terrain_cache_create(), terrain_cache_free};
  PaletteLearning learning{};
  MapRenderDesc desc{};
};

void prepare(PassState* p, Scene* s, int canvas_w, int canvas_h, int mode) {
  p->scene = s;
  p->viewport = XmapViewport{canvas_w, canvas_h, 0, 0};
  MapHeader header{};
  header.map_w = s->desc.map_w;
  header.map_h = s->desc.map_h;
  header.camera_x = s->desc.camera_x;
  header.camera_y = s->desc.camera_y;
  int32_t ox = 0, oy = 0;
  // Centres the GBA picture before clamping: a 569-wide canvas gives (569 − 240) / 2 = 164 by
  // integer division, a 320-high one (320 − 160) / 2 = 80.
  xmap_viewport_clamp(&ox, &oy, &header, &p->viewport, (canvas_w - GBA_SCREEN_W) / 2, (canvas_h - GBA_SCREEN_H) / 2);
  p->canvas.assign(static_cast<size_t>(canvas_w) * canvas_h, 0);
  p->cached.assign(p->canvas.size(), 0);
  // Each pass state takes its own copy, so learning during a pass never changes the scene's
  // learned palettes.
  p->learning = mode == STEADY ? s->learned : PaletteLearning{};
  p->desc = s->desc;
  p->desc.learning = &p->learning;
  // The description points at this pass state's learning and cache, so it must not outlive the
  // PassState.
  p->desc.cache = p->cache.get();
}

// Returns the learning call's result so that BM_Pass and BM_Learn can keep it from being optimised
// away.
unsigned learn(PassState* p, const ByteReader* reader) {
  return terrain_learn_palettes(reader, &p->desc, p->scene->frame.data(), GBA_SCREEN_W);
}
bool render(PassState* p, const ByteReader* reader) {
  // The canvas is packed, so its stride is its width.
  return terrain_render_map(reader, &p->desc, &p->viewport, p->canvas.data(), p->viewport.canvas_w);
}
FramePlacement align(PassState* p, int radius) {
  // Searches within radius of the viewport's GBA position for where the picture best matches the
  // rendered canvas; radius 0 checks only that position.
  return align_find_offset(p->scene->frame.data(), GBA_SCREEN_W, GBA_SCREEN_H, GBA_SCREEN_W, p->canvas.data(),
                           p->viewport.canvas_w, p->viewport.canvas_h, p->viewport.canvas_w, p->viewport.gba_x,
                           p->viewport.gba_y, radius);
}
// The cached buffer was sized to the canvas in prepare, so the copy always fits.
void save(PassState* p) { std::memcpy(p->cached.data(), p->canvas.data(), p->canvas.size() * sizeof(uint32_t)); }

// Reads of one pass by stage, through a counting reader.
void count_reads(benchmark::State& state, PassState* p, int mode) {
  CountingView counter{&p->scene->view, 0};
  const ByteReader counting{&counter, counting_read8};
  // Runs after timing; LEARNING starts the counted learn from nothing too, so the count matches a
  // timed pass.
  if (mode == LEARNING) p->learning = PaletteLearning{};
  learn(p, &counting);
  state.counters["reads_learn"] = static_cast<double>(counter.reads);
  counter.reads = 0;
  // Render reuses whatever learn just wrote, as in a real pass.
  render(p, &counting);
  state.counters["reads_render"] = static_cast<double>(counter.reads);
  // Cleared again so the pass state ends the way a LEARNING pass begins.
  if (mode == LEARNING) p->learning = PaletteLearning{};
}

void label(benchmark::State& state, int kind, int mode) {
  state.SetLabel(std::string(map_name(kind)) + (mode == STEADY ? "/steady" : "/learning"));
}

// A pass over the scene of `kind` on a canvas_w × 320 canvas; false, with the
// benchmark skipped, when that scene could not be built.
bool start_pass(benchmark::State& state, PassState* p, int kind, int canvas_w, int mode) {
  Scene* s = scene(kind);
  if (!s->ok) {
    state.SkipWithError("scene unavailable");
    return false;
  }
  // The canvas height is always 320; only its width varies.
  prepare(p, s, canvas_w, 320, mode);
  return true;
}

// The whole block of one active pass: learn, render, align, save.
void BM_Pass(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), canvas_w = static_cast<int>(state.range(1));
  const int mode = static_cast<int>(state.range(2)), radius = static_cast<int>(state.range(3));
  PassState p;
  if (!start_pass(state, &p, kind, canvas_w, mode)) return;
  const ByteReader* reader = &p.scene->reader;
  unsigned match = 0;
  for (auto _ : state) {
    // Without this reset only the first iteration would learn and the rest would measure the
    // steady case.
    if (mode == LEARNING) p.learning = PaletteLearning{};
    benchmark::DoNotOptimize(learn(&p, reader));
    render(&p, reader);
    // Only the last iteration's match is reported.
    match = align(&p, radius).match;
    save(&p);
    benchmark::ClobberMemory();
  }
  // Reads are counted once after timing, so the counting reader never slows the timed loop.
  count_reads(state, &p, mode);
  state.counters["match"] = match;
  label(state, kind, mode);
}

void BM_Learn(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), mode = static_cast<int>(state.range(1));
  PassState p;
  if (!start_pass(state, &p, kind, 480, mode)) return;
  for (auto _ : state) {
    if (mode == LEARNING) p.learning = PaletteLearning{};
    benchmark::DoNotOptimize(learn(&p, &p.scene->reader));
  }
  count_reads(state, &p, mode);
  label(state, kind, mode);
}

void BM_Render(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), canvas_w = static_cast<int>(state.range(1));
  const int mode = static_cast<int>(state.range(2));
  PassState p;
  if (!start_pass(state, &p, kind, canvas_w, mode)) return;
  for (auto _ : state) {
    render(&p, &p.scene->reader);
    benchmark::ClobberMemory();
  }
  count_reads(state, &p, mode);
  label(state, kind, mode);
}

void BM_Align(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), canvas_w = static_cast<int>(state.range(1));
  const int radius = static_cast<int>(state.range(2));
  PassState p;
  if (!start_pass(state, &p, kind, canvas_w, STEADY)) return;
  // One render before timing, so align compares against a drawn canvas rather than a zeroed one.
  render(&p, &p.scene->reader);
  unsigned match = 0;
  for (auto _ : state) benchmark::DoNotOptimize(match = align(&p, radius).match);
  state.counters["match"] = match;
  label(state, kind, STEADY);
}

void BM_SaveCachedRender(benchmark::State& state) {
  const int canvas_w = static_cast<int>(state.range(0));
  PassState p;
  // The copy's cost depends only on canvas size, so the small flat map is enough.
  if (!start_pass(state, &p, MAP_30X20, canvas_w, STEADY)) return;
  for (auto _ : state) {
    save(&p);
    benchmark::ClobberMemory();
  }
}

// 3 maps × 2 widths × 2 modes × 2 radii gives 24 runs.
BENCHMARK(BM_Pass)
    ->ArgNames({"map", "canvas_w", "learning", "radius"})
    ->ArgsProduct({{MAP_30X20, MAP_64X64, MAP_CARTRIDGE}, {480, 569}, {STEADY, LEARNING}, {0, 8}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Learn)
    ->ArgNames({"map", "learning"})
    ->ArgsProduct({{MAP_30X20, MAP_64X64, MAP_CARTRIDGE}, {STEADY, LEARNING}})
    ->Unit(benchmark::kMicrosecond);
// The learning argument only decides which learned palettes the render starts from, because
// BM_Render never calls learn.
BENCHMARK(BM_Render)
    ->ArgNames({"map", "canvas_w", "learning"})
    ->ArgsProduct({{MAP_30X20, MAP_64X64, MAP_CARTRIDGE}, {480, 569}, {STEADY, LEARNING}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Align)
    ->ArgNames({"map", "canvas_w", "radius"})
    ->ArgsProduct({{MAP_30X20, MAP_64X64, MAP_CARTRIDGE}, {480, 569}, {0, 8}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveCachedRender)->ArgName("canvas_w")->Arg(480)->Arg(569)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
