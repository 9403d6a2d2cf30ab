/*
 * Tests roster_item_restriction, which takes a roster unit and an item and returns the restriction
 * code that applies. The table-driven test builds a value-initialized RosterUnit and ItemInfo for
 * each Case, copies in the case's fields, and turns lock_ids into bits of the item's lock bitmap.
 * It also gives the unit the same rank in every weapon type. Within the table, the numbered groups
 * follow the order in which the rules take precedence, and many cases set up a later rule to fail
 * so they can show that an earlier rule decides. Two plain tests check that the rank compared is
 * the one for the item's own weapon type, and that a null unit or null item counts as no item.
 */
#include "game/usability.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <memory>
#include <string>

#include "game/rom_data.h"
#include "game/roster.h"

namespace {

// Item attribute bits that have names here; the cases write other bits, such as 0x400, 0x800 and
// 0x2000, as raw numbers.
constexpr uint32_t WEAPON = 0x1;
constexpr uint32_t STATUS_WEAPON = 0x2;
constexpr uint32_t STAFF = 0x4;

// A unit and an item with everything the rules read; the defaults give a
// sword the unit can use.
struct Case {
  // The instantiation below turns this into the gtest name by replacing each non-alphanumeric
  // character with an underscore, so every name in CASES must stay unique after that change.
  const char* name;
  // item
  uint8_t id = 1;
  uint32_t item_attributes = WEAPON;
  uint8_t weapon_type = WEAPON_TYPE_SWORD;
  // Equals the default unit rank of 31, so by default the rank rule passes at exact equality, and
  // a case has to change one side to test rank.
  uint8_t required_rank = 31;
  uint32_t lock_kind = LOCK_KIND_NONE;
  // Each number n sets bit n % 8 of byte n / 8 of the item's lock bitmap; for example, 200 sets
  // bit 0 of byte 25.
  std::initializer_list<int> lock_ids = {};
  // unit
  uint8_t character_id = 5;
  uint8_t class_id = 40;
  uint32_t unit_attributes = 0;
  uint8_t status = 0;
  uint8_t rank = 31;  // the unit's rank in every weapon type
  RestrictionCode expected = RESTRICT_READY;
};

// Within a group, a case often sets values that would trip a later rule, for example rank 0
// against a required rank of 200. The expected code then proves that the earlier rule is checked
// first.
const Case CASES[] = {
    // 1. No item.
    {.name = "item id 0 is no item", .id = 0, .expected = RESTRICT_ITEM},
    // 2. Neither weapon nor staff, whatever the locks say.
    {.name = "plain item", .item_attributes = 0x0, .expected = RESTRICT_ITEM},
    {.name = "plain item with failing character lock", .item_attributes = 0x2 | 0x400 | 0x800,
     .lock_kind = LOCK_KIND_CHARACTER, .lock_ids = {9}, .expected = RESTRICT_ITEM},
    {.name = "plain item with unreadable lock list", .item_attributes = 0x8, .lock_kind = LOCK_KIND_UNKNOWN,
     .expected = RESTRICT_ITEM},
    {.name = "staff alone is usable", .item_attributes = STAFF, .weapon_type = WEAPON_TYPE_STAFF,
     .expected = RESTRICT_READY},
    // 3. Unreadable lock list, before locks, status and rank.
    {.name = "unreadable lock list beats rank and status", .item_attributes = WEAPON | STATUS_WEAPON | 0x2000,
     .required_rank = 200, .lock_kind = LOCK_KIND_UNKNOWN, .status = 3, .rank = 0, .expected = RESTRICT_UNKNOWN},
    // 4. Character and class lists.
    {.name = "character in list", .lock_kind = LOCK_KIND_CHARACTER, .lock_ids = {3, 5, 200},
     .expected = RESTRICT_READY},
    {.name = "character not in list", .lock_kind = LOCK_KIND_CHARACTER, .lock_ids = {3, 200},
     .expected = RESTRICT_LOCK},
    {.name = "character 255 in list", .lock_kind = LOCK_KIND_CHARACTER, .lock_ids = {255}, .character_id = 255,
     .expected = RESTRICT_READY},
    {.name = "character 0 never qualifies", .lock_kind = LOCK_KIND_CHARACTER, .lock_ids = {0, 5},
     .character_id = 0, .expected = RESTRICT_LOCK},
    {.name = "class in list", .lock_kind = LOCK_KIND_CLASS, .lock_ids = {40}, .expected = RESTRICT_READY},
    {.name = "class lock ignores the character number", .lock_kind = LOCK_KIND_CLASS, .lock_ids = {5},
     .expected = RESTRICT_LOCK},
    {.name = "class 0 never qualifies", .lock_kind = LOCK_KIND_CLASS, .lock_ids = {0}, .class_id = 0,
     .expected = RESTRICT_LOCK},
    {.name = "lock kind none skips the list", .lock_kind = LOCK_KIND_NONE, .lock_ids = {9},
     .expected = RESTRICT_READY},
    // 5. Attribute lock pairs.
    {.name = "0x800 without unit 0x10000", .item_attributes = WEAPON | 0x800, .unit_attributes = 0x20000,
     .expected = RESTRICT_LOCK},
    {.name = "0x800 with unit 0x10000", .item_attributes = WEAPON | 0x800, .unit_attributes = 0x10000,
     .expected = RESTRICT_READY},
    {.name = "0x1000 without unit 0x20000", .item_attributes = WEAPON | 0x1000, .unit_attributes = 0x10000,
     .expected = RESTRICT_LOCK},
    {.name = "0x1000 with unit 0x20000", .item_attributes = WEAPON | 0x1000, .unit_attributes = 0x20000,
     .expected = RESTRICT_READY},
    {.name = "0x40000 without unit 0x10000000", .item_attributes = WEAPON | 0x40000, .unit_attributes = 0x40000,
     .expected = RESTRICT_LOCK},
    {.name = "0x40000 with unit 0x10000000", .item_attributes = WEAPON | 0x40000,
     .unit_attributes = 0x10000000, .expected = RESTRICT_READY},
    {.name = "0x80000 without unit 0x20000000", .item_attributes = WEAPON | 0x80000,
     .unit_attributes = 0x10000000, .expected = RESTRICT_LOCK},
    {.name = "0x80000 with unit 0x20000000", .item_attributes = WEAPON | 0x80000,
     .unit_attributes = 0x20000000, .expected = RESTRICT_READY},
    {.name = "0x100000 without unit 0x40000000", .item_attributes = WEAPON | 0x100000,
     .unit_attributes = 0x80000000, .expected = RESTRICT_LOCK},
    {.name = "0x100000 with unit 0x40000000", .item_attributes = WEAPON | 0x100000,
     .unit_attributes = 0x40000000, .expected = RESTRICT_READY},
    {.name = "0x200000 without unit 0x80000000", .item_attributes = WEAPON | 0x200000,
     .unit_attributes = 0x40000000, .expected = RESTRICT_LOCK},
    {.name = "0x200000 with unit 0x80000000", .item_attributes = WEAPON | 0x200000,
     .unit_attributes = 0x80000000, .expected = RESTRICT_READY},
    {.name = "every pair must hold", .item_attributes = WEAPON | 0x800 | 0x200000,
     .unit_attributes = 0x10000, .expected = RESTRICT_LOCK},
    {.name = "character lock before attribute pairs and 0x400", .item_attributes = WEAPON | 0x400,
     .lock_kind = LOCK_KIND_CHARACTER, .lock_ids = {6}, .unit_attributes = 0x40000, .expected = RESTRICT_LOCK},
    {.name = "attribute pair before 0x400", .item_attributes = WEAPON | 0x400 | 0x800,
     .unit_attributes = 0x40000, .expected = RESTRICT_LOCK},
    // 6. Unit-only items and items nobody may use.
    {.name = "0x400 ready despite rank 0 and status 3", .item_attributes = WEAPON | STATUS_WEAPON | 0x400,
     .required_rank = 251, .unit_attributes = 0x40000, .status = 3, .rank = 0, .expected = RESTRICT_READY},
    {.name = "0x400 staff ready at status 2", .item_attributes = STAFF | 0x400, .weapon_type = 9,
     .unit_attributes = 0x40000, .status = 2, .expected = RESTRICT_READY},
    {.name = "0x400 without unit 0x40000", .item_attributes = WEAPON | 0x400, .unit_attributes = 0x10000,
     .expected = RESTRICT_LOCK},
    {.name = "0x400 wins over 0x2000", .item_attributes = WEAPON | 0x400 | 0x2000, .unit_attributes = 0x40000,
     .expected = RESTRICT_READY},
    {.name = "0x2000 locks everyone", .item_attributes = WEAPON | 0x2000, .unit_attributes = 0xFFFFFFFF,
     .expected = RESTRICT_LOCK},
    {.name = "0x10000 locks everyone", .item_attributes = STAFF | 0x10000, .weapon_type = WEAPON_TYPE_STAFF,
     .unit_attributes = 0xFFFFFFFF, .expected = RESTRICT_LOCK},
    {.name = "0x2000 before status", .item_attributes = STAFF | 0x2000, .status = 3, .expected = RESTRICT_LOCK},
    // 7. Staff and status.
    {.name = "staff at status 1", .item_attributes = STAFF, .status = 1, .expected = RESTRICT_READY},
    {.name = "staff at status 2", .item_attributes = STAFF, .status = 2, .expected = RESTRICT_STATUS},
    {.name = "staff at status 3", .item_attributes = STAFF, .status = 3, .expected = RESTRICT_STATUS},
    {.name = "staff at status 4", .item_attributes = STAFF, .status = 4, .expected = RESTRICT_STATUS},
    {.name = "staff at status 5", .item_attributes = STAFF, .status = 5, .expected = RESTRICT_READY},
    {.name = "staff status before rank", .item_attributes = STAFF, .required_rank = 100, .status = 2,
     .rank = 0, .expected = RESTRICT_STATUS},
    // 8. Weapons with bit 0x2 and status 3.
    {.name = "status weapon at status 3", .item_attributes = WEAPON | STATUS_WEAPON, .status = 3,
     .expected = RESTRICT_STATUS},
    {.name = "status weapon at status 2", .item_attributes = WEAPON | STATUS_WEAPON, .status = 2,
     .expected = RESTRICT_READY},
    {.name = "status weapon at status 4", .item_attributes = WEAPON | STATUS_WEAPON, .status = 4,
     .expected = RESTRICT_READY},
    {.name = "plain weapon never status", .item_attributes = WEAPON, .status = 3, .expected = RESTRICT_READY},
    {.name = "bit 0x2 without weapon bit", .item_attributes = STAFF | STATUS_WEAPON, .status = 1,
     .expected = RESTRICT_READY},
    {.name = "status weapon status before rank", .item_attributes = WEAPON | STATUS_WEAPON,
     .required_rank = 100, .status = 3, .rank = 0, .expected = RESTRICT_STATUS},
    // 9. Weapon type and rank.
    {.name = "weapon type 8 has no rank", .weapon_type = 8, .expected = RESTRICT_RANK},
    {.name = "weapon type 255 has no rank", .weapon_type = 255, .expected = RESTRICT_RANK},
    {.name = "dark at equal rank", .weapon_type = WEAPON_TYPE_DARK, .required_rank = 31, .rank = 31,
     .expected = RESTRICT_READY},
    {.name = "dark one point short", .weapon_type = WEAPON_TYPE_DARK, .required_rank = 32, .rank = 31,
     .expected = RESTRICT_RANK},
    {.name = "no rank needed", .required_rank = 0, .rank = 0, .expected = RESTRICT_READY},
};

// This fixture has no state of its own; it exists so that TEST_P can take each Case as its
// parameter.
class ItemRestriction : public ::testing::TestWithParam<Case> {};

// Example: in "character not in list", bits 3 and 200 are set but the unit's character 5 is not,
// so the result is RESTRICT_LOCK even though everything else is set up to pass.
TEST_P(ItemRestriction, FirstRuleThatAppliesDecides) {
  const Case& c = GetParam();
  auto unit = std::make_unique<RosterUnit>();
  auto info = std::make_unique<ItemInfo>();
  *unit = RosterUnit{};
  *info = ItemInfo{};
  info->id = c.id;
  info->attributes = c.item_attributes;
  info->weapon_type = c.weapon_type;
  info->required_rank = c.required_rank;
  info->lock_kind = c.lock_kind;
  // Ids up to 255 reach byte 31 with bit 7, so the item's lock bitmap must hold at least 32 bytes
  // for the "character 255" case.
  for (int n : c.lock_ids) info->lock_ids[n / 8] |= uint8_t(1u << (n % 8));
  unit->character_id = c.character_id;
  unit->class_id = c.class_id;
  unit->attributes = c.unit_attributes;
  unit->status = c.status;
  // Every weapon type gets the same rank, so the rank result depends only on whether the item's
  // weapon type has a rank slot at all. Types 8 and 255 expect RESTRICT_RANK even at full rank.
  for (uint8_t& r : unit->ranks) r = c.rank;
  EXPECT_EQ(roster_item_restriction(unit.get(), info.get()), c.expected);
}

// The third argument names each instantiated test, so a failure reports something like
// "Rules/ItemRestriction.FirstRuleThatAppliesDecides/character_0_never_qualifies" instead of only
// an index.
INSTANTIATE_TEST_SUITE_P(Rules, ItemRestriction, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // The cast to unsigned char is needed because passing a negative char
                             // to std::isalnum is undefined behaviour.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// Each type's own rank is the one compared: a unit strong with every other
// weapon but weak with this one cannot use it.
TEST(ItemRestrictionRanks, ComparesTheRankOfTheItemsOwnType) {
  // The unit is value-initialized, so its status, attributes, character and class are all 0 and
  // only its ranks vary. The item has lock kind 0 and an empty lock bitmap, and no attribute bits
  // besides WEAPON.
  auto unit = std::make_unique<RosterUnit>();
  ItemInfo info{};
  info.id = 7;
  info.attributes = WEAPON;
  info.required_rank = 51;
  for (int type = 0; type < WEAPON_TYPE_COUNT; ++type) {
    // For each type, only that type's rank is 50 and every other type's rank is 251. Against a
    // required rank of 51 the result must be RESTRICT_RANK; raising that one rank to 51 must then
    // give RESTRICT_READY, which confirms that equal rank is enough.
    for (int t = 0; t < WEAPON_TYPE_COUNT; ++t) unit->ranks[t] = t == type ? 50 : 251;
    info.weapon_type = uint8_t(type);
    EXPECT_EQ(roster_item_restriction(unit.get(), &info), RESTRICT_RANK) << "type " << type;
    unit->ranks[type] = 51;
    EXPECT_EQ(roster_item_restriction(unit.get(), &info), RESTRICT_READY) << "type " << type;
  }
}

// The first expectation proves that the unit and item together are ready. That way the two
// RESTRICT_ITEM results below come only from passing null for one of them, the same code that item
// id 0 gives.
TEST(ItemRestrictionInputs, MissingUnitOrItemIsNoItem) {
  auto unit = std::make_unique<RosterUnit>();
  // The id is nonzero and the item carries the WEAPON bit so that the no-item rule and the
  // plain-item rule cannot be what rejects it.
  ItemInfo info{};
  info.id = 1;
  info.attributes = WEAPON;
  EXPECT_EQ(roster_item_restriction(unit.get(), &info), RESTRICT_READY);
  EXPECT_EQ(roster_item_restriction(nullptr, &info), RESTRICT_ITEM);
  EXPECT_EQ(roster_item_restriction(unit.get(), nullptr), RESTRICT_ITEM);
}

}  // namespace
