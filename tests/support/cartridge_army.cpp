/*
 * Runs the test cartridge in an emulator core, frame by frame, until its roster can be read, then
 * returns that roster. A byte reader over core memory feeds profile selection, ROM text setup and
 * each roster read.
 */
#include "cartridge_army.h"

#include <memory>

#include "game/memory.h"
#include "game/profile.h"
#include "game/rom_text.h"
#include "game/roster.h"
#include "game/stats_core.h"
#include "test_core.h"

namespace {

// The runner retries once a pass until the army can be read; the cartridge
// sets its records up in its first frames.
constexpr int ARMY_FRAMES_MAX = 600;

// Deleter that lets a unique_ptr release the stats core through stats_core_destroy.
struct StatsFree {
  void operator()(StatsCore* stats) const { stats_core_destroy(stats); }
};

}  // namespace

std::string cartridge_army_rom() { return test_cartridge_path(); }

RosterHolder cartridge_army_read(const std::string& rom) {
  TestCore core;
  if (!test_core_open(&core, rom)) return nullptr;
  auto view = std::make_unique<MemoryView>();
  mem_view_init_core(view.get(), core.core);
  const ByteReader reader{view.get(), mem_view_read8};
  const GameProfile* profile = profile_select(&reader);
  auto text = std::make_unique<RomTextContext>();
  rom_text_ctx_init(&reader, profile, text.get());
  std::unique_ptr<StatsCore, StatsFree> stats(stats_core_create(core.core, profile));
  RosterHolder roster = roster_fixture_new();
  bool read = false;
  // Each failed attempt runs one more frame, so at most ARMY_FRAMES_MAX + 1 reads are tried; a
  // null fixture skips the loop and yields null.
  for (int frame = 0; roster && frame <= ARMY_FRAMES_MAX && !read; ++frame) {
    read = profile_rom_is_fe8(&reader) && roster_snapshot_read(&reader, profile, text.get(), roster.get());
    if (!read) test_core_run(&core, 1);
  }
  if (read) stats_probe_refresh(stats.get(), core.core, roster.get());
  // Reset here so the stats core is destroyed before the core it was created from is closed.
  stats.reset();
  test_core_close(&core);
  return read ? std::move(roster) : nullptr;
}
