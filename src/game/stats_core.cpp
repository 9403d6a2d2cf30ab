#include "game/stats_core.h"

// clang-format off
#include "platform/mgba.h"
#include <mgba/internal/arm/arm.h>
// clang-format on

#include <cstdlib>
#include <cstring>

#include "game/memory.h"
#include "game/profile.h"
#include "game/records.h"
#include "game/roster.h"

namespace {

constexpr StatsDigest stats_digest_of(const uint8_t (&bytes)[STATS_DIGEST_SIZE]) {
  StatsDigest digest{};
  for (int i = 0; i < STATS_DIGEST_SIZE; ++i) digest.bytes[i] = bytes[i];
  return digest;
}

}  // namespace

// SHA-1 of the two ROM builds whose stat routines are known; build 1 is the
// profile table's row 2.
constinit const std::array<StatsDigest, STATS_BUILD_COUNT> stats_build_digests = {{
    stats_digest_of(profile_digest_row2),
    {{0x57, 0xb8, 0xad, 0xbd, 0xea, 0xe1, 0xee, 0xef, 0x61, 0xd5,
      0x4c, 0x67, 0x15, 0xa5, 0x51, 0x82, 0xd5, 0x0d, 0x8a, 0x1b}},
}};

namespace {

constexpr const char* STATS_CONFIG_PORT = "fe8-read-only-stats";

// Pow, Skl, Spd, Lck, Def, Res in StatIndex order.
constexpr std::array<uint32_t, 6> stats_base_offsets = {UNIT_POW, UNIT_SKL, UNIT_SPD, UNIT_LCK, UNIT_DEF, UNIT_RES};

// Cleared before every routine so that no leftover battle or menu context of
// the snapshot changes what the routines add.
constexpr uint32_t STATS_CLEAR_U16 = 0x0203A4D4;
// Build 1 only, in this order.
constexpr uint32_t STATS_BUILD1_CLEAR_U32_A = 0x02026BB0;
constexpr uint32_t STATS_BUILD1_CLEAR_U32_B = 0x02026BC8;
constexpr uint32_t STATS_BUILD1_MARK_U8 = 0x02026BC7;
constexpr uint8_t STATS_BUILD1_MARK = 0xFF;

// System mode, Thumb state, IRQ and FIQ masked.
constexpr int32_t STATS_CPSR = 0xFF;
constexpr uint32_t CPSR_THUMB = 0x20;
// The return address as r15 reads it after the jump: the Thumb prefetch
// offset is added to the even address.
constexpr uint32_t STATS_RETURN_PC = (STATS_RETURN_ADDR & ~1u) + 2;
// A routine's stack must stay within this window.
constexpr uint32_t STATS_SP_LOW = 0x03006800;
constexpr uint32_t STATS_SP_HIGH = 0x03008000;
// Far enough that no timer, DMA or interrupt event comes due while stepping.
constexpr int32_t STATS_NO_EVENT = 0x7FFFFFFF;
constexpr uint32_t GBA_BIOS_END = 0x3FFF;

ARMCore* stats_cpu(mCore* core) { return static_cast<ARMCore*>(core->cpu); }

// Execution may only wander through the ROM, IWRAM and the BIOS.
bool stats_pc_allowed(uint32_t pc) {
  return pc <= GBA_BIOS_END || (pc >= GBA_IWRAM_BASE && pc - GBA_IWRAM_BASE < GBA_IWRAM_SIZE) ||
         (pc >= GBA_ROM_BASE && pc - GBA_ROM_BASE < GBA_ROM_SPACE);
}

// The core's ROM bytes, or null; `size` receives the block's size.
const uint8_t* stats_rom_block(mCore* core, size_t* size) {
  *size = 0;
  void* block = mCoreGetMemoryBlock(core, GBA_ROM_BASE, size);
  if (!block) *size = 0;
  return static_cast<const uint8_t*>(block);
}

void stats_core_teardown(StatsCore* stats) {
  if (stats->stats_core) {
    mCoreConfigDeinit(&stats->stats_core->config);
    stats->stats_core->deinit(stats->stats_core);
  }
  std::free(stats->state_buffer);
  std::free(stats);
}

bool stats_write_register(mCore* core, const char* name, int32_t value) {
  return core->writeRegister(core, name, &value);
}

// The unit's record in the live game still says what the roster copy says.
bool stats_unit_matches_live(mCore* live, const RosterUnit* unit) {
  const uint32_t record = unit->record_addr;
  for (int s = 0; s < UNIT_ITEM_SLOTS; ++s) {
    if (live->busRead16(live, record + UNIT_ITEMS_OFFSET + 2 * uint32_t(s)) != unit->items[s]) return false;
  }
  const uint32_t character = live->busRead32(live, record + UNIT_CHARACTER);
  const uint32_t klass = live->busRead32(live, record + UNIT_CLASS);
  if (!mem_rom_fits(character, RECORD_NUMBER + 1) || !mem_rom_fits(klass, RECORD_NUMBER + 1)) return false;
  if (live->busRead8(live, character + RECORD_NUMBER) != unit->character_id) return false;
  if (live->busRead8(live, klass + RECORD_NUMBER) != unit->class_id) return false;
  for (size_t i = 0; i < stats_base_offsets.size(); ++i) {
    const int base = roster_unit_base_stat(unit, int(i));
    if (int(live->busRead8(live, record + stats_base_offsets[i])) != base) return false;
  }
  return live->busRead8(live, record + UNIT_MAX_HP) == unit->max_hp &&
         live->busRead8(live, record + UNIT_HP) == unit->hp;
}

bool stats_record_in_player_array(const StatsCore* stats, uint32_t record) {
  if (record < stats->army_addr) return false;
  const uint32_t offset = record - stats->army_addr;
  return offset < ARMY_ARRAY_BYTES && offset % UNIT_RECORD_SIZE == 0;
}

// The private copy still equals the live ROM byte for byte: a ROM patched in
// memory would make the routines' answers meaningless for the live game.
bool stats_roms_equal(const StatsCore* stats) {
  size_t live_size = 0, own_size = 0;
  const uint8_t* live_rom = stats_rom_block(stats->live_core, &live_size);
  const uint8_t* own_rom = stats_rom_block(stats->stats_core, &own_size);
  if (!live_rom || !own_rom) return false;
  if (stats->live_core->romSize(stats->live_core) != stats->rom_size) return false;
  if (live_size < stats->rom_size || own_size < stats->rom_size) return false;
  return std::memcmp(live_rom, own_rom, stats->rom_size) == 0;
}

}  // namespace

int stats_probe_identify_rom_in(mCore* core, std::span<const StatsDigest> digests) {
  if (!core || !core->platform || core->platform(core) != mPLATFORM_GBA) return 0;
  uint8_t digest[STATS_DIGEST_SIZE];
  if (!mgba_rom_sha1(core, digest)) return 0;
  for (size_t i = 0; i < digests.size(); ++i) {
    if (std::memcmp(digests[i].bytes, digest, STATS_DIGEST_SIZE) == 0) return int(i) + 1;
  }
  return 0;
}

int stats_probe_identify_rom(mCore* core) { return stats_probe_identify_rom_in(core, stats_build_digests); }

StatsCore* stats_core_create(mCore* live_core, const GameProfile* profile) {
  return stats_core_create_with_digests(live_core, profile, stats_build_digests);
}

StatsCore* stats_core_create_with_digests(mCore* live_core, const GameProfile* profile,
                                          std::span<const StatsDigest> digests) {
  const int build = stats_probe_identify_rom_in(live_core, digests);
  if (build == 0) return nullptr;
  const uint64_t rom_size = live_core->romSize ? live_core->romSize(live_core) : 0;
  size_t block_size = 0;
  const uint8_t* rom = stats_rom_block(live_core, &block_size);
  if (!rom || rom_size == 0 || block_size < rom_size) return nullptr;

  auto* stats = static_cast<StatsCore*>(std::calloc(1, sizeof(StatsCore)));
  if (!stats) return nullptr;
  stats->live_core = live_core;
  stats->build = build;
  stats->rom_size = rom_size;
  stats->army_addr = (profile ? profile : profile_default())->faction00_units_addr;

  mCore* core = mCoreCreate(mPLATFORM_GBA);
  if (!core) {
    std::free(stats);
    return nullptr;
  }
  if (!core->init(core)) {
    // A core whose init failed holds only its own allocation.
    std::free(core);
    std::free(stats);
    return nullptr;
  }
  mCoreInitConfig(core, STATS_CONFIG_PORT);
  stats->stats_core = core;

  // The live core's ROM is never lent out: the second core runs on its own copy.
  VFile* copy = VFileMemChunk(rom, size_t(rom_size));
  if (!copy) {
    stats_core_teardown(stats);
    return nullptr;
  }
  if (!core->loadROM(core, copy)) {
    copy->close(copy);
    stats_core_teardown(stats);
    return nullptr;
  }
  if (stats_probe_identify_rom_in(core, digests) != build) {
    stats_core_teardown(stats);
    return nullptr;
  }
  core->reset(core);
  const size_t state_size = core->stateSize(core);
  if (state_size == 0 || live_core->stateSize(live_core) != state_size) {
    stats_core_teardown(stats);
    return nullptr;
  }
  stats->state_size = state_size;
  stats->state_buffer = static_cast<uint8_t*>(std::calloc(1, state_size));
  if (!stats->state_buffer) {
    stats_core_teardown(stats);
    return nullptr;
  }
  return stats;
}

void stats_core_destroy(StatsCore* stats) {
  if (stats) stats_core_teardown(stats);
}

bool stats_probe_call_routine(StatsCore* stats, uint32_t unit_address, int stat_index, int16_t* out) {
  if (out) *out = 0;
  if (!out || !stats || !stats->stats_core || !stats->state_buffer) return false;
  if (stat_index < 0 || stat_index >= STAT_COUNT) return false;
  mCore* core = stats->stats_core;
  if (!core->loadState(core, stats->state_buffer)) return false;

  core->busWrite16(core, STATS_CLEAR_U16, 0);
  if (stats->build == 1) {
    core->busWrite32(core, STATS_BUILD1_CLEAR_U32_A, 0);
    core->busWrite32(core, STATS_BUILD1_CLEAR_U32_B, 0);
    core->busWrite8(core, STATS_BUILD1_MARK_U8, STATS_BUILD1_MARK);
  }

  // The mode goes first: it banks the stack pointer written next, and the
  // pc write refills the prefetch for the state the cpsr selects.
  if (!stats_write_register(core, "cpsr", STATS_CPSR) ||
      !stats_write_register(core, "sp", int32_t(STATS_STACK_TOP)) ||
      !stats_write_register(core, "lr", int32_t(STATS_RETURN_ADDR)) ||
      !stats_write_register(core, "pc", int32_t(STATS_ROUTINES[size_t(stat_index)]))) {
    return false;
  }
  ARMCore* cpu = stats_cpu(core);
  for (int r = 0; r <= 12; ++r) cpu->gprs[r] = 0;
  cpu->gprs[0] = int32_t(unit_address);
  cpu->halted = 0;

  for (uint32_t step = 0; step < STATS_STEP_LIMIT; ++step) {
    // Keeping the event horizon out of reach runs instructions only: no
    // interrupt, timer or video event can fire in the middle of a routine.
    cpu->cycles = 0;
    cpu->nextEvent = STATS_NO_EVENT;
    core->step(core);

    const uint32_t sp = uint32_t(cpu->gprs[ARM_SP]);
    const uint32_t pc = uint32_t(cpu->gprs[ARM_PC]);
    if (sp < STATS_SP_LOW || sp > STATS_SP_HIGH) return false;
    if (pc == STATS_RETURN_PC && (uint32_t(cpu->cpsr.packed) & CPSR_THUMB)) {
      const uint32_t result = uint32_t(cpu->gprs[0]);
      if (sp != STATS_STACK_TOP || result > uint32_t(STATS_RESULT_MAX)) return false;
      *out = int16_t(result);
      return true;
    }
    if (cpu->halted || !stats_pc_allowed(pc)) return false;
  }
  return false;
}

bool stats_probe_refresh(StatsCore* stats, mCore* live_core, RosterSnapshot* roster) {
  if (!roster) return false;
  const int count = roster->unit_count < ARMY_UNIT_COUNT ? roster->unit_count : ARMY_UNIT_COUNT;
  for (int u = 0; u < count; ++u) {
    std::memset(roster->units[u].totals, 0, sizeof roster->units[u].totals);
    roster->units[u].totals_valid = 0;
  }

  if (!stats || !stats->stats_core || stats->live_core != live_core) return false;
  if (roster->unit_count > ARMY_UNIT_COUNT) return false;
  if (live_core->stateSize(live_core) != stats->state_size) return false;
  if (!live_core->saveState(live_core, stats->state_buffer)) return false;
  if (!stats_roms_equal(stats)) return false;

  bool all = true;
  for (int u = 0; u < count; ++u) {
    RosterUnit* unit = &roster->units[u];
    if (!stats_record_in_player_array(stats, unit->record_addr) || !stats_unit_matches_live(live_core, unit)) {
      all = false;
      continue;
    }
    int16_t values[STAT_COUNT] = {};
    bool ok = true;
    for (int i = 0; i < STAT_COUNT && ok; ++i) {
      ok = stats_probe_call_routine(stats, unit->record_addr, i, &values[i]);
    }
    if (!ok) {
      all = false;
      continue;
    }
    std::memcpy(unit->totals, values, sizeof values);
    unit->totals_valid = 1;
  }
  return all;
}
