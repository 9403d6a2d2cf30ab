// Transfers and undo on the fake game memory: the journal's limits and
// refusals, and the two-click transfer and undo flows with the roster read
// again from memory after each change.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "game/roster.h"
#include "inventory/inventory_state.h"
#include "inventory/transfer.h"
#include "inventory/undo_journal.h"
#include "rom_data_fixture.h"

namespace {

// Item ids that make_army registers records under; each is the low byte of the matching slot word
// on the next line.
constexpr uint8_t ID_IRON_EDGE = 1, ID_RESTORE = 12, ID_DOOR_KEY = 14;
// Sixteen-bit slot words as the fake memory holds them. The low byte is the item id, as
// make_army's uint8_t(SALVE_ITEM) registration relies on, and the high byte equals each item's
// max_uses (0x2E is 46, 0x05 is 5, 0x0F is 15). Salve is registered but held by no one, so the
// tests use its word as a value that is never in the slot being checked.
constexpr uint16_t IRON_EDGE_ITEM = 0x2E01, DOOR_KEY_ITEM = 0x050E, RESTORE_ITEM = 0x0F0C, SALVE_ITEM = 0x030D;
// Message ids under which make_army stores the plain names; items and characters refer to these
// ids, not to the text.
constexpr uint16_t MSG_ALDRIC = 1, MSG_MAREN = 2, MSG_IRON_EDGE = 3, MSG_DOOR_KEY = 4, MSG_RESTORE = 5, MSG_LORD = 6;
// The profile's item attribute bit that pins an item in place; the staff
// carries it here.
constexpr uint32_t IMMOVABLE_STAFF = 0x4;
// Written at UNIT_STATE within a unit record, this flag makes the roster read skip that unit, as
// the last Flow test relies on.
constexpr uint32_t UNIT_STATE_NOT_TAKEN = 0x4;
// Byte offset inside a unit record, added to unit_addr, where the state word is written.
constexpr uint32_t UNIT_STATE = 12;

// --- Game memory with a small army ---------------------------------------------------

// Aldric carries Iron Edge in slot 0; Maren carries Door Key in slot 0; the
// convoy holds Door Key, Restore (fixed) and is empty from slot 2 on.
struct Army {
  // Owns the fake memory that the reader and writer work on; every address below is resolved
  // against it.
  Fe8Fixture f;
  GameProfile profile;
  ByteReader reader;
  ByteWriter writer;
  RomTextContext text;
  std::unique_ptr<RosterSnapshot> roster = std::make_unique<RosterSnapshot>();
  std::unique_ptr<InventoryState> state = std::make_unique<InventoryState>();
  // Zero-initialised, so count starts at 0 before any transfer.
  UndoJournal journal{};
  // Filled in by make_army with pointers into this same Army, so an Army must stay where it was
  // built once make_army has run; a copy's ctx would still point at the original.
  TransferContext ctx{};
};

// Unit records lie back to back from faction00_units_addr, FIXTURE_UNIT_SIZE apart, so k=0 is
// Aldric and k=1 is Maren.
uint32_t unit_addr(const Army& a, int k) { return a.profile.faction00_units_addr + FIXTURE_UNIT_SIZE * uint32_t(k); }
// A unit slot is owned by the unit's record address.
SlotRef unit_slot(const Army& a, int k, int slot) { return SlotRef{SLOT_KIND_UNIT, unit_addr(a, k), slot}; }
// A convoy slot is owned by supply_addr.
SlotRef convoy_slot(const Army& a, int slot) { return SlotRef{SLOT_KIND_SUPPLY, a.profile.supply_addr, slot}; }
// Where the slot's word lives: for unit slot 2 it is owner + UNIT_ITEMS_OFFSET + 4; for convoy
// slot 5 it is supply_addr + 10. A convoy ref's owner is ignored here in favour of the profile's
// supply_addr.
uint32_t word_addr(const Army& a, SlotRef ref) {
  return ref.kind == SLOT_KIND_UNIT ? ref.owner + UNIT_ITEMS_OFFSET + 2 * uint32_t(ref.slot)
                                    : a.profile.supply_addr + 2 * uint32_t(ref.slot);
}
// Reads live fake memory, not the roster snapshot, so a check against it sees a write even before
// any roster re-read.
uint16_t word_at(const Army& a, SlotRef ref) { return fake_mem_get16(&a.f.mem, word_addr(a, ref)); }

// The order matters: the text tables come before any message, names and items before the units
// that refer to them, and the reader, writer and text context only after all the data is in place.
// The roster is read before inv_open lists it, and ctx is built last from the finished parts.
// ASSERT_TRUE in this void helper only returns from it, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void make_army(Army* a) {
  a->profile = GAME_PROFILES[0];
  // Setting the mask to the bit that Restore's attributes carry is what makes Restore count as
  // fixed; Iron Edge's 0x1 does not overlap it.
  a->profile.immovable_mask = IMMOVABLE_STAFF;
  fixture_init(&a->f, &a->profile);
  Fe8Fixture* f = &a->f;
  romfx_text_tables(f);
  romfx_message_plain(f, MSG_ALDRIC, "Aldric");
  romfx_message_plain(f, MSG_MAREN, "Maren");
  romfx_message_plain(f, MSG_IRON_EDGE, "Iron Edge");
  romfx_message_plain(f, MSG_DOOR_KEY, "Door Key");
  romfx_message_plain(f, MSG_RESTORE, "Restore");
  romfx_message_plain(f, MSG_LORD, "Lord");
  RomfxItem iron;
  iron.name_id = MSG_IRON_EDGE;
  iron.weapon_type = 0;
  iron.attributes = 0x1;
  iron.max_uses = 46;
  romfx_item(f, ID_IRON_EDGE, iron);
  RomfxItem key;
  key.name_id = MSG_DOOR_KEY;
  key.max_uses = 5;
  romfx_item(f, ID_DOOR_KEY, key);
  RomfxItem restore;
  restore.name_id = MSG_RESTORE;
  restore.weapon_type = 4;
  restore.attributes = IMMOVABLE_STAFF;
  restore.max_uses = 15;
  romfx_item(f, ID_RESTORE, restore);
  // A default record, so Salve's word names a known item id that no unit or convoy slot holds.
  romfx_item(f, uint8_t(SALVE_ITEM), RomfxItem{});

  // One class record shared by both units.
  const uint32_t lord = fixture_class(f, {MSG_LORD, 0, 1, 7, 5, 0});
  FixtureUnit aldric;
  aldric.character = fixture_character(f, {MSG_ALDRIC, 0, 1, 0, 0, 0});
  aldric.job = lord;
  aldric.items[0] = IRON_EDGE_ITEM;
  fixture_unit(f, a->profile.faction00_units_addr, 0, aldric);
  FixtureUnit maren;
  maren.character = fixture_character(f, {MSG_MAREN, 0, 2, 0, 0, 0});
  maren.job = lord;
  maren.items[0] = DOOR_KEY_ITEM;
  fixture_unit(f, a->profile.faction00_units_addr, 1, maren);
  // Only the first two convoy words are given, so slots 2 and up read as 0, the empty word the
  // transfers below drop into.
  const uint16_t convoy[2] = {DOOR_KEY_ITEM, RESTORE_ITEM};
  fixture_convoy(f, convoy);

  a->reader = fixture_reader(f);
  a->writer = fixture_writer(f);
  ASSERT_TRUE(rom_text_ctx_init(&a->reader, &a->profile, &a->text));
  ASSERT_TRUE(roster_snapshot_read(&a->reader, &a->profile, &a->text, a->roster.get()));
  inv_state_init(a->state.get());
  inv_open(a->state.get(), a->roster.get());
  a->ctx = TransferContext{a->state.get(), &a->journal,     &a->reader, &a->writer, &a->profile,
                           &a->text,       a->roster.get(), nullptr,    nullptr, nullptr};
}

// Compares only the page contents by base address; the recorded writes and the write hook are left
// out, so a write that was dropped or later reverted still counts as no change.
bool same_memory(const FakeMemory& x, const FakeMemory& y) {
  if (x.pages.size() != y.pages.size()) return false;
  for (const auto& [base, page] : x.pages) {
    auto it = y.pages.find(base);
    if (it == y.pages.end() || it->second != page) return false;
  }
  return true;
}

// Compares every byte, entries past count included, so a refusal that touched even an unused entry
// would show.
bool same_journal(const UndoJournal& x, const UndoJournal& y) { return std::memcmp(&x, &y, sizeof x) == 0; }

class Journal : public testing::Test {
 protected:
  // Propagates make_army's assertion so that a broken fixture stops the test here.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(make_army(&a)); }
  // Calls the armory layer directly, with no inventory state or roster. src_word and dst_word are
  // the words the caller believes the slots hold; the call checks them against memory.
  bool transfer(SlotRef src, uint16_t src_word, SlotRef dst, uint16_t dst_word) {
    return armory_transfer(&a.journal, &a.reader, &a.writer, &a.profile, src, src_word, dst, dst_word);
  }
  bool undo() { return armory_undo(&a.journal, &a.reader, &a.writer, &a.profile); }
  Army a;
};

TEST_F(Journal, TheThirtyThirdTransferDropsTheOldestAndThirtyTwoUndosLeadBackToTheFirst) {
  const SlotRef hand = unit_slot(a, 0, 0), shelf = convoy_slot(a, 5);
  // Iron Edge goes back and forth between Aldric and the convoy.
  for (int i = 0; i < 33; ++i) {
    // Even passes move the item out and odd passes move it back, so pass 32 ends with Iron Edge on
    // the shelf.
    const bool out = i % 2 == 0;
    ASSERT_TRUE(out ? transfer(hand, IRON_EDGE_ITEM, shelf, 0) : transfer(shelf, IRON_EDGE_ITEM, hand, 0)) << i;
    EXPECT_EQ(word_at(a, hand), out ? 0 : IRON_EDGE_ITEM) << i;
    EXPECT_EQ(word_at(a, shelf), out ? IRON_EDGE_ITEM : 0) << i;
  }
  // 33 transfers with one dropped leaves a full journal.
  ASSERT_EQ(a.journal.count, UNDO_JOURNAL_MAX);
  // The second transfer is now the oldest entry.
  EXPECT_EQ(a.journal.entries[0].src.kind, SLOT_KIND_SUPPLY);
  EXPECT_EQ(a.journal.entries[31].src.kind, SLOT_KIND_UNIT);

  // Undoing passes 32 down to 1 reverses them in turn; the undo of pass 1 (shelf to hand) puts
  // Iron Edge back on the shelf, the state pass 0 left.
  for (uint32_t i = 0; i < UNDO_JOURNAL_MAX; ++i) ASSERT_TRUE(undo()) << i;
  EXPECT_EQ(a.journal.count, 0u);
  // Back to the state after the first transfer, whose entry was dropped.
  EXPECT_EQ(word_at(a, hand), 0);
  EXPECT_EQ(word_at(a, shelf), IRON_EDGE_ITEM);
  const FakeMemory before = a.f.mem;
  // With count at 0, undo reports failure and writes nothing.
  EXPECT_FALSE(undo());
  EXPECT_TRUE(same_memory(before, a.f.mem));
}

struct Refusal {
  const char* name;
  // A function rather than a ref, because the addresses come from the profile that is only set
  // when each test builds its Army.
  SlotRef (*src)(const Army& a);
  uint16_t src_word;
  SlotRef (*dst)(const Army& a);
  uint16_t dst_word;
  // Drops every write to the destination's word, so the read-back differs.
  bool drop_dst_writes;
  // Makes the hook drop every write, wherever it goes.
  bool drop_all_writes;
};
// Prints only the case name, so gtest's messages for a parameter stay readable.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class TransferRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(TransferRefusal, LeavesMemoryAndJournalAsTheyWere) {
  const Refusal& c = GetParam();
  Army a;
  ASSERT_NO_FATAL_FAILURE(make_army(&a));
  // A full journal, so a refusal must not drop its oldest entry either.
  for (int i = 0; i < 32; ++i) {
    const bool out = i % 2 == 0;
    ASSERT_TRUE(armory_transfer(&a.journal, &a.reader, &a.writer, &a.profile,
                                out ? unit_slot(a, 1, 0) : convoy_slot(a, 9), DOOR_KEY_ITEM,
                                out ? convoy_slot(a, 9) : unit_slot(a, 1, 0), 0));
  }
  // Resolved before the hook is installed, since the hook captures its word address.
  const SlotRef dst = c.dst(a);
  if (c.drop_dst_writes || c.drop_all_writes) {
    const uint32_t at = word_addr(a, dst);
    const bool all = c.drop_all_writes;
    // Matches both bytes of the sixteen-bit word, at and at + 1; FAKE_WRITE_DROP discards that
    // byte write.
    a.f.mem.write_hook = [at, all](uint32_t address, uint8_t*) {
      return all || address == at || address == at + 1 ? FAKE_WRITE_DROP : FAKE_WRITE_KEEP;
    };
  }
  // Taken after the hook is installed, so only the refused transfer's effect is measured.
  const FakeMemory before = a.f.mem;
  const UndoJournal journal = a.journal;
  EXPECT_FALSE(armory_transfer(&a.journal, &a.reader, &a.writer, &a.profile, c.src(a), c.src_word, dst, c.dst_word));
  EXPECT_TRUE(same_memory(before, a.f.mem));
  EXPECT_TRUE(same_journal(journal, a.journal));
}

// StaleSourceWord claims Salve where Aldric holds Iron Edge; StaleDestinationWord claims Salve
// where the convoy holds Door Key; EqualWords moves one empty slot onto another; SameSlot names
// convoy slot 0 twice; FixedItem picks up Restore, whose attribute matches immovable_mask.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferRefusal,
    testing::Values(Refusal{"StaleSourceWord", [](const Army& a) { return unit_slot(a, 0, 0); }, SALVE_ITEM,
                            [](const Army& a) { return convoy_slot(a, 4); }, 0, false, false},
                    Refusal{"StaleDestinationWord", [](const Army& a) { return unit_slot(a, 0, 0); }, IRON_EDGE_ITEM,
                            [](const Army& a) { return convoy_slot(a, 0); }, SALVE_ITEM, false, false},
                    Refusal{"EqualWords", [](const Army& a) { return unit_slot(a, 0, 3); }, 0,
                            [](const Army& a) { return convoy_slot(a, 4); }, 0, false, false},
                    Refusal{"SameSlot", [](const Army& a) { return convoy_slot(a, 0); }, DOOR_KEY_ITEM,
                            [](const Army& a) { return convoy_slot(a, 0); }, 0, false, false},
                    Refusal{"FixedItem", [](const Army& a) { return convoy_slot(a, 1); }, RESTORE_ITEM,
                            [](const Army& a) { return unit_slot(a, 0, 4); }, 0, false, false},
                    Refusal{"WriterDropsEverything", [](const Army& a) { return unit_slot(a, 0, 0); }, IRON_EDGE_ITEM,
                            [](const Army& a) { return convoy_slot(a, 4); }, 0, false, true},
                    // The source is written, the destination is not: both are restored.
                    Refusal{"WriterDropsTheDestination", [](const Army& a) { return unit_slot(a, 0, 0); }, IRON_EDGE_ITEM,
                            [](const Army& a) { return convoy_slot(a, 4); }, 0, true, false}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(Journal, AnUndoOfAChangedSlotIsRefusedAndKeepsItsEntryForALaterTry) {
  ASSERT_TRUE(transfer(unit_slot(a, 0, 0), IRON_EDGE_ITEM, convoy_slot(a, 2), 0));
  const SlotRef shelf = convoy_slot(a, 2);
  // Stands in for a change made in the game: the slot no longer holds the word the transfer wrote.
  fake_mem_put16(&a.f.mem, word_addr(a, shelf), SALVE_ITEM);
  const UndoJournal journal = a.journal;
  const FakeMemory before = a.f.mem;
  EXPECT_FALSE(undo());
  EXPECT_TRUE(same_journal(journal, a.journal));
  EXPECT_TRUE(same_memory(before, a.f.mem));
  // With the word the transfer wrote back in place, the same entry now undoes.
  fake_mem_put16(&a.f.mem, word_addr(a, shelf), IRON_EDGE_ITEM);
  EXPECT_TRUE(undo());
  EXPECT_EQ(word_at(a, unit_slot(a, 0, 0)), IRON_EDGE_ITEM);
  EXPECT_EQ(word_at(a, shelf), 0);
  EXPECT_EQ(a.journal.count, 0u);
  UndoJournal none{};
  // A count past the maximum is refused rather than read past the entries.
  none.count = UNDO_JOURNAL_MAX + 1;
  EXPECT_FALSE(armory_undo(&none, &a.reader, &a.writer, &a.profile));
  EXPECT_FALSE(armory_undo(nullptr, &a.reader, &a.writer, &a.profile));
}

// --- The two flows ------------------------------------------------------------------------

class Flow : public testing::Test {
 protected:
  // s is a shortcut to a.state for the checks below.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(make_army(&a));
    s = a.state.get();
  }
  // The list row that names `ref`, or -1.
  int row_of(SlotRef ref) const {
    for (int i = 0; i < s->item_count; ++i)
      if (s->items[i].ref.kind == ref.kind && s->items[i].ref.owner == ref.owner && s->items[i].ref.slot == ref.slot)
        return i;
    return -1;
  }
  // Looks the row up at click time, since each transfer rebuilds the list and shifts rows.
  // ASSERT_GE only leaves this helper, so callers wrap it.
  void click_row(SlotRef ref) {
    const int row = row_of(ref);
    ASSERT_GE(row, 0);
    inv_transfer_click(&a.ctx, INV_HIT_LIST_ROW, row);
  }
  Army a;
  InventoryState* s = nullptr;
};

TEST_F(Flow, PickUpThenDropMovesTheItemAndRereadsTheRoster) {
  const SlotRef hand = unit_slot(a, 0, 0), shelf = convoy_slot(a, 2);
  // The first click only picks the item up: no write reaches memory.
  ASSERT_NO_FATAL_FAILURE(click_row(hand));
  EXPECT_EQ(s->moving, 1);
  EXPECT_STREQ(s->message, "Choose a destination - right-click to cancel");
  EXPECT_TRUE(a.f.mem.writes.empty());
  ASSERT_NO_FATAL_FAILURE(click_row(shelf));
  EXPECT_EQ(s->moving, 0);
  EXPECT_STREQ(s->message, "Iron Edge moved from Aldric to Supply.");
  EXPECT_EQ(word_at(a, hand), 0);
  EXPECT_EQ(word_at(a, shelf), IRON_EDGE_ITEM);
  EXPECT_EQ(a.journal.count, 1u);
  EXPECT_EQ(s->undo_count, 1);
  // The roster has been read again from memory, not patched from the transfer.
  EXPECT_EQ(a.roster->units[0].items[0], 0);
  EXPECT_EQ(a.roster->supply_words[2], IRON_EDGE_ITEM);
  EXPECT_STREQ(a.roster->supply_infos[2].name, "Iron Edge");
  // The rebuilt list holds the convoy's new item and its next empty slot.
  EXPECT_GE(row_of(shelf), 0);
  EXPECT_GE(row_of(convoy_slot(a, 3)), 0);
  EXPECT_LT(row_of(hand), 0);

  // Undo reports the reverse move and selects its destination, Aldric's slot 0.
  inv_undo_last(&a.ctx);
  EXPECT_STREQ(s->message, "Undo: Iron Edge moved from Supply to Aldric.");
  EXPECT_EQ(word_at(a, hand), IRON_EDGE_ITEM);
  EXPECT_EQ(word_at(a, shelf), 0);
  EXPECT_EQ(a.journal.count, 0u);
  EXPECT_EQ(s->undo_count, 0);
  EXPECT_EQ(a.roster->units[0].items[0], IRON_EDGE_ITEM);
  EXPECT_EQ(s->selected_ref.slot, 0);
  EXPECT_EQ(s->selected_ref.kind, SLOT_KIND_UNIT);

  // Nothing left to undo: nothing happens.
  const FakeMemory before = a.f.mem;
  // With an empty journal the message from the last undo stays and memory is unchanged.
  inv_undo_last(&a.ctx);
  EXPECT_STREQ(s->message, "Undo: Iron Edge moved from Supply to Aldric.");
  EXPECT_TRUE(same_memory(before, a.f.mem));
}

TEST_F(Flow, AFixedSlotIsNeitherPickedUpNorDroppedOn) {
  const SlotRef restore = convoy_slot(a, 1);
  ASSERT_NO_FATAL_FAILURE(click_row(restore));
  EXPECT_STREQ(s->message, "Learned spells are fixed and cannot be moved");
  EXPECT_EQ(s->moving, 0);
  // Picking up Iron Edge and then clicking Restore refuses the drop but keeps the pick-up.
  ASSERT_NO_FATAL_FAILURE(click_row(unit_slot(a, 0, 0)));
  ASSERT_NO_FATAL_FAILURE(click_row(restore));
  EXPECT_STREQ(s->message, "Learned spells are fixed and cannot be moved");
  EXPECT_EQ(s->moving, 1);  // still holding Iron Edge
  EXPECT_TRUE(a.f.mem.writes.empty());
  EXPECT_EQ(a.journal.count, 0u);
}

TEST_F(Flow, IdenticalItemsAreNoChangeAndEndThePickUp) {
  // The same convoy slot twice, then Maren's Door Key onto the convoy's.
  ASSERT_NO_FATAL_FAILURE(click_row(convoy_slot(a, 0)));
  ASSERT_NO_FATAL_FAILURE(click_row(convoy_slot(a, 0)));
  EXPECT_STREQ(s->message, "No change: these items are identical.");
  EXPECT_EQ(s->moving, 0);
  // Maren's Door Key and the convoy's have the same word, so swapping them would change nothing.
  ASSERT_NO_FATAL_FAILURE(click_row(unit_slot(a, 1, 0)));
  ASSERT_NO_FATAL_FAILURE(click_row(convoy_slot(a, 0)));
  EXPECT_STREQ(s->message, "No change: these items are identical.");
  EXPECT_TRUE(a.f.mem.writes.empty());
  EXPECT_EQ(a.journal.count, 0u);
}

TEST_F(Flow, ADestinationChangedInTheGameIsRejectedAndNothingIsWritten) {
  ASSERT_NO_FATAL_FAILURE(click_row(unit_slot(a, 0, 0)));
  const SlotRef shelf = convoy_slot(a, 2);
  fake_mem_put16(&a.f.mem, word_addr(a, shelf), SALVE_ITEM);  // a state was loaded meanwhile
  // The drop compares the slot's word in memory with the roster's; Salve against 0 rejects it.
  ASSERT_NO_FATAL_FAILURE(click_row(shelf));
  EXPECT_STREQ(s->message, "Move rejected - game state changed");
  EXPECT_EQ(s->moving, 0);
  EXPECT_TRUE(a.f.mem.writes.empty());
  EXPECT_EQ(a.journal.count, 0u);
}

TEST_F(Flow, ARefusedUndoKeepsItsEntryAndASecondTrySucceeds) {
  ASSERT_NO_FATAL_FAILURE(click_row(unit_slot(a, 0, 0)));
  ASSERT_NO_FATAL_FAILURE(click_row(unit_slot(a, 1, 0)));
  EXPECT_STREQ(s->message, "Swapped: Iron Edge → Maren · Door Key → Aldric");
  // Set by hand to show that the undo command clears both before it tries.
  s->moving = 1;
  s->popup_open = 1;
  // Maren's slot no longer holds the Iron Edge the swap wrote there, so the undo's check fails.
  fake_mem_put16(&a.f.mem, word_addr(a, unit_slot(a, 1, 0)), SALVE_ITEM);
  inv_undo_last(&a.ctx);
  EXPECT_STREQ(s->message, "Undo rejected: the inventory changed. No items were overwritten.");
  EXPECT_EQ(a.journal.count, 1u);
  EXPECT_EQ(s->undo_count, 1);
  EXPECT_EQ(s->moving | s->popup_open, 0);  // the undo command cancels first
  fake_mem_put16(&a.f.mem, word_addr(a, unit_slot(a, 1, 0)), IRON_EDGE_ITEM);
  inv_undo_last(&a.ctx);
  EXPECT_STREQ(s->message, "Undid swap: Iron Edge → Aldric · Door Key → Maren");
  EXPECT_EQ(word_at(a, unit_slot(a, 0, 0)), IRON_EDGE_ITEM);
  EXPECT_EQ(word_at(a, unit_slot(a, 1, 0)), DOOR_KEY_ITEM);
  EXPECT_EQ(a.journal.count, 0u);
}

TEST_F(Flow, ARosterThatCannotBeReadAfterATransferLeavesTheOldRosterAndList) {
  ASSERT_NO_FATAL_FAILURE(click_row(unit_slot(a, 0, 0)));
  // Every unit leaves the army: the swap still resolves, the read finds no unit.
  for (int k = 0; k < 2; ++k) fake_mem_put32(&a.f.mem, unit_addr(a, k) + UNIT_STATE, UNIT_STATE_NOT_TAKEN);
  const int rows = s->item_count;
  ASSERT_NO_FATAL_FAILURE(click_row(convoy_slot(a, 2)));
  EXPECT_STREQ(s->message, "Iron Edge moved from Aldric to Supply.");
  EXPECT_EQ(word_at(a, convoy_slot(a, 2)), IRON_EDGE_ITEM);
  // The failed read leaves the snapshot from before the transfer: Aldric still shows Iron Edge and
  // convoy slot 2 still 0, though memory has changed.
  ASSERT_EQ(a.roster->unit_count, 2);
  EXPECT_STREQ(a.roster->units[0].name, "Aldric");
  EXPECT_EQ(a.roster->units[0].items[0], IRON_EDGE_ITEM);
  EXPECT_EQ(a.roster->supply_words[2], 0);
  EXPECT_EQ(s->item_count, rows);
  // A refresh against this memory still fails and reports 0.
  EXPECT_EQ(inv_roster_refresh(&a.ctx), 0);
}

}  // namespace
