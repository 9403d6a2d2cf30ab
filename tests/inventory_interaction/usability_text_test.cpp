/*
 * Checks, as a table, the one-line verdict that armory_usability_text writes for a unit and an
 * item. Each case builds a fresh army, lets an adjust step change it, and only then builds the
 * item from a recipe, so an item read from a unit's slot sees the changed roster. Recipes are
 * composed from carried or plain items, edited through with and lock. Null roster, unit or item
 * each lead to their own verdict, and a second test covers cutting to the buffer size and calls
 * with no buffer.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "armory_fixture.h"
#include "inventory/armory_usability.h"

namespace {

using namespace fixture;

// ORed into an item's attributes, this bit gives "Use restricted" even when the lock list names
// the unit or its class.
constexpr uint32_t NEEDS_UNIT_BIT = 0x800;  // the unit needs attribute 0x10000

struct UsabilityCase {
  const char* name;
  int unit;                                             // -1: no unit
  // A recipe rather than a value, because it must run on the roster after adjust has changed it.
  std::function<ItemInfo(const RosterSnapshot&)> item;  // nullptr: no item
  const char* expected;
  std::function<void(RosterSnapshot&)> adjust = nullptr;
  // False passes a null roster, so a personal weapon cannot name its holder.
  bool with_roster = true;
};

// Reads whatever the unit holds in that slot when the case runs.
auto carried(int unit, int slot) {
  return [unit, slot](const RosterSnapshot& r) { return r.units[unit].item_infos[slot]; };
}
// Captures the item by reference, so the FixtureItem must outlive the table that holds the recipe.
auto plain(const FixtureItem& item) {
  return [&item](const RosterSnapshot&) { return roster_fixture_item_info(item); };
}
// Builds the base item, then applies the change to that copy.
auto with(std::function<ItemInfo(const RosterSnapshot&)> base, std::function<void(ItemInfo&)> change) {
  return [base, change](const RosterSnapshot& r) {
    ItemInfo info = base(r);
    change(info);
    return info;
  };
}
// Sets bit id % 8 of byte id / 8: id 3 sets 0x08 in byte 0, id 40 sets 0x01 in byte 5; listing an
// id twice changes nothing.
void lock(ItemInfo& info, uint32_t kind, std::initializer_list<int> ids) {
  info.lock_kind = kind;
  for (int id : ids) info.lock_ids[id / 8] |= uint8_t(1u << (id % 8));
}

const UsabilityCase USABILITY_CASES[] = {
    {"no item", ALDRIC, nullptr, "Unknown item"},
    {"item id 0", ALDRIC, with(plain(IRON_SWORD), [](ItemInfo& i) { i.id = 0; }), "Unknown item"},
    {"no unit", -1, plain(IRON_SWORD), "Select an ally"},
    {"usable", ALDRIC, carried(ALDRIC, 0), "Can use"},
    {"not a weapon", ALDRIC, carried(ALDRIC, 1), "Use in game"},
    {"rank too low", MAREN, carried(MAREN, 1), "Needs C \xC2\xB7 has D"},
    {"no rank in the type", ALDRIC, carried(MAREN, 1), "No lance proficiency"},
    {"no rank, untyped attributes", ALDRIC,
     with(plain(STEEL_LANCE), [](ItemInfo& i) { i.attributes = 0x400 | ITEM_ATTR_WEAPON; }), "Use restricted"},
    {"weapon of no type", ALDRIC, with(plain(IRON_SWORD), [](ItemInfo& i) { i.weapon_type = 9; }),
     "Needs E \xC2\xB7 has -"},
    {"silenced cleric", CORIN, carried(CORIN, 0), "Silenced"},
    {"asleep cleric", CORIN, carried(CORIN, 0), "Asleep", [](RosterSnapshot& r) { r.units[CORIN].status = 2; }},
    {"other status", CORIN, carried(CORIN, 0), "Blocked by status",
     [](RosterSnapshot& r) { r.units[CORIN].status = 4; }},
    {"personal weapon names its holder", BRANT, carried(BRANT, 0), "Aldric only"},
    {"personal weapon without a roster", BRANT, carried(BRANT, 0), "Personal weapon", nullptr, false},
    {"personal weapon of two characters", BRANT,
     with(carried(BRANT, 0),
          [](ItemInfo& i) {
            // Two characters on the list leave no single holder to name.
            lock(i, LOCK_KIND_CHARACTER, {1, 3});
          }),
     "Personal weapon"},
    {"personal weapon of someone not in the army", BRANT,
     with(plain(SUNBLADE), [](ItemInfo& i) { lock(i, LOCK_KIND_CHARACTER, {40}); }), "Personal weapon"},
    {"personal weapon whose holder has no name", BRANT, carried(BRANT, 0), "Personal weapon",
     [](RosterSnapshot& r) { r.units[ALDRIC].name[0] = '\0'; }},
    {"class lock names the class", ALDRIC, with(plain(IRON_LANCE), [](ItemInfo& i) { lock(i, LOCK_KIND_CLASS, {3}); }),
     "Cleric only", [](RosterSnapshot& r) { r.units[ALDRIC].ranks[WEAPON_TYPE_LANCE] = RANK_D; }},
    {"class lock of an unknown class", ALDRIC,
     with(plain(IRON_LANCE), [](ItemInfo& i) { lock(i, LOCK_KIND_CLASS, {9}); }), "Class restricted"},
    // The unit is on the list; an attribute rule refused it.
    {"listed character refused by an attribute", ALDRIC,
     with(carried(BRANT, 0), [](ItemInfo& i) { i.attributes |= NEEDS_UNIT_BIT; }), "Use restricted"},
    {"listed class refused by an attribute", CORIN,
     with(plain(HEAL),
          [](ItemInfo& i) {
            // Class 3 is the class the "class lock names the class" case shows as "Cleric only",
            // and Corin uses it here, yet the bit below still refuses.
            lock(i, LOCK_KIND_CLASS, {3});
            i.attributes |= NEEDS_UNIT_BIT;
          }),
     "Use restricted"},
    {"attribute lock alone", ALDRIC, with(carried(ALDRIC, 0), [](ItemInfo& i) { i.attributes |= NEEDS_UNIT_BIT; }),
     "Use restricted"},
    {"unreadable lock list", ALDRIC, with(carried(ALDRIC, 0), [](ItemInfo& i) { i.lock_kind = LOCK_KIND_UNKNOWN; }),
     "Restriction unknown"},
};

class UsabilityText : public testing::TestWithParam<UsabilityCase> {};

TEST_P(UsabilityText, Table) {
  // Every case starts from its own army, so an adjust never leaks into another case.
  const UsabilityCase& c = GetParam();
  RosterHolder roster = army();
  if (c.adjust) c.adjust(*roster);
  ItemInfo info{};
  if (c.item) info = c.item(*roster);
  // The sentinel makes a call that writes nothing fail the comparison.
  char out[64] = "sentinel";
  // Each of roster, unit and item goes in as null when the case turns it off.
  armory_usability_text(c.with_roster ? roster.get() : nullptr, c.unit >= 0 ? &roster->units[c.unit] : nullptr,
                        c.item ? &info : nullptr, out, sizeof out);
  EXPECT_STREQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, UsabilityText, testing::ValuesIn(USABILITY_CASES),
                         [](const testing::TestParamInfo<UsabilityCase>& info) { return test_name(info.param.name); });

// A size of 5 keeps four characters and the terminator of "Silenced".
TEST(UsabilityTextOutput, CutsToTheBufferAndSkipsNoBuffer) {
  RosterHolder roster = army();
  char out[8] = "xxxxxxx";
  armory_usability_text(roster.get(), &roster->units[CORIN], &roster->units[CORIN].item_infos[0], out, 5);
  EXPECT_STREQ(out, "Sile");
  // A size of 0 leaves the buffer as it was, and a null buffer with size 8 must simply return.
  armory_usability_text(roster.get(), nullptr, nullptr, out, 0);
  EXPECT_STREQ(out, "Sile");
  armory_usability_text(roster.get(), nullptr, nullptr, nullptr, 8);
}

}  // namespace
