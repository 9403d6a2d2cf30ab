// The validated item swap over the fixture: every exchange it makes and every
// one it refuses, checked against the whole memory, and writers that drop or
// alter writes to prove the restore.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/swap.h"
#include "rom_data_fixture.h"

namespace {

// The low byte of each word is the item record index that romfx_item is given (uint8_t(word)). The
// high byte is never used as an index, so TOME + 0x100 in StaleUsesAtB names the same record and
// differs only in that byte.
constexpr uint16_t SWORD = 0x2801, LANCE = 0x1E02, AXE = 0x2303, TOME = 0x1005, BOW = 0x1804;
// Items whose records carry the first derived build's immovable bits.
constexpr uint16_t PINNED_2 = 0x0110, PINNED_4 = 0x0111, FREE_ITEM = 0x0112;
// A convoy address that the getter can name in place of the profile's supply_addr. The "getter
// literal" case of ConvoyLocate shows that the locator accepts it with a capacity of 100.
constexpr uint32_t MOVED_CONVOY = 0x02010000;

// Holds its own copy of the profile, so setup hooks can change capacity or the army address
// without touching GAME_PROFILES. fixture_init is handed this same copy.
struct SwapFixture {
  Fe8Fixture f;
  GameProfile profile;
  ByteReader reader;
  ByteWriter writer;
};

uint32_t army(const SwapFixture& t) { return t.profile.faction00_units_addr; }
uint32_t convoy(const SwapFixture& t) { return t.profile.supply_addr; }

// Unit 0 holds SWORD, LANCE; unit 1 holds AXE in slot 0 and TOME in slot 4;
// the convoy holds BOW and PINNED_2, FREE_ITEM, PINNED_4 in slots 0 to 3.
void make_swap_fixture(SwapFixture* t, int row = 0) {
  // Copied first, because fixture_init takes a pointer to t->profile. Later edits to the copy are
  // therefore seen by both the fixture and the swap.
  t->profile = GAME_PROFILES[row];
  fixture_init(&t->f, &t->profile);
  // Both units share one character record. Only their item words differ.
  uint32_t character = fixture_character(&t->f, {1, 2, 1, 0, 0, 0});
  FixtureUnit u0;
  u0.character = character;
  u0.items[0] = SWORD;
  u0.items[1] = LANCE;
  fixture_unit(&t->f, army(*t), 0, u0);
  FixtureUnit u1;
  u1.character = character;
  u1.items[0] = AXE;
  u1.items[4] = TOME;
  fixture_unit(&t->f, army(*t), 1, u1);
  const uint16_t words[4] = {BOW, PINNED_2, FREE_ITEM, PINNED_4};
  fixture_convoy(&t->f, words);
  // Gives the five ordinary items zeroed attribute records, so none of them has a bit that could
  // pin it.
  for (uint16_t word : {SWORD, LANCE, AXE, TOME, BOW}) romfx_item(&t->f, uint8_t(word), RomfxItem{});
  RomfxItem pinned;
  // Row 1's text context reports an immovable mask of 6 (see TextContext). 0x2 & 6 and 0x5 & 6 are
  // nonzero, so PINNED_2 and PINNED_4 stay put in row 1. 0x9 & 6 is 0, so FREE_ITEM moves. Rows 0
  // and 2 move all three, as ItemMovable expects.
  pinned.attributes = 0x2;
  romfx_item(&t->f, uint8_t(PINNED_2), pinned);
  pinned.attributes = 0x4 | 0x1;
  romfx_item(&t->f, uint8_t(PINNED_4), pinned);
  pinned.attributes = 0x1 | 0x8;
  romfx_item(&t->f, uint8_t(FREE_ITEM), pinned);
  // Both the reader and the writer work on t->f.mem. The writer's byte writes are logged in
  // mem.writes and pass through mem.write_hook.
  t->reader = fixture_reader(&t->f);
  t->writer = fixture_writer(&t->f);
}

// Unit records lie 72 bytes apart from the army base. Unit 1 slot 4 is therefore owner army+72,
// and its word sits at army+72+30+8 = army+110.
SlotRef unit_slot(const SwapFixture& t, int unit, int slot) {
  return SlotRef{SLOT_KIND_UNIT, army(t) + 72u * uint32_t(unit), slot};
}
// A convoy slot is owned by the convoy base itself, so slot n is the word at base + 2n.
SlotRef convoy_slot(const SwapFixture& t, int slot) { return SlotRef{SLOT_KIND_SUPPLY, convoy(t), slot}; }

using Pages = std::unordered_map<uint32_t, std::array<uint8_t, FAKE_PAGE_SIZE>>;

// Bytes that differ between two memories: address -> (before, after).
std::map<uint32_t, std::pair<int, int>> changes(const FakeMemory& before, const FakeMemory& after) {
  // Keyed by address so that two diffs compare equal as std::map values, in EXPECT_EQ(diff,
  // expected).
  std::map<uint32_t, std::pair<int, int>> diff;
  // Pages of both memories are scanned, which covers a page that only one of them holds. A byte on
  // a page both hold is compared twice but lands on the same key.
  auto scan = [&](const Pages& pages) {
    for (const auto& [base, page] : pages)
      for (uint32_t i = 0; i < FAKE_PAGE_SIZE; ++i) {
        uint8_t a = fake_mem_get8(&before, base + i), b = fake_mem_get8(&after, base + i);
        if (a != b) diff[base + i] = {a, b};
      }
  };
  scan(before.pages);
  scan(after.pages);
  return diff;
}

// The byte changes of writing `word` where `old` was.
void expect_word(std::map<uint32_t, std::pair<int, int>>* diff, uint32_t address, uint16_t old, uint16_t word) {
  // Little-endian, listing only bytes that change. For SWORD 0x2801 replaced by TOME 0x1005, this
  // gives {01→05} at address and {28→10} at address+1.
  for (uint32_t i = 0; i < 2; ++i) {
    int a = (old >> (8 * i)) & 0xFF, b = (word >> (8 * i)) & 0xFF;
    if (a != b) (*diff)[address + i] = {a, b};
  }
}

// One row of the Swap table. The case builds slot a and slot b after setup runs, and calls
// game_swap_items with the two expected words.
struct SwapCase {
  const char* name;
  // Index into GAME_PROFILES. Row 1 is the build with the immovable mask and 200 convoy slots.
  int row;
  void (*setup)(SwapFixture* t);  // may be null
  SlotRef (*a)(const SwapFixture& t);
  uint16_t word_a;
  SlotRef (*b)(const SwapFixture& t);
  uint16_t word_b;
  // The return value expected from game_swap_items. False also requires that no byte write was
  // made at all.
  bool ok;
  int writer = 0;  // 0: the fixture's; 1: none; 2: a writer without write8
};

// Mirrors the fixture's layout. Item slots start 30 bytes into a unit record, and convoy slots
// start at the owner itself.
uint32_t slot_address(SlotRef ref) {
  return ref.kind == SLOT_KIND_UNIT ? ref.owner + 30 + 2 * uint32_t(ref.slot) : ref.owner + 2 * uint32_t(ref.slot);
}

// Test names show the case's name rather than its bytes.
void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class Swap : public testing::TestWithParam<SwapCase> {};

TEST_P(Swap, ExchangesOrLeavesMemoryAlone) {
  const SwapCase& c = GetParam();
  SwapFixture t;
  // Setup runs after the fixture is built, so it can rewrite memory, the profile copy or the
  // reader.
  make_swap_fixture(&t, c.row);
  if (c.setup) c.setup(&t);
  const SlotRef a = c.a(t), b = c.b(t);
  const FakeMemory before = t.f.mem;
  // Clears the log of the fixture's own writes, so that only the swap's writes are counted below.
  t.f.mem.writes.clear();
  ByteWriter no_write{&t.f.mem, nullptr};
  // Case writer 1 passes a null writer. Case 2 passes no_write, which has the fixture's memory but
  // a null write8.
  const ByteWriter* writer = c.writer == 0 ? &t.writer : c.writer == 1 ? nullptr : &no_write;

  EXPECT_EQ(game_swap_items(&t.reader, writer, &t.profile, a, c.word_a, b, c.word_b), c.ok);

  auto diff = changes(before, t.f.mem);
  // Both checks are needed. A write followed by a restore would leave diff empty, but it would
  // still fail writes.empty().
  if (!c.ok) {
    EXPECT_TRUE(t.f.mem.writes.empty()) << "a refused exchange writes nothing";
    EXPECT_TRUE(diff.empty());
    return;
  }
  const uint32_t at_a = slot_address(a), at_b = slot_address(b);
  std::map<uint32_t, std::pair<int, int>> expected;
  // In SameSlot the two writes put the same word back. No byte changes, yet four writes are still
  // expected below.
  if (at_a != at_b) {
    expect_word(&expected, at_a, c.word_a, c.word_b);
    expect_word(&expected, at_b, c.word_b, c.word_a);
  }
  EXPECT_EQ(diff, expected);
  // Low byte, then high byte; A first, then B.
  ASSERT_EQ(t.f.mem.writes.size(), 4u);
  const uint32_t order[4] = {at_a, at_a + 1, at_b, at_b + 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.f.mem.writes[size_t(i)].address, order[i]);
}

// Slot makers for the table. Record 61 is the last of 62 (u61s4); record 62 lies one past the
// array (u62s0).
SlotRef u0s0(const SwapFixture& t) { return unit_slot(t, 0, 0); }
SlotRef u0s1(const SwapFixture& t) { return unit_slot(t, 0, 1); }
SlotRef u0s2(const SwapFixture& t) { return unit_slot(t, 0, 2); }
SlotRef u1s4(const SwapFixture& t) { return unit_slot(t, 1, 4); }
SlotRef u1s1(const SwapFixture& t) { return unit_slot(t, 1, 1); }
SlotRef u61s4(const SwapFixture& t) { return unit_slot(t, 61, 4); }
SlotRef u62s0(const SwapFixture& t) { return unit_slot(t, 62, 0); }
// Owners that are not whole records: one record before the array, and 4 bytes into record 0.
SlotRef before_army(const SwapFixture& t) { return SlotRef{SLOT_KIND_UNIT, army(t) - 72, 0}; }
SlotRef inside_record(const SwapFixture& t) { return SlotRef{SLOT_KIND_UNIT, army(t) + 4, 0}; }
SlotRef u0s5(const SwapFixture& t) { return unit_slot(t, 0, 5); }
SlotRef u0_negative(const SwapFixture& t) { return unit_slot(t, 0, -1); }
// With capacity 100, c99 is the last valid slot and c100 the first refused one. Row 1 moves the
// bound to c199 and c200.
SlotRef c0(const SwapFixture& t) { return convoy_slot(t, 0); }
SlotRef c1(const SwapFixture& t) { return convoy_slot(t, 1); }
SlotRef c2(const SwapFixture& t) { return convoy_slot(t, 2); }
SlotRef c3(const SwapFixture& t) { return convoy_slot(t, 3); }
SlotRef c7(const SwapFixture& t) { return convoy_slot(t, 7); }
SlotRef c99(const SwapFixture& t) { return convoy_slot(t, 99); }
SlotRef c100(const SwapFixture& t) { return convoy_slot(t, 100); }
SlotRef c199(const SwapFixture& t) { return convoy_slot(t, 199); }
SlotRef c200(const SwapFixture& t) { return convoy_slot(t, 200); }
// Two bytes past the real convoy. A convoy owner must be the located base itself, not any address
// inside it.
SlotRef c_wrong_owner(const SwapFixture& t) { return SlotRef{SLOT_KIND_SUPPLY, convoy(t) + 2, 0}; }
SlotRef moved_c0(const SwapFixture&) { return SlotRef{SLOT_KIND_SUPPLY, MOVED_CONVOY, 0}; }
// Kind 2 is neither SLOT_KIND_UNIT nor SLOT_KIND_SUPPLY, so UnknownSlotKind expects a refusal.
SlotRef odd_kind(const SwapFixture& t) { return SlotRef{2, army(t), 0}; }

// The getter names another convoy that holds BOW in slot 0.
void moved_convoy(SwapFixture* t) {
  // Once the getter's literal names MOVED_CONVOY, the profile's supply_addr is refused
  // (ProfileConvoyWhileGetterNamesAnother). BOW is placed there so that GetterConvoyAccepted's
  // expected word matches.
  fixture_getter(&t->f, t->profile.supply_getter_addr, 0, MOVED_CONVOY);
  fake_mem_put16(&t->f.mem, MOVED_CONVOY, BOW);
}
// Capacities of 0 and 250 both behave as 100. Slot 99 moves and slot 100 is refused, matching
// ConvoyLocate's 0→100 and 201→100.
void capacity_zero(SwapFixture* t) { t->profile.supply_capacity = 0; }
void capacity_250(SwapFixture* t) { t->profile.supply_capacity = 250; }
void no_live_unit(SwapFixture* t) {
  // Overwrites the first word of each of the 62 records, where fixture_unit placed the character.
  // NoLiveUnit then expects every swap to be refused.
  for (uint32_t k = 0; k < 62; ++k) fake_mem_put32(&t->f.mem, army(*t) + 72 * k, 0x02000000);
}
// 0x0203F000 + 62 × 72 = 0x02040170, which runs past 0x02040000, the end of the GBA's 256 KiB
// EWRAM.
void army_past_ewram(SwapFixture* t) { t->profile.faction00_units_addr = 0x0203F000; }
void no_reader(SwapFixture* t) { t->reader.read8 = nullptr; }
// Zeroes byte 6 of record 0x10 (PINNED_2's low byte) in the 36-byte item table.
// ImmovableUnprovenRecord expects PINNED_2 to stay refused afterwards.
void pinned_record_lost(SwapFixture* t) { fake_mem_put8(&t->f.mem, t->profile.item_table_addr + 36 * 0x10 + 6, 0); }

// The first sixteen cases must exchange; the rest must be refused without a single write.
INSTANTIATE_TEST_SUITE_P(
    Cases, Swap,
    testing::Values(
        SwapCase{"UnitToUnit", 0, nullptr, u0s0, SWORD, u1s4, TOME, true},
        SwapCase{"UnitToEmptyUnitSlot", 0, nullptr, u0s1, LANCE, u1s1, 0, true},
        SwapCase{"UnitToConvoy", 0, nullptr, u0s0, SWORD, c0, BOW, true},
        SwapCase{"ConvoyToUnit", 0, nullptr, c0, BOW, u1s4, TOME, true},
        SwapCase{"UnitToEmptyConvoySlot", 0, nullptr, u0s0, SWORD, c7, 0, true},
        SwapCase{"ConvoyToConvoy", 0, nullptr, c0, BOW, c2, FREE_ITEM, true},
        SwapCase{"TwoEmptyWords", 0, nullptr, u0s2, 0, c7, 0, true},
        SwapCase{"SameSlot", 0, nullptr, u0s0, SWORD, u0s0, SWORD, true},
        SwapCase{"LastRecordLastSlot", 0, nullptr, u61s4, 0, u0s0, SWORD, true},
        SwapCase{"LastConvoySlot", 0, nullptr, c99, 0, u0s0, SWORD, true},
        SwapCase{"ImmovableBitsMoveInBaseGame", 0, nullptr, c1, PINNED_2, c3, PINNED_4, true},
        SwapCase{"FreeItemMovesInFirstDerivedBuild", 1, nullptr, c2, FREE_ITEM, u0s2, 0, true},
        SwapCase{"LastConvoySlotOfTwoHundred", 1, nullptr, c199, 0, u0s0, SWORD, true},
        SwapCase{"GetterConvoyAccepted", 0, moved_convoy, moved_c0, BOW, u0s0, SWORD, true},
        SwapCase{"CapacityZeroMeansHundred", 0, capacity_zero, c99, 0, u0s0, SWORD, true},
        SwapCase{"CapacityAboveTwoHundredMeansHundred", 0, capacity_250, c99, 0, u0s0, SWORD, true},

        SwapCase{"RecordPastTheArray", 0, nullptr, u62s0, 0, u0s0, SWORD, false},
        SwapCase{"RecordBeforeTheArray", 0, nullptr, u0s0, SWORD, before_army, 0, false},
        SwapCase{"InsideARecord", 0, nullptr, inside_record, 0, u0s0, SWORD, false},
        SwapCase{"SlotFive", 0, nullptr, u0s5, 0, u0s0, SWORD, false},
        SwapCase{"NegativeSlot", 0, nullptr, u0s0, SWORD, u0_negative, 0, false},
        SwapCase{"WrongConvoyOwner", 0, nullptr, c_wrong_owner, 0, u0s0, SWORD, false},
        SwapCase{"ProfileConvoyWhileGetterNamesAnother", 0, moved_convoy, c0, BOW, u0s0, SWORD, false},
        SwapCase{"ConvoySlotPastCapacity", 0, nullptr, c100, 0, u0s0, SWORD, false},
        SwapCase{"CapacityZeroRefusesSlotHundred", 0, capacity_zero, c100, 0, u0s0, SWORD, false},
        SwapCase{"ConvoySlotPastTwoHundred", 1, nullptr, c200, 0, u0s0, SWORD, false},
        SwapCase{"UnknownSlotKind", 0, nullptr, odd_kind, 0, u0s0, SWORD, false},
        SwapCase{"StaleWordAtA", 0, nullptr, u0s0, LANCE, u1s4, TOME, false},
        SwapCase{"StaleUsesAtB", 0, nullptr, u0s0, SWORD, u1s4, TOME + 0x100, false},
        SwapCase{"StaleEmptySlot", 0, nullptr, u0s0, SWORD, c0, 0, false},
        SwapCase{"ImmovableBit2AtA", 1, nullptr, c1, PINNED_2, u0s2, 0, false},
        SwapCase{"ImmovableBit4AtB", 1, nullptr, u0s2, 0, c3, PINNED_4, false},
        SwapCase{"ImmovableUnprovenRecord", 1, pinned_record_lost, c1, PINNED_2, u0s2, 0, false},
        SwapCase{"NoLiveUnit", 0, no_live_unit, u0s0, SWORD, c0, BOW, false},
        SwapCase{"ArrayPastEwram", 0, army_past_ewram, u0s0, SWORD, c0, BOW, false},
        SwapCase{"NoWriter", 0, nullptr, u0s0, SWORD, c0, BOW, false, 1},
        SwapCase{"WriterWithoutWrite", 0, nullptr, u0s0, SWORD, c0, BOW, false, 2},
        SwapCase{"NoReader", 0, no_reader, u0s0, SWORD, c0, BOW, false}),
    [](const testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

// A convoy getter literal at an odd address makes convoy words share a byte
// with unit item words. Such a pair is refused: each write would clobber half
// of the other and the restore could not undo it.
TEST(SwapOverlap, PartlyOverlappingSlotsAreRefused) {
  SwapFixture t;
  make_swap_fixture(&t);
  const uint32_t odd = army(t) + 30 + 1;  // convoy slot 0 = high byte of slot 0, low byte of slot 1
  fixture_getter(&t.f, t.profile.supply_getter_addr, 0, odd);
  const SlotRef shared{SLOT_KIND_SUPPLY, odd, 0};
  // The word is read from memory, so the expectation is not stale and only the overlap can cause
  // the refusal.
  const uint16_t shared_word = fake_mem_get16(&t.f.mem, odd);
  const FakeMemory before = t.f.mem;
  // Tested in both argument orders, with the shared slot as B and then as A.
  EXPECT_FALSE(game_swap_items(&t.reader, &t.writer, &t.profile, unit_slot(t, 0, 0), SWORD, shared, shared_word));
  EXPECT_FALSE(game_swap_items(&t.reader, &t.writer, &t.profile, shared, shared_word, unit_slot(t, 0, 1), LANCE));
  EXPECT_TRUE(t.f.mem.writes.empty());
  EXPECT_TRUE(changes(before, t.f.mem).empty());
  // A word of that convoy that shares no byte with the other slot still moves.
  const SlotRef apart{SLOT_KIND_SUPPLY, odd, 2};
  // Slot 2 of the odd convoy is army+35..36. That shares no byte with unit slot 0 at army+30..31.
  const uint16_t apart_word = fake_mem_get16(&t.f.mem, odd + 4);
  EXPECT_TRUE(game_swap_items(&t.reader, &t.writer, &t.profile, unit_slot(t, 0, 0), SWORD, apart, apart_word));
  EXPECT_EQ(fake_mem_get16(&t.f.mem, army(t) + 30), apart_word);
  EXPECT_EQ(fake_mem_get16(&t.f.mem, odd + 4), SWORD);
}

// A write that does not read back puts both old words back, whatever part of
// the exchange went wrong.
TEST(SwapRestore, WritesThatDoNotReadBackAreUndone) {
  struct Case {
    const char* name;
    // Decides for the n-th byte write (0-based) of the exchange.
    FakeWriteAction (*hook)(int n, uint8_t* value);
    // Four writes for the exchange plus four for the restore. Every case reaches 8, so the
    // exchange makes all four byte writes before it checks any of them.
    size_t writes;  // byte writes made in all
  };
  const Case cases[] = {
      {"every write dropped", [](int, uint8_t*) { return FAKE_WRITE_DROP; }, 8},
      {"first byte altered",
       [](int n, uint8_t* v) {
         // Alters A's low byte, the very first write.
         if (n == 0) *v ^= 0x40;
         return FAKE_WRITE_KEEP;
       },
       8},
      {"second word dropped", [](int n, uint8_t*) { return n == 2 || n == 3 ? FAKE_WRITE_DROP : FAKE_WRITE_KEEP; }, 8},
      {"last byte altered",
       [](int n, uint8_t* v) {
         // Alters B's high byte, the last write of the exchange, so that only B fails its
         // read-back.
         if (n == 3) *v = 0;
         return FAKE_WRITE_KEEP;
       },
       8},
  };
  for (const Case& c : cases) {
    SwapFixture t;
    make_swap_fixture(&t);
    const FakeMemory before = t.f.mem;
    int n = 0;
    auto hook = c.hook;
    // n is captured by reference and also counts the restore writes, which are n 4 to 7. Only the
    // first case drops those too, and the memory is unchanged then anyway.
    t.f.mem.write_hook = [&n, hook](uint32_t, uint8_t* value) { return hook(n++, value); };
    EXPECT_FALSE(game_swap_items(&t.reader, &t.writer, &t.profile, unit_slot(t, 0, 0), SWORD, convoy_slot(t, 0), BOW))
        << c.name;
    EXPECT_EQ(t.f.mem.writes.size(), c.writes) << c.name;
    EXPECT_TRUE(changes(before, t.f.mem).empty()) << c.name;
    // The restore writes the old words at their own slots.
    ASSERT_EQ(t.f.mem.writes.size(), 8u);
    // The restore keeps the exchange's order: A's old low byte (SWORD & 0xFF) at index 4, B's at
    // convoy at index 6, and BOW's high byte 0x18 at index 7.
    EXPECT_EQ(t.f.mem.writes[4].address, army(t) + 30);
    EXPECT_EQ(t.f.mem.writes[4].value, SWORD & 0xFF);
    EXPECT_EQ(t.f.mem.writes[6].address, convoy(t));
    EXPECT_EQ(t.f.mem.writes[7].value, BOW >> 8);
  }
}

TEST(ConvoyLocate, ProfileAddressOrGetterLiteral) {
  struct Case {
    const char* name;
    uint32_t capacity;
    bool getter;
    uint16_t second_halfword;  // of the getter
    uint32_t literal;
    uint32_t address;
    uint32_t expected_capacity;
    // Most rows share these two defaults. "farthest literal" sets 255, the largest 8-bit value,
    // and "getter at a halfword boundary" moves the getter by 2.
    uint32_t imm8 = 9;
    uint32_t getter_at = 0x0803159C;
  };
  const uint32_t profile_convoy = GAME_PROFILES[0].supply_addr;
  // 0x0203FF38 + 100 × 2 = 0x02040000 fits exactly, whereas 0x0203FF40 would end 8 bytes past it.
  // Either refused literal falls back to the profile address with capacity 100.
  const Case cases[] = {
      {"no getter", 100, false, 0, 0, profile_convoy, 100},
      {"getter literal", 100, true, 0x4770, MOVED_CONVOY, MOVED_CONVOY, 100},
      {"farthest literal", 100, true, 0x4770, MOVED_CONVOY, MOVED_CONVOY, 100, 255},
      {"getter at a halfword boundary", 100, true, 0x4770, MOVED_CONVOY, MOVED_CONVOY, 100, 1, 0x0803159E},
      {"literal without room for the capacity", 100, true, 0x4770, 0x0203FF40, profile_convoy, 100},
      {"literal with exactly the room", 100, true, 0x4770, 0x0203FF38, 0x0203FF38, 100},
      {"literal in ROM", 100, true, 0x4770, 0x08001000, profile_convoy, 100},
      {"no return after the load", 100, true, 0x46C0, MOVED_CONVOY, profile_convoy, 100},
      {"capacity 0", 0, false, 0, 0, profile_convoy, 100},
      {"capacity 201", 201, false, 0, 0, profile_convoy, 100},
      {"capacity 200", 200, false, 0, 0, profile_convoy, 200},
  };
  for (const Case& c : cases) {
    SwapFixture t;
    make_swap_fixture(&t);
    t.profile.supply_capacity = c.capacity;
    t.profile.supply_getter_addr = c.getter_at;
    if (c.getter) {
      fixture_getter(&t.f, c.getter_at, 5, c.literal, c.imm8);
      // The halfword after the load. The row with 0x46C0 in place of 0x4770 is refused, so the
      // locator checks this word before trusting the literal.
      fake_mem_put16(&t.f.mem, c.getter_at + 2, c.second_halfword);
    }
    // Preset to 1, so every row shows that both outputs are written, even on the fallback path.
    uint32_t address = 1, capacity = 1;
    game_convoy_locate(&t.reader, &t.profile, &address, &capacity);
    EXPECT_EQ(address, c.address) << c.name;
    EXPECT_EQ(capacity, c.expected_capacity) << c.name;
  }
}

TEST(ItemMovable, FollowsTheImmovableMask) {
  struct Case {
    int row;
    uint16_t word;
    bool movable;
  };
  // Words 0 and 0xFF00 have low byte 0 and count as movable. 0x0199 names a record the fixture
  // never wrote and is pinned in row 1, as in ImmovableUnprovenRecord.
  for (const Case& c : {Case{0, PINNED_2, true}, Case{2, PINNED_4, true}, Case{1, 0, true}, Case{1, 0xFF00, true},
                        Case{1, PINNED_2, false}, Case{1, PINNED_4, false}, Case{1, FREE_ITEM, true},
                        Case{1, 0x0199, false}}) {
    SwapFixture t;
    make_swap_fixture(&t, c.row);
    EXPECT_EQ(game_item_movable(&t.reader, &t.profile, c.word), c.movable) << "row " << c.row << " word " << c.word;
  }
}

}  // namespace
