// Recognising the supported game and choosing its profile row.
#include <gtest/gtest.h>

#include <cstring>

#include "game/profile.h"
#include "game_fixture.h"

namespace {

constexpr uint32_t GETTER = 0x0803159C;
constexpr uint32_t ROW1_CONVOY = 0x0203B200;

const GameProfile* row(int i) { return &GAME_PROFILES[i]; }

// Row 0 is also the default profile. The loop pins the map-state, faction-00 unit and sprite-list
// addresses to one value for every row. The later checks pin per-row values: convoy, item table,
// getter, immovable mask and lock table.
TEST(ProfileTableTest, RowsDifferOnlyInTheConvoyAndRomTables) {
  EXPECT_EQ(profile_default(), row(0));
  EXPECT_STREQ(row(0)->display_name, "Fire Emblem 8 (FE8U)");
  EXPECT_STREQ(row(1)->display_name, "Thornwake");
  EXPECT_STREQ(row(2)->display_name, "Fire Emblem: Velquist");
  for (int i = 0; i < GAME_PROFILE_COUNT; ++i) {
    EXPECT_EQ(row(i)->map_state_addr, 0x0202BCB0u);
    EXPECT_EQ(row(i)->faction00_units_addr, 0x0202BE4Cu);
    EXPECT_EQ(row(i)->map_sprite_list_addr, 0x0203A018u);
  }
  EXPECT_EQ(row(0)->supply_addr, 0x0203A81Cu);
  EXPECT_EQ(row(1)->supply_addr, ROW1_CONVOY);
  EXPECT_EQ(row(2)->item_table_addr, 0x09AA54F8u);
  EXPECT_EQ(row(2)->supply_getter_addr, 0x08031500u);
  EXPECT_EQ(row(1)->immovable_mask, 6u);
  EXPECT_EQ(row(2)->lock_table_addr, 0x08B2BAE4u);
}

// One ROM header the fixture writes (game code, maker, title) and whether profile_rom_is_fe8
// should accept it.
struct HeaderCase {
  const char* name;
  const char* code;
  const char* maker;
  const char* title;
  bool supported;
};

// Each case also installs a row-1 getter. A supported header therefore selects row 1, and an
// unsupported one must fall back to row 0 despite the getter. Only the code and the two-character
// maker decide; the title never does.
TEST(ProfileRecognitionTest, GameCodeAndMakerDecideTitleDoesNot) {
  const HeaderCase cases[] = {
      {"base game", "BE8E", "01", "FIREEMBLEM2E", true},
      {"any title", "BE8E", "01", "SOMETHINGELS", true},
      {"empty title", "BE8E", "01", "", true},
      {"maker 02", "BE8E", "02", "FIREEMBLEM2E", false},
      {"japanese code", "BE8J", "01", "FIREEMBLEM2E", false},
      {"first letter", "AE8E", "01", "FIREEMBLEM2E", false},
      {"unrelated game", "AXVE", "01", "POKEMON RUBY", false},
      {"short maker", "BE8E", "0", "FIREEMBLEM2E", false},
      {"no header", "", "", "", false},
  };
  for (const HeaderCase& c : cases) {
    Fe8Fixture f;
    fixture_init(&f);
    fixture_header(&f, c.code, c.maker, c.title);
    // The getter of the first derived build must not make an unsupported ROM
    // pass as that build.
    fixture_getter(&f, GETTER, 0, ROW1_CONVOY);
    ByteReader reader = fixture_reader(&f);
    // A one-character maker or an empty header fails the same way as a wrong code.
    EXPECT_EQ(profile_rom_is_fe8(&reader), c.supported) << c.name;
    EXPECT_EQ(profile_select(&reader), c.supported ? row(1) : row(0)) << c.name;
  }
}

// A wrong first character of the game code ends the check after a single read. A null reader, or
// one with no read function, is never recognised and selects the default row.
TEST(ProfileRecognitionTest, HeaderTestStopsAtTheFirstMismatchAndRefusesMissingReaders) {
  Fe8Fixture f;
  fixture_init(&f);
  fixture_header(&f, "XE8E", "01");
  ByteReader reader = fixture_reader(&f);
  EXPECT_FALSE(profile_rom_is_fe8(&reader));
  // One read in total, so no further header bytes were fetched after the mismatch.
  EXPECT_EQ(fake_mem_total_reads(&f.mem), 1u);

  ByteReader no_read{&f.mem, nullptr};
  EXPECT_FALSE(profile_rom_is_fe8(nullptr));
  EXPECT_FALSE(profile_rom_is_fe8(&no_read));
  EXPECT_EQ(profile_select(nullptr), row(0));
  EXPECT_EQ(profile_select(&no_read), row(0));
}

// h1, when nonzero, overwrites the load the fixture wrote at GETTER; h2 is always written at
// GETTER + 2. rd and imm8 choose the load's register and literal slot.
struct GetterCase {
  const char* name;
  uint16_t h1;  // 0 = write the standard ldr for rd/imm8
  uint16_t h2;
  uint32_t rd, imm8;
  uint32_t literal;
  int expected_row;
};

// Row 1 needs three things: a pc-relative load into any of r0 to r7 with imm8 up to 255, a literal
// exactly equal to ROW1_CONVOY, and the halfword 0x4770 right after the load. The base game's
// convoy address, a literal one higher, another following halfword or another first instruction
// all give row 0.
TEST(ProfileRecognitionTest, ConvoyGetterLiteralSelectsTheFirstDerivedBuild) {
  const GetterCase cases[] = {
      {"r0, literal next", 0, 0x4770, 0, 0, ROW1_CONVOY, 1},
      {"r3, literal far", 0, 0x4770, 3, 9, ROW1_CONVOY, 1},
      {"r7, last literal slot", 0, 0x4770, 7, 255, ROW1_CONVOY, 1},
      {"base game convoy literal", 0, 0x4770, 0, 0, 0x0203A81C, 0},
      {"literal off by one", 0, 0x4770, 0, 0, ROW1_CONVOY + 1, 0},
      {"no return after the load", 0, 0x4700, 0, 0, ROW1_CONVOY, 0},
      {"not a pc-relative load", 0x6800, 0x4770, 0, 0, ROW1_CONVOY, 0},
      {"empty rom", 0xFFFF, 0xFFFF, 0, 0, 0, 0},
  };
  for (const GetterCase& c : cases) {
    Fe8Fixture f;
    fixture_init(&f);
    fixture_header(&f);
    fixture_getter(&f, GETTER, c.rd, c.literal, c.imm8);
    // Runs after fixture_getter so the override replaces the load just written.
    if (c.h1 != 0) fake_mem_put16(&f.mem, GETTER, c.h1);
    fake_mem_put16(&f.mem, GETTER + 2, c.h2);
    ByteReader reader = fixture_reader(&f);
    EXPECT_EQ(profile_select(&reader), row(c.expected_row)) << c.name;
  }
}

// The literal is found from the word-aligned PC, so for a getter at a
// halfword that is not word-aligned it lies two bytes before PC + 4 × imm8.
TEST(ProfileRecognitionTest, ConvoyGetterLiteralLiesAtTheWordAlignedPc) {
  const struct {
    uint32_t at, imm8;
  } cases[] = {{GETTER, 0}, {GETTER, 5}, {GETTER + 2, 1}, {GETTER + 2, 5}, {GETTER + 6, 255}};
  for (const auto& c : cases) {
    Fe8Fixture f;
    fixture_init(&f);
    fixture_getter(&f, c.at, 1, ROW1_CONVOY, c.imm8);
    ByteReader reader = fixture_reader(&f);
    uint32_t literal = 0;
    ASSERT_TRUE(profile_getter_literal(&reader, c.at, &literal)) << std::hex << c.at;
    EXPECT_EQ(literal, ROW1_CONVOY) << std::hex << c.at << " imm8 " << std::dec << c.imm8;
  }
  // With no getter written, the call fails and leaves the output at its earlier value 7.
  Fe8Fixture f;
  fixture_init(&f);
  ByteReader reader = fixture_reader(&f);
  uint32_t literal = 7;
  EXPECT_FALSE(profile_getter_literal(&reader, GETTER, &literal));
  EXPECT_EQ(literal, 7u);
}

// The ROM digest of the second derived build is only known to a MemoryView.
TEST(ProfileRecognitionTest, DigestSelectsTheSecondDerivedBuildThroughAMemoryView) {
  // Row 2 needs the view's digest to equal profile_digest_row2, its valid flag set and maker 01.
  // When it matches it outranks the row-1 getter. An unset flag or a different digest falls
  // through to the getter check, then to row 0.
  struct Case {
    const char* name;
    const char* maker;
    bool row2_digest;
    bool digest_valid;
    bool row1_getter;
    int expected_row;
  };
  const Case cases[] = {
      {"digest over the getter", "01", true, true, true, 2},
      {"digest alone", "01", true, true, false, 2},
      {"digest but maker 02", "02", true, true, true, 0},
      {"digest not computed", "01", true, false, true, 1},
      {"other digest, getter", "01", false, true, true, 1},
      {"other digest, no getter", "01", false, true, false, 0},
  };
  for (const Case& c : cases) {
    Fe8Fixture f;
    fixture_init(&f);
    fixture_header(&f, "BE8E", c.maker);
    if (c.row1_getter) fixture_getter(&f, GETTER, 2, ROW1_CONVOY, 4);
    FixtureViewBuffers buffers;
    MemoryView view{};
    fixture_memory_view(&f, &buffers, &view, 0x40000);
    // The view must expose a digest buffer before the test overwrites rom_sha1.
    ASSERT_NE(mem_view_rom_digest(&view), nullptr) << c.name;
    if (c.row2_digest) std::memcpy(view.rom_sha1, profile_digest_row2, sizeof view.rom_sha1);
    view.rom_sha1_valid = c.digest_valid ? 1 : 0;
    ByteReader reader{&view, mem_view_read8};
    EXPECT_EQ(profile_select(&reader), row(c.expected_row)) << c.name;
  }
}

// Returns the same bytes as mem_view_read8 but through a different function pointer, which is all
// the next test varies.
uint8_t forwarding_read8(void* context, uint32_t address) { return mem_view_read8(context, address); }

// Only a reader whose function is the view's own is taken for a MemoryView;
// any other reader, even one over a view, can select only rows 0 and 1.
TEST(ProfileRecognitionTest, OtherReadersNeverSelectByDigest) {
  Fe8Fixture f;
  fixture_init(&f);
  fixture_header(&f);
  fixture_getter(&f, GETTER, 1, ROW1_CONVOY);
  FixtureViewBuffers buffers;
  MemoryView view{};
  fixture_memory_view(&f, &buffers, &view, 0x40000);
  std::memcpy(view.rom_sha1, profile_digest_row2, sizeof view.rom_sha1);

  ByteReader direct{&view, mem_view_read8};
  ByteReader wrapped{&view, forwarding_read8};
  EXPECT_EQ(profile_select(&direct), row(2));
  EXPECT_EQ(profile_select(&wrapped), row(1));
}

}  // namespace
