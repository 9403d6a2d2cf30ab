// The roster snapshot over a fixture army: units and their derived numbers,
// names, items and portraits, the convoy and its display list, and what a
// failed read leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/roster.h"
#include "rom_data_fixture.h"

namespace {

// Message ids of the fixture's texts.
constexpr uint16_t MSG_EIRIKA = 1, MSG_EIRIKA_DESC = 2, MSG_LORD = 3, MSG_LORD_DESC = 4, MSG_SWORD = 5,
                   MSG_SWORD_DESC = 6, MSG_VULNERARY = 7, MSG_SETH = 8;
// Inventory and convoy words put the item number in the low byte and the remaining uses in the
// high byte. For example, ITEM_SWORD | 38 << 8 reads back as item_infos[0].uses == 38, with
// max_uses 40 taken from the item record.
constexpr uint8_t ITEM_SWORD = 1, ITEM_VULNERARY = 0x6C;
constexpr uint16_t PORTRAIT_EIRIKA = 2;

// Each test makes its own fixture. make_roster_fixture fills reader and ctx last. The reader reads
// the fixture memory when read() runs, so records a test writes afterwards are what the snapshot
// sees.
struct RosterFixture {
  Fe8Fixture f;
  GameProfile profile;
  ByteReader reader;
  RomTextContext ctx;
  // eirika and seth hold character record addresses and lord a class record address. All three are
  // returned by the fixture writers and stored into unit records.
  uint32_t eirika, seth, lord, knight;  // character and class records
  std::unique_ptr<RosterSnapshot> roster = std::make_unique<RosterSnapshot>();
};

// Base of the army array from the profile. Slot k's record lies at army + 72 * k, as the
// record_addr checks below expect.
uint32_t army(const RosterFixture& t) { return t.profile.faction00_units_addr; }

// A small army: Eirika (slot 0), an empty record, Seth (slot 2, with a
// broken class pointer), then a convoy holding items in slots 0, 1 and 5.
void make_roster_fixture(RosterFixture* t, int row = 0) {
  // Row 0 gives a convoy of 100 slots and row 1 one of 200, as ConvoyAndDisplayList and
  // FullConvoyListsOnlyUsedSlots expect.
  t->profile = GAME_PROFILES[row];
  fixture_init(&t->f, &t->profile);
  Fe8Fixture* f = &t->f;
  // The first five messages are Huffman-encoded with this tree and the last three are stored
  // plain, so the read's texts come through both decoding paths.
  HuffmanTree tree = romfx_text_tables(f, {"Eirika", "A princess.", "Lord", "Leads the army.", "Rapier"});
  romfx_message_huffman(f, tree, MSG_EIRIKA, "Eirika");
  romfx_message_huffman(f, tree, MSG_EIRIKA_DESC, "A princess.");
  romfx_message_huffman(f, tree, MSG_LORD, "Lord");
  romfx_message_huffman(f, tree, MSG_LORD_DESC, "Leads the army.");
  romfx_message_huffman(f, tree, MSG_SWORD, "Rapier");
  romfx_message_plain(f, MSG_SWORD_DESC, "Effective against horses.");
  romfx_message_plain(f, MSG_VULNERARY, "Vulnerary");
  romfx_message_plain(f, MSG_SETH, "Seth");

  RomfxItem sword;
  sword.name_id = MSG_SWORD;
  sword.description_id = MSG_SWORD_DESC;
  sword.weapon_type = 0;
  sword.attributes = 0x1;
  sword.max_uses = 40;
  sword.might = 7;
  romfx_item(f, ITEM_SWORD, sword);
  RomfxItem vulnerary;
  vulnerary.name_id = MSG_VULNERARY;
  vulnerary.max_uses = 3;
  romfx_item(f, ITEM_VULNERARY, vulnerary);

  TileImage sheet = romfx_blank_sheet();
  romfx_tile_pixel(&sheet, 0, 0, 3);  // lands at (8, 0)
  std::array<uint16_t, 16> colours{};
  colours[3] = 0x001F;
  // The sheet is LZ77-compressed into the ROM and registered with the palette as portrait
  // PORTRAIT_EIRIKA. colours[3] is what the test reads back from palette[3] as 0xFF0000FF.
  romfx_portrait(f, PORTRAIT_EIRIKA, romfx_rom_bytes(f, blob_lz77(sheet.bytes)), 0, romfx_palette(f, colours));

  // This character's con 5 and attributes 0x100 combine with the Lord's con 2, mov 5 and
  // attributes 0x4000. Eirika therefore gets con 1 + 5 + 2 = 8, mov -1 + 5 = 4 and attributes
  // 0x4100.
  t->eirika = fixture_character(f, {MSG_EIRIKA, MSG_EIRIKA_DESC, 0x01, PORTRAIT_EIRIKA, 5, 0x100});
  // Seth has description 0 and portrait 0, which read as no description and no portrait. His con
  // 11 goes unused because his class pointer is bad.
  t->seth = fixture_character(f, {MSG_SETH, 0, 0x02, 0, 11, 0x200});
  t->lord = fixture_class(f, {MSG_LORD, MSG_LORD_DESC, 0x10, 2, 5, 0x4000});

  FixtureUnit eirika;
  eirika.character = t->eirika;
  eirika.job = t->lord;
  eirika.level = 4;
  eirika.exp = 55;
  eirika.max_hp = 18;
  eirika.hp = 15;
  eirika.pow = 5;
  eirika.skl = 8;
  eirika.spd = 9;
  eirika.def = 3;
  eirika.res = 2;
  eirika.lck = 7;
  eirika.con_bonus = 1;
  eirika.mov_bonus = -1;
  eirika.items[0] = uint16_t(ITEM_SWORD | 38 << 8);
  eirika.items[1] = uint16_t(ITEM_VULNERARY | 2 << 8);
  eirika.ranks[0] = 31;
  eirika.ranks[7] = 5;
  eirika.status = 0x32;  // only the low nibble is the status
  fixture_unit(f, army(*t), 0, eirika);

  FixtureUnit seth;
  seth.character = t->seth;
  seth.job = 0x02000000;  // not a ROM class record
  seth.con_bonus = 4;
  seth.items[4] = uint16_t(ITEM_SWORD | 10 << 8);
  fixture_unit(f, army(*t), 2, seth);

  // Slots 0, 1 and 5 are used and slots 2 to 4 are empty. 0x77 has no item record written, so its
  // info keeps the id but gets an empty name.
  const uint16_t convoy[6] = {uint16_t(ITEM_VULNERARY | 3 << 8), uint16_t(ITEM_SWORD | 40 << 8), 0, 0, 0,
                              uint16_t(0x77 | 1 << 8)};
  fixture_convoy(f, convoy);

  FixtureMapState state = fixture_cursor_at(0, 0);
  // These state bits make the read report preparations == 1, and map_id is copied through as 9.
  state.state_bits = 0x10;
  state.map_id = 9;
  fixture_map_state(f, state);
  t->reader = fixture_reader(f);
  // The text context is set up only after every message above has been written.
  ASSERT_TRUE(rom_text_ctx_init(&t->reader, f->profile, &t->ctx));
}

bool read(RosterFixture* t) { return roster_snapshot_read(&t->reader, &t->profile, &t->ctx, t->roster.get()); }

TEST(RosterRead, TakesTheLiveUnitsWithTheirNumbers) {
  RosterFixture t;
  make_roster_fixture(&t);
  ASSERT_TRUE(read(&t));
  const RosterSnapshot& r = *t.roster;
  EXPECT_EQ(r.map_id, 9);
  EXPECT_EQ(r.preparations, 1);
  // Slot 1's empty record is skipped, which leaves only Eirika and Seth.
  ASSERT_EQ(r.unit_count, 2);

  const RosterUnit& e = r.units[0];
  EXPECT_EQ(e.record_addr, army(t));
  EXPECT_EQ(e.character_id, 0x01);
  EXPECT_EQ(e.class_id, 0x10);
  EXPECT_EQ(e.level, 4);
  EXPECT_EQ(e.exp, 55);
  EXPECT_EQ(e.hp, 15);
  EXPECT_EQ(e.max_hp, 18);
  EXPECT_EQ((std::vector<int>{e.pow, e.skl, e.spd, e.lck, e.def, e.res}), (std::vector<int>{5, 8, 9, 7, 3, 2}));
  EXPECT_EQ(e.con, 1 + 5 + 2);
  EXPECT_EQ(e.mov, -1 + 5);
  EXPECT_EQ(e.attributes, 0x4100u);
  EXPECT_EQ(e.status, 2);
  EXPECT_EQ(e.ranks[0], 31);
  EXPECT_EQ(e.ranks[7], 5);
  EXPECT_EQ(e.portrait_id, PORTRAIT_EIRIKA);
  EXPECT_STREQ(e.name, "Eirika");
  EXPECT_STREQ(e.class_name, "Lord");
  EXPECT_STREQ(e.description, "A princess.");
  EXPECT_STREQ(e.class_description, "Leads the army.");
  // No stats core has run, so the totals stay unverified.
  EXPECT_EQ(e.totals_valid, 0);

  // Seth's class pointer is unusable: no class number, Con, Mov or class
  // attributes, and placeholder names.
  const RosterUnit& s = r.units[1];
  EXPECT_EQ(s.record_addr, army(t) + 2 * 72);
  EXPECT_EQ(s.class_id, 0);
  EXPECT_EQ(s.con, 0);
  EXPECT_EQ(s.mov, 0);
  EXPECT_EQ(s.attributes, 0x200u);
  EXPECT_STREQ(s.name, "Seth");
  EXPECT_STREQ(s.class_name, "Unknown class");
  EXPECT_STREQ(s.description, "");
  EXPECT_STREQ(s.class_description, "");
}

TEST(RosterRead, ItemsAndPortraitsAreDecoded) {
  RosterFixture t;
  make_roster_fixture(&t);
  ASSERT_TRUE(read(&t));
  const RosterUnit& e = t.roster->units[0];
  EXPECT_EQ(e.items[0], ITEM_SWORD | 38 << 8);
  // Item slots are not compacted: an empty slot stays 0, and its info has id 0 and an empty name.
  EXPECT_EQ(e.items[2], 0);
  EXPECT_STREQ(e.item_infos[0].name, "Rapier");
  EXPECT_STREQ(e.item_infos[0].description, "Effective against horses.");
  EXPECT_EQ(e.item_infos[0].uses, 38);
  EXPECT_EQ(e.item_infos[0].max_uses, 40);
  EXPECT_STREQ(e.item_infos[1].name, "Vulnerary");
  EXPECT_EQ(e.item_infos[2].id, 0);
  EXPECT_STREQ(e.item_infos[2].name, "");
  EXPECT_EQ(t.roster->units[1].items[4], ITEM_SWORD | 10 << 8);
  // Seth's slot-4 item still decodes even though his class is unusable.
  EXPECT_EQ(t.roster->units[1].item_infos[4].uses, 10);

  EXPECT_EQ(e.portrait_valid, 1);
  EXPECT_EQ(e.portrait[8], 3);
  EXPECT_EQ(e.palette[3], 0xFF0000FFu);
  EXPECT_EQ(t.roster->units[1].portrait_valid, 0) << "portrait 0 is none";
}

TEST(RosterRead, ConvoyAndDisplayList) {
  RosterFixture t;
  make_roster_fixture(&t);
  ASSERT_TRUE(read(&t));
  const RosterSnapshot& r = *t.roster;
  EXPECT_EQ(r.supply_addr, GAME_PROFILES[0].supply_addr);
  EXPECT_EQ(r.supply_capacity, 100);
  EXPECT_EQ(r.supply_used, 3);
  // supply_used counts the three filled words, and supply_first_empty is the lowest empty index.
  EXPECT_EQ(r.supply_first_empty, 2);
  ASSERT_EQ(r.supply_list_len, 4);
  // The display list gives the used slots in slot order, followed once by the first empty slot.
  EXPECT_EQ((std::vector<int>(r.supply_list, r.supply_list + 4)), (std::vector<int>{0, 1, 5, 2}));
  EXPECT_EQ(r.supply_words[5], 0x77 | 1 << 8);
  EXPECT_STREQ(r.supply_infos[0].name, "Vulnerary");
  EXPECT_STREQ(r.supply_infos[1].name, "Rapier");
  EXPECT_EQ(r.supply_infos[5].id, 0x77) << "an unknown item keeps its id";
  EXPECT_STREQ(r.supply_infos[5].name, "");
  EXPECT_EQ(r.supply_infos[2].id, 0);
}

TEST(RosterRead, FullConvoyListsOnlyUsedSlots) {
  RosterFixture t;
  make_roster_fixture(&t, 1);
  // Every one of the 200 slots of profile row 1 is filled, so no slot is empty. supply_first_empty
  // then equals the capacity, and the list ends at slot 199 with no empty entry after it.
  std::vector<uint16_t> words(200, uint16_t(ITEM_VULNERARY | 1 << 8));
  fixture_convoy(&t.f, words);
  ASSERT_TRUE(read(&t));
  const RosterSnapshot& r = *t.roster;
  EXPECT_EQ(r.supply_capacity, 200);
  EXPECT_EQ(r.supply_used, 200);
  EXPECT_EQ(r.supply_list_len, 200);
  EXPECT_EQ(r.supply_first_empty, 200);
  EXPECT_EQ(r.supply_list[199], 199);
}

TEST(RosterRead, ConvoyFromTheGetterLiteral) {
  RosterFixture t;
  make_roster_fixture(&t);
  const uint32_t moved = 0x02010000;
  // The getter at supply_getter_addr is rewritten to name the moved address. The read then takes
  // the convoy from there rather than from the profile's supply_addr.
  fixture_getter(&t.f, t.profile.supply_getter_addr, 3, moved, 2);
  const uint16_t words[2] = {0, uint16_t(ITEM_SWORD | 5 << 8)};
  fixture_convoy(&t.f, words, moved);
  ASSERT_TRUE(read(&t));
  EXPECT_EQ(t.roster->supply_addr, moved);
  EXPECT_EQ(t.roster->supply_used, 1);
  // Only slot 1 is used, so the list is that slot followed by the first empty slot, 0.
  EXPECT_EQ((std::vector<int>(t.roster->supply_list, t.roster->supply_list + 2)), (std::vector<int>{1, 0}));
}

TEST(RosterRead, DerivedConAndMovAreClamped) {
  struct Case {
    int8_t unit_con, character_con, class_con, unit_mov, class_mov;
    uint8_t con, mov;
  };
  // Con is the sum of unit, character and class con; mov is the sum of unit and class mov. Each is
  // held to 0..255: -3 gives 0, a con of 300 gives 255, and a mov of 254 passes unchanged.
  const Case cases[] = {
      {-3, -1, 1, -6, 3, 0, 0},          // -3 and -3
      {127, 127, 46, 127, 127, 255, 254},  // 300 and 254
      {0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    RosterFixture t;
    make_roster_fixture(&t);
    // A fresh character and class carry each case's numbers, and the unit written to slot 0
    // replaces Eirika.
    uint32_t character = fixture_character(&t.f, {MSG_SETH, 0, 9, 0, c.character_con, 0});
    uint32_t job = fixture_class(&t.f, {MSG_LORD, 0, 1, c.class_con, c.class_mov, 0});
    FixtureUnit u;
    u.character = character;
    u.job = job;
    u.con_bonus = c.unit_con;
    u.mov_bonus = c.unit_mov;
    fixture_unit(&t.f, army(t), 0, u);
    ASSERT_TRUE(read(&t));
    EXPECT_EQ(t.roster->units[0].con, c.con);
    EXPECT_EQ(t.roster->units[0].mov, c.mov);
  }
}

TEST(RosterRead, SkipsUnitsThatAreNotLive) {
  RosterFixture t;
  make_roster_fixture(&t);
  FixtureUnit hidden;
  hidden.character = t.eirika;
  // State bit 0x4 hides the unit even though its character record is valid.
  hidden.state = 0x4;
  fixture_unit(&t.f, army(t), 0, hidden);
  FixtureUnit in_ewram;
  // A character pointer into EWRAM is not a ROM record, so this unit is not live.
  in_ewram.character = 0x02001000;
  fixture_unit(&t.f, army(t), 3, in_ewram);
  FixtureUnit at_rom_end;  // a character record with 51 bytes of room
  // The record starts inside the ROM but does not fit before the ROM ends, so this unit is skipped
  // too.
  at_rom_end.character = 0x0A000000 - 51;
  fixture_unit(&t.f, army(t), 4, at_rom_end);
  FixtureUnit last;
  last.character = t.seth;
  last.state = 0x8 | 0x1;  // other state bits do not hide a unit
  // Slot 61 is the last of the 62 slots, so this shows the scan reaches the end of the array.
  fixture_unit(&t.f, army(t), 61, last);
  ASSERT_TRUE(read(&t));
  // Only Seth in slot 2 and the unit in slot 61 remain.
  ASSERT_EQ(t.roster->unit_count, 2);
  EXPECT_EQ(t.roster->units[0].record_addr, army(t) + 2 * 72);
  EXPECT_EQ(t.roster->units[1].record_addr, army(t) + 61 * 72);
}

TEST(RosterRead, UndecodableTextsGetPlaceholders) {
  RosterFixture t;
  make_roster_fixture(&t);
  // Marking the text context invalid stops text and portrait decoding but leaves the numeric
  // fields and item ids alone.
  t.ctx.valid = 0;
  ASSERT_TRUE(read(&t));
  const RosterUnit& e = t.roster->units[0];
  EXPECT_STREQ(e.name, "Unknown unit");
  EXPECT_STREQ(e.class_name, "Unknown class");
  EXPECT_STREQ(e.description, "");
  EXPECT_EQ(e.portrait_valid, 0);
  EXPECT_EQ(e.item_infos[0].id, ITEM_SWORD);
  EXPECT_EQ(e.item_infos[0].uses, 38);
  EXPECT_STREQ(e.item_infos[0].name, "");
  EXPECT_EQ(e.con, 8) << "numbers do not need the text context";
}

// A read that fails in its first steps keeps the previous roster; one that
// finds no unit later leaves an empty roster.
TEST(RosterRead, FailedReadsAndWhatTheyLeave) {
  // previous_kept says where the failure comes. If it comes before the roster is touched, the
  // roster stays byte for byte as it was; if it comes after the unit scan, the roster has been
  // emptied.
  struct Case {
    const char* name;
    void (*spoil)(RosterFixture* t);
    bool previous_kept;
  };
  const Case cases[] = {
      {"no live character anywhere",
       [](RosterFixture* t) {
         // Offset 0 of each of the 62 records is the character pointer. Pointing every one at
         // EWRAM leaves no live unit.
         for (uint32_t k = 0; k < 62; ++k) fake_mem_put32(&t->f.mem, army(*t) + 72 * k, 0x02000000);
       },
       true},
      {"army array not in EWRAM", [](RosterFixture* t) { t->profile.faction00_units_addr = 0x0203F000; }, true},
      {"no reader", [](RosterFixture* t) { t->reader.read8 = nullptr; }, true},
      {"every live unit hidden",
       [](RosterFixture* t) {
         // Offset 12 is the state word. Bit 0x4 hides both live units, Eirika in slot 0 and Seth
         // in slot 2.
         fake_mem_put32(&t->f.mem, army(*t) + 12, 0x4);
         fake_mem_put32(&t->f.mem, army(*t) + 2 * 72 + 12, 0x4);
       },
       false},
  };
  for (const Case& c : cases) {
    RosterFixture t;
    make_roster_fixture(&t);
    ASSERT_TRUE(read(&t));
    // The previous roster is copied whole so that a kept roster can be compared with memcmp.
    auto before = std::make_unique<RosterSnapshot>();
    std::memcpy(before.get(), t.roster.get(), sizeof(RosterSnapshot));
    c.spoil(&t);
    EXPECT_FALSE(read(&t)) << c.name;
    if (c.previous_kept) {
      EXPECT_EQ(std::memcmp(before.get(), t.roster.get(), sizeof(RosterSnapshot)), 0) << c.name;
    } else {
      EXPECT_EQ(t.roster->unit_count, 0) << c.name;
      EXPECT_EQ(t.roster->supply_used, 3) << c.name << ": the convoy is still read";
    }
  }
  RosterFixture t;
  make_roster_fixture(&t);
  // A null profile or a null roster makes the read fail.
  EXPECT_FALSE(roster_snapshot_read(&t.reader, nullptr, &t.ctx, t.roster.get()));
  EXPECT_FALSE(roster_snapshot_read(&t.reader, &t.profile, &t.ctx, nullptr));
}

TEST(RosterStats, BaseValuesAndVerifiedTotals) {
  RosterUnit unit{};
  unit.pow = 4;
  unit.mov = 6;
  unit.max_hp = 30;
  // Totals of 100 + index tell a verified total apart from a base value. For example, STAT_HP's
  // total is 108 while its base is max_hp 30.
  for (int i = 0; i < STAT_COUNT; ++i) unit.totals[i] = int16_t(100 + i);
  struct Case {
    int index;
    int base_only;
    bool totals_valid;
    int expected;
  };
  // A case gets the total only when totals_valid is set and base_only is 0. Otherwise it gets the
  // base field, or 0 for an index outside the stat range such as 9 or -1.
  const Case cases[] = {
      {STAT_POW, 0, false, 4}, {STAT_POW, 1, true, 4},  {STAT_POW, 0, true, 100}, {STAT_MOV, 1, false, 6},
      {STAT_HP, 1, true, 30},  {STAT_HP, 0, true, 108}, {9, 0, true, 0},          {9, 1, true, 0},
      {-1, 0, true, 0},        {STAT_HP, 0, false, 30},
  };
  for (const Case& c : cases) {
    unit.totals_valid = c.totals_valid;
    EXPECT_EQ(roster_unit_stat(&unit, c.index, c.base_only), c.expected)
        << "index " << c.index << " base_only " << c.base_only << " totals " << c.totals_valid;
  }
  EXPECT_EQ(roster_unit_base_stat(&unit, STAT_HP), 30);
  // Both accessors return 0 for a null unit.
  EXPECT_EQ(roster_unit_base_stat(nullptr, STAT_POW), 0);
  EXPECT_EQ(roster_unit_stat(nullptr, STAT_POW, 0), 0);
}

}  // namespace
