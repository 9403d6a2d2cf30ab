// The inventory manager's model at full size. "ListBuild" rebuilds and sorts
// the 510-row list of 62 full units and a full 200-slot convoy under each
// sort key (0 type, 1 name, 2 uses, 3 owner); the goal is well under 1 ms.
// "TransferAndUndo" moves Aldric's first item into the convoy's empty slot
// on the test cartridge and undoes it, each step a validated swap, a roster
// read and a list rebuild, as the runner does; the goal is under 16 ms for
// the pair.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "game/memory.h"
#include "game/profile.h"
#include "game/roster.h"
#include "game/snapshot.h"
#include "game/stats_core.h"
#include "inventory/inventory_state.h"
#include "inventory/transfer.h"
#include "roster_fixture.h"
#include "test_core.h"

namespace {

constexpr int BOOT_FRAME_LIMIT = 60;

// Names with shared prefixes and mixed case, so the name rule does work.
constexpr std::array<const char*, 12> NAMES = {"Iron Edge", "iron edge", "Iron Axe", "Steelfang",
                                               "Ash Spear", "Javelin",   "Hand Axe", "Ember",
                                               "Mend",      "Salve",     "SALVE",    "Door Key"};

FixtureItem varied_item(int n) {
  const int type = n % 10;  // 8 and 9: not a weapon
  return FixtureItem{uint8_t(1 + n % 60),
                     NAMES[size_t(n) % NAMES.size()],
                     type,
                     uint8_t(n * 7 % 61),
                     type < 8 ? ITEM_ATTR_WEAPON : 0u,
                     uint8_t(n * 13 % 200),
                     1};
}

RosterHolder full_roster() {
  RosterHolder r = roster_fixture_new();
  r->supply_capacity = SUPPLY_MAX;
  int n = 0;
  for (int u = 0; u < ARMY_UNIT_COUNT; ++u) {
    RosterUnit* unit = roster_fixture_add_unit(r.get(), "Unit", "Class");
    for (int slot = 0; slot < UNIT_ITEM_SLOTS; ++slot) roster_fixture_give(unit, slot, varied_item(n++));
  }
  for (int slot = 0; slot < SUPPLY_MAX; ++slot) {
    const FixtureItem item = varied_item(n++);
    r->supply_words[slot] = uint16_t(item.id | item.uses << 8);
    r->supply_infos[slot] = roster_fixture_item_info(item);
  }
  roster_fixture_index_supply(r.get());
  return r;
}

void BM_ListBuild(benchmark::State& state) {
  RosterHolder r = full_roster();
  auto inv = std::make_unique<InventoryState>();
  inv_state_init(inv.get());
  inv_open(inv.get(), r.get());
  inv->sort_key = int32_t(state.range(0));
  for (auto _ : state) {
    inv_list_build(inv.get(), r.get());
    benchmark::DoNotOptimize(inv->items[0]);
  }
  if (inv->item_count != ITEM_LIST_MAX) state.SkipWithError("the list is not full");
  state.counters["rows"] = inv->item_count;
}
BENCHMARK(BM_ListBuild)->DenseRange(SORT_BY_TYPE, SORT_BY_OWNER)->Unit(benchmark::kMicrosecond);

struct Cartridge {
  TestCore gba;
  MemoryView view{};
  ByteReader reader{};
  ByteWriter writer{};
  const GameProfile* profile = nullptr;
  RomTextContext text{};
  StatsCore* stats = nullptr;
  std::unique_ptr<RosterSnapshot> roster = std::make_unique<RosterSnapshot>();
  std::unique_ptr<InventoryState> inv = std::make_unique<InventoryState>();
  UndoJournal journal{};
  TransferContext ctx{};
  ~Cartridge() {
    stats_core_destroy(stats);
    test_core_close(&gba);
  }
};

// The cartridge booted until its army can be read, opened as the runner
// opens the manager.
bool start(Cartridge* c) {
  if (!test_core_open(&c->gba, std::string(VANTORIN_BINARY_DIR) + "/test-cartridge.gba")) return false;
  mem_view_init_core(&c->view, c->gba.core);
  c->reader = ByteReader{&c->view, mem_view_read8};
  c->writer = ByteWriter{c->gba.core, mem_core_write8};
  c->profile = profile_select(&c->reader);
  if (!rom_text_ctx_init(&c->reader, c->profile, &c->text)) return false;
  c->stats = stats_core_create(c->gba.core, c->profile);
  bool read = false;
  for (int i = 0; i < BOOT_FRAME_LIMIT && !read; ++i) {
    test_core_run(&c->gba, 1);
    read = roster_snapshot_read(&c->reader, c->profile, &c->text, c->roster.get());
  }
  if (!read) return false;
  stats_probe_refresh(c->stats, c->gba.core, c->roster.get());
  inv_state_init(c->inv.get());
  inv_open(c->inv.get(), c->roster.get());
  c->ctx = TransferContext{c->inv.get(), &c->journal,     &c->reader, &c->writer, c->profile,
                           &c->text,     c->roster.get(), c->stats,   c->gba.core, nullptr};
  return true;
}

int row_of(const InventoryState& inv, SlotRef ref) {
  for (int i = 0; i < inv.item_count; ++i)
    if (inv.items[i].ref.kind == ref.kind && inv.items[i].ref.owner == ref.owner && inv.items[i].ref.slot == ref.slot)
      return i;
  return -1;
}

void BM_TransferAndUndo(benchmark::State& state) {
  Cartridge c;
  if (!start(&c)) {
    state.SkipWithError("the test cartridge's army could not be read");
    return;
  }
  const SlotRef hand{SLOT_KIND_UNIT, c.roster->units[0].record_addr, 0};
  const SlotRef shelf{SLOT_KIND_SUPPLY, c.roster->supply_addr, c.roster->supply_first_empty};
  for (auto _ : state) {
    inv_transfer_click(&c.ctx, INV_HIT_LIST_ROW, row_of(*c.inv, hand));
    inv_transfer_click(&c.ctx, INV_HIT_LIST_ROW, row_of(*c.inv, shelf));
    if (c.journal.count != 1) {
      state.SkipWithError(c.inv->message);
      return;
    }
    inv_undo_last(&c.ctx);
    if (c.journal.count != 0) {
      state.SkipWithError(c.inv->message);
      return;
    }
  }
  state.counters["rows"] = c.inv->item_count;
  state.counters["stats_core"] = c.stats ? 1 : 0;
}
BENCHMARK(BM_TransferAndUndo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
