// The snapshot the runner takes every pass, on the largest map the game has:
// 64 × 64 tiles, all seven layers, 132 units in the three arrays and a full
// map-sprite list.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/snapshot.h"
#include "game_fixture.h"

namespace {

constexpr uint32_t MAP_SIZE = 64;

// Fills the fixture with a header, the 64×64 map, a pattern in each layer from 1 upward, every
// unit slot of the three arrays, and the full sprite list.
void build_full_map(Fe8Fixture* f) {
  fixture_init(f);
  fixture_header(f);
  fixture_map(f, MAP_SIZE, MAP_SIZE);
  for (int layer = 1; layer < MAP_LAYER_COUNT; ++layer) fixture_pattern_layer(f, layer, MAP_SIZE, MAP_SIZE);
  fixture_hp_hook(f, 0x08123457);
  FixtureCharacter c;
  c.attributes = 0x10;
  FixtureClass k;
  k.attributes = 0x20;
  // Every unit shares this one character record and one class record.
  const uint32_t character = fixture_character(f, c);
  const uint32_t job = fixture_class(f, k);
  const GameProfile* p = f->profile;
  const std::pair<uint32_t, uint32_t> arrays[] = {{p->faction00_units_addr, FIXTURE_PLAYER_UNITS},
                                                  {p->faction80_units_addr, FIXTURE_FACTION80_UNITS},
                                                  {p->faction40_units_addr, FIXTURE_FACTION40_UNITS}};
  // n keeps counting across all three arrays, so positions stay distinct while n < 4096; for
  // example n = 70 gives x = 6, y = 1.
  uint32_t n = 0;
  for (auto [base, count] : arrays) {
    for (uint32_t i = 0; i < count; ++i, ++n) {
      FixtureUnit u;
      u.character = character;
      u.job = job;
      u.x = static_cast<int8_t>(n % MAP_SIZE);
      u.y = static_cast<int8_t>(n / MAP_SIZE);
      fixture_unit(f, base, i, u);
    }
  }
  std::vector<FixtureSprite> sprites(FIXTURE_SPRITE_NODES);
  // Sprites step 16 px across and wrap every 64; for example i = 65 gives x = 16.
  for (uint32_t i = 0; i < sprites.size(); ++i) sprites[i] = {static_cast<int16_t>(16 * (i % 64)), 0, 0, 0};
  fixture_sprites(f, sprites);
}

struct FullMap {
  Fe8Fixture fixture;
  FixtureViewBuffers buffers;
  MemoryView view{};
  uint64_t reads_per_snapshot = 0;

  // Takes one snapshot through the fixture's counting reader and keeps its read total, which later
  // serves as the counter for every reader variant.
  FullMap() {
    build_full_map(&fixture);
    fixture_memory_view(&fixture, &buffers, &view, 0x01000000);
    auto snapshot = std::make_unique<MapSnapshot>();
    ByteReader counting = fixture_reader(&fixture);
    snap_read_tactical_map(&counting, fixture.profile, snapshot.get());
    reads_per_snapshot = fake_mem_total_reads(&fixture.mem);
  }
};

// Function-local static, so the map is built at first use and shared by all benchmarks, outside
// their timings.
FullMap& full_map() {
  static FullMap map;
  return map;
}

// Plain arrays, one test per area: the least a reader can cost.
uint8_t flat_read8(void* context, uint32_t address) {
  const auto* b = static_cast<const FixtureViewBuffers*>(context);
  // The subtraction is unsigned: an address below a base wraps to a large value and fails the size
  // test, so one compare checks each area.
  if (address - GBA_EWRAM_BASE < b->ewram.size()) return b->ewram[address - GBA_EWRAM_BASE];
  if (address - GBA_IWRAM_BASE < b->iwram.size()) return b->iwram[address - GBA_IWRAM_BASE];
  if (address - GBA_ROM_BASE < b->rom.size()) return b->rom[address - GBA_ROM_BASE];
  // Addresses outside the three areas read as 0.
  return 0;
}

// The region search without the remembered region, for comparison.
uint8_t linear_read8(void* context, uint32_t address) {
  const auto* view = static_cast<const MemoryView*>(context);
  for (uint64_t i = 0; i < view->region_count; ++i) {
    const MemoryRegion& r = view->regions[i];
    // Regions are scanned in order on every read, and the first match wins.
    if (address >= r.base && address - r.base < r.size) return r.data[address - r.base];
  }
  return 0;
}

// Every reader variant runs the same snapshot; a snapshot that fails or falls short of the full
// unit or sprite count stops the run with an error.
void run_snapshot(benchmark::State& state, ByteReader reader) {
  FullMap& map = full_map();
  auto snapshot = std::make_unique<MapSnapshot>();
  for (auto _ : state) {
    bool ok = snap_read_tactical_map(&reader, map.fixture.profile, snapshot.get());
    benchmark::DoNotOptimize(ok);
    if (!ok || snapshot->unit_count != MAP_UNIT_MAX || snapshot->sprite_count != MAP_SPRITE_MAX) {
      state.SkipWithError("the benchmark map did not snapshot fully");
      break;
    }
  }
  // The reads-per-snapshot value comes from the constructor's single run, not from this reader;
  // the rate counter scales it by iterations over time.
  state.counters["reads_per_snapshot"] = static_cast<double>(map.reads_per_snapshot);
  state.counters["reads_per_s"] = benchmark::Counter(static_cast<double>(map.reads_per_snapshot),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SnapshotMemoryView(benchmark::State& state) {
  run_snapshot(state, ByteReader{&full_map().view, mem_view_read8});
}
BENCHMARK(BM_SnapshotMemoryView)->Unit(benchmark::kMicrosecond);

void BM_SnapshotPlainArrays(benchmark::State& state) {
  run_snapshot(state, ByteReader{&full_map().buffers, flat_read8});
}
BENCHMARK(BM_SnapshotPlainArrays)->Unit(benchmark::kMicrosecond);

void BM_SnapshotLinearRegionSearch(benchmark::State& state) {
  run_snapshot(state, ByteReader{&full_map().view, linear_read8});
}
BENCHMARK(BM_SnapshotLinearRegionSearch)->Unit(benchmark::kMicrosecond);

// Times only the map header read, through the memory view.
void BM_MapHeader(benchmark::State& state) {
  FullMap& map = full_map();
  ByteReader reader{&map.view, mem_view_read8};
  MapHeader header{};
  for (auto _ : state) {
    bool ok = snap_read_map_header(&reader, map.fixture.profile, &header);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_MapHeader);

}  // namespace

BENCHMARK_MAIN();
