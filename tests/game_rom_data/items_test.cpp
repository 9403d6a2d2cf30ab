// Item records and their lock lists, decoded into ItemInfo.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "game/rom_data.h"
#include "rom_data_fixture.h"

namespace {

// Checks rom_item_info_read against item records built by the fixture. It covers every decoded
// field, the partial result when no record is found, fallbacks for missing messages, the
// build-dependent movable flag, description rewriting in one build, and lock-list decoding into a
// kind plus a set of ids. Each test first calls make_item_fixture, which copies a game profile
// row, optionally sets a lock table, writes text tables and the two messages below, and builds the
// RomTextContext every read goes through. Tests then edit the context or the fake memory to force
// particular outcomes.
constexpr uint16_t NAME_ID = 40;
constexpr uint16_t DESCRIPTION_ID = 41;
constexpr uint8_t ITEM_ID = 5;

// fixture_init receives profile's address, so the profile is kept in the same struct as the fake
// memory it describes.
struct ItemFixture {
  Fe8Fixture f;
  GameProfile profile;  // a copy, so a case can give it a lock table
  ByteReader reader;
  RomTextContext ctx;
};

// row indexes GAME_PROFILES; lock_table 0 keeps the row's own lock table address.
void make_item_fixture(ItemFixture* t, int row, uint32_t lock_table = 0) {
  t->profile = GAME_PROFILES[row];
  if (lock_table) t->profile.lock_table_addr = lock_table;
  fixture_init(&t->f, &t->profile);
  romfx_text_tables(&t->f);
  romfx_message_plain(&t->f, NAME_ID, "Silver Blade");
  romfx_message_plain(&t->f, DESCRIPTION_ID, "A fine blade.");
  t->reader = fixture_reader(&t->f);
  // An ASSERT in a void helper only returns from the helper, so the calling test carries on with
  // whatever ctx holds.
  ASSERT_TRUE(rom_text_ctx_init(&t->reader, t->f.profile, &t->ctx));
}

// range 0x12 decodes to a minimum of 1 and a maximum of 2, and rank 0x47 comes back unchanged as
// required_rank. The attribute word's top byte is zero, so there is no lock number.
RomfxItem sword() {
  RomfxItem item;
  item.name_id = NAME_ID;
  item.description_id = DESCRIPTION_ID;
  item.weapon_type = 0;
  item.attributes = 0x1;
  item.max_uses = 20;
  item.might = 13;
  item.hit = 80;
  item.weight = 9;
  item.crit = 5;
  item.range = 0x12;
  item.rank = 0x47;
  return item;
}

// Probes all 256 ids through rom_item_lock_has and returns the set ones in ascending order.
std::vector<int> lock_bits(const ItemInfo& info) {
  std::vector<int> bits;
  for (int n = 0; n < 256; ++n)
    if (rom_item_lock_has(&info, uint8_t(n))) bits.push_back(n);
  return bits;
}

TEST(ItemInfoRead, DecodesEveryField) {
  ItemFixture t;
  make_item_fixture(&t, 0);
  romfx_item(&t.f, ITEM_ID, sword());
  ItemInfo info;
  // The 0xAB fill exposes any field the read leaves unwritten.
  std::memset(&info, 0xAB, sizeof info);
  // In 0x0305 the high byte 3 comes back as uses and the low byte 5 as the item id.
  ASSERT_TRUE(rom_item_info_read(&t.reader, &t.ctx, 0x0305, &info));
  EXPECT_EQ(info.id, 5);
  EXPECT_EQ(info.uses, 3);
  EXPECT_EQ(info.max_uses, 20);
  EXPECT_EQ(info.weapon_type, 0);
  EXPECT_EQ(info.might, 13);
  EXPECT_EQ(info.hit, 80);
  EXPECT_EQ(info.weight, 9);
  EXPECT_EQ(info.crit, 5);
  EXPECT_EQ(info.range_min, 1);
  EXPECT_EQ(info.range_max, 2);
  EXPECT_EQ(info.required_rank, 0x47);
  EXPECT_EQ(info.attributes, 0x1u);
  EXPECT_EQ(info.movable, 1);
  EXPECT_EQ(info.lock_kind, LOCK_KIND_NONE);
  EXPECT_TRUE(lock_bits(info).empty());
  EXPECT_STREQ(info.name, "Silver Blade");
  EXPECT_STREQ(info.description, "A fine blade.");
}

// Cases where the record is not found: only id and uses are kept.
TEST(ItemInfoRead, MissingRecordsKeepOnlyIdAndUses) {
  struct Case {
    const char* name;
    uint16_t word;
    int own_id;  // the record's +6 byte
    bool valid_context;
    uint8_t id, uses;
  };
  const Case cases[] = {
      {"empty word", 0x0000, -1, true, 0, 0},
      {"uses without an id", 0x0700, -1, true, 0, 7},
      {"record names another id", 0x0305, 6, true, 5, 3},
      {"context not valid", 0x0305, -1, false, 5, 3},
  };
  for (const Case& c : cases) {
    ItemFixture t;
    make_item_fixture(&t, 0);
    RomfxItem item = sword();
    item.own_id = c.own_id;
    romfx_item(&t.f, ITEM_ID, item);
    // valid is cleared directly, and the read must then refuse without decoding the record.
    t.ctx.valid = c.valid_context;
    ItemInfo info;
    std::memset(&info, 0xAB, sizeof info);
    EXPECT_FALSE(rom_item_info_read(&t.reader, &t.ctx, c.word, &info)) << c.name;
    // memcmp compares every byte, so the read must clear the whole struct and not just the named
    // fields.
    ItemInfo expected{};
    expected.id = c.id;
    expected.uses = c.uses;
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0) << c.name;
  }
}

TEST(ItemInfoRead, RecordPastTheRomSpaceIsNotFound) {
  ItemFixture t;
  make_item_fixture(&t, 0);
  t.ctx.item_table = 0x09FFFFFF - 36 * 200;  // record 200 would end past the ROM space
  // With 36-byte records, record 199 ends just below 0x09FFFFFF and still reads, while record 200
  // would start at 0x09FFFFFF and run past 0x0A000000.
  romfx_item_at(&t.f, t.ctx.item_table, 199, sword());
  ItemInfo info;
  EXPECT_TRUE(rom_item_info_read(&t.reader, &t.ctx, 199, &info));
  // Counts are reset so the next check sees only reads made for record 200, and there must be
  // none.
  fake_mem_reset_counts(&t.f.mem);
  EXPECT_FALSE(rom_item_info_read(&t.reader, &t.ctx, 200, &info));
  EXPECT_EQ(fake_mem_total_reads(&t.f.mem), 0u);
}

TEST(ItemInfoRead, NameFallsBackAndDescriptionStaysEmpty) {
  ItemFixture t;
  make_item_fixture(&t, 0);
  RomfxItem item = sword();
  item.name_id = 900;  // no message there: the table entry is 0
  item.description_id = 901;
  romfx_item(&t.f, ITEM_ID, item);
  ItemInfo info;
  EXPECT_TRUE(rom_item_info_read(&t.reader, &t.ctx, ITEM_ID, &info));
  EXPECT_STREQ(info.name, "Unknown item");
  EXPECT_STREQ(info.description, "");
}

// Rows 0 and 2 treat attributes 0x6 as movable, while row 1 treats 0x1 as movable but not 0x2 or
// 0x4. Which attribute bits block moving therefore differs by build.
TEST(ItemInfoRead, MovableFollowsTheBuildsMask) {
  struct Case {
    int row;
    uint32_t attributes;
    uint8_t movable;
  };
  for (const Case& c : {Case{0, 0x6, 1}, Case{1, 0x1, 1}, Case{1, 0x2, 0}, Case{1, 0x4, 0}, Case{2, 0x6, 1}}) {
    ItemFixture t;
    make_item_fixture(&t, c.row);
    RomfxItem item = sword();
    item.attributes = c.attributes;
    romfx_item(&t.f, ITEM_ID, item);
    ItemInfo info;
    ASSERT_TRUE(rom_item_info_read(&t.reader, &t.ctx, ITEM_ID, &info));
    EXPECT_EQ(info.movable, c.movable) << "row " << c.row << " attributes " << c.attributes;
  }
}

TEST(ItemInfoRead, SecondDerivedBuildRewritesEffectivenessTags) {
  struct Case {
    int row;
    std::string description;
    std::string expected;
  };
  // In row 2, "Eff: {|" becomes "Eff: Cavalry, Armored" and "Eff: }" becomes "Eff: Fliers". An
  // "Eff: {" without the bar, and every description in rows 0 and 1, stays unchanged.
  const Case cases[] = {
      {2, "Eff: {|Eff: }", "Eff: Cavalry, ArmoredEff: Fliers"},
      {2, "Strong. Eff: } and more", "Strong. Eff: Fliers and more"},
      {2, "Eff: {", "Eff: {"},
      {0, "Eff: {|Eff: }", "Eff: {|Eff: }"},
      {1, "Eff: }", "Eff: }"},
  };
  for (const Case& c : cases) {
    ItemFixture t;
    make_item_fixture(&t, c.row);
    // The description message is written again after make_item_fixture, so this case's text is the
    // one read.
    romfx_message_plain(&t.f, DESCRIPTION_ID, c.description);
    romfx_item(&t.f, ITEM_ID, sword());
    ItemInfo info;
    ASSERT_TRUE(rom_item_info_read(&t.reader, &t.ctx, ITEM_ID, &info));
    EXPECT_EQ(std::string(info.description), c.expected) << "row " << c.row;
  }
}

TEST(ItemDescriptionRewrite, IsCutTo191Characters) {
  char text[ITEM_DESCRIPTION_MAX];
  std::string source(180, 'a');
  source += "Eff: {|";  // 187 characters in, 201 after the rewrite
  std::memcpy(text, source.c_str(), source.size() + 1);
  rom_item_description_rewrite(text);
  // The 180 letters plus the first 11 characters of the rewritten tag make 191.
  std::string expected = std::string(180, 'a') + std::string("Eff: Cavalry, Armored").substr(0, 11);
  EXPECT_EQ(std::string(text), expected);
  EXPECT_EQ(std::strlen(text), 191u);
}

// The defaults describe a terminated kind-1 list with no numbers that expects no lock; each case
// overrides only what it tests.
struct LockCase {
  const char* name;
  bool table;               // the build has a lock table
  uint8_t lock_number;      // the attribute word's top byte
  int entry;                // -1: a list below; 0: a null entry; else this address
  uint8_t kind = 1;
  std::vector<uint8_t> numbers = {};
  bool terminated = true;
  uint32_t expected_kind = LOCK_KIND_NONE;
  std::vector<int> expected_bits = {};
};

// Test names show the case's name rather than its bytes.
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class LockLists : public testing::TestWithParam<LockCase> {};

TEST_P(LockLists, DecodeToKindAndIdSet) {
  const LockCase& c = GetParam();
  // LOCK_TABLE is installed only when c.table is set. Otherwise row 0's own address stays, and
  // BuildWithoutLockTable expects no lock even though a list is written.
  constexpr uint32_t LOCK_TABLE = 0x08B2BAE4;
  ItemFixture t;
  make_item_fixture(&t, 0, c.table ? LOCK_TABLE : 0);
  RomfxItem item = sword();
  // The lock number goes into the attribute word's top byte, above the 0x1 bit.
  item.attributes = 0x1 | uint32_t(c.lock_number) << 24;
  romfx_item(&t.f, ITEM_ID, item);
  if (c.entry < 0)
    romfx_lock_list(&t.f, c.lock_number, c.kind, c.numbers, c.terminated, LOCK_TABLE);
  else
    romfx_lock_entry(&t.f, c.lock_number, uint32_t(c.entry), LOCK_TABLE);
  ItemInfo info;
  ASSERT_TRUE(rom_item_info_read(&t.reader, &t.ctx, ITEM_ID, &info));
  EXPECT_EQ(info.lock_kind, c.expected_kind);
  EXPECT_EQ(lock_bits(info), c.expected_bits);
}

// Yields 1, 2, 3 and so on, cycling through 1 to 255 and never 0, so 256 numbers repeat id 1 once.
std::vector<uint8_t> numbers_1_to(int n) {
  std::vector<uint8_t> v;
  for (int i = 0; i < n; ++i) v.push_back(uint8_t(1 + i % 255));
  return v;
}
std::vector<int> all_bits_1_to_255() {
  std::vector<int> v;
  for (int i = 1; i < 256; ++i) v.push_back(i);
  return v;
}

// Kind 1 gives a character set and kind 3 a class set, kinds 0 and 2 give no lock, and any other
// kind is unknown. 255 numbers with a terminator decode fully, while 256 numbers without one yield
// UNKNOWN but still set all 255 ids.
INSTANTIATE_TEST_SUITE_P(
    Cases, LockLists,
    testing::Values(
        LockCase{"CharacterList", true, 9, -1, 1, {3, 200}, true, LOCK_KIND_CHARACTER, {3, 200}},
        LockCase{"ClassList", true, 255, -1, 3, {1, 255, 17}, true, LOCK_KIND_CLASS, {1, 17, 255}},
        LockCase{"EmptyCharacterList", true, 4, -1, 1, {}, true, LOCK_KIND_CHARACTER, {}},
        LockCase{"KindZeroIsNoLock", true, 4, -1, 0, {5, 6}, true, LOCK_KIND_NONE, {}},
        LockCase{"KindTwoIsNoLock", true, 4, -1, 2, {5, 6}, true, LOCK_KIND_NONE, {}},
        LockCase{"OtherKindIsUnknown", true, 4, -1, 7, {5, 6}, true, LOCK_KIND_UNKNOWN, {}},
        LockCase{"NullEntryIsNoLock", true, 4, 0, 1, {}, true, LOCK_KIND_NONE, {}},
        LockCase{"EntryInEwramIsUnknown", true, 4, 0x02001000, 1, {}, true, LOCK_KIND_UNKNOWN, {}},
        LockCase{"TerminatorAtByte256", true, 4, -1, 1, numbers_1_to(255), true, LOCK_KIND_CHARACTER,
                 all_bits_1_to_255()},
        LockCase{"NoTerminatorInSpanIsUnknown", true, 4, -1, 1, numbers_1_to(256), false, LOCK_KIND_UNKNOWN,
                 all_bits_1_to_255()},
        LockCase{"NoLockNumber", true, 0, -1, 1, {3}, true, LOCK_KIND_NONE, {}},
        LockCase{"BuildWithoutLockTable", false, 9, -1, 1, {3, 200}, true, LOCK_KIND_NONE, {}}),
    [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// The list sits four bytes before the end: kind 1 and ids 7, 8, 9 fill the ROM to its last byte
// with no room for a terminator.
TEST(LockLists, ListRunningOffTheRomSpaceIsUnknown) {
  ItemFixture t;
  make_item_fixture(&t, 2);
  RomfxItem item = sword();
  item.attributes = 0x1 | 12u << 24;
  romfx_item(&t.f, ITEM_ID, item);
  const uint32_t list = 0x09FFFFFC;
  fake_mem_put_bytes(&t.f.mem, list, std::vector<uint8_t>{1, 7, 8, 9});
  romfx_lock_entry(&t.f, 12, list);
  fake_mem_reset_counts(&t.f.mem);
  ItemInfo info;
  ASSERT_TRUE(rom_item_info_read(&t.reader, &t.ctx, ITEM_ID, &info));
  EXPECT_EQ(info.lock_kind, LOCK_KIND_UNKNOWN);
  // Ids read before the end are kept even though the kind becomes unknown.
  EXPECT_EQ(lock_bits(info), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(fake_mem_reads_outside(&t.f.mem, {FAKE_AREA_ROM}), 0u);
}

TEST(LockLists, TableEndingPastTheRomSpaceIsUnknown) {
  ItemFixture t;
  make_item_fixture(&t, 0, 0x09FFFC04);  // 1020 bytes before the end: one entry short
  RomfxItem item = sword();
  // Lock number 1's own entry lies inside the space, yet the result is unknown, so the extent of
  // the whole table is checked and not only the entry read.
  item.attributes = 0x1 | 1u << 24;
  romfx_item(&t.f, ITEM_ID, item);
  ItemInfo info;
  ASSERT_TRUE(rom_item_info_read(&t.reader, &t.ctx, ITEM_ID, &info));
  EXPECT_EQ(info.lock_kind, LOCK_KIND_UNKNOWN);
}

}  // namespace
