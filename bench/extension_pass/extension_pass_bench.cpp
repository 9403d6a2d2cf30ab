// The runner's extension pass on the test cartridge, as a 1920×1080 output
// sees it: the map snapshot, then the large map's block (learning, terrain,
// alignment, range squares and units, the window extraction, the panel
// overlay at output size, the GBA picture's placement) and the software
// pointer, all of it except the texture upload. The cartridge stands on its
// map with the view active, the cursor on a unit so that both map windows
// are lifted. "zoom" 0 is the unzoomed 569×320 canvas, 1 the most zoomed-in
// 320×180 one; "panels" 0 runs with the extraction off (--native-ui). The
// counters give each stage's share from the runner's own timers.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixture_rom.h"
#include "host/canvas.h"
#include "host/inventory_run.h"
#include "host/map_view_run.h"
#include "host/pointer.h"
#include "host/runner.h"
#include "host/session.h"
#include "mapview/map_pass.h"

namespace {

constexpr int OUTPUT_W = 1920, OUTPUT_H = 1080;
constexpr int BASE_W = 480, BASE_H = 320;
constexpr uint32_t OPAQUE = 0xff000000u;
constexpr int BOOT_PASS_LIMIT = 120;
// Far more than enough steps to reach the zoom limit.
constexpr double ZOOM_TO_LIMIT_STEPS = 100.0;

struct Bench {
  FixtureCore fc{};
  GameSession* s = nullptr;
  std::vector<uint32_t> video = std::vector<uint32_t>(static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H);
  std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H);

  Bench() = default;
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;
  ~Bench() {
    if (s) {
      // The frame is the bench's own; the canvas and the rest are the
      // session's.
      s->pictures.frame = nullptr;
      app_free_session(s);
    }
    fixture_core_free(&fc);
  }
};

// The output's canvas: the runner's display model at 1920×1080, zoomed in
// to its limit when asked.
void set_display(GameSession* s, bool zoomed) {
  DisplayScale& model = s->display.scale_model;
  display_scale_init(&model, BASE_W, BASE_H, GBA_SCREEN_W, GBA_SCREEN_H);
  display_scale_set_output(&model, OUTPUT_W, OUTPUT_H);
  if (zoomed) display_scale_zoom(&model, ZOOM_TO_LIMIT_STEPS, 1.0);
  s->display.canvas_w = model.canvas_w;
  s->display.canvas_h = model.canvas_h;
  // The runner's canvas for that size, with the picture at the centre.
  if (app_resize_canvas(s)) app_centre_viewport(s);
}

// The pass's work after the emulated frames, as the runner's pass does it.
void extension_pass(Bench* b) {
  GameSession* s = b->s;
  const InventoryLoop inventory = app_inventory_loop(s);
  inventory_pass_begin(&inventory);
  const uint64_t start = SDL_GetPerformanceCounter();
  game_data_read_snapshot(&s->game);
  s->pacing.perf.snapshot += SDL_GetPerformanceCounter() - start;
  app_map_pass_draw(s);
  inventory_pass_draw(&inventory);
  pointer_pass_draw(s);
  hud_finish_overlay(s->map.hud);
}

bool start(Bench* b, bool zoomed, bool panels) {
  std::ifstream in(std::string(VANTORIN_BINARY_DIR) + "/test-cartridge.gba", std::ios::binary);
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (image.empty() || !fixture_core_start(&b->fc, image, 0)) return false;
  b->fc.core->setVideoBuffer(b->fc.core, reinterpret_cast<color_t*>(b->video.data()), GBA_SCREEN_W);
  GameSession* s = b->s = app_new_session();
  s->core = b->fc.core;
  s->settings.extended = 1;
  app_start_game_data(s);
  s->settings.mouse = 1;
  s->pictures.frame = b->frame.data();
  set_display(s, zoomed);
  if (!map_view_init(&s->map) || !s->game.rom_is_fe8 || !s->pictures.canvas) return false;
  s->map.hud->hud_percent = 150;
  s->map.hud->extraction_enabled = panels ? 1 : 0;
  // The pointer over the middle of the canvas, drawn into the overlay.
  s->input.pointer_in_canvas = 1;
  s->input.pointer_x = s->pictures.canvas_w / 2;
  s->input.pointer_y = s->pictures.canvas_h / 2;

  for (int i = 0; i < BOOT_PASS_LIMIT; ++i) {
    s->core->runFrame(s->core);
    ++s->pacing.frame_index;
    // The runner's frame copy, which is not part of the extension pass.
    for (size_t p = 0; p < b->frame.size(); ++p) b->frame[p] = b->video[p] | OPAQUE;
    extension_pass(b);
    if (s->map.last_pass_active && (!panels || s->map.hud->panel_count > 0)) return true;
  }
  return false;
}

double ms_per_pass(uint64_t ticks, uint64_t passes) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  return passes ? static_cast<double>(ticks) * 1000.0 / frequency / static_cast<double>(passes) : 0.0;
}

void BM_ExtensionPass(benchmark::State& state) {
  const bool zoomed = state.range(0) != 0, panels = state.range(1) != 0;
  Bench b;
  if (!start(&b, zoomed, panels)) {
    state.SkipWithError("the test cartridge did not reach an active map");
    return;
  }
  GameSession* s = b.s;
  s->pacing.perf = PerformanceTotals{};
  uint64_t passes = 0;
  for (auto _ : state) {
    extension_pass(&b);
    benchmark::DoNotOptimize(s->pictures.canvas);
    benchmark::DoNotOptimize(s->map.hud->published.pixels);
    ++passes;
  }
  if (!s->map.last_pass_active) state.SkipWithError("the view left the active state");
  state.counters["panels"] = s->map.hud->panel_count;
  state.counters["canvas_w"] = s->pictures.canvas_w;
  state.counters["snapshot_ms"] = ms_per_pass(s->pacing.perf.snapshot, passes);
  state.counters["terrain_ms"] = ms_per_pass(s->pacing.perf.terrain, passes);
  state.counters["alignment_ms"] = ms_per_pass(s->pacing.perf.alignment, passes);
  state.counters["units_ms"] = ms_per_pass(s->pacing.perf.units, passes);
}

BENCHMARK(BM_ExtensionPass)
    ->ArgNames({"zoom", "panels"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
