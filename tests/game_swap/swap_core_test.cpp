// The swap on the real emulation core: the fixture booted as a cartridge, a
// ByteWriter over the core's bus writes, and an exchange that survives a
// state save and load.
#include <gtest/gtest.h>

#include <memory>

#include "fixture_rom.h"
#include "game/roster.h"
#include "game/swap.h"
#include "platform/mgba.h"
#include "rom_data_fixture.h"

namespace {

constexpr uint16_t CORE_SWORD = 0x2801, CORE_BOW = 0x1804;

uint8_t core_read8(void* core, uint32_t address) { return mem_core_read8(static_cast<mCore*>(core), address); }

struct CoreFixture {
  Fe8Fixture f;
  FixtureCore fc{};
  ByteReader reader;
  ByteWriter writer;
  SlotRef unit_slot, convoy_slot;
  ~CoreFixture() { fixture_core_free(&fc); }
};

bool start(CoreFixture* t) {
  fixture_init(&t->f);
  fixture_header(&t->f);
  HuffmanTree tree = romfx_text_tables(&t->f, {"Ross"});
  romfx_message_huffman(&t->f, tree, 1, "Ross");
  FixtureUnit unit;
  unit.character = fixture_character(&t->f, {1, 0, 3, 0, 0, 0});
  unit.items[0] = CORE_SWORD;
  uint32_t record = fixture_unit(&t->f, t->f.profile->faction00_units_addr, 0, unit);
  const uint16_t convoy[4] = {0, 0, 0, CORE_BOW};
  fixture_convoy(&t->f, convoy);
  std::vector<uint8_t> image = fixture_rom_image(&t->f);
  if (image.empty() || !fixture_core_start(&t->fc, image)) return false;
  t->reader = ByteReader{t->fc.core, core_read8};
  t->writer = ByteWriter{t->fc.core, mem_core_write8};
  t->unit_slot = SlotRef{SLOT_KIND_UNIT, record, 0};
  t->convoy_slot = SlotRef{SLOT_KIND_SUPPLY, t->f.profile->supply_addr, 3};
  return true;
}

uint16_t unit_word(CoreFixture* t) { return mem_read16(&t->reader, t->unit_slot.owner + 30); }
uint16_t convoy_word(CoreFixture* t) { return mem_read16(&t->reader, t->convoy_slot.owner + 6); }

TEST(SwapOnCore, RoundTripSurvivesStateSaveAndLoad) {
  CoreFixture t;
  ASSERT_TRUE(start(&t));
  const GameProfile* profile = t.f.profile;

  // The booted cartridge is a live game to the roster as well.
  RomTextContext ctx;
  ASSERT_TRUE(rom_text_ctx_init(&t.reader, profile, &ctx));
  auto roster = std::make_unique<RosterSnapshot>();
  ASSERT_TRUE(roster_snapshot_read(&t.reader, profile, &ctx, roster.get()));
  ASSERT_EQ(roster->unit_count, 1);
  EXPECT_STREQ(roster->units[0].name, "Ross");
  EXPECT_EQ(roster->units[0].items[0], CORE_SWORD);
  EXPECT_EQ(roster->supply_words[3], CORE_BOW);

  ASSERT_TRUE(game_swap_items(&t.reader, &t.writer, profile, t.unit_slot, CORE_SWORD, t.convoy_slot, CORE_BOW));
  EXPECT_EQ(unit_word(&t), CORE_BOW);
  EXPECT_EQ(convoy_word(&t), CORE_SWORD);

  // A stale expectation writes nothing on the core either.
  EXPECT_FALSE(game_swap_items(&t.reader, &t.writer, profile, t.unit_slot, CORE_SWORD, t.convoy_slot, CORE_BOW));
  EXPECT_EQ(unit_word(&t), CORE_BOW);

  struct VFile* state = VFileMemChunk(nullptr, 0);
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(mCoreSaveStateNamed(t.fc.core, state, 0));

  // Undo, and let the game run on: the undo holds until the state is loaded.
  ASSERT_TRUE(game_swap_items(&t.reader, &t.writer, profile, t.unit_slot, CORE_BOW, t.convoy_slot, CORE_SWORD));
  fixture_core_run(&t.fc, 2);
  EXPECT_EQ(unit_word(&t), CORE_SWORD);
  EXPECT_EQ(convoy_word(&t), CORE_BOW);

  state->seek(state, 0, SEEK_SET);
  ASSERT_TRUE(mCoreLoadStateNamed(t.fc.core, state, 0));
  state->close(state);
  fixture_core_run(&t.fc, 2);
  EXPECT_EQ(unit_word(&t), CORE_BOW);
  EXPECT_EQ(convoy_word(&t), CORE_SWORD);
  ASSERT_TRUE(roster_snapshot_read(&t.reader, profile, &ctx, roster.get()));
  EXPECT_EQ(roster->units[0].items[0], CORE_BOW);
  EXPECT_EQ(roster->supply_words[3], CORE_SWORD);
}

}  // namespace
