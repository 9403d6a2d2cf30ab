/*
 * Builds the fixture army. Six units are added, Aldric gets a sword rank and three items, and the
 * second and third units get one item each. Three convoy slots are filled, then the manager's
 * state is initialised and opened on that roster.
 */
#include "classic_army.h"

Army army_new() {
  Army a{roster_fixture_new(), std::make_unique<InventoryState>()};
  RosterSnapshot* r = a.roster.get();
  const char* names[][2] = {{"Aldric", "Lord"},   {"Brenna", "Knight"}, {"Corin", "Cleric"},
                            {"Dagny", "Fighter"}, {"Edda", "Mage"},     {"Fenn", "Archer"}};
  for (auto& n : names) roster_fixture_add_unit(r, n[0], n[1]);
  RosterUnit* aldric = &r->units[0];
  aldric->ranks[WEAPON_TYPE_SWORD] = 31;
  roster_fixture_give(aldric, 0, ARMY_IRON_EDGE);
  roster_fixture_give(aldric, 1, ARMY_SPELL);
  roster_fixture_give(aldric, 2, ARMY_SALVE);
  roster_fixture_give(&r->units[1], 0, ARMY_LANCE);
  roster_fixture_give(&r->units[2], 0, ARMY_HEAL);
  roster_fixture_store(r, 0, ARMY_SALVE);
  roster_fixture_store(r, 1, ARMY_IRON_EDGE);
  roster_fixture_store(r, 2, ARMY_LANCE);
  // Initialise before inv_open, which builds the list from the finished roster, so every item must
  // already be placed.
  inv_state_init(a.state.get());
  inv_open(a.state.get(), r);
  return a;
}
