// Search editing over byte strings, matching of entries and units, and the
// row selections and chip counts that apply the filters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "armory_fixture.h"
#include "inventory/armory_filters.h"

namespace {

// A freshly initialised state with the search focused and preset; strcpy requires the preset to
// fit the buffer.
std::unique_ptr<InventoryState> focused_state(const char* search = "") {
  auto state = std::make_unique<InventoryState>();
  inv_state_init(state.get());
  state->search_focused = 1;
  std::strcpy(state->search, search);
  return state;
}

TEST(ArmorySearch, AppendKeepsWholeCharactersWithinTheLimit) {
  // The search holds at most 63 bytes, and only whole characters are appended. A two-byte
  // character that does not fit also stops the "zz" after it. Control characters, stray
  // continuation bytes, truncated sequences and invalid lead bytes are dropped while their
  // neighbours are kept.
  const struct {
    const char* name;
    std::string before;
    std::string typed;
    std::string after;
  } cases[] = {
      {"seventy letters keep 63", "", std::string(70, 'a'), std::string(63, 'a')},
      {"two-byte character does not fit", std::string(62, 'x'), "\xC3\x89zz", std::string(62, 'x')},
      {"one byte fills the last place", std::string(62, 'x'), "y", std::string(62, 'x') + "y"},
      {"lone continuation byte skipped", "a", "\x80" "b", "ab"},
      {"control characters skipped", "", "a\tb\x7f" "c\n", "abc"},
      {"truncated sequence keeps its neighbours", "", "a\xE2\x82" "b", "ab"},
      {"invalid lead bytes skipped", "", "\xF8\xFF" "c", "c"},
      {"four-byte character", "", "\xF0\x9F\x97\xA1!", "\xF0\x9F\x97\xA1!"},
      {"appends to what is there", "iron", " sw", "iron sw"},
  };
  for (const auto& c : cases) {
    auto state = focused_state(c.before.c_str());
    // Any append resets all three scroll offsets and the hover, so the lists restart at the top
    // for the new filter.
    state->list_scroll = 4;
    state->roster_scroll = 2;
    state->supply_scroll = 3;
    state->hover_valid = 1;
    state->hover_type = INV_HIT_LIST_ROW;
    armory_search_append(state.get(), c.typed.c_str());
    EXPECT_EQ(std::string(state->search), c.after) << c.name;
    EXPECT_EQ(state->list_scroll + state->roster_scroll + state->supply_scroll, 0) << c.name;
    EXPECT_EQ(state->hover_valid, 0);
    EXPECT_EQ(state->hover_type, 0);
  }
}

TEST(ArmorySearch, EditingNeedsTheFocus) {
  auto state = focused_state("lance");
  // Without focus, append and backspace change neither the text nor the scroll. Clearing still
  // works, and null arguments are tolerated.
  state->search_focused = 0;
  state->list_scroll = 5;
  armory_search_append(state.get(), "x");
  armory_search_backspace(state.get());
  EXPECT_STREQ(state->search, "lance");
  EXPECT_EQ(state->list_scroll, 5);
  // Clearing works without it.
  armory_search_clear(state.get());
  EXPECT_STREQ(state->search, "");
  EXPECT_EQ(state->list_scroll, 0);
  armory_search_append(nullptr, "x");
  armory_search_append(state.get(), nullptr);
  armory_search_backspace(nullptr);
  armory_search_clear(nullptr);
}

// Backspace removes a trailing multi-byte sequence as one character and resets the supply scroll.
TEST(ArmorySearch, BackspaceRemovesOneWholeCharacter) {
  const struct {
    std::string before, after;
  } cases[] = {
      {"Iron", "Iro"},
      {"Caf\xC3\x89", "Caf"},
      {"x\xE2\x82\xAC", "x"},
      {"ab\xF0\x9F\x97\xA1", "ab"},
      {"\xC3\x89", ""},
      {"a", ""},
  };
  for (const auto& c : cases) {
    auto state = focused_state(c.before.c_str());
    state->supply_scroll = 2;
    armory_search_backspace(state.get());
    EXPECT_EQ(std::string(state->search), c.after);
    EXPECT_EQ(state->supply_scroll, 0);
  }
  auto empty = focused_state();
  empty->list_scroll = 3;
  armory_search_backspace(empty.get());
  // An empty search leaves the state alone, including the scroll.
  EXPECT_EQ(empty->list_scroll, 3);  // nothing to remove, nothing reset
}

TEST(ArmorySearch, ContainsIgnoringAsciiCase) {
  // Only the first length bytes of the word are compared, and case folding covers ASCII letters
  // only. An empty word is found in any text, including the empty one.
  const struct {
    const char* text;
    const char* word;
    int length;
    int found;
  } cases[] = {
      {"Iron Sword", "ron", 3, 1},  {"Iron Sword", "SWORD", 5, 1}, {"Iron Sword", "swords", 6, 0},
      {"Iron Sword", "swxyz", 2, 1},  // only the first length bytes count
      {"", "", 0, 1},               {"", "a", 1, 0},              {"abc", "", 0, 1},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89", 2, 0},  // case folding covers ASCII only
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", 2, 1},  {"ab", "abc", 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(armory_text_contains_ci(c.text, c.word, c.length), c.found) << c.text << " / " << c.word;
}

TEST(ArmorySearch, EntriesMatchEveryWordAnywhere) {
  ArmoryFixture f;
  const RosterSnapshot* roster = f.roster.get();
  const uint32_t aldric = roster->units[0].record_addr;
  // Entries come from slot refs: the first unit's slots 0 and 1 (sword, vulnerary) and the
  // convoy's slot 0 (axe).
  const ItemListEntry sword = inv_list_entry_resolve(roster, {SLOT_KIND_UNIT, aldric, 0});
  const ItemListEntry vulnerary = inv_list_entry_resolve(roster, {SLOT_KIND_UNIT, aldric, 1});
  const ItemListEntry axe = inv_list_entry_resolve(roster, {SLOT_KIND_SUPPLY, roster->supply_addr, 0});
  ItemListEntry unresolved{};
  unresolved.owner_index = -1;
  // The search is split on runs of whitespace, and every word must occur somewhere in the entry:
  // item name, owner name, owner class, "supply" or "convoy" for convoy entries, or the item's
  // chip label. A blank search matches anything, and the unresolved entry still answers to
  // "supply".
  const struct {
    const char* search;
    const ItemListEntry* entry;
    int match;
  } cases[] = {
      {"", &sword, 1},
      {"   \t ", &unresolved, 1},
      {"ron", &sword, 1},
      {"sword iron", &sword, 1},
      {"  iron   sword  ", &sword, 1},
      {"iron lance", &sword, 0},
      {"aldric", &sword, 1},
      {"LORD", &vulnerary, 1},
      {"supply", &axe, 1},
      {"CONVOY axe", &axe, 1},
      {"supply", &sword, 0},
      {"items", &vulnerary, 1},  // through the chip label
      {"items", &sword, 0},
      {"sword", &sword, 1},
      {"axe", &axe, 1},
      {"all", &sword, 0},  // "All" never serves
      {"supply", &unresolved, 1},
      {"items", &unresolved, 0},  // no item, no chip label
  };
  for (const auto& c : cases)
    EXPECT_EQ(armory_search_match(c.search, c.entry, roster), c.match) << "'" << c.search << "'";
}

TEST(ArmorySearch, UnitsMatchAloneOrWithOneOfTheirItems) {
  ArmoryFixture f;
  RosterSnapshot* roster = f.roster.get();
  // A third unit (index 2) carries an Iron Sword in slot 0 and a Steel Lance in slot 1.
  RosterUnit* knight = roster_fixture_add_unit(roster, "Garth", "Knight");
  roster_fixture_give(knight, 0, FIX_IRON_SWORD);
  roster_fixture_give(knight, 1, FIX_STEEL_LANCE);
  // Each word must match the unit's own name or class or one single item. "garth steel" passes,
  // while "iron lance" fails because no one item holds both words. An out-of-range index or a null
  // state never matches.
  const struct {
    const char* search;
    int unit;
    int match;
  } cases[] = {
      {"", 2, 1},           {"garth", 2, 1},      {"knight garth", 2, 1}, {"iron sword", 2, 1},
      {"steel lance", 2, 1}, {"iron lance", 2, 0}, {"garth steel", 2, 1},  {"lance", 2, 1},
      {"cleric heal", 1, 1}, {"staff maren", 1, 1}, {"staff", 0, 0},       {"supply", 0, 0},
  };
  InventoryState* state = f.state.get();
  for (const auto& c : cases) {
    std::strcpy(state->search, c.search);
    EXPECT_EQ(armory_unit_matches_search(state, roster, c.unit), c.match) << c.search << " / " << c.unit;
  }
  EXPECT_EQ(armory_unit_matches_search(state, roster, 3), 0);
  EXPECT_EQ(armory_unit_matches_search(state, roster, -1), 0);
  EXPECT_EQ(armory_unit_matches_search(nullptr, roster, 0), 0);
}

// Turns the visible rows into item names, marking convoy entries with "@S" and entries without
// info as "?"; rows is sized for the largest list.
std::vector<std::string> row_names(const ArmoryFixture& f, bool supply) {
  int32_t rows[ITEM_LIST_MAX];
  const int32_t n = supply ? armory_visible_supply_rows(f.state.get(), f.roster.get(), rows)
                           : armory_visible_rows(f.state.get(), f.roster.get(), rows);
  std::vector<std::string> names;
  for (int32_t i = 0; i < n; ++i) {
    const ItemListEntry& e = f.state->items[rows[i]];
    names.push_back(std::string(e.info ? e.info->name : "?") + (e.ref.kind == SLOT_KIND_SUPPLY ? "@S" : ""));
  }
  return names;
}

using Names = std::vector<std::string>;

TEST(ArmoryRows, FiltersCombine) {
  ArmoryFixture f;
  InventoryState* s = f.state.get();
  // The list is sorted by type: swords, lances, axes, staves, then items.
  EXPECT_EQ(row_names(f, false),
            (Names{"Iron Sword", "Iron Sword@S", "Steel Lance", "Iron Axe@S", "Heal", "Elixir@S", "Vulnerary"}));
  // The convoy's empty slot is in the list but never a row.
  EXPECT_EQ(s->item_count, 8);
  // The supply row list keeps only convoy entries.
  EXPECT_EQ(row_names(f, true), (Names{"Iron Sword@S", "Iron Axe@S", "Elixir@S"}));
  // Type filter 1 is the Sword chip; the supply rows narrow the same way.
  s->type_filter = 1;  // Sword
  EXPECT_EQ(row_names(f, false), (Names{"Iron Sword", "Iron Sword@S"}));
  EXPECT_EQ(row_names(f, true), (Names{"Iron Sword@S"}));
  s->type_filter = TYPE_CHIP_ITEMS;
  EXPECT_EQ(row_names(f, false), (Names{"Elixir@S", "Vulnerary"}));
  s->type_filter = 0;
  // The search composes with the type order; sort_reverse then flips the whole sequence.
  std::strcpy(s->search, "iron");
  EXPECT_EQ(row_names(f, false), (Names{"Iron Sword", "Iron Sword@S", "Iron Axe@S"}));
  s->sort_reverse = 1;
  EXPECT_EQ(row_names(f, false), (Names{"Iron Axe@S", "Iron Sword@S", "Iron Sword"}));
  s->sort_reverse = 0;
  s->search[0] = 0;
  // Usable by Aldric (no ranks): the rankless sword, axe and staff; not the
  // lance that needs rank D, nor the items.
  s->usable_by = 1;
  EXPECT_EQ(row_names(f, false), (Names{"Iron Sword", "Iron Sword@S", "Iron Axe@S", "Heal"}));
  // With usable_by set and no recipient, neither list has any rows.
  s->recipient = -1;
  EXPECT_TRUE(row_names(f, false).empty());
  EXPECT_TRUE(row_names(f, true).empty());
  EXPECT_EQ(armory_visible_rows(nullptr, f.roster.get(), nullptr), 0);
  EXPECT_EQ(armory_visible_rows(s, nullptr, nullptr), 0);
}

// Index 0 of the counts is the total, and the others are per-chip counts. Search, usable_by and
// the convoy-only toggle all narrow the counts, but the type filter never does, so chips keep
// showing what choosing them would give.
TEST(ArmoryRows, ChipCountsIgnoreTheTypeFilter) {
  ArmoryFixture f;
  InventoryState* s = f.state.get();
  int32_t counts[TYPE_CHIP_COUNT];
  const auto expect_counts = [&](std::vector<int32_t> expected, const char* why) {
    armory_type_counts(s, f.roster.get(), counts);
    EXPECT_EQ(std::vector<int32_t>(counts, counts + TYPE_CHIP_COUNT), expected) << why;
  };
  expect_counts({7, 2, 1, 1, 0, 1, 0, 0, 0, 2}, "all");
  s->type_filter = 2;
  expect_counts({7, 2, 1, 1, 0, 1, 0, 0, 0, 2}, "with a type filter");
  std::strcpy(s->search, "iron");
  expect_counts({3, 2, 0, 1, 0, 0, 0, 0, 0, 0}, "searched");
  s->search[0] = 0;
  s->usable_by = 1;
  expect_counts({4, 2, 0, 1, 0, 1, 0, 0, 0, 0}, "usable by Aldric");
  s->usable_by = 0;
  // The convoy-only list still counts the carried items in the by-unit view.
  inv_toggle_supply_only(s, f.roster.get());
  // By item, convoy-only counts just the three convoy entries; switching to the by-unit view
  // brings back all seven.
  expect_counts({3, 1, 0, 1, 0, 0, 0, 0, 0, 1}, "convoy only, by item");
  s->view = ARMORY_VIEW_BY_UNIT;
  expect_counts({7, 2, 1, 1, 0, 1, 0, 0, 0, 2}, "convoy only, by unit");
  armory_type_counts(nullptr, f.roster.get(), counts);
  EXPECT_EQ(counts[0], 0);
}

// Chip numbers as tested: a sword weapon gives 1, staff 5 and dark 8. A missing item, a missing
// weapon bit or an out-of-range weapon type falls to TYPE_CHIP_ITEMS.
TEST(ArmoryRows, ChipOfAnItem) {
  ItemInfo info{};
  EXPECT_EQ(armory_type_chip(nullptr), TYPE_CHIP_ITEMS);
  EXPECT_EQ(armory_type_chip(&info), TYPE_CHIP_ITEMS);  // sword type but no weapon bit
  info.attributes = ITEM_ATTR_WEAPON;
  EXPECT_EQ(armory_type_chip(&info), 1);
  info.attributes = ITEM_ATTR_STAFF;
  info.weapon_type = WEAPON_TYPE_STAFF;
  EXPECT_EQ(armory_type_chip(&info), 5);
  info.weapon_type = WEAPON_TYPE_DARK;
  EXPECT_EQ(armory_type_chip(&info), 8);
  info.weapon_type = 9;
  EXPECT_EQ(armory_type_chip(&info), TYPE_CHIP_ITEMS);
}

}  // namespace
