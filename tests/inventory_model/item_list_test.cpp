// The item list on a roster made in the test: its order under every sort
// key, what it holds, how hits turn into slot references and hover, and
// the lookups the Armory and the classic panel share.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "inventory/armory.h"
#include "inventory/inventory_state.h"
#include "roster_fixture.h"

namespace {

// Attribute value for items with neither the weapon nor the staff flag; Salve and Door Key use it,
// and under the type key both rows come after every weapon and staff.
constexpr uint32_t NOT_A_WEAPON = 0;

// Three units and a convoy with a name shared across owners (in three
// letter cases), an unbreakable sword, a staff, a weapon of type 10 and the
// convoy's one empty slot.
const FixtureItem IRON_EDGE{1, "Iron Edge", WEAPON_TYPE_SWORD, 46, ITEM_ATTR_WEAPON, 1};
// This has the same fields as IRON_EDGE but an upper-case name. Under the name key, Aldric's,
// Maren's and the convoy's copies sit together in owner order, so the name comparison must ignore
// letter case.
const FixtureItem IRON_EDGE_UPPER{1, "IRON EDGE", WEAPON_TYPE_SWORD, 46, ITEM_ATTR_WEAPON, 1};
// It has zero uses but carries ITEM_ATTR_UNBREAKABLE, so under the uses key it ranks above the
// 46-use Iron Edges and takes the first row.
const FixtureItem OATH_EDGE{15, "Oath Edge", WEAPON_TYPE_SWORD, 0, ITEM_ATTR_WEAPON | ITEM_ATTR_UNBREAKABLE, 71};
// Type 8 with no attribute, so it sorts among the non-weapon items by name, after Door Key, under
// the type key.
const FixtureItem SALVE{13, "Salve", 8, 3, NOT_A_WEAPON, 0};
const FixtureItem MEND{11, "Mend", WEAPON_TYPE_STAFF, 30, ITEM_ATTR_STAFF, 1};
const FixtureItem HAND_AXE{5, "Hand Axe", WEAPON_TYPE_AXE, 20, ITEM_ATTR_WEAPON, 1};
const FixtureItem EMBER{8, "Ember", WEAPON_TYPE_ANIMA, 40, ITEM_ATTR_WEAPON, 1};
// Type 10 is the odd type that the suite comment places in group 8; under the type key it follows
// Ember and precedes the non-weapon items.
const FixtureItem ODD_BLADE{30, "Odd Blade", 10, 20, ITEM_ATTR_WEAPON, 0};
const FixtureItem DOOR_KEY{14, "Door Key", 8, 5, NOT_A_WEAPON, 0};
// This is the only fixture with a seventh field, set to 0. When given to Selka's slot 2 in the
// Resolve cases, it is the one slot for which inv_slot_not_fixed returns 0.
const FixtureItem RESTORE_FIXED{12, "Restore", WEAPON_TYPE_STAFF, 15, ITEM_ATTR_STAFF, 31, 0};

// (owner index, slot) of a list row; owner -1 for the convoy.
using Place = std::pair<int, int>;
// places() turns every convoy row into this owner, whatever the entry's owner_index holds, so
// expected orders can be written by hand.
constexpr int SUPPLY = -1;

// Unit slots left empty (Maren's 2 and Selka's 1 to 3) do not show up in the list, while the
// convoy's gap at slot 1 does. That gives the 11 rows the tests expect: eight unit items and three
// convoy rows.
RosterHolder mixed_roster() {
  RosterHolder r = roster_fixture_new();
  RosterUnit* aldric = roster_fixture_add_unit(r.get(), "Aldric", "Lord");
  roster_fixture_give(aldric, 0, IRON_EDGE);
  roster_fixture_give(aldric, 1, OATH_EDGE);
  roster_fixture_give(aldric, 2, SALVE);
  RosterUnit* maren = roster_fixture_add_unit(r.get(), "Maren", "Knight");
  roster_fixture_give(maren, 0, IRON_EDGE_UPPER);
  roster_fixture_give(maren, 1, MEND);
  roster_fixture_give(maren, 3, HAND_AXE);
  RosterUnit* selka = roster_fixture_add_unit(r.get(), "Selka", "Mage");
  roster_fixture_give(selka, 0, EMBER);
  roster_fixture_give(selka, 4, ODD_BLADE);
  // This is the third copy of the shared name, so name ties cover a unit-versus-convoy case as
  // well as unit-versus-unit.
  roster_fixture_store(r.get(), 0, IRON_EDGE);
  roster_fixture_store(r.get(), 2, DOOR_KEY);
  return r;
}

// Runs inv_state_init on a fresh heap state. The zero-filled-state test checks the defaults this
// leaves before any inv_open.
std::unique_ptr<InventoryState> new_state() {
  auto state = std::make_unique<InventoryState>();
  inv_state_init(state.get());
  return state;
}

// Reduces each list entry to (owner, slot), using the entry's ref kind to decide convoy rows.
// Orders can then be compared as plain vectors.
std::vector<Place> places(const InventoryState& s) {
  std::vector<Place> out;
  for (int i = 0; i < s.item_count; ++i)
    out.emplace_back(s.items[i].ref.kind == SLOT_KIND_SUPPLY ? SUPPLY : s.items[i].owner_index, s.items[i].ref.slot);
  return out;
}

struct SortCase {
  int32_t key;
  std::vector<Place> order;
};

class ListOrder : public testing::TestWithParam<SortCase> {};

// inv_open resets sort_key to SORT_BY_TYPE, so the key must be set after opening and the list
// built again for the parameter to take effect.
TEST_P(ListOrder, FollowsTheKeyThenNameThenOwnerThenSlot) {
  RosterHolder r = mixed_roster();
  auto s = new_state();
  inv_open(s.get(), r.get());
  s->sort_key = GetParam().key;
  inv_list_build(s.get(), r.get());
  EXPECT_EQ(places(*s), GetParam().order);
}

// Ties on "iron edge" in any case fall back to owner order with the convoy
// (owner 1000) last; the convoy's empty slot 1 ends every order.
INSTANTIATE_TEST_SUITE_P(
    EveryKey, ListOrder,
    testing::Values(
        // Swords by rank, then axe, staff, anima, the type-10 weapon (group
        // 8), then the items by name.
        SortCase{
            SORT_BY_TYPE,
            {{0, 0}, {1, 0}, {SUPPLY, 0}, {0, 1}, {1, 3}, {1, 1}, {2, 0}, {2, 4}, {SUPPLY, 2}, {0, 2}, {SUPPLY, 1}}},
        SortCase{
            SORT_BY_NAME,
            {{SUPPLY, 2}, {2, 0}, {1, 3}, {0, 0}, {1, 0}, {SUPPLY, 0}, {1, 1}, {0, 1}, {2, 4}, {0, 2}, {SUPPLY, 1}}},
        // The unbreakable sword counts 1000 uses; 20-use ties go by name.
        SortCase{
            SORT_BY_USES,
            {{0, 1}, {0, 0}, {1, 0}, {SUPPLY, 0}, {2, 0}, {1, 1}, {1, 3}, {2, 4}, {SUPPLY, 2}, {0, 2}, {SUPPLY, 1}}},
        SortCase{
            SORT_BY_OWNER,
            {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 3}, {2, 0}, {2, 4}, {SUPPLY, 0}, {SUPPLY, 2}, {SUPPLY, 1}}},
        // Any other key sorts by type.
        SortCase{
            7,
            {{0, 0}, {1, 0}, {SUPPLY, 0}, {0, 1}, {1, 3}, {1, 1}, {2, 0}, {2, 4}, {SUPPLY, 2}, {0, 2}, {SUPPLY, 1}}}));

// Checks that each entry's info pointer is the address of the roster's own array element, not a
// copy, and that its word matches the roster slot it names.
TEST(ItemList, EntriesPointIntoTheRosterAndCarryTheirWords) {
  RosterHolder r = mixed_roster();
  auto s = new_state();
  inv_open(s.get(), r.get());
  ASSERT_EQ(s->item_count, 11);
  for (int i = 0; i < s->item_count; ++i) {
    const ItemListEntry& e = s->items[i];
    if (e.ref.kind == SLOT_KIND_SUPPLY) {
      // Convoy references carry the fixture's convoy address as owner, not a unit record address.
      EXPECT_EQ(e.ref.owner, FIXTURE_SUPPLY_ADDR);
      EXPECT_EQ(e.info, &r->supply_infos[e.ref.slot]);
      EXPECT_EQ(e.word, r->supply_words[e.ref.slot]);
    } else {
      ASSERT_GE(e.owner_index, 0);
      const RosterUnit& unit = r->units[e.owner_index];
      EXPECT_EQ(e.ref.owner, unit.record_addr);
      EXPECT_EQ(e.info, &unit.item_infos[e.ref.slot]);
      EXPECT_EQ(e.word, unit.items[e.ref.slot]);
      // Only unit rows must hold a nonzero word; a convoy row may be empty, like slot 1.
      EXPECT_NE(e.word, 0);
    }
  }
}

TEST(ItemList, SupplyOnlyAndAnArmyWithoutUnitsListOnlyTheConvoy) {
  RosterHolder r = mixed_roster();
  auto s = new_state();
  inv_open(s.get(), r.get());
  // A nonzero scroll lets the test see that toggling resets it to 0.
  s->list_scroll = 6;
  inv_toggle_supply_only(s.get(), r.get());
  // With the type key still in force, the convoy's empty slot 1 falls after its two items.
  EXPECT_EQ(places(*s), (std::vector<Place>{{SUPPLY, 0}, {SUPPLY, 2}, {SUPPLY, 1}}));
  EXPECT_EQ(s->list_scroll, 0);
  EXPECT_STREQ(s->message, "Showing supply items");
  inv_toggle_supply_only(s.get(), r.get());
  EXPECT_EQ(s->item_count, 11);
  EXPECT_STREQ(s->message, "Showing all carried and supply items");

  // A roster with no units and one convoy item in slot 4 lists just two rows: that item, then one
  // empty row for slot 0.
  RosterHolder empty = roster_fixture_new();
  roster_fixture_store(empty.get(), 4, DOOR_KEY);
  // Recipient 3 does not exist in a unitless roster, so inv_open sets it to -1.
  s->recipient = 3;
  inv_open(s.get(), empty.get());
  EXPECT_EQ(s->recipient, -1);
  EXPECT_EQ(places(*s), (std::vector<Place>{{SUPPLY, 4}, {SUPPLY, 0}}));
  // inv_list_build checks the recipient too: even index 0 is dropped when the roster has no unit
  // 0.
  s->recipient = 0;
  inv_list_build(s.get(), empty.get());
  EXPECT_EQ(s->recipient, -1);
}

TEST(ItemList, TheScrollIsClampedToTheLastRowAndAMissingRosterEmptiesTheList) {
  RosterHolder r = mixed_roster();
  auto s = new_state();
  inv_open(s.get(), r.get());
  // With 11 rows the last valid scroll is 10, so 40 is pulled back to 10.
  s->list_scroll = 40;
  // Nonzero hover fields let the test see that every list build clears the hover.
  s->hover_valid = s->hover_type = 1;
  s->hover_unit = 5;
  inv_list_build(s.get(), r.get());
  EXPECT_EQ(s->list_scroll, 10);
  EXPECT_EQ(s->hover_valid, 0);
  EXPECT_EQ(s->hover_type, 0);
  EXPECT_EQ(s->hover_unit, 0u);

  // The list shrinks under the scroll.
  s->list_scroll = 10;
  // Supply-only leaves three rows, so a scroll of 10 clamps to the last row, index 2.
  s->supply_only = 1;
  inv_list_build(s.get(), r.get());
  EXPECT_EQ(s->list_scroll, 2);

  s->list_scroll = 3;
  // A null roster empties the list, and the scroll becomes 0, not the -1 that clamping to the last
  // of zero rows would give.
  inv_list_build(s.get(), nullptr);
  EXPECT_EQ(s->item_count, 0);
  EXPECT_EQ(s->list_scroll, 0);
}

// The expected indices follow from the counts. Unit rows fill 0 to 309 with owner 61 last, and the
// convoy fills 310 to 509, so the list's limit ITEM_LIST_MAX is 510 here.
TEST(ItemList, AFullArmyAndConvoyFillAllRowsAndTheUnitSlotsComeFirst) {
  RosterHolder r = roster_fixture_new();
  r->supply_capacity = SUPPLY_MAX;
  for (int u = 0; u < ARMY_UNIT_COUNT; ++u) {
    RosterUnit* unit = roster_fixture_add_unit(r.get(), "Unit", "Class");
    for (int slot = 0; slot < UNIT_ITEM_SLOTS; ++slot) roster_fixture_give(unit, slot, HAND_AXE);
  }
  // The convoy arrays are written directly with the same word the fixture stores for HAND_AXE (see
  // the UnitItem resolve case). Because of that, roster_fixture_index_supply must run before
  // inv_open to set supply_list_len.
  for (int slot = 0; slot < SUPPLY_MAX; ++slot) r->supply_words[slot] = 0x1405;
  for (int slot = 0; slot < SUPPLY_MAX; ++slot) r->supply_infos[slot] = roster_fixture_item_info(HAND_AXE);
  roster_fixture_index_supply(r.get());
  // If the index did not cover all SUPPLY_MAX slots, the row count check below would fail for a
  // fixture reason, not a list reason.
  ASSERT_EQ(r->supply_list_len, SUPPLY_MAX);
  auto s = new_state();
  inv_open(s.get(), r.get());
  ASSERT_EQ(s->item_count, ITEM_LIST_MAX);
  // Equal items: owner order, the convoy after every unit.
  EXPECT_EQ(s->items[0].owner_index, 0);
  // All items are equal under the type key, so ties fall to owner order: the last unit's last slot
  // is row 309.
  EXPECT_EQ(s->items[309].owner_index, 61);
  EXPECT_EQ(s->items[310].ref.kind, SLOT_KIND_SUPPLY);
  EXPECT_EQ(s->items[509].ref.slot, SUPPLY_MAX - 1);
}

TEST(ItemList, CyclingTheSortKeyNamesEachKeyAndComesBackToType) {
  RosterHolder r = mixed_roster();
  auto s = new_state();
  inv_open(s.get(), r.get());
  // A nonzero scroll shows that each cycle resets it to 0 as well as announcing the new key.
  s->list_scroll = 4;
  for (const char* label : {"Name", "Uses", "Owner", "Type"}) {
    inv_cycle_sort(s.get(), r.get());
    EXPECT_EQ(s->message, "Sorted by " + std::string(label));
    EXPECT_EQ(s->list_scroll, 0);
  }
  EXPECT_EQ(s->sort_key, SORT_BY_TYPE);
  // An out-of-range key steps to Name, exactly as Type does, which matches unknown keys sorting by
  // type.
  s->sort_key = -3;
  inv_cycle_sort(s.get(), r.get());
  EXPECT_EQ(s->sort_key, SORT_BY_NAME);
  // Naming an unknown key also falls back to "Type".
  EXPECT_STREQ(inv_sort_key_name(9), "Type");
}

// Every session field is set to a non-default value, so the checks can split them into those
// inv_open resets and the preferences it keeps.
TEST(ItemList, OpeningResetsTheSessionButKeepsThePreferences) {
  RosterHolder r = mixed_roster();
  auto s = new_state();
  s->density = DENSITY_COMFORTABLE;
  s->view = ARMORY_VIEW_BY_UNIT;
  s->type_filter = 3;
  std::strcpy(s->search, "edge");
  s->ui_scale_percent = 140;
  s->sort_key = SORT_BY_USES;
  s->supply_only = 1;
  s->moving = 1;
  s->dragging = 1;
  s->drag_armed = 1;
  s->drop_code = INV_HIT_LIST_ROW;
  s->drop_index = 3;
  s->selected = s->compare_set = s->popup_open = s->search_focused = s->sort_reverse = 1;
  s->undo_count = 4;
  s->highlight_frames = 60;
  // A pin for a unit still in the roster is set up; inv_open clears it anyway along with
  // pin_count.
  s->pins[0] = ArmoryPin{r->units[0].record_addr, r->units[0].character_id};
  s->pin_count = 1;
  inv_open(s.get(), r.get());
  EXPECT_EQ(s->open, 1);
  EXPECT_EQ(s->recipient, 0);
  EXPECT_EQ(s->sort_key, SORT_BY_TYPE);
  EXPECT_EQ(s->supply_only, 0);
  EXPECT_EQ(s->moving, 0);
  EXPECT_EQ(s->dragging | s->drag_armed | s->drop_code, 0);
  EXPECT_EQ(s->drop_index, -1);
  EXPECT_EQ(s->selected | s->compare_set | s->popup_open | s->search_focused | s->sort_reverse, 0);
  EXPECT_EQ(s->undo_count | s->highlight_frames | s->pin_count, 0);
  EXPECT_EQ(s->pins[0].unit, 0u);
  // inv_open builds the list with the type key and all items, so all 11 rows come back even though
  // supply_only was set.
  EXPECT_EQ(s->item_count, 11);
  EXPECT_STREQ(s->message, "Select an item to inspect. Give, move, or store only when you choose.");
  EXPECT_EQ(s->density, DENSITY_COMFORTABLE);
  EXPECT_EQ(s->view, ARMORY_VIEW_BY_UNIT);
  EXPECT_EQ(s->type_filter, 3);
  EXPECT_STREQ(s->search, "edge");
  EXPECT_EQ(s->ui_scale_percent, 140);
}

// new_state applies inv_state_init's defaults; the nonzero ones (classic_scale 1, ui_scale_percent
// 100) must come from init, not from zero fill.
TEST(ItemList, AZeroFilledStateStartsCompactByItemWithTotals) {
  auto s = new_state();
  EXPECT_EQ(s->density, DENSITY_COMPACT);
  EXPECT_EQ(s->view, ARMORY_VIEW_BY_ITEM);
  EXPECT_EQ(s->stats_mode, STATS_MODE_TOTAL);
  EXPECT_EQ(s->classic_scale, 1);
  EXPECT_EQ(s->ui_scale_percent, 100);
  EXPECT_EQ(s->open, 0);
}

// --- Slot references, hits and hover -------------------------------------------

struct RefCase {
  // Case label; PrintTo and the name generator both use it.
  const char* name;
  // code and index are the hit passed in; recipient is set on the state before the lookup.
  int32_t code, index, recipient;
  // The reference inv_hit_to_ref gives: a unit (index) or the convoy (-1).
  int ref_unit, ref_slot;
  // What inv_hover_set records.
  int32_t hover_type;
  int hover_valid;
  int hover_unit;  // unit index, or -1 for none
};
// Lets googletest print the case name, not raw bytes, when a parameter fails.
void PrintTo(const RefCase& c, std::ostream* os) { *os << c.name; }

class HitToRef : public testing::TestWithParam<RefCase> {};

// Unit-slot and compare hits are counted as unit times five plus slot. Index 14 gives unit 2 slot
// 4, and 15 is past the three units. List rows follow the owner order listed before the cases, so
// row 5 is Maren slot 3 and row 9 is convoy slot 2.
TEST_P(HitToRef, NamesTheSlotAndRecordsTheHover) {
  const RefCase& c = GetParam();
  RosterHolder r = mixed_roster();
  auto s = new_state();
  inv_open(s.get(), r.get());
  // The owner sort fixes the row order that the cases' list indices assume.
  s->sort_key = SORT_BY_OWNER;
  inv_list_build(s.get(), r.get());
  // The recipient is set after the build, because inv_list_build would replace an out-of-range
  // recipient with -1 and the RecipientSlotPastTheArmy case would no longer test it.
  s->recipient = c.recipient;

  const SlotRef ref = inv_hit_to_ref(s.get(), r.get(), c.code, c.index);
  if (c.ref_unit >= 0) {
    EXPECT_EQ(ref.kind, SLOT_KIND_UNIT);
    EXPECT_EQ(ref.owner, r->units[c.ref_unit].record_addr);
  } else {
    EXPECT_EQ(ref.kind, SLOT_KIND_SUPPLY);
    EXPECT_EQ(ref.owner, FIXTURE_SUPPLY_ADDR);
  }
  EXPECT_EQ(ref.slot, c.ref_slot);

  // A stale hover reference is seeded, so a valid hover must overwrite all three fields to match.
  s->hover_ref = SlotRef{SLOT_KIND_UNIT, 1, 9};
  inv_hover_set(s.get(), r.get(), c.code, c.index);
  EXPECT_EQ(s->hover_type, c.hover_type);
  EXPECT_EQ(s->hover_valid, c.hover_valid);
  // hover_unit holds a record address, 0 when no unit is hovered.
  EXPECT_EQ(s->hover_unit, c.hover_unit >= 0 ? r->units[c.hover_unit].record_addr : 0u);
  if (c.hover_valid) {
    EXPECT_EQ(s->hover_ref.kind, ref.kind);
    EXPECT_EQ(s->hover_ref.owner, ref.owner);
    EXPECT_EQ(s->hover_ref.slot, ref.slot);
  }
}

// By owner the list rows are: Aldric 0, 1, 2; Maren 0, 1, 3; Selka 0, 4;
// convoy 0, 2, 1.
INSTANTIATE_TEST_SUITE_P(
    Codes, HitToRef,
    testing::Values(RefCase{"UnitSlotOfTheThirdUnit", INV_HIT_UNIT_SLOT, 14, 0, 2, 4, INV_HIT_UNIT_SLOT, 1, -1},
                    RefCase{"UnitSlotPastTheArmy", INV_HIT_UNIT_SLOT, 15, 0, -1, 0, 0, 0, -1},
                    RefCase{"UnitSlotNegative", INV_HIT_UNIT_SLOT, -1, 0, -1, 0, 0, 0, -1},
                    RefCase{"CompareNamesASlotButIsNoHover", INV_HIT_COMPARE, 6, 0, 1, 1, 0, 0, -1},
                    RefCase{"RecipientSlot", INV_HIT_RECIPIENT_SLOT, 3, 1, 1, 3, INV_HIT_RECIPIENT_SLOT, 1, -1},
                    RefCase{"RecipientSlotFive", INV_HIT_RECIPIENT_SLOT, 5, 1, -1, 0, 0, 0, -1},
                    RefCase{"RecipientSlotWithoutRecipient", INV_HIT_RECIPIENT_SLOT, 2, -1, -1, 0, 0, 0, -1},
                    RefCase{"RecipientSlotPastTheArmy", INV_HIT_RECIPIENT_SLOT, 2, 3, -1, 0, 0, 0, -1},
                    RefCase{"ListRowOfAUnit", INV_HIT_LIST_ROW, 5, 0, 1, 3, INV_HIT_LIST_ROW, 1, -1},
                    RefCase{"ListRowOfTheConvoy", INV_HIT_LIST_ROW, 9, 0, -1, 2, INV_HIT_LIST_ROW, 1, -1},
                    RefCase{"ListRowPastTheList", INV_HIT_LIST_ROW, 11, 0, -1, 0, 0, 0, -1},
                    RefCase{"UnitRowHoversTheUnit", INV_HIT_UNIT_ROW, 2, 0, -1, 0, INV_HIT_UNIT_ROW, 0, 2},
                    RefCase{"CharacterLabel", INV_HIT_UNIT_CHARACTER, 1, 0, -1, 0, INV_HIT_UNIT_CHARACTER, 0, 1},
                    RefCase{"ClassLabel", INV_HIT_UNIT_CLASS, 0, 0, -1, 0, INV_HIT_UNIT_CLASS, 0, 0},
                    RefCase{"RowDetail", INV_HIT_UNIT_ROW_DETAIL, 1, 0, -1, 0, INV_HIT_UNIT_ROW_DETAIL, 0, 1},
                    RefCase{"UnitRowPastTheArmy", INV_HIT_UNIT_ROW, 3, 0, -1, 0, 0, 0, -1},
                    RefCase{"SupplyToggle", INV_HIT_SUPPLY_TOGGLE, -1, 0, -1, 0, INV_HIT_SUPPLY_TOGGLE, 0, -1},
                    RefCase{"SortCycle", INV_HIT_SORT_CYCLE, -1, 0, -1, 0, INV_HIT_SORT_CYCLE, 0, -1},
                    RefCase{"Density", INV_HIT_DENSITY, -1, 0, -1, 0, INV_HIT_DENSITY, 0, -1},
                    RefCase{"SortColumn", INV_HIT_SORT_COLUMN, 2, 0, -1, 0, INV_HIT_SORT_COLUMN, 0, -1},
                    RefCase{"CloseIsNoItem", INV_HIT_CLOSE, 2, 0, -1, 0, 0, 0, -1}),
    [](const testing::TestParamInfo<RefCase>& info) { return std::string(info.param.name); });

// Both guards apply to inv_hover_set: a closed manager and a null roster leave the hover cleared.
TEST(HitToRef, AClosedManagerOrAMissingRosterHoversNothing) {
  RosterHolder r = mixed_roster();
  auto s = new_state();
  inv_open(s.get(), r.get());
  s->open = 0;
  inv_hover_set(s.get(), r.get(), INV_HIT_LIST_ROW, 0);
  EXPECT_EQ(s->hover_valid, 0);
  EXPECT_EQ(s->hover_type, 0);
  s->open = 1;
  inv_hover_set(s.get(), nullptr, INV_HIT_SUPPLY_TOGGLE, -1);
  EXPECT_EQ(s->hover_type, 0);
  // Without a roster the reference falls back to kind SLOT_KIND_SUPPLY with owner 0 and slot 0.
  const SlotRef none = inv_hit_to_ref(s.get(), nullptr, INV_HIT_LIST_ROW, 0);
  EXPECT_EQ(none.kind, SLOT_KIND_SUPPLY);
  EXPECT_EQ(none.owner, 0u);
  EXPECT_EQ(none.slot, 0);
}

struct ResolveCase {
  const char* name;
  // The reference is built from the roster because unit record addresses come from the fixture.
  SlotRef (*ref)(const RosterSnapshot& r);
  uint16_t word;
  int owner_index;
  // Set when the list lookup finds an ItemInfo, even for an empty slot.
  bool info;        // inv_list_entry_resolve finds an ItemInfo
  bool exact_info;  // inv_item_info_at_ref finds one
  // Expected return of inv_slot_not_fixed: 1 for every slot except the fixed Restore.
  int not_fixed;
};
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.name; }

class Resolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, LooksTheSlotUpInTheRoster) {
  const ResolveCase& c = GetParam();
  RosterHolder r = mixed_roster();
  // Selka's empty slot 2 gets the fixed staff before the reference is built, so FixedItem has
  // something to find.
  roster_fixture_give(&r->units[2], 2, RESTORE_FIXED);
  const SlotRef ref = c.ref(*r);
  const ItemListEntry e = inv_list_entry_resolve(r.get(), ref);
  EXPECT_EQ(e.word, c.word);
  // inv_item_at_ref must agree with the list lookup's word in every case.
  EXPECT_EQ(inv_item_at_ref(r.get(), ref), c.word);
  EXPECT_EQ(e.owner_index, c.owner_index);
  EXPECT_EQ(e.info != nullptr, c.info);
  EXPECT_EQ(inv_item_info_at_ref(r.get(), ref) != nullptr, c.exact_info);
  if (c.exact_info) {
    EXPECT_EQ(inv_item_info_at_ref(r.get(), ref), e.info);
  }
  EXPECT_EQ(inv_slot_not_fixed(r.get(), ref), c.not_fixed);
  // The slot is copied into the entry even when the lookup finds nothing.
  EXPECT_EQ(e.ref.slot, ref.slot);
}

INSTANTIATE_TEST_SUITE_P(Slots, Resolve,
                         testing::Values(ResolveCase{"UnitItem",
                                                     [](const RosterSnapshot& r) {
                                                       // Maren's Hand Axe.
                                                       return SlotRef{SLOT_KIND_UNIT, r.units[1].record_addr, 3};
                                                     },
                                                     0x1405, 1, true, true, 1},
                                         ResolveCase{"EmptyUnitSlotIsNeverFixed",
                                                     [](const RosterSnapshot& r) {
                                                       // Maren's empty slot 2: word 0, yet an ItemInfo is
                                                       // still found and the slot counts as not fixed.
                                                       return SlotRef{SLOT_KIND_UNIT, r.units[1].record_addr, 2};
                                                     },
                                                     0, 1, true, true, 1},
                                         ResolveCase{"FixedItem",
                                                     [](const RosterSnapshot& r) {
                                                       return SlotRef{SLOT_KIND_UNIT, r.units[2].record_addr, 2};
                                                     },
                                                     0x0F0C, 2, true, true, 0},
                                         ResolveCase{"UnitSlotFive",
                                                     [](const RosterSnapshot& r) {
                                                       // Slot 5 lies past a unit's five slots, so neither
                                                       // lookup finds info, while owner_index still names
                                                       // Aldric.
                                                       return SlotRef{SLOT_KIND_UNIT, r.units[0].record_addr, 5};
                                                     },
                                                     0, 0, false, false, 1},
                                         ResolveCase{"NegativeUnitSlot",
                                                     [](const RosterSnapshot& r) {
                                                       return SlotRef{SLOT_KIND_UNIT, r.units[0].record_addr, -1};
                                                     },
                                                     0, 0, false, false, 1},
                                         ResolveCase{"UnknownUnit",
                                                     [](const RosterSnapshot&) {
                                                       // This address belongs to no unit, so owner_index
                                                       // stays -1.
                                                       return SlotRef{SLOT_KIND_UNIT, 0x02000000, 0};
                                                     },
                                                     0, -1, false, false, 1},
                                         ResolveCase{"ConvoySlot",
                                                     [](const RosterSnapshot& r) {
                                                       // The convoy's Door Key.
                                                       return SlotRef{SLOT_KIND_SUPPLY, r.supply_addr, 2};
                                                     },
                                                     0x050E, -1, true, true, 1},
                                         // The list's lookup does not compare the convoy's address; the
                                         // exact lookup does.
                                         ResolveCase{"ConvoySlotOfAnotherAddress",
                                                     [](const RosterSnapshot&) {
                                                       // This address is not the convoy's. The list lookup
                                                       // still returns convoy slot 0 (the Iron Edge copy),
                                                       // while inv_item_info_at_ref returns null.
                                                       return SlotRef{SLOT_KIND_SUPPLY, 0x0203B200, 0};
                                                     },
                                                     0x2E01, -1, true, false, 1},
                                         ResolveCase{"ConvoySlotAtCapacity",
                                                     [](const RosterSnapshot& r) {
                                                       // Slot 100 is out of range for both lookups.
                                                       return SlotRef{SLOT_KIND_SUPPLY, r.supply_addr, 100};
                                                     },
                                                     0, -1, false, false, 1},
                                         ResolveCase{"NegativeConvoySlot",
                                                     [](const RosterSnapshot& r) {
                                                       return SlotRef{SLOT_KIND_SUPPLY, r.supply_addr, -2};
                                                     },
                                                     0, -1, false, false, 1},
                                         // An unknown kind is a unit slot to the list and nothing exactly.
                                         ResolveCase{"UnknownKind",
                                                     [](const RosterSnapshot& r) {
                                                       // Kind 7 is neither unit nor convoy; the list lookup
                                                       // treats it as Aldric's slot 0.
                                                       return SlotRef{7, r.units[0].record_addr, 0};
                                                     },
                                                     0x2E01, 0, true, false, 1}),
                         [](const testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

TEST(Resolve, WithoutARosterNothingResolvesAndNothingIsFixed) {
  const SlotRef ref{SLOT_KIND_SUPPLY, FIXTURE_SUPPLY_ADDR, 0};
  const ItemListEntry e = inv_list_entry_resolve(nullptr, ref);
  EXPECT_EQ(e.info, nullptr);
  EXPECT_EQ(e.word, 0);
  EXPECT_EQ(e.owner_index, -1);
  EXPECT_EQ(inv_item_info_at_ref(nullptr, ref), nullptr);
  // With no roster a slot is reported as not fixed, not as fixed.
  EXPECT_EQ(inv_slot_not_fixed(nullptr, ref), 1);
}

// --- Pins and the cancels ----------------------------------------------------------

TEST(Pins, PruningDropsGoneUnitsAndDuplicatesAndKeepsTheOrder) {
  RosterHolder r = mixed_roster();
  auto s = new_state();
  const RosterUnit& aldric = r->units[0];
  const RosterUnit& selka = r->units[2];
  // Of these six, only the first Selka pin and the last Aldric pin are still valid. The rest are:
  // a record now holding another character, a repeat, an address outside the roster, and an empty
  // pin.
  const ArmoryPin pins[] = {
      {selka.record_addr, selka.character_id},
      {aldric.record_addr, uint8_t(aldric.character_id + 1)},  // another character in the record now
      {selka.record_addr, selka.character_id},                 // duplicate
      {0x02030000, 9},                                         // gone
      {aldric.record_addr, aldric.character_id},
      {0, 0},
  };
  // The state is zeroed, so every pin past these six is already empty.
  std::memcpy(s->pins, pins, sizeof pins);
  s->pin_count = 6;
  s->pin_page = 5;
  armory_prune_pins(s.get(), r.get());
  ASSERT_EQ(s->pin_count, 2);
  EXPECT_EQ(s->pins[0].unit, selka.record_addr);
  EXPECT_EQ(s->pins[1].unit, aldric.record_addr);
  // Slots past the kept pins must be zeroed, not left with stale entries.
  for (int i = 2; i < ARMORY_PIN_MAX; ++i) EXPECT_EQ(s->pins[i].unit | s->pins[i].character, 0u) << i;
  // With two pins left, page 5 is clamped down to 1.
  EXPECT_EQ(s->pin_page, 1);

  // The list build prunes; no roster removes every pin.
  s->pin_page = 1;
  // Pruning also runs inside every list build; without a roster no pin survives and the page
  // returns to 0.
  inv_list_build(s.get(), nullptr);
  EXPECT_EQ(s->pin_count, 0);
  EXPECT_EQ(s->pin_page, 0);
  EXPECT_EQ(s->pins[0].unit, 0u);
}

TEST(Pins, APinCountOutOfRangeKeepsOnlyWhatTheRecordHolds) {
  RosterHolder r = mixed_roster();
  auto s = new_state();
  s->pins[0] = ArmoryPin{r->units[1].record_addr, r->units[1].character_id};
  // A count far above ARMORY_PIN_MAX still keeps only the one real pin, because every later pin in
  // the zeroed state is empty.
  s->pin_count = 500;
  armory_prune_pins(s.get(), r.get());
  EXPECT_EQ(s->pin_count, 1);
  // A negative count keeps nothing and clears pins[0]; the negative page is raised to 0.
  s->pin_count = -4;
  s->pin_page = -2;
  armory_prune_pins(s.get(), r.get());
  EXPECT_EQ(s->pin_count, 0);
  EXPECT_EQ(s->pin_page, 0);
  EXPECT_EQ(s->pins[0].unit, 0u);
}

TEST(Cancel, AnArmedDragKeepsTheMoveADraggingOneDropsItAndCancelAllEndsEverything) {
  auto s = new_state();
  // Only armed, not dragging: cancelling must keep the pending move and clear just the drag and
  // drop target.
  s->moving = 1;
  s->drag_armed = 1;
  s->drop_code = INV_HIT_LIST_ROW;
  s->drop_index = 4;
  armory_cancel_drag(s.get());
  EXPECT_EQ(s->moving, 1);
  EXPECT_EQ(s->drag_armed, 0);
  EXPECT_EQ(s->drop_code, INV_HIT_NONE);
  EXPECT_EQ(s->drop_index, -1);

  // Once the drag is actually dragging, cancelling also drops the move.
  s->drag_armed = s->dragging = 1;
  armory_cancel_drag(s.get());
  EXPECT_EQ(s->moving, 0);
  EXPECT_EQ(s->dragging, 0);

  s->moving = s->drop_hover_valid = s->popup_open = s->drag_armed = 1;
  armory_cancel_all(s.get());
  EXPECT_EQ(s->moving | s->drop_hover_valid | s->popup_open | s->drag_armed, 0);
  // A null state must be accepted and ignored.
  armory_cancel_all(nullptr);
}

// --- Lookups every Armory and classic panel file shares ---------------------

struct EqualCase {
  const char* name;
  SlotRef other;
  bool equal;
};

// Each case flips one field, and both argument orders are checked, so the equality is symmetric.
TEST(Lookups, SlotReferencesAreEqualOnlyWhenKindOwnerAndSlotAllAgree) {
  const SlotRef ref{SLOT_KIND_UNIT, FIXTURE_UNIT_BASE, 2};
  const EqualCase cases[] = {
      {"same", {SLOT_KIND_UNIT, FIXTURE_UNIT_BASE, 2}, true},
      {"kind", {SLOT_KIND_SUPPLY, FIXTURE_UNIT_BASE, 2}, false},
      {"owner", {SLOT_KIND_UNIT, FIXTURE_UNIT_BASE + FIXTURE_UNIT_SIZE, 2}, false},
      {"slot", {SLOT_KIND_UNIT, FIXTURE_UNIT_BASE, 3}, false},
  };
  for (const EqualCase& c : cases) {
    EXPECT_EQ(slot_ref_equal(ref, c.other), c.equal) << c.name;
    EXPECT_EQ(slot_ref_equal(c.other, ref), c.equal) << c.name;
  }
}

// The out-parameter index is optional and is filled only on a match.
TEST(Lookups, AUnitIsFoundByItsRecordAddressAndNothingElseMatches) {
  RosterHolder r = mixed_roster();
  for (int k = 0; k < r->unit_count; ++k) {
    int32_t index = -1;
    EXPECT_EQ(inv_unit_by_addr(r.get(), r->units[k].record_addr, &index), &r->units[k]) << k;
    EXPECT_EQ(index, k);
    EXPECT_EQ(inv_unit_by_addr(r.get(), r->units[k].record_addr, nullptr), &r->units[k]) << k;
  }
  // Not a unit of this roster: null, and the index is left as it was.
  const uint32_t strangers[] = {0u, FIXTURE_UNIT_BASE + 1, FIXTURE_UNIT_BASE + FIXTURE_UNIT_SIZE * 3u,
                                FIXTURE_SUPPLY_ADDR};
  for (uint32_t address : strangers) {
    int32_t index = 7;
    EXPECT_EQ(inv_unit_by_addr(r.get(), address, &index), nullptr) << address;
    EXPECT_EQ(index, 7);
  }
  // A null roster finds no unit.
  EXPECT_EQ(inv_unit_by_addr(nullptr, FIXTURE_UNIT_BASE, nullptr), nullptr);
}

TEST(Lookups, ASlotsOwnerIsNamedByItsUnitOrElseAsTheSupply) {
  RosterHolder r = mixed_roster();
  const struct {
    SlotRef ref;
    const char* owner;
  } cases[] = {
      {{SLOT_KIND_UNIT, r->units[1].record_addr, 3}, "Maren"},
      {{SLOT_KIND_UNIT, r->units[2].record_addr, 0}, "Selka"},
      {{SLOT_KIND_SUPPLY, FIXTURE_SUPPLY_ADDR, 0}, "Supply"},
      // A convoy reference whose owner field holds a unit's address is still the convoy.
      {{SLOT_KIND_SUPPLY, r->units[0].record_addr, 0}, "Supply"},
      {{SLOT_KIND_UNIT, FIXTURE_UNIT_BASE + FIXTURE_UNIT_SIZE * 3u, 0}, "Supply"},
  };
  for (const auto& c : cases) EXPECT_STREQ(inv_owner_name(r.get(), c.ref), c.owner) << c.owner;
  EXPECT_STREQ(inv_owner_name(nullptr, cases[0].ref), "Supply");
}

TEST(Lookups, TheRecipientIsTheChosenUnitOnlyWhileItIsInTheRoster) {
  RosterHolder r = mixed_roster();
  auto s = new_state();
  const struct {
    int32_t recipient;
    int expected;  // unit index, -1 for none
  } cases[] = {{-1, -1}, {0, 0}, {2, 2}, {3, -1}, {ARMY_UNIT_COUNT, -1}};
  for (const auto& c : cases) {
    s->recipient = c.recipient;
    EXPECT_EQ(inv_recipient(s.get(), r.get()), c.expected < 0 ? nullptr : &r->units[c.expected]) << c.recipient;
  }
  s->recipient = 0;
  // Either a null roster or a null state yields no recipient.
  EXPECT_EQ(inv_recipient(s.get(), nullptr), nullptr);
  EXPECT_EQ(inv_recipient(nullptr, r.get()), nullptr);
}

TEST(Lookups, ClearingTheHoverForgetsAllThreeFieldsAndDroppingAMoveSaysWhy) {
  auto s = new_state();
  s->hover_valid = 1;
  s->hover_type = INV_HIT_UNIT_ROW;
  s->hover_unit = FIXTURE_UNIT_BASE;
  s->moving = 1;
  // Clearing the hover must leave an unrelated pending move alone.
  inv_hover_clear(s.get());
  EXPECT_EQ(s->hover_valid, 0);
  EXPECT_EQ(s->hover_type, 0);
  EXPECT_EQ(s->hover_unit, 0u);
  EXPECT_EQ(s->moving, 1);

  // Dropping a move ends it and posts the given text as the state's message.
  inv_drop_move(s.get(), "Move cancelled.");
  EXPECT_EQ(s->moving, 0);
  EXPECT_STREQ(s->message, "Move cancelled.");
  // Both calls must accept a null state and do nothing.
  inv_hover_clear(nullptr);
  inv_drop_move(nullptr, "ignored");
}

}  // namespace
