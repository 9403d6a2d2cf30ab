// Writes the player army's records of the live game from the fuzzer's input
// (the rest of the array cleared), reads the roster from them as the Armory
// does and lets the stats core run the ROM's stat routines for it. What must
// hold whatever the records hold: the live game is never written, a total
// is given only for a unit of the army and within the game's range, and a
// refresh that says every unit got totals gave every one of them.
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "game/memory.h"
#include "game/profile.h"
#include "game/rom_text.h"
#include "game/roster.h"
#include "game/stats_core.h"
#include "platform/mgba.h"
#include "fuzz_checks.h"

namespace {

constexpr uint32_t UNIT_SIZE = 72;
constexpr uint32_t ARMY_BYTES = UNIT_SIZE * ARMY_UNIT_COUNT;

void discard_log(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}
struct mLogger silent_logger = {discard_log, nullptr};

struct Live {
  mCore* core = nullptr;
  StatsCore* stats = nullptr;
  MemoryView view{};
  ByteReader reader{};
  const GameProfile* profile = nullptr;
  std::vector<uint8_t> state;
};

Live* live_game();

// The cores hold memory the leak checker cannot trace through the library's
// own mappings: they are ended at exit.
void end_live_game() {
  Live* live = live_game();
  stats_core_destroy(live->stats);
  mCoreConfigDeinit(&live->core->config);
  live->core->deinit(live->core);
  live->stats = nullptr;
  live->core = nullptr;
}

Live* live_game() {
  static Live* live = [] {
    auto* l = new Live;
    mLogSetDefaultLogger(&silent_logger);
    VFile* rom = VFileOpen(VANTORIN_STATS_ROM, MGBA_OPEN_READ);
    require(rom != nullptr);
    l->core = mCoreFindVF(rom);
    require(l->core && l->core->init(l->core));
    mCoreInitConfig(l->core, nullptr);
    require(l->core->loadROM(l->core, rom));
    l->core->reset(l->core);
    for (int frame = 0; frame < 3; ++frame) l->core->runFrame(l->core);
    StatsDigest own{};
    require(mgba_rom_sha1(l->core, own.bytes));
    // Build 2: the routines run as they are, without build 1's pre-writes.
    const StatsDigest digests[2] = {StatsDigest{}, own};
    l->profile = profile_default();
    l->stats = stats_core_create_with_digests(l->core, l->profile, digests);
    require(l->stats != nullptr);
    mem_view_init_core(&l->view, l->core);
    l->reader = ByteReader{&l->view, mem_view_read8};
    l->state.resize(l->core->stateSize(l->core));
    std::atexit(end_live_game);
    return l;
  }();
  return live;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Live* live = live_game();
  static std::unique_ptr<RosterSnapshot> roster = std::make_unique<RosterSnapshot>();
  const uint32_t army = live->profile->faction00_units_addr;
  for (uint32_t i = 0; i < ARMY_BYTES; ++i) live->core->busWrite8(live->core, army + i, i < size ? data[i] : 0);

  RomTextContext ctx{};
  rom_text_ctx_init(&live->reader, live->profile, &ctx);
  std::memset(roster.get(), 0, sizeof *roster);
  if (!roster_snapshot_read(&live->reader, live->profile, &ctx, roster.get())) return 0;

  std::vector<uint8_t> before(live->state.size());
  require(live->core->saveState(live->core, before.data()));
  const bool all = stats_probe_refresh(live->stats, live->core, roster.get());
  require(live->core->saveState(live->core, live->state.data()));
  require(live->state == before);

  for (int u = 0; u < roster->unit_count; ++u) {
    const RosterUnit& unit = roster->units[u];
    require(!all || unit.totals_valid);
    if (!unit.totals_valid) continue;
    require(unit.record_addr >= army && unit.record_addr < army + ARMY_BYTES);
    for (int16_t total : unit.totals) require(total >= 0 && total <= STATS_RESULT_MAX);
  }
  return 0;
}
