// One classic-panel frame as the runner draws it every pass while the manager
// is open on that panel: the test cartridge's army, Aldric chosen, the glyph
// cache warm, at scale 1 on the canvases of a 480 x 320 and a 569 x 320
// window and on a 1920 x 1080 display. Goals: under 2 ms at 569 x 320 and
// under 4 ms at 1920 x 1080.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cartridge_army.h"
#include "game/roster.h"
#include "inventory/inventory_screen.h"
#include "inventory/inventory_state.h"

namespace {

struct OpenArmy {
  RosterHolder roster = cartridge_army_read(cartridge_army_rom());
  std::unique_ptr<InventoryState> state = std::make_unique<InventoryState>();
  bool ok = roster != nullptr;

  OpenArmy() {
    inv_state_init(state.get());
    if (ok) inv_open(state.get(), roster.get());
  }
};

OpenArmy& army() {
  static OpenArmy a;
  return a;
}

void BM_ClassicPanelFrame(benchmark::State& bench) {
  OpenArmy& a = army();
  if (!a.ok) {
    bench.SkipWithError("the test cartridge's army could not be read");
    return;
  }
  const int32_t w = int32_t(bench.range(0)), h = int32_t(bench.range(1));
  std::vector<uint32_t> canvas(size_t(w) * size_t(h));
  inv_draw(a.state.get(), a.roster.get(), canvas.data(), w, w, h);  // warms the glyph cache
  for (auto _ : bench) {
    inv_draw(a.state.get(), a.roster.get(), canvas.data(), w, w, h);
    benchmark::DoNotOptimize(canvas.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_ClassicPanelFrame)
    ->Args({480, 320})
    ->Args({569, 320})
    ->Args({1920, 1080})
    ->ArgNames({"w", "h"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
