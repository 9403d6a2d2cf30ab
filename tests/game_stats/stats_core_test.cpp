// The stats core against a live core, both running the project's stats test
// ROM (tools/stats_rom): its stand-in routines return
//     the routine's own unit byte + the character's number + the byte at
//     STATS_ROM_BONUS
// and misbehave as the unit's byte +27 selects.
#include "game/stats_core.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/roster.h"
#include "platform/mgba.h"
#include "test_core.h"

namespace {

// This must match the army address of profile_default(). OnlyTheProfilesArmyIsRun moves the
// profile's army away from it to show that records outside that army are not run.
constexpr uint32_t PLAYER_UNITS = 0x0202BE4C;
constexpr uint32_t UNIT_SIZE = 72;
constexpr uint32_t CHARACTER_TABLE = 0x08018000;  // character n (1..8) at + 52 * (n - 1)
constexpr uint32_t CLASS_TABLE = 0x08018200;      // class 0x21 + k at + 52 * k
// Character and class records are 52 bytes each. So class index 3 lies at CLASS_TABLE + 156 and
// has class number 0x21 + 3 = 0x24.
constexpr uint32_t ROM_RECORD_SIZE = 52;
constexpr uint8_t FIRST_CLASS = 0x21;
constexpr uint32_t STATS_ROM_BONUS = 0x02000010;
// PatchedLiveRomGivesNoTotals flips this ROM byte to make the live ROM differ from the one that
// was recognised.
constexpr uint32_t UNUSED_ROM_BYTE = 0x08010000;
// Where ROUTINE_FINISHES_IN_EWRAM jumps (Thumb): pop {r4, r5}; pop {r1}; bx r1,
// the routines' own epilogue, which would return a good total from there.
constexpr uint32_t EWRAM_EPILOGUE = 0x02000100;
// SetUp writes these halfwords at EWRAM_EPILOGUE after the boot frames. A routine that jumps there
// can therefore return a total, yet FinishesInEwram still expects that unit to fail.
constexpr std::array<uint16_t, 3> EPILOGUE_CODE = {0xBC30, 0xBC02, 0x4708};

// Byte +27 of a unit record: what the stand-in routines do for that unit.
enum Behaviour : uint8_t {
  ROUTINE_NORMAL = 0,
  ROUTINE_SPINS = 1,
  ROUTINE_STACK_OFF = 2,
  ROUTINE_HALTS = 3,
  // RETURNS_1000 must fail its unit, while RETURNS_999 is believed.
  ROUTINE_RETURNS_1000 = 4,
  ROUTINE_RETURNS_999 = 5,
  ROUTINE_FINISHES_IN_EWRAM = 6,
  ROUTINE_MOVES_STACK_AWAY = 7,
  // PreWritesFollowTheBuild uses this value and the next one to see what each build writes before
  // a routine.
  ROUTINE_READS_BUILD1_MARKS = 8,
  ROUTINE_READS_CLEARED_U16 = 9,
  // Only the HP routine, the last in StatIndex order, returns 1000, so the unit fails after its
  // other routines have succeeded.
  ROUTINE_HP_RETURNS_1000 = 10,
};

// The unit byte each routine starts from, in StatIndex order.
constexpr std::array<uint32_t, STAT_COUNT> ROUTINE_UNIT_BYTE = {0x14, 0x15, 0x16, 0x19, 0x17, 0x18, 26, 29, 18};

// Holds a unit as add_unit writes it into a 72-byte live record and into its roster copy.
struct TestUnit {
  int slot;  // index in the player unit array
  uint8_t character;  // 1..8
  // The class number is FIRST_CLASS + class_index.
  uint8_t class_index;  // 0..7
  uint8_t pow, skl, spd, lck, def, res;
  uint8_t max_hp, hp;
  uint8_t con_bonus, mov_bonus;
  Behaviour behaviour;
  // Packed item words, written at record + 30 and copied into the roster unit.
  std::array<uint16_t, 5> items;
};

const TestUnit EIRIKA_LIKE = {0, 1, 0, 4, 8, 9, 5, 3, 1, 16, 16, 2, 1, ROUTINE_NORMAL, {0x2801, 0x1E6C, 0, 0, 0}};
const TestUnit SETH_LIKE = {1, 2, 3, 14, 13, 12, 13, 11, 8, 30, 25, 3, 2, ROUTINE_NORMAL, {0x1503, 0x0A10, 0x0301, 0, 0}};
// Artur sits in slot 5, so slots 2 to 4 are not written by add_unit.
const TestUnit ARTUR_LIKE = {5, 7, 6, 6, 6, 8, 2, 2, 6, 19, 1, 0, 0, ROUTINE_NORMAL, {0x2233, 0, 0, 0, 0}};

// Gives the record address of an army slot; the array holds slots 0 to 61.
uint32_t record_of(int slot) { return PLAYER_UNITS + UNIT_SIZE * uint32_t(slot); }

// Everything of the live core the stats core must leave as it was.
struct LiveImage {
  // Filled by saveState, so it covers all state the core saves.
  std::vector<uint8_t> state;  // registers, RAM, I/O
  std::vector<uint8_t> battery;
  std::vector<uint8_t> rom;
};

class StatsCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The live core gets a memory-backed save of 0x8000 bytes and runs three frames, so the ROM's
    // boot code has run before anything is written. The epilogue is then placed in EWRAM, and the
    // ROM's SHA-1 is recorded as own_digest_.
    const std::string path = test_rom_path("stats.gba");
    // The ROM's boot code writes SRAM, so the live game has a battery save
    // to watch.
    live_ = test_core_create(VFileOpen(path.c_str(), MGBA_OPEN_READ), VFileMemChunk(nullptr, 0x8000), nullptr);
    ASSERT_NE(live_, nullptr) << "missing or refused " << path;
    test_core_frames(live_, 3);
    for (size_t i = 0; i < EPILOGUE_CODE.size(); ++i) {
      live_->busWrite16(live_, EWRAM_EPILOGUE + 2 * uint32_t(i), EPILOGUE_CODE[i]);
    }
    ASSERT_TRUE(mgba_rom_sha1(live_, own_digest_.bytes));
    roster_ = std::make_unique<RosterSnapshot>();
    *roster_ = RosterSnapshot{};
  }

  void TearDown() override {
    // Destroying a null stats_ does nothing, as RecognisesOnlyListedDigests shows, so tests that
    // never call create still tear down.
    stats_core_destroy(stats_);
    test_core_destroy(live_);
  }

  // Recognises the test ROM as the given build, its army where the profile
  // says.
  void create(int build, const GameProfile* profile = profile_default()) {
    // The digest list has `build` entries, with the own digest last and the others zero, so the
    // ROM matches at position `build`. For example, create(2) passes {zero, own} and expects
    // stats_->build == 2.
    std::vector<StatsDigest> digests(size_t(build), StatsDigest{});
    digests.back() = own_digest_;
    stats_ = stats_core_create_with_digests(live_, profile, digests);
    ASSERT_NE(stats_, nullptr);
    ASSERT_EQ(stats_->build, build);
  }

  void poke8(uint32_t address, uint8_t value) { live_->busWrite8(live_, address, value); }

  // Writes the unit into the live game and appends its roster copy.
  RosterUnit* add_unit(const TestUnit& t) {
    const uint32_t record = record_of(t.slot);
    // The whole record is zeroed first, so the state word and every byte not set below read 0.
    for (uint32_t i = 0; i < UNIT_SIZE; i += 4) live_->busWrite32(live_, record + i, 0);
    live_->busWrite32(live_, record + 0, CHARACTER_TABLE + ROM_RECORD_SIZE * (t.character - 1u));
    live_->busWrite32(live_, record + 4, CLASS_TABLE + ROM_RECORD_SIZE * t.class_index);
    poke8(record + 18, t.max_hp);
    poke8(record + 19, t.hp);
    poke8(record + 0x14, t.pow);
    poke8(record + 0x15, t.skl);
    poke8(record + 0x16, t.spd);
    poke8(record + 0x17, t.def);
    poke8(record + 0x18, t.res);
    poke8(record + 0x19, t.lck);
    poke8(record + 26, t.con_bonus);
    poke8(record + 27, t.behaviour);
    poke8(record + 29, t.mov_bonus);
    for (int s = 0; s < 5; ++s) live_->busWrite16(live_, record + 30 + 2 * uint32_t(s), t.items[size_t(s)]);

    // unit_count grows by one per call, and the new entry is reset before its fields are filled.
    RosterUnit* unit = &roster_->units[roster_->unit_count++];
    *unit = RosterUnit{};
    unit->record_addr = record;
    unit->character_id = t.character;
    unit->class_id = uint8_t(FIRST_CLASS + t.class_index);
    unit->pow = t.pow;
    unit->skl = t.skl;
    unit->spd = t.spd;
    unit->lck = t.lck;
    unit->def = t.def;
    unit->res = t.res;
    unit->max_hp = t.max_hp;
    unit->hp = t.hp;
    // Derived in the real roster; the stats core must not compare them.
    unit->con = 77;
    unit->mov = 77;
    for (int s = 0; s < 5; ++s) unit->items[s] = t.items[size_t(s)];
    return unit;
  }

  std::array<int16_t, STAT_COUNT> expected_totals(const TestUnit& t, uint8_t bonus) {
    std::array<int16_t, STAT_COUNT> totals{};
    for (int i = 0; i < STAT_COUNT; ++i) {
      // The base byte is read back from the live record. For example, Eirika's POW with bonus 10
      // gives 4 + 1 + 10 = 15.
      const uint8_t base = uint8_t(live_->busRead8(live_, record_of(t.slot) + ROUTINE_UNIT_BYTE[size_t(i)]));
      totals[size_t(i)] = int16_t(base + t.character + bonus);
    }
    return totals;
  }

  // savedataClone hands back a copy, which is released with std::free. The ROM is read through the
  // memory block at 0x08000000 for romSize bytes.
  LiveImage live_image() {
    LiveImage image;
    image.state.resize(live_->stateSize(live_));
    EXPECT_TRUE(live_->saveState(live_, image.state.data()));
    void* sram = nullptr;
    size_t size = live_->savedataClone(live_, &sram);
    image.battery.assign(static_cast<uint8_t*>(sram), static_cast<uint8_t*>(sram) + size);
    std::free(sram);
    size_t rom_size = 0;
    auto* rom = static_cast<uint8_t*>(mCoreGetMemoryBlock(live_, 0x08000000, &rom_size));
    image.rom.assign(rom, rom + live_->romSize(live_));
    return image;
  }

  void expect_live_unchanged(const LiveImage& before) {
    LiveImage after = live_image();
    EXPECT_TRUE(after.state == before.state) << "live registers, RAM or I/O changed";
    EXPECT_TRUE(after.battery == before.battery) << "live battery save changed";
    EXPECT_TRUE(after.rom == before.rom) << "live ROM changed";
  }

  static std::array<int16_t, STAT_COUNT> totals_of(const RosterUnit* unit) {
    std::array<int16_t, STAT_COUNT> totals{};
    std::memcpy(totals.data(), unit->totals, sizeof unit->totals);
    return totals;
  }

  // A failed unit must have totals_valid 0 and every total set to zero, with no stale value left
  // behind.
  static void expect_no_totals(const RosterUnit* unit) {
    EXPECT_EQ(unit->totals_valid, 0);
    EXPECT_EQ(totals_of(unit), (std::array<int16_t, STAT_COUNT>{}));
  }

  mCore* live_ = nullptr;
  StatsDigest own_digest_{};
  StatsCore* stats_ = nullptr;
  std::unique_ptr<RosterSnapshot> roster_;
};

TEST_F(StatsCoreTest, RecognisesOnlyListedDigests) {
  StatsDigest other = own_digest_;
  // Flipping one bit of the last byte gives a digest that does not match the test ROM.
  other.bytes[19] ^= 1;
  const StatsDigest own_second[] = {other, own_digest_};
  const StatsDigest other_only[] = {other};

  // The default digest list does not hold the test ROM, so identification gives 0 and no stats
  // core is made.
  EXPECT_EQ(stats_probe_identify_rom(live_), 0);
  EXPECT_EQ(stats_core_create(live_, profile_default()), nullptr);
  // The build number is the 1-based position of the matching digest in the list.
  EXPECT_EQ(stats_probe_identify_rom_in(live_, own_second), 2);
  EXPECT_EQ(stats_probe_identify_rom_in(live_, other_only), 0);
  EXPECT_EQ(stats_core_create_with_digests(live_, profile_default(), other_only), nullptr);
  EXPECT_EQ(stats_probe_identify_rom_in(nullptr, own_second), 0);
  stats_core_destroy(nullptr);
}

TEST_F(StatsCoreTest, RefreshWithoutAStatsCoreOnlyClearsTotals) {
  RosterUnit* unit = add_unit(EIRIKA_LIKE);
  unit->totals_valid = 1;
  unit->totals[STAT_POW] = 40;
  // Without a stats core the refresh fails, but it still clears the unit's totals, so the earlier
  // value of 40 does not survive.
  EXPECT_FALSE(stats_probe_refresh(nullptr, live_, roster_.get()));
  expect_no_totals(unit);
  EXPECT_FALSE(stats_probe_refresh(nullptr, live_, nullptr));
}

TEST_F(StatsCoreTest, VerifiedTotalsForEveryUnit) {
  create(2);
  // Every routine adds bonus 10. For example, Seth's HP total is 30 + 2 + 10 = 42.
  poke8(STATS_ROM_BONUS, 10);
  const TestUnit units[] = {EIRIKA_LIKE, SETH_LIKE, ARTUR_LIKE};
  for (const TestUnit& t : units) add_unit(t);
  // The image is taken after all setup writes, so any change made by the refresh shows up in
  // expect_live_unchanged.
  const LiveImage before = live_image();

  EXPECT_TRUE(stats_probe_refresh(stats_, live_, roster_.get()));
  for (int u = 0; u < 3; ++u) {
    EXPECT_EQ(roster_->units[u].totals_valid, 1) << "unit " << u;
    EXPECT_EQ(totals_of(&roster_->units[u]), expected_totals(units[u], 10)) << "unit " << u;
    EXPECT_EQ(roster_unit_stat(&roster_->units[u], STAT_HP, 0), units[u].max_hp + units[u].character + 10);
  }
  expect_live_unchanged(before);
}

// Each refresh takes the live game as it is now, not as it was when the
// stats core was made or last refreshed.
TEST_F(StatsCoreTest, EveryRefreshSnapshotsTheLiveGame) {
  create(1);
  poke8(STATS_ROM_BONUS, 1);
  RosterUnit* unit = add_unit(SETH_LIKE);
  ASSERT_TRUE(stats_probe_refresh(stats_, live_, roster_.get()));
  EXPECT_EQ(unit->totals[STAT_DEF], SETH_LIKE.def + SETH_LIKE.character + 1);

  // The live record and the bonus change after the first refresh, and the roster copy is updated
  // to match so the unit is still run. DEF becomes 30 + 2 + 20 = 52 and SPD 12 + 2 + 20 = 34.
  poke8(STATS_ROM_BONUS, 20);
  poke8(record_of(SETH_LIKE.slot) + 0x17, 30);
  unit->def = 30;
  ASSERT_TRUE(stats_probe_refresh(stats_, live_, roster_.get()));
  EXPECT_EQ(unit->totals[STAT_DEF], 30 + SETH_LIKE.character + 20);
  EXPECT_EQ(unit->totals[STAT_SPD], SETH_LIKE.spd + SETH_LIKE.character + 20);
}

struct RunawayCase {
  const char* name;
  Behaviour behaviour;
};

// Lets gtest print each case by its name.
void PrintTo(const RunawayCase& c, std::ostream* os) { *os << c.name; }

class StatsRunaway : public StatsCoreTest, public ::testing::WithParamInterface<RunawayCase> {};

// A routine that misbehaves fails its unit only; the others keep their totals
// and the live game is untouched.
TEST_P(StatsRunaway, FailsOnlyThatUnit) {
  create(2);
  add_unit(EIRIKA_LIKE);
  TestUnit bad = SETH_LIKE;
  bad.behaviour = GetParam().behaviour;
  add_unit(bad);
  add_unit(ARTUR_LIKE);
  // The bad unit starts with stale totals, which the failed refresh must clear.
  roster_->units[1].totals_valid = 1;
  roster_->units[1].totals[STAT_LCK] = 12;
  const LiveImage before = live_image();

  // The refresh reports failure when any unit fails, yet it still fills the good units' totals.
  // The bonus byte is not poked here, and the expected totals use bonus 0.
  EXPECT_FALSE(stats_probe_refresh(stats_, live_, roster_.get()));
  expect_no_totals(&roster_->units[1]);
  EXPECT_EQ(totals_of(&roster_->units[0]), expected_totals(EIRIKA_LIKE, 0));
  EXPECT_EQ(totals_of(&roster_->units[2]), expected_totals(ARTUR_LIKE, 0));
  EXPECT_EQ(roster_->units[0].totals_valid, 1);
  EXPECT_EQ(roster_->units[2].totals_valid, 1);
  expect_live_unchanged(before);
}

INSTANTIATE_TEST_SUITE_P(Routines, StatsRunaway,
                         ::testing::Values(RunawayCase{"NeverReturns", ROUTINE_SPINS},
                                           RunawayCase{"ReturnsWithStackOneWordOff", ROUTINE_STACK_OFF},
                                           RunawayCase{"Halts", ROUTINE_HALTS},
                                           RunawayCase{"Returns1000", ROUTINE_RETURNS_1000},
                                           RunawayCase{"FinishesInEwram", ROUTINE_FINISHES_IN_EWRAM},
                                           RunawayCase{"MovesStackOutOfWindowAndBack", ROUTINE_MOVES_STACK_AWAY},
                                           RunawayCase{"OnlyTheLastRoutineFails", ROUTINE_HP_RETURNS_1000}),
                         [](const ::testing::TestParamInfo<RunawayCase>& info) { return info.param.name; });

TEST_F(StatsCoreTest, AResultOf999IsBelieved) {
  create(2);
  TestUnit t = EIRIKA_LIKE;
  t.behaviour = ROUTINE_RETURNS_999;
  RosterUnit* unit = add_unit(t);
  EXPECT_TRUE(stats_probe_refresh(stats_, live_, roster_.get()));
  EXPECT_EQ(unit->totals_valid, 1);
  // 999 is believed while 1000 fails, which puts the accepted limit between them.
  for (int16_t v : totals_of(unit)) EXPECT_EQ(v, 999);
}

struct DisagreementCase {
  const char* name;
  void (*change)(RosterUnit* roster_copy, mCore* live, uint32_t record);
};

void PrintTo(const DisagreementCase& c, std::ostream* os) { *os << c.name; }

// Copies the live record to `to` and points the roster copy there.
void move_record(RosterUnit* unit, mCore* live, uint32_t from, uint32_t to) {
  std::array<uint8_t, UNIT_SIZE> bytes{};
  for (uint32_t i = 0; i < UNIT_SIZE; ++i) bytes[i] = uint8_t(live->busRead8(live, from + i));
  for (uint32_t i = 0; i < UNIT_SIZE; i += 2) live->busWrite16(live, to + i, uint16_t(bytes[i] | bytes[i + 1] << 8));
  unit->record_addr = to;
}

class StatsDisagreement : public StatsCoreTest, public ::testing::WithParamInterface<DisagreementCase> {};

// A unit whose record no longer says what its roster copy says is not run;
// the others are.
TEST_P(StatsDisagreement, FailsOnlyThatUnit) {
  create(1);
  add_unit(EIRIKA_LIKE);
  RosterUnit* unit = add_unit(SETH_LIKE);
  add_unit(ARTUR_LIKE);
  // The change is made after add_unit and before the image is taken, so the refresh sees a live
  // record and a roster copy that disagree.
  GetParam().change(unit, live_, record_of(SETH_LIKE.slot));
  const LiveImage before = live_image();

  EXPECT_FALSE(stats_probe_refresh(stats_, live_, roster_.get()));
  expect_no_totals(unit);
  EXPECT_EQ(roster_->units[0].totals_valid, 1);
  EXPECT_EQ(roster_->units[2].totals_valid, 1);
  EXPECT_EQ(totals_of(&roster_->units[2]), expected_totals(ARTUR_LIKE, 0));
  expect_live_unchanged(before);
}

INSTANTIATE_TEST_SUITE_P(
    Records, StatsDisagreement,
    ::testing::Values(
        DisagreementCase{"ItemWordInLiveGame", [](RosterUnit*, mCore* live, uint32_t record) {
                           // Item slot 4 of the live record gets a word the roster copy does not
                           // have.
                           live->busWrite16(live, record + 30 + 2 * 4, 0x0101);
                         }},
        DisagreementCase{"ItemWordInRosterCopy", [](RosterUnit* u, mCore*, uint32_t) { u->items[1] = 0x0A11; }},
        DisagreementCase{"CharacterNumber", [](RosterUnit* u, mCore*, uint32_t) { u->character_id = 3; }},
        DisagreementCase{"ClassNumber", [](RosterUnit* u, mCore*, uint32_t) { u->class_id = 0; }},
        DisagreementCase{"Luck", [](RosterUnit* u, mCore*, uint32_t) { u->lck = uint8_t(u->lck + 1); }},
        DisagreementCase{"Resistance", [](RosterUnit* u, mCore*, uint32_t) { u->res = uint8_t(u->res + 1); }},
        DisagreementCase{"Power", [](RosterUnit* u, mCore*, uint32_t) { u->pow = uint8_t(u->pow - 1); }},
        DisagreementCase{"MaxHp", [](RosterUnit* u, mCore*, uint32_t) { u->max_hp = uint8_t(u->max_hp + 1); }},
        DisagreementCase{"CurrentHp", [](RosterUnit* u, mCore*, uint32_t) { u->hp = uint8_t(u->hp - 1); }},
        DisagreementCase{"CharacterOutsideRom", [](RosterUnit*, mCore* live, uint32_t record) {
                           // The character pointer now points into EWRAM instead of the ROM table.
                           live->busWrite32(live, record, 0x02000000);
                         }},
        DisagreementCase{"ClassOutsideRom", [](RosterUnit*, mCore* live, uint32_t record) {
                           // The class pointer now lies outside the ROM.
                           live->busWrite32(live, record + 4, 0x03000000);
                         }},
        // Whole, matching copies of the record that lie where no player unit can.
        DisagreementCase{"RecordBetweenSlots", [](RosterUnit* u, mCore* live, uint32_t record) {
                           // Half a record on, between slot boundaries.
                           move_record(u, live, record, record + UNIT_SIZE / 2);
                         }},
        DisagreementCase{"RecordBeforeArray", [](RosterUnit* u, mCore* live, uint32_t record) {
                           // One record before slot 0.
                           move_record(u, live, record, PLAYER_UNITS - UNIT_SIZE);
                         }},
        DisagreementCase{"RecordPastArray", [](RosterUnit* u, mCore* live, uint32_t record) {
                           // Just past slot 61, the last slot.
                           move_record(u, live, record, PLAYER_UNITS + 62 * UNIT_SIZE);
                         }}),
    [](const ::testing::TestParamInfo<DisagreementCase>& info) { return info.param.name; });

// Between frames the game waits halted; the routines still run from such a
// snapshot.
TEST_F(StatsCoreTest, TotalsFromAHaltedGame) {
  create(2);
  RosterUnit* unit = add_unit(ARTUR_LIKE);
  // The live CPU is left halted when the refresh takes its snapshot, and the totals must still
  // come out.
  live_->busWrite8(live_, 0x04000301, 0);  // HALTCNT: halt
  EXPECT_TRUE(stats_probe_refresh(stats_, live_, roster_.get()));
  EXPECT_EQ(totals_of(unit), expected_totals(ARTUR_LIKE, 0));
}

TEST_F(StatsCoreTest, LastSlotOfTheArrayIsRun) {
  create(2);
  TestUnit t = ARTUR_LIKE;
  // Slot 61, the last slot, must be run like any other.
  t.slot = 61;
  RosterUnit* unit = add_unit(t);
  EXPECT_TRUE(stats_probe_refresh(stats_, live_, roster_.get()));
  EXPECT_EQ(totals_of(unit), expected_totals(t, 0));
}

// The army is where the profile says: with it one record further on, the
// record in slot 0 lies before it and is not run, the one in slot 1 is its
// first.
TEST_F(StatsCoreTest, OnlyTheProfilesArmyIsRun) {
  GameProfile shifted = *profile_default();
  // The army now starts at the record of slot 1.
  shifted.faction00_units_addr = PLAYER_UNITS + UNIT_SIZE;
  create(2, &shifted);
  const RosterUnit* before_army = add_unit(EIRIKA_LIKE);
  const RosterUnit* first = add_unit(SETH_LIKE);
  // The refresh fails because the unit before the army is not run, while the army's first unit
  // still gets its totals.
  EXPECT_FALSE(stats_probe_refresh(stats_, live_, roster_.get()));
  expect_no_totals(before_army);
  EXPECT_EQ(totals_of(first), expected_totals(SETH_LIKE, 0));
}

// The routines would answer for a ROM the live game is no longer running.
TEST_F(StatsCoreTest, PatchedLiveRomGivesNoTotals) {
  create(2);
  add_unit(EIRIKA_LIKE);
  add_unit(SETH_LIKE);
  ASSERT_TRUE(stats_probe_refresh(stats_, live_, roster_.get()));

  const uint8_t old = uint8_t(live_->busRead8(live_, UNUSED_ROM_BYTE));
  // rawWrite8 changes the ROM contents, and the ASSERT_NE confirms the change took effect before
  // the test relies on it.
  live_->rawWrite8(live_, UNUSED_ROM_BYTE, -1, uint8_t(old ^ 0x5A));
  ASSERT_NE(live_->busRead8(live_, UNUSED_ROM_BYTE), old);
  const LiveImage before = live_image();
  // After the change every unit loses its totals, even though the first refresh succeeded.
  EXPECT_FALSE(stats_probe_refresh(stats_, live_, roster_.get()));
  expect_no_totals(&roster_->units[0]);
  expect_no_totals(&roster_->units[1]);
  expect_live_unchanged(before);
}

// Build 1 clears two words and marks a byte before every routine; build 2
// leaves them as the live game has them. Both clear the u16.
TEST_F(StatsCoreTest, PreWritesFollowTheBuild) {
  for (int build : {1, 2}) {
    SCOPED_TRACE(build);
    // Each build gets its own stats core. On the first pass stats_ is null, and destroying it does
    // nothing.
    stats_core_destroy(stats_);
    stats_ = nullptr;
    create(build);
    // These values are set in the live game. Under build 2 the marks routine reads them as 5 + 6 +
    // 7 = 18, while build 1 makes it read 0xFF. The unit that reads the u16 gets 1 in both builds,
    // even though 300 is set here.
    live_->busWrite32(live_, 0x02026BB0, 5);
    live_->busWrite32(live_, 0x02026BC8, 6);
    poke8(0x02026BC7, 7);
    live_->busWrite16(live_, 0x0203A4D4, 300);
    // The roster is reset so that each pass holds just its two units.
    roster_->unit_count = 0;
    TestUnit marks = EIRIKA_LIKE;
    marks.behaviour = ROUTINE_READS_BUILD1_MARKS;
    TestUnit cleared = SETH_LIKE;
    cleared.behaviour = ROUTINE_READS_CLEARED_U16;
    RosterUnit* marks_unit = add_unit(marks);
    RosterUnit* cleared_unit = add_unit(cleared);

    ASSERT_TRUE(stats_probe_refresh(stats_, live_, roster_.get()));
    for (int16_t v : totals_of(marks_unit)) EXPECT_EQ(v, build == 1 ? 0xFF : 5 + 6 + 7);
    for (int16_t v : totals_of(cleared_unit)) EXPECT_EQ(v, 1);
    // Only the second core was written.
    EXPECT_EQ(live_->busRead16(live_, 0x0203A4D4), 300u);
    EXPECT_EQ(live_->busRead8(live_, 0x02026BC7), 7u);
  }
}

TEST_F(StatsCoreTest, RefreshRefusesAnotherCoreOrAnOversizedRoster) {
  create(2);
  RosterUnit* unit = add_unit(EIRIKA_LIKE);
  unit->totals_valid = 1;
  // A null live core is refused, and the unit's totals are cleared.
  EXPECT_FALSE(stats_probe_refresh(stats_, nullptr, roster_.get()));
  expect_no_totals(unit);

  ASSERT_TRUE(stats_probe_refresh(stats_, live_, roster_.get()));
  // A count above ARMY_UNIT_COUNT is refused as a whole, and the first unit's totals, valid after
  // the previous refresh, are cleared.
  roster_->unit_count = ARMY_UNIT_COUNT + 1;
  EXPECT_FALSE(stats_probe_refresh(stats_, live_, roster_.get()));
  expect_no_totals(unit);
}

TEST_F(StatsCoreTest, CallRoutineRunsOneStat) {
  create(2);
  add_unit(SETH_LIKE);
  int16_t value = -1;
  // Nothing has been snapshotted yet.
  EXPECT_FALSE(stats_probe_call_routine(stats_, record_of(SETH_LIKE.slot), STAT_SKL, &value));
  EXPECT_EQ(value, 0);

  ASSERT_TRUE(stats_probe_refresh(stats_, live_, roster_.get()));
  EXPECT_TRUE(stats_probe_call_routine(stats_, record_of(SETH_LIKE.slot), STAT_SKL, &value));
  // The bonus byte is not poked, so SKL is 13 + 2 = 15 and CON, from the con bonus byte, is 3 + 2
  // = 5.
  EXPECT_EQ(value, SETH_LIKE.skl + SETH_LIKE.character);
  EXPECT_TRUE(stats_probe_call_routine(stats_, record_of(SETH_LIKE.slot), STAT_CON, &value));
  EXPECT_EQ(value, SETH_LIKE.con_bonus + SETH_LIKE.character);
  value = -1;
  // STAT_COUNT and -1 are outside the stat range, so both calls fail, as does a call without a
  // stats core.
  EXPECT_FALSE(stats_probe_call_routine(stats_, record_of(SETH_LIKE.slot), STAT_COUNT, &value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(stats_probe_call_routine(stats_, record_of(SETH_LIKE.slot), -1, &value));
  EXPECT_FALSE(stats_probe_call_routine(nullptr, record_of(SETH_LIKE.slot), STAT_SKL, &value));
}

}  // namespace
