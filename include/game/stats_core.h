// Stat totals computed by the ROM's own stat routines, run on a second,
// private emulation core loaded with a snapshot of the live game. Only the
// builds whose routines are known get one; every other ROM shows base stats.
// The live core is only read: its state saved, its unit records and ROM read
// through its bus.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/item_rules.h"

struct mCore;
struct GameProfile;
struct RosterSnapshot;

constexpr int STATS_DIGEST_SIZE = 20;
constexpr int STATS_BUILD_COUNT = 2;

// A recognised build's ROM SHA-1; its position in a digest list + 1 is the
// build number (build 1 needs extra pre-writes before each routine).
struct StatsDigest {
  uint8_t bytes[STATS_DIGEST_SIZE];
};

// The digests of builds 1 and 2, in that order.
extern const std::array<StatsDigest, STATS_BUILD_COUNT> stats_build_digests;

// Thumb entry points of the stat routines, the same in both builds, in
// StatIndex order (Pow, Skl, Spd, Lck, Def, Res, Con, Mov, HP).
constexpr std::array<uint32_t, STAT_COUNT> STATS_ROUTINES = {
    0x080191B0, 0x080191D0, 0x08019210, 0x08019298, 0x08019250,
    0x08019270, 0x08019284, 0x08019224, 0x08019190,
};

// Where a routine call starts and must end.
constexpr uint32_t STATS_STEP_LIMIT = 100000;
constexpr uint32_t STATS_STACK_TOP = 0x03007D00;
constexpr uint32_t STATS_RETURN_ADDR = 0x08000001;
constexpr int STATS_RESULT_MAX = 999;

// Owned by the runner from start-up to shutdown.
struct StatsCore {
  struct mCore* live_core;   // the runner's core, never written
  struct mCore* stats_core;  // the private GBA core, owned here
  uint8_t* state_buffer;     // state_size bytes, receives the live state
  uint64_t state_size;
  uint64_t rom_size;  // the live ROM's length
  int32_t build;      // 1 or 2
  uint32_t army_addr;  // the profile's player army; only its records are run
};

// 0 for a null or non-GBA core or an unknown ROM, else the build (1 or 2).
int stats_probe_identify_rom(struct mCore* core);
// The same against a digest list of the caller's: position + 1 on a match.
int stats_probe_identify_rom_in(struct mCore* core, std::span<const StatsDigest> digests);

// A stats core for the live core's ROM, whose army lies where the profile
// says (the default profile's when it is null), or null when the build is
// unknown or the second core cannot be made.
StatsCore* stats_core_create(struct mCore* live_core, const GameProfile* profile);
// The same, recognising builds by the caller's digest list (tests pass their
// own ROM's digest).
StatsCore* stats_core_create_with_digests(struct mCore* live_core, const GameProfile* profile,
                                          std::span<const StatsDigest> digests);
// Null is allowed.
void stats_core_destroy(StatsCore* stats);

// Clears every roster unit's totals, then fills the verified ones. True only
// when every unit received totals. Clears even when stats is null.
bool stats_probe_refresh(StatsCore* stats, struct mCore* live_core, RosterSnapshot* roster);
// Runs one stat routine for the unit record at unit_address on the second
// core, from the state last saved by a refresh. On failure out is 0.
bool stats_probe_call_routine(StatsCore* stats, uint32_t unit_address, int stat_index, int16_t* out);
