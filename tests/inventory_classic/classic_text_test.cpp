// The sentences of the classic panel: rank letters, the restriction sentence
// for every restriction code, the stats line and the row lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classic_army.h"
#include "game/rom_data.h"
#include "game/roster.h"
#include "inventory/classic_panel.h"

namespace {

// Each pair probes one end of a band: 0 gives '-', 1 to 30 give E, 31 to 70 D, 71 to 120 C, 121 to
// 180 B, 181 to 250 A and 251 gives S. An off-by-one at any threshold therefore fails exactly one
// case.
TEST(ClassicText, RankLetterSteps) {
  const std::pair<uint32_t, char> cases[] = {{0, '-'},   {1, 'E'},   {30, 'E'},  {31, 'D'},  {70, 'D'},  {71, 'C'},
                                             {120, 'C'}, {121, 'B'}, {180, 'B'}, {181, 'A'}, {250, 'A'}, {251, 'S'}};
  // Streaming the point value into the failure message names the input that gave the wrong letter,
  // since the loop otherwise reports only the line.
  for (auto [points, letter] : cases) EXPECT_EQ(inv_rank_letter(points), letter) << points;
}

// The FixtureItem fields run id, name, weapon type, uses, attributes, required rank; the cases
// below pass a seventh field of 0 exactly where they expect the " / fixed" suffix.
ItemInfo item(const FixtureItem& f) { return roster_fixture_item_info(f); }

// with_unit chooses between passing the test unit and passing nullptr, and expect is the whole
// sentence, compared exactly.
struct RestrictionCase {
  const char* what;
  ItemInfo info;
  bool with_unit;
  const char* expect;
};

TEST(ClassicText, RestrictionSentenceForEveryCode) {
  auto roster = roster_fixture_new();
  RosterUnit* unit = roster_fixture_add_unit(roster.get(), "Aldric", "Lord");
  // Both ranks sit at 31, the D threshold, so a weapon needing 31 is ready (equal is enough) while
  // one needing 71 is not.
  unit->ranks[WEAPON_TYPE_SWORD] = 31;
  unit->ranks[WEAPON_TYPE_LANCE] = 31;
  // Status 2 is what the staff case expects to read "Blocked by Aldric's status".
  unit->status = 2;

  ItemInfo locked = item({7, "Rapier", WEAPON_TYPE_SWORD, 40, ITEM_ATTR_WEAPON, 1});
  locked.lock_kind = LOCK_KIND_CHARACTER;  // an empty list names nobody
  ItemInfo unknown = item({8, "Odd Blade", WEAPON_TYPE_SWORD, 40, ITEM_ATTR_WEAPON, 1});
  // An unknown lock kind gives the catch-all sentence rather than naming any unit.
  unknown.lock_kind = LOCK_KIND_UNKNOWN;
  // A value-initialised ItemInfo has item id 0, for which the expected sentence is empty.
  ItemInfo empty{};

  // Worked example for "rank too low": the Steel Pike needs 71 (C) and Aldric's lance rank is 31
  // (D), giving "Needs Lance C / Aldric has D". For type 12 the sentence names "Gear" and Aldric's
  // rank reads '-'.
  const std::vector<RestrictionCase> cases = {
      {"ready", item({1, "Iron Edge", WEAPON_TYPE_SWORD, 46, ITEM_ATTR_WEAPON, 31}), true, "Ready for Aldric"},
      {"ready and fixed", item({1, "Iron Edge", WEAPON_TYPE_SWORD, 46, ITEM_ATTR_WEAPON, 1, 0}), true,
       "Ready for Aldric / fixed"},
      {"rank too low", item({4, "Steel Pike", WEAPON_TYPE_LANCE, 30, ITEM_ATTR_WEAPON, 71}), true,
       "Needs Lance C / Aldric has D"},
      {"a type above 7 is gear", item({9, "Relic", 12, 1, ITEM_ATTR_WEAPON, 251}), true, "Needs Gear S / Aldric has -"},
      {"lock", locked, true, "Locked for Aldric"},
      {"status bars a staff", item({5, "Mend", WEAPON_TYPE_STAFF, 20, ITEM_ATTR_STAFF, 1, 0}), true,
       "Blocked by Aldric's status / fixed"},
      {"unknown lock list", unknown, true, "Restriction data unavailable"},
      {"not a weapon", item({3, "Salve", 9, 3, 0, 0}), true, "Item / no weapon rank required"},
      {"not a weapon, fixed", item({3, "Salve", 9, 3, 0, 0, 0}), true, "Item / no weapon rank required / fixed"},
      {"no unit", item({3, "Salve", 9, 3, 0, 0}), false, "Choose a target unit"},
      {"item id 0", empty, true, ""},
  };
  for (const RestrictionCase& c : cases) {
    SCOPED_TRACE(c.what);
    char out[160];
    // Pre-filling with 'x' means a sentence that is not written and terminated, including the
    // empty ones, cannot pass by leftover zeros.
    std::memset(out, 'x', sizeof out);
    invp_restriction_text(out, sizeof out, c.with_unit ? unit : nullptr, &c.info);
    EXPECT_STREQ(out, c.expect);
  }
  // Seven 'x' plus the terminator fill all 8 bytes, so a missing write shows as "xxxxxxx".
  char out[8] = "xxxxxxx";
  invp_restriction_text(out, sizeof out, unit, nullptr);
  EXPECT_STREQ(out, "") << "no item";
  // cases[2] is the rank sentence; an 8-byte buffer holds 7 characters and the terminator, so
  // "Needs Lance C / ..." is cut to "Needs L".
  invp_restriction_text(out, sizeof out, unit, &cases[2].info);
  EXPECT_STREQ(out, "Needs L") << "cut to the buffer";
}

// word is the 16-bit slot word: item id in the low byte, uses in the high byte. 0x2E01 is item 1
// with 46 uses and 0x0763 is item 0x63 with 7 uses.
struct LineCase {
  const char* what;
  uint16_t word;
  ItemInfo info;
  bool with_info;
  const char* stats;
  const char* slot_detail;
};

TEST(ClassicText, StatsAndSlotLines) {
  ItemInfo sword = item({1, "Iron Edge", WEAPON_TYPE_SWORD, 46, ITEM_ATTR_WEAPON, 1});
  // The comma operator runs all four assignments as one statement.
  sword.might = 5, sword.hit = 90, sword.crit = 0, sword.weight = 5;
  ItemInfo oath = sword;
  // Unbreakable makes both lines read "INF uses" even though its word 0x0102 carries one use;
  // required rank 71 gives the letter C.
  oath.attributes |= ITEM_ATTR_UNBREAKABLE;
  oath.required_rank = 71;
  ItemInfo bow = item({6, "Longbow", WEAPON_TYPE_BOW, 20, ITEM_ATTR_WEAPON, 121});
  bow.might = 5, bow.hit = 65, bow.crit = 0, bow.weight = 10, bow.range_min = 2, bow.range_max = 3;
  ItemInfo staff = item({5, "Mend", WEAPON_TYPE_STAFF, 20, ITEM_ATTR_STAFF, 31, 0});
  ItemInfo gear = item({9, "Relic", 12, 1, ITEM_ATTR_WEAPON, 0});
  ItemInfo salve = item({3, "Salve", 9, 3, 0, 0});
  ItemInfo fixed_salve = item({3, "Salve", 9, 3, 0, 0, 0});

  // The rank letter comes from the item's required rank, not from any unit: 1 gives E, 71 C, 121
  // B, 31 D and 0 '-'. Items that are not weapons print only the uses, and the no-info case still
  // reads its uses from the word.
  const std::vector<LineCase> cases = {
      {"sword", 0x2E01, sword, true, "Sword E / Mt 5  Hit 90  Crit 0  Wt 5  Rng 1-1  46 uses", "Sword E / 46 uses"},
      {"unbreakable", 0x0102, oath, true, "Sword C / Mt 5  Hit 90  Crit 0  Wt 5  Rng 1-1  INF uses",
       "Sword C / INF uses"},
      {"bow with a range", 0x1406, bow, true, "Bow B / Mt 5  Hit 65  Crit 0  Wt 10  Rng 2-3  20 uses",
       "Bow B / 20 uses"},
      {"fixed staff", 0x1405, staff, true, "Staff D / Mt 0  Hit 0  Crit 0  Wt 0  Rng 1-1  20 uses",
       "Staff D / 20 uses / fixed"},
      {"type above 7", 0x0109, gear, true, "Gear - / Mt 0  Hit 0  Crit 0  Wt 0  Rng 1-1  1 uses", "Gear - / 1 uses"},
      {"not a weapon", 0x0303, salve, true, "3 uses", "3 uses"},
      {"not a weapon, fixed", 0x0303, fixed_salve, true, "3 uses", "3 uses / fixed"},
      {"no info", 0x0763, ItemInfo{}, false, "7 uses", "7 uses / fixed"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The "no info" case passes nullptr, so both lines must be built from the word alone.
    const ItemInfo* info = c.with_info ? &c.info : nullptr;
    char out[160];
    // Both lines share one buffer; each call must fully rewrite it, or the detail line would keep
    // the stats line's tail.
    invp_item_stats_line(out, sizeof out, c.word, info);
    EXPECT_STREQ(out, c.stats);
    invp_slot_detail_line(out, sizeof out, c.word, info);
    EXPECT_STREQ(out, c.slot_detail);
  }
}

TEST(ClassicText, OwnerLineNamesTheUnitOrTheSupply) {
  Army a = army_new();
  const RosterSnapshot* r = a.roster.get();
  struct Case {
    const char* what;
    SlotRef ref;
    const char* expect;
  } cases[] = {
      {"a unit's movable item", {SLOT_KIND_UNIT, r->units[0].record_addr, 0}, "Aldric"},
      {"a unit's fixed item", {SLOT_KIND_UNIT, r->units[0].record_addr, 1}, "Aldric / fixed"},
      {"a convoy item", {SLOT_KIND_SUPPLY, r->supply_addr, 0}, "Supply"},
      {"a slot of no unit in the roster", {SLOT_KIND_UNIT, 0x02000000, 0}, "Supply / fixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reference is first resolved against the snapshot into a list entry; the owner line reads
    // only that entry and the snapshot.
    const ItemListEntry entry = inv_list_entry_resolve(r, c.ref);
    char out[64];
    invp_owner_line(out, sizeof out, r, &entry);
    EXPECT_STREQ(out, c.expect);
  }
}

struct FooterCase {
  const char* what;
  // hover_index is the slot, unit or row index matching the hover code.
  int32_t hover_code, hover_index;  // through inv_hover_set; 0 for none
  int32_t moving_slot;              // Aldric's slot picked up, or -1
  // recipient is a unit index, or -1 for none.
  int32_t recipient;
  int32_t kind;
  const char* heading;
  const char* restriction;
  const char* body;
};

TEST(ClassicText, FooterSpeaksForTheHoverThenTheMovingItem) {
  // The hover wins over the picked-up item, but a hovered empty slot stays idle and only swaps the
  // body for the "stays selected" hint. With recipient 1 the list row's restriction names Brenna
  // and her '-' sword rank; with -1 it asks for a target.
  const std::vector<FooterCase> cases = {
      {"nothing hovered", 0, 0, -1, 0, CLASSIC_FOOTER_IDLE, "Hover a name, class or item to inspect it.", "",
       "Choose a unit, then click an item and its destination slot."},
      {"the picked-up item", 0, 0, 0, 0, CLASSIC_FOOTER_ITEM, "Iron Edge", "Ready for Aldric",
       "No item description is available in this ROM."},
      {"a hovered empty slot does not fall back", INV_HIT_RECIPIENT_SLOT, 3, 0, 0, CLASSIC_FOOTER_IDLE,
       "Hover a name, class or item to inspect it.", "",
       "Your item stays selected while you browse. Click a slot to move it."},
      {"hovered item over the picked-up one", INV_HIT_RECIPIENT_SLOT, 2, 0, 0, CLASSIC_FOOTER_ITEM, "Salve",
       "Item / no weapon rank required", "Restores some HP."},
      {"character label", INV_HIT_UNIT_CHARACTER, 0, -1, 0, CLASSIC_FOOTER_CHARACTER, "Character  /  Aldric", "",
       "A young lord."},
      {"class label without a description", INV_HIT_UNIT_CLASS, 0, -1, 0, CLASSIC_FOOTER_CLASS, "Class  /  Lord", "",
       "No class description is available in this ROM."},
      {"roster row", INV_HIT_UNIT_ROW, 1, -1, 0, CLASSIC_FOOTER_CHARACTER, "Character  /  Brenna", "",
       "No character description is available in this ROM."},
      {"roster row's lower part", INV_HIT_UNIT_ROW_DETAIL, 1, -1, 0, CLASSIC_FOOTER_CLASS, "Class  /  Knight", "",
       "Armoured."},
      {"list row for another recipient", INV_HIT_LIST_ROW, 0, -1, 1, CLASSIC_FOOTER_ITEM, "Iron Edge",
       "Needs Sword E / Brenna has -", "No item description is available in this ROM."},
      {"list row without a recipient", INV_HIT_LIST_ROW, 0, -1, -1, CLASSIC_FOOTER_ITEM, "Iron Edge",
       "Choose a target unit", "No item description is available in this ROM."},
  };
  for (const FooterCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh army each case keeps one case's hover, recipient or moving item from reaching the
    // next.
    Army a = army_new();
    RosterSnapshot* r = a.roster.get();
    // Only unit 0's character text, unit 1's class text and unit 0's slot-2 item text are filled;
    // every other footer falls back to its "No ... description" sentence.
    std::snprintf(r->units[0].description, sizeof r->units[0].description, "A young lord.");
    std::snprintf(r->units[1].class_description, sizeof r->units[1].class_description, "Armoured.");
    std::snprintf(r->units[0].item_infos[2].description, sizeof r->units[0].item_infos[2].description,
                  "Restores some HP.");
    InventoryState* state = a.state.get();
    state->recipient = c.recipient;
    // The moving flag and reference are set together, and only when a slot was picked up.
    if (c.moving_slot >= 0) {
      state->moving = 1;
      state->moving_ref = {SLOT_KIND_UNIT, r->units[0].record_addr, c.moving_slot};
    }
    // Hover code 0 stands for no hover, so inv_hover_set is skipped.
    if (c.hover_code) inv_hover_set(state, r, c.hover_code, c.hover_index);
    ClassicFooter footer;
    invp_footer_text(state, r, &footer);
    EXPECT_EQ(footer.kind, c.kind);
    EXPECT_STREQ(footer.heading, c.heading);
    EXPECT_STREQ(footer.restriction, c.restriction);
    EXPECT_STREQ(footer.body, c.body);
  }
}

}  // namespace
