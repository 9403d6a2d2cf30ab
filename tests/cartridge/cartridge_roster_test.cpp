// The army, items, texts and portraits as the Armory reads them, and item
// words the validated swap changes staying what the cartridge keeps and
// shows.
#include <gtest/gtest.h>

#include <cstring>

#include "cart_gen.h"
#include "cartridge_core.h"
#include "game/rom_data.h"
#include "game/rom_text.h"
#include "game/roster.h"
#include "game/swap.h"

namespace {

// The text context must be initialised before the snapshot is read, since the roster read takes
// it.
struct RosterFixture {
  RomTextContext ctx{};
  std::unique_ptr<RosterSnapshot> roster = std::make_unique<RosterSnapshot>();
};

// An ASSERT inside a void helper returns only from the helper, so a failed read still lets the
// calling test go on against an unread roster, with the failure recorded.
void read_roster(const CartridgeCore& c, RosterFixture* r) {
  ASSERT_TRUE(rom_text_ctx_init(&c.reader, c.profile, &r->ctx));
  ASSERT_TRUE(roster_snapshot_read(&c.reader, c.profile, &r->ctx, r->roster.get()));
}

// The expected army is rebuilt from the cartridge definitions and compared index by index, so the
// roster must list units in definition order.
TEST_F(CartridgeTest, ArmyReadsWithNamesStatsItemsAndPortraits) {
  RosterFixture r;
  read_roster(cart, &r);
  const RosterSnapshot& roster = *r.roster;
  std::vector<const CartUnitDef*> army;
  for (const CartUnitDef& u : cart_units())
    if (u.array == 0 && !(u.state & 0x4)) army.push_back(&u);
  ASSERT_EQ(roster.unit_count, army.size()) << "the fallen unit is left out";
  for (size_t i = 0; i < army.size(); ++i) {
    const CartUnitDef& def = *army[i];
    const RosterUnit& u = roster.units[i];
    const CartCharacterDef& chr = cart_characters()[def.character];
    const CartClassDef& cls = cart_classes()[def.class_number];
    SCOPED_TRACE(chr.name);
    EXPECT_STREQ(u.name, chr.name);
    EXPECT_STREQ(u.description, chr.description);
    EXPECT_STREQ(u.class_name, cls.name);
    EXPECT_STREQ(u.class_description, cls.description);
    EXPECT_EQ(u.character_id, def.character);
    EXPECT_EQ(u.class_id, def.class_number);
    EXPECT_EQ(u.level, def.level);
    EXPECT_EQ(u.hp, def.hp);
    EXPECT_EQ(u.max_hp, def.max_hp);
    EXPECT_EQ(u.pow, def.pow);
    EXPECT_EQ(u.lck, def.lck);
    // Constitution is the sum of the unit's bonus, the character's base and the class's base: with
    // 1, 5 and 2 it reads 7.
    EXPECT_EQ(u.con, def.con_bonus + chr.con + cls.con);
    // Movement adds only the unit's bonus to the class value, with nothing from the character.
    EXPECT_EQ(u.mov, def.mov_bonus + cls.mov);
    // All eight weapon-rank bytes are compared raw.
    EXPECT_EQ(0, std::memcmp(u.ranks, def.ranks.data(), 8));
    EXPECT_TRUE(u.portrait_valid) << "main sheet decodes to a full 4096-byte sheet";
    for (int s = 0; s < CART_UNIT_ITEM_SLOTS; ++s) {
      EXPECT_EQ(u.items[s], def.items[size_t(s)]);
      if (!def.items[size_t(s)]) continue;
      // Only the low byte of the item word picks the item definition: the word 0x1203 looks up
      // item 3.
      const CartItemDef& item = cart_items()[def.items[size_t(s)] & 0xFF];
      EXPECT_STREQ(u.item_infos[s].name, item.name);
      EXPECT_STREQ(u.item_infos[s].description, item.description);
      EXPECT_EQ(u.item_infos[s].might, item.might);
      // Only the low four bits of the item's range byte give its maximum range.
      EXPECT_EQ(u.item_infos[s].range_max, item.range & 15);
    }
  }
  // The convoy: a dozen items, in the base build's hundred slots.
  EXPECT_EQ(roster.supply_capacity, 100);
  // Each seeded convoy item must be counted once, and the infos follow the seed's order.
  EXPECT_EQ(roster.supply_used, cart_convoy_seed().size());
  for (size_t i = 0; i < cart_convoy_seed().size(); ++i)
    EXPECT_STREQ(roster.supply_infos[i].name, cart_items()[cart_convoy_seed()[i] & 0xFF].name);
}

// Character 0 is skipped. Each character has a 28-byte record in the portrait table, so character
// 2's record lies 56 bytes in. The word at the record's start points to the main sheet and the
// word at +4 points to the mini portrait.
TEST_F(CartridgeTest, EveryPortraitSheetIsExactly4096BytesOfLz77) {
  RomTextContext ctx{};
  ASSERT_TRUE(rom_text_ctx_init(&cart.reader, cart.profile, &ctx));
  std::vector<uint8_t> sheet(8192), mini(1024);
  for (uint32_t id = 1; id < cart_characters().size(); ++id) {
    SCOPED_TRACE(cart_characters()[id].name);
    uint32_t record = ctx.portrait_table + 28 * id;
    size_t length = 0;
    // The main sheet's first byte must be the LZ77 tag before it is decoded.
    ASSERT_EQ(cart8(cart, cart32(cart, record)), ROM_BLOB_LZ77);
    ASSERT_TRUE(rom_blob_load(&cart.reader, cart32(cart, record), sheet.data(), sheet.size(), &length));
    EXPECT_EQ(length, 4096u);
    ASSERT_TRUE(rom_blob_load(&cart.reader, cart32(cart, record + 4), mini.data(), mini.size(), &length));
    // The same length variable is reused here, so this checks the mini portrait's decoded size.
    EXPECT_EQ(length, 512u) << "the fallback mini portrait";
    std::vector<uint8_t> pixels(PORTRAIT_PIXELS);
    EXPECT_TRUE(rom_portrait_from_mini(mini.data(), length, pixels.data()));
  }
}

// What the unit window shows for the unit under the cursor, read back from
// the BG0 buffer: the text of row `row` between its frame columns.
std::string unit_window_line(const CartridgeCore& c, int row) {
  // Scans the first 30 of the 32 map entries in the row, at base + 2 × (row × 32 + col), so row 3
  // starts 192 bytes in. An entry whose low 10 bits are nonzero becomes the character in its low 7
  // bits. Each blank entry after the first character adds one space, and trailing spaces are
  // trimmed.
  std::string text;
  for (int col = 0; col < 30; ++col) {
    uint16_t e = cart16(c, CART_BG0_BUFFER_ADDR + 2u * uint32_t(row * 32 + col));
    if (e & 0x3FF) text += char(e & 0x7F);
    else if (!text.empty()) text += ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST_F(CartridgeTest, SwappedItemWordsStayAndAreWhatTheUnitWindowShows) {
  const CartUnitDef& lord = cart_units()[0];
  // The lord's save record lies at its slot times the record size past the player units' base.
  uint32_t record = CART_PLAYER_UNITS_ADDR + uint32_t(lord.slot) * CART_UNIT_SIZE;
  uint32_t convoy = 0, capacity = 0;
  game_convoy_locate(&cart.reader, cart.profile, &convoy, &capacity);
  // The words are read before the swap because the swap is validated against the words each slot
  // is expected to hold.
  uint16_t unit_word = cart16(cart, record + CART_UNIT_ITEMS), convoy_word = cart16(cart, convoy);
  ASSERT_EQ(unit_word, lord.items[0]);
  EXPECT_NE(unit_window_line(cart, 3).find("IRON EDGE"), std::string::npos) << unit_window_line(cart, 3);

  // Both references point to slot 0: the lord's first item and the first convoy entry.
  SlotRef a{SLOT_KIND_UNIT, record, 0}, b{SLOT_KIND_SUPPLY, convoy, 0};
  ASSERT_TRUE(game_swap_items(&cart.reader, &cart.writer, cart.profile, a, unit_word, b, convoy_word));
  // Running 30 frames lets the game redraw its unit window from memory, so the checks below see
  // both the stored words and what the game makes of them.
  cartridge_run(&cart, 30);
  EXPECT_EQ(cart16(cart, record + CART_UNIT_ITEMS), convoy_word);
  EXPECT_EQ(cart16(cart, convoy), unit_word);
  EXPECT_NE(unit_window_line(cart, 3).find("STEELFANG"), std::string::npos) << unit_window_line(cart, 3);

  // A reboot-free round trip: the swap back is accepted with the new words.
  ASSERT_TRUE(game_swap_items(&cart.reader, &cart.writer, cart.profile, a, convoy_word, b, unit_word));
  cartridge_run(&cart, 30);
  EXPECT_EQ(cart16(cart, record + CART_UNIT_ITEMS), unit_word);
  EXPECT_NE(unit_window_line(cart, 3).find("IRON EDGE"), std::string::npos);
}

// The other cartridge is opened in its own core, which is closed at the end; its convoy sits at a
// different address with twice the slots.
TEST(CartridgeThornwake, ConvoyHas200SlotsAndPinsItsStatusWeapons) {
  CartridgeCore c;
  ASSERT_TRUE(cartridge_open(&c, cartridge_path(true)));
  ASSERT_TRUE(cartridge_boot(&c));
  RosterFixture r;
  read_roster(c, &r);
  EXPECT_EQ(r.roster->supply_addr, CART_CONVOY_THORNWAKE_ADDR);
  EXPECT_EQ(r.roster->supply_capacity, 200);
  EXPECT_EQ(r.roster->supply_used, cart_convoy_seed().size());
  // Items with attribute 0x2 or 0x4 cannot move in this build: the convoy
  // holds both kinds.
  int pinned = 0, free = 0;
  // Each used convoy entry counts as either movable or pinned.
  for (int i = 0; i < r.roster->supply_used; ++i) (r.roster->supply_infos[i].movable ? free : pinned)++;
  EXPECT_GT(pinned, 1);
  EXPECT_GT(free, 1);
  cartridge_close(&c);
}

}  // namespace
