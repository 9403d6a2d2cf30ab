// One whole Armory frame at 1920 x 1080 (pixel ratio 1, 100 %), glyph cache
// warm, in both views, over the test cartridge's army (read on the real core
// as the runner reads it) and over a 62-unit army with full loadouts and 200
// convoy items (a 510-entry item list). Reports glyphs rasterised per frame
// (0 once the cache is warm) and the process's peak resident memory. A hit
// test over the by-item rows is timed too: a drag runs two per motion. And
// frames during an interaction (a search, a drag, the exchange popup), with
// the allocations each makes (none).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cartridge_army.h"
#include "game/roster.h"
#include "inventory/armory.h"
#include "inventory/armory_layout.h"
#include "uitext/glyph_cache.h"

namespace {

constexpr int CANVAS_W = 1920;
constexpr int CANVAS_H = 1080;
constexpr int BIG_ARMY_UNITS = 62;
constexpr int BIG_ARMY_SUPPLY = 200;

enum Army : int { ARMY_CARTRIDGE = 0, ARMY_62_UNITS = 1 };

std::atomic<uint64_t> allocation_count{0};

RosterSnapshot* army(int which) {
  static RosterHolder cartridge = cartridge_army_read(cartridge_army_rom());
  static RosterHolder big = roster_fixture_army(BIG_ARMY_UNITS, BIG_ARMY_SUPPLY, true);
  return which == ARMY_CARTRIDGE ? cartridge.get() : big.get();
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::unique_ptr<InventoryState> open_state(const RosterSnapshot* roster, int view) {
  auto state = std::make_unique<InventoryState>();
  inv_state_init(state.get());
  inv_open(state.get(), roster);
  state->armory_active = 1;
  state->dpr = 1.0f;
  state->view = view;
  return state;
}

void BM_ArmoryFrame(benchmark::State& bench) {
  const RosterSnapshot* roster = army(static_cast<int>(bench.range(0)));
  if (!roster) {
    bench.SkipWithError("the test cartridge's army could not be read");
    return;
  }
  auto state = open_state(roster, static_cast<int>(bench.range(1)));
  std::vector<uint32_t> canvas(static_cast<size_t>(CANVAS_W) * CANVAS_H);
  armory_draw(state.get(), roster, canvas.data(), CANVAS_W, CANVAS_W, CANVAS_H);  // warms the glyph cache
  const uint64_t renders_before = uitext_glyph_render_count();
  for (auto _ : bench) {
    armory_draw(state.get(), roster, canvas.data(), CANVAS_W, CANVAS_W, CANVAS_H);
    benchmark::DoNotOptimize(canvas.data());
    benchmark::ClobberMemory();
  }
  bench.counters["glyph_renders_per_frame"] =
      static_cast<double>(uitext_glyph_render_count() - renders_before) / static_cast<double>(bench.iterations());
  bench.counters["list_entries"] = state->item_count;
  bench.counters["peak_rss_mb"] = peak_rss_mb();
  bench.SetLabel(std::string(bench.range(0) == ARMY_CARTRIDGE ? "cartridge army" : "62 units, 200 convoy items") +
                 (bench.range(1) == ARMORY_VIEW_BY_UNIT ? ", by unit" : ", by item"));
}
BENCHMARK(BM_ArmoryFrame)
    ->ArgsProduct({{ARMY_CARTRIDGE, ARMY_62_UNITS}, {ARMORY_VIEW_BY_ITEM, ARMORY_VIEW_BY_UNIT}})
    ->Unit(benchmark::kMillisecond);

void BM_ArmoryHitTestRow(benchmark::State& bench) {
  const RosterSnapshot* roster = army(static_cast<int>(bench.range(0)));
  if (!roster) {
    bench.SkipWithError("the test cartridge's army could not be read");
    return;
  }
  auto state = open_state(roster, ARMORY_VIEW_BY_ITEM);
  int32_t index = -1;
  for (auto _ : bench) benchmark::DoNotOptimize(armory_hit_test(state.get(), roster, CANVAS_W, CANVAS_H, 600, 400, &index));
  bench.SetLabel(bench.range(0) == ARMY_CARTRIDGE ? "cartridge army" : "62 units, 200 convoy items");
}
BENCHMARK(BM_ArmoryHitTestRow)->Arg(ARMY_CARTRIDGE)->Arg(ARMY_62_UNITS)->Unit(benchmark::kMicrosecond);

enum Interaction : int { WITH_SEARCH = 0, DURING_DRAG = 1, POPUP_OPEN = 2, PINNED_UNITS = 3, INSPECTING = 4 };

// Pins every second unit (at most eight), as a player keeps a few in view.
void pin_units(InventoryState* state, const RosterSnapshot* roster) {
  for (int u = 0; u < roster->unit_count && state->pin_count < 8; u += 2)
    state->pins[state->pin_count++] = ArmoryPin{roster->units[u].record_addr, roster->units[u].character_id};
}

// The recipient's first weapon chosen for comparison, another unit's
// weapon selected, and the pointer resting on the recipient's Pow cell.
void inspect(InventoryState* state, const RosterSnapshot* roster) {
  auto weapon_of = [&](int unit) {
    for (int s = 0; s < UNIT_ITEM_SLOTS; ++s)
      if (roster->units[unit].items[s] && (roster->units[unit].item_infos[s].attributes & ITEM_ATTR_WEAPON))
        return SlotRef{SLOT_KIND_UNIT, roster->units[unit].record_addr, s};
    return SlotRef{SLOT_KIND_UNIT, roster->units[unit].record_addr, 0};
  };
  state->compare_ref = weapon_of(0);
  state->compare_set = 1;
  state->selected_ref = weapon_of(roster->unit_count > 5 ? 5 : roster->unit_count - 1);
  state->selected = 1;
  ArmoryLayout l;
  armory_layout(state, CANVAS_W, CANVAS_H, &l);
  state->cursor_x = 30;
  state->cursor_y = l.stats_y + 4;
}

// A frame in the middle of an interaction: the browser narrowed by a search,
// a drag held over a row, the exchange popup over a dimmed screen, the
// by-unit view with pinned units and the supply panel, and an item inspected
// in the details column with a comparison and a stat tooltip.
void BM_ArmoryInteractionFrame(benchmark::State& bench) {
  const RosterSnapshot* roster = army(static_cast<int>(bench.range(0)));
  if (!roster) {
    bench.SkipWithError("the test cartridge's army could not be read");
    return;
  }
  const int interaction = static_cast<int>(bench.range(1));
  auto state = open_state(roster, interaction == PINNED_UNITS ? ARMORY_VIEW_BY_UNIT : ARMORY_VIEW_BY_ITEM);
  if (interaction == PINNED_UNITS) {
    pin_units(state.get(), roster);
  } else if (interaction == INSPECTING) {
    inspect(state.get(), roster);
  } else if (interaction == WITH_SEARCH) {
    std::snprintf(state->search, sizeof state->search, "ir e");
    state->search_focused = 1;
  } else if (interaction == DURING_DRAG) {
    state->drag_ref = state->moving_ref = state->items[0].ref;
    state->drag_word = state->items[0].word;
    state->dragging = state->moving = 1;
    state->drag_x = 900, state->drag_y = 500;
    state->drop_code = INV_HIT_LIST_ROW;
    state->drop_index = 3;
  } else {
    state->popup_ref = state->moving_ref = state->items[state->item_count - 2].ref;
    state->popup_word = state->items[state->item_count - 2].word;
    state->popup_unit = roster->units[0].record_addr;
    state->popup_open = state->moving = 1;
    state->cursor_x = state->popup_anchor_x = 700;
    state->cursor_y = state->popup_anchor_y = 300;
  }
  std::vector<uint32_t> canvas(static_cast<size_t>(CANVAS_W) * CANVAS_H);
  armory_draw(state.get(), roster, canvas.data(), CANVAS_W, CANVAS_W, CANVAS_H);  // warms the glyph cache
  const uint64_t allocations_before = allocation_count.load();
  for (auto _ : bench) {
    armory_draw(state.get(), roster, canvas.data(), CANVAS_W, CANVAS_W, CANVAS_H);
    benchmark::DoNotOptimize(canvas.data());
    benchmark::ClobberMemory();
  }
  bench.counters["allocations_per_frame"] =
      static_cast<double>(allocation_count.load() - allocations_before) / static_cast<double>(bench.iterations());
  bench.counters["list_entries"] = state->item_count;
  static const char* const NAMES[] = {"search active", "during a drag", "popup open",
                                      "by unit, pins and supply panel", "details, comparison and tooltip"};
  bench.SetLabel(std::string(bench.range(0) == ARMY_CARTRIDGE ? "cartridge army, " : "62 units, 200 convoy items, ") +
                 NAMES[interaction]);
}
BENCHMARK(BM_ArmoryInteractionFrame)
    ->ArgsProduct({{ARMY_CARTRIDGE, ARMY_62_UNITS}, {WITH_SEARCH, DURING_DRAG, POPUP_OPEN, PINNED_UNITS, INSPECTING}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Every allocation of the process is counted, so that a frame can show it
// makes none.
void* operator new(std::size_t size) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  std::abort();
}
// The pair is malloc and free, which GCC cannot see through the replaced
// operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

BENCHMARK_MAIN();
