/*
 * Drives armory_dispatch through a table of single clicks and checks the result, how the code and
 * index are rewritten, the message left behind and any state changes. Each Case opens a fresh
 * Armory on its own roster. Its setup then adjusts state through Env and may choose the index. The
 * message is reset to UNCHANGED so that anything the dispatcher writes shows up. The dispatcher
 * receives code and index by pointer. The cases pair result 0 with codes the game loop acts on,
 * often rewritten, and result 1 with clicks the Armory settles itself. Two standalone tests cover
 * refusals on an inactive Armory or null arguments, and the reversing sort column.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include "armory_fixture.h"
#include "inventory/armory.h"

namespace {

using namespace fixture;

// Message written before every dispatch. A case expecting this text asserts that the dispatcher
// wrote no message of its own.
constexpr const char* UNCHANGED = "(unchanged)";

// Owns one roster and the Armory state opened on it. The helpers write selection, move and popup
// fields directly instead of dispatching, so a setup can reach a state that would otherwise take
// several clicks.
struct Env {
  RosterHolder roster;
  StateHolder state;
  InventoryState& s() const { return *state; }
  const RosterSnapshot& r() const { return *roster; }
  // The list index at which the current list shows ref, found by the fixture's list_row from the
  // state as it stands.
  int32_t row(SlotRef ref) const { return list_row(state.get(), ref); }
  void select(SlotRef ref) const {
    state->selected_ref = ref;
    // selected is a flag apart from selected_ref. The cases check the flag, so setting only the
    // ref would count as no selection.
    state->selected = 1;
  }
  void pick_up(SlotRef ref) const {
    state->moving_ref = ref;
    // Marks a pending move without touching the selection. The "moving item wins" case relies on
    // the two staying independent.
    state->moving = 1;
  }
  // The exchange popup offering `ref` to `unit`, as a Give opens it.
  void popup(SlotRef ref, int unit) const {
    pick_up(ref);
    state->popup_open = 1;
    state->popup_ref = ref;
    // popup_word records the item word at ref when the popup opens. Later cases alter it to stand
    // for an inventory that changed while the popup was up.
    state->popup_word = inv_item_at_ref(roster.get(), ref);
    // The popup names its unit by record address, not roster index. Clicks check it against the
    // roster's current units.
    state->popup_unit = roster->units[unit].record_addr;
  }
};

// One click: the setup (which may pick the index), the code, and what comes
// back. expect_code and expect_index of -2 mean "as given".
struct Case {
  const char* name;
  // Runs after the Armory opens and before the message reset. The index starts at -1 and keeps
  // that value unless the setup assigns one.
  std::function<void(Env&, int32_t& index)> setup;
  int32_t code;
  int32_t result;
  // -2 expects the code back untouched. Any other value is the code the dispatcher must write for
  // the game loop.
  int32_t expect_code = -2;
  // -2 keeps the index the setup produced. -3 is resolved in the test body to the first empty
  // convoy row. Other values are compared literally.
  int32_t expect_index = -2;
  const char* message = UNCHANGED;
  // Optional assertions on the state after dispatch. Null skips them.
  std::function<void(const Env&)> check = nullptr;
  // Roster factory for the case. The table mostly uses army, with army_full_convoy and no_units
  // for the full-convoy and empty-roster cases.
  RosterHolder (*roster)() = army;
};

// Setup that changes nothing, so the index stays -1.
void given(Env&, int32_t&) {}
// Setup that only sets the index. Card indices run five per unit, so at(MAREN * 5 + 2) names
// Maren's card slot 2.
auto at(int32_t index) {
  return [index](Env&, int32_t& i) { i = index; };
}

// Grouped by kind of hit. Each name also becomes the test's name through test_name in the
// instantiation below.
const Case CASES[] = {
    // Slot clicks.
    {"list row selects and hints while the journal is empty",
     [](Env& e, int32_t& i) { i = e.row(supply_ref(0)); }, INV_HIT_LIST_ROW, 1, -2, -2,
     "Double-click to transfer, or drag to a slot, ally, or supply.",
     [](const Env& e) {
       EXPECT_TRUE(e.s().selected);
       EXPECT_TRUE(same_ref(e.s().selected_ref, supply_ref(0)));
       EXPECT_FALSE(e.s().moving);
     }},
    {"list row selects without the hint after a transfer",
     [](Env& e, int32_t& i) {
       // A nonzero undo_count means the journal holds a transfer, and that suppresses the drag
       // hint on selection.
       e.s().undo_count = 1;
       i = e.row(supply_ref(1));
     },
     INV_HIT_LIST_ROW, 1, -2, -2, UNCHANGED, [](const Env& e) { EXPECT_TRUE(e.s().selected); }},
    {"empty convoy row does not select", [](Env& e, int32_t& i) { i = e.row(supply_ref(3)); }, INV_HIT_LIST_ROW, 1,
     -2, -2, "Drag an item here, or use Give beside an item.", [](const Env& e) { EXPECT_FALSE(e.s().selected); }},
    {"list row past the list does nothing", [](Env& e, int32_t& i) { i = e.s().item_count; }, INV_HIT_LIST_ROW, 1,
     -2, -2, UNCHANGED, [](const Env& e) { EXPECT_FALSE(e.s().selected); }},
    {"loadout slot without a recipient does nothing",
     [](Env& e, int32_t& i) {
       // A recipient of -1 means no loadout is shown, so a slot index has nothing to resolve
       // against.
       e.s().recipient = -1;
       i = 0;
     },
     INV_HIT_RECIPIENT_SLOT, 1, -2, -2, UNCHANGED, [](const Env& e) { EXPECT_FALSE(e.s().selected); }},
    {"loadout slot while moving is a transfer for the game loop",
     [](Env& e, int32_t& i) {
       e.pick_up(supply_ref(0));
       // With a move pending, a loadout slot click returns 0 with code and index untouched. The
       // game loop performs the transfer, and the move stays set until then.
       i = 2;
     },
     INV_HIT_RECIPIENT_SLOT, 0, INV_HIT_RECIPIENT_SLOT, 2, UNCHANGED, [](const Env& e) { EXPECT_TRUE(e.s().moving); }},
    {"the moving item's own slot cancels",
     [](Env& e, int32_t& i) {
       // The recipient is Aldric by default, so slot 0 is the very slot being moved, and the click
       // cancels instead of transferring.
       e.pick_up(unit_ref(&e.r(), ALDRIC, 0));
       i = 0;
     },
     INV_HIT_RECIPIENT_SLOT, 1, -2, -2, "Move cancelled. No items changed.",
     [](const Env& e) { EXPECT_FALSE(e.s().moving); }},

    // Item actions.
    {"move without a subject", given, INV_HIT_MOVE_SWAP, 1, -2, -2, "Select an item to see its actions.",
     [](const Env& e) { EXPECT_FALSE(e.s().moving); }},
    {"give of a selected empty slot", [](Env& e, int32_t&) { e.select(supply_ref(3)); }, INV_HIT_GIVE, 1, -2, -2,
     "Select an item to see its actions."},
    {"move of fixed equipment", [](Env& e, int32_t&) { e.select(unit_ref(&e.r(), MAREN, 4)); }, INV_HIT_MOVE_SWAP,
     1, -2, -2, "This is fixed equipment and cannot be moved.", [](const Env& e) { EXPECT_FALSE(e.s().moving); }},
    {"move picks the selected item up", [](Env& e, int32_t&) { e.select(unit_ref(&e.r(), MAREN, 2)); },
     INV_HIT_MOVE_SWAP, 1, -2, -2, "Choose an empty slot to move, or an occupied slot to swap.",
     [](const Env& e) {
       EXPECT_TRUE(e.s().moving);
       EXPECT_TRUE(same_ref(e.s().moving_ref, unit_ref(&e.r(), MAREN, 2)));
     }},
    {"give without a recipient",
     [](Env& e, int32_t&) {
       // Give checks for a recipient before it looks at the selected item.
       e.s().recipient = -1;
       e.select(supply_ref(0));
     },
     INV_HIT_GIVE, 1, -2, -2, "Choose a recipient first.", [](const Env& e) { EXPECT_FALSE(e.s().moving); }},
    {"give of the recipient's own item", [](Env& e, int32_t&) { e.select(unit_ref(&e.r(), ALDRIC, 1)); },
     INV_HIT_GIVE, 1, -2, -2, "This item is already in this loadout."},
    {"give to a free slot is a transfer into it", [](Env& e, int32_t&) { e.select(supply_ref(0)); }, INV_HIT_GIVE, 0,
     INV_HIT_RECIPIENT_SLOT, 2, UNCHANGED,
     [](const Env& e) {
       // Aldric's first free slot is 2, so Give of a convoy item becomes RECIPIENT_SLOT 2 with the
       // item picked up. No popup opens.
       EXPECT_TRUE(e.s().moving);
       EXPECT_TRUE(same_ref(e.s().moving_ref, supply_ref(0)));
       EXPECT_FALSE(e.s().popup_open);
     }},
    {"give of the moving item wins over the selection",
     [](Env& e, int32_t&) {
       e.select(supply_ref(1));
       // The selection is supply 1 but the move is supply 2. Give acts on moving_ref, as the check
       // shows.
       e.pick_up(supply_ref(2));
     },
     INV_HIT_GIVE, 0, INV_HIT_RECIPIENT_SLOT, 2, UNCHANGED,
     [](const Env& e) { EXPECT_TRUE(same_ref(e.s().moving_ref, supply_ref(2))); }},
    {"give to a full unit opens the exchange popup at the pointer",
     [](Env& e, int32_t&) {
       e.s().recipient = MAREN;
       e.s().cursor_x = 300, e.s().cursor_y = 200;
       e.s().drop_hover_valid = 1;
       // Maren has no free slot, so Give opens the exchange popup. It is anchored at the cursor
       // (300, 200), and the stale drop hover is cleared.
       e.select(supply_ref(1));
     },
     INV_HIT_GIVE, 1, -2, -2, "Choose what Maren will exchange. Esc cancels.",
     [](const Env& e) {
       const InventoryState& s = e.s();
       EXPECT_TRUE(s.popup_open);
       EXPECT_TRUE(s.moving);
       EXPECT_TRUE(same_ref(s.moving_ref, supply_ref(1)));
       EXPECT_TRUE(same_ref(s.popup_ref, supply_ref(1)));
       // The popup snapshots the offered word, here supply word 1, for the later staleness check.
       EXPECT_EQ(s.popup_word, e.r().supply_words[1]);
       EXPECT_EQ(s.popup_unit, e.r().units[MAREN].record_addr);
       EXPECT_EQ(s.popup_anchor_x, 300);
       EXPECT_EQ(s.popup_anchor_y, 200);
       EXPECT_FALSE(s.drop_hover_valid);
     }},
    {"store of a carried item goes to the first empty convoy row",
     [](Env& e, int32_t&) { e.select(unit_ref(&e.r(), MAREN, 0)); }, INV_HIT_STORE, 0, INV_HIT_LIST_ROW, -3, UNCHANGED,
     [](const Env& e) { EXPECT_TRUE(same_ref(e.s().moving_ref, unit_ref(&e.r(), MAREN, 0))); }},
    {"store of a convoy item", [](Env& e, int32_t&) { e.select(supply_ref(2)); }, INV_HIT_STORE, 1, -2, -2,
     "This item is already in supply.", [](const Env& e) { EXPECT_FALSE(e.s().moving); }},
    {"store with a full convoy", [](Env& e, int32_t&) { e.select(unit_ref(&e.r(), ALDRIC, 0)); }, INV_HIT_STORE, 1,
     -2, -2, "Supply is full. Use Move / swap to exchange items.", nullptr, army_full_convoy},
    {"store of a convoy item with a full convoy", [](Env& e, int32_t&) { e.select(supply_ref(0)); }, INV_HIT_STORE,
     1, -2, -2, "Supply is full. Use Move / swap to exchange items.", nullptr, army_full_convoy},

    // Quick transfers.
    {"row action gives a convoy item to the recipient", [](Env& e, int32_t& i) { i = e.row(supply_ref(2)); },
     INV_HIT_ROW_ACTION, 0, INV_HIT_RECIPIENT_SLOT, 2, UNCHANGED,
     [](const Env& e) {
       // A row action selects the row's item and also picks it up before handing Aldric's free
       // slot 2 to the game loop.
       EXPECT_TRUE(same_ref(e.s().selected_ref, supply_ref(2)));
       EXPECT_TRUE(same_ref(e.s().moving_ref, supply_ref(2)));
     }},
    {"row action drops a pending move first",
     [](Env& e, int32_t& i) {
       // A move already pending from Maren's slot 0 is replaced by the row's item, not completed.
       e.pick_up(unit_ref(&e.r(), MAREN, 0));
       i = e.row(supply_ref(0));
     },
     INV_HIT_ROW_ACTION, 0, INV_HIT_RECIPIENT_SLOT, 2, UNCHANGED,
     [](const Env& e) { EXPECT_TRUE(same_ref(e.s().moving_ref, supply_ref(0))); }},
    {"row action on the recipient's own item stores it",
     [](Env& e, int32_t& i) { i = e.row(unit_ref(&e.r(), ALDRIC, 0)); }, INV_HIT_ROW_ACTION, 0, INV_HIT_LIST_ROW,
     -3},
    {"slot action stores the loadout item", at(1), INV_HIT_SLOT_ACTION, 0, INV_HIT_LIST_ROW, -3, UNCHANGED,
     [](const Env& e) { EXPECT_TRUE(same_ref(e.s().moving_ref, unit_ref(&e.r(), ALDRIC, 1))); }},
    {"slot action on an empty slot does nothing", at(3), INV_HIT_SLOT_ACTION, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_FALSE(e.s().selected); }},
    {"row action on a full unit's behalf opens the popup",
     [](Env& e, int32_t& i) {
       e.s().recipient = MAREN;
       // For a full recipient the row action is rewritten to INV_HIT_GIVE, consumed with result 1,
       // and the index is left as given.
       i = e.row(supply_ref(0));
     },
     INV_HIT_ROW_ACTION, 1, INV_HIT_GIVE, -2, "Choose what Maren will exchange. Esc cancels.",
     [](const Env& e) { EXPECT_TRUE(e.s().popup_open); }},

    // The exchange popup.
    {"popup row exchanges with that slot",
     [](Env& e, int32_t& i) {
       e.popup(supply_ref(1), MAREN);
       // Popup row 0 is Maren's slot 0. The click becomes RECIPIENT_SLOT 0, the popup closes, the
       // move stays for the game loop and recipient switches to the popup's unit.
       i = 0;
     },
     INV_HIT_POPUP_ROW, 0, INV_HIT_RECIPIENT_SLOT, 0, UNCHANGED,
     [](const Env& e) {
       EXPECT_EQ(e.s().recipient, MAREN);
       EXPECT_FALSE(e.s().popup_open);
       EXPECT_TRUE(e.s().moving);
       EXPECT_TRUE(same_ref(e.s().moving_ref, supply_ref(1)));
     }},
    {"popup row of fixed equipment keeps the popup open",
     [](Env& e, int32_t& i) {
       e.popup(supply_ref(1), MAREN);
       // Row 4 is Maren's fixed equipment. The refusal keeps both popup and move so that another
       // row can be chosen.
       i = 4;
     },
     INV_HIT_POPUP_ROW, 1, -2, -2, "Fixed equipment cannot be exchanged.",
     [](const Env& e) {
       EXPECT_TRUE(e.s().popup_open);
       EXPECT_TRUE(e.s().moving);
     }},
    {"popup row of an empty slot is a plain give",
     [](Env& e, int32_t& i) {
       e.popup(supply_ref(1), ALDRIC);
       e.s().recipient = MAREN;
       // The popup's unit is Aldric while the recipient is Maren. Aldric's slot 3 is empty, so the
       // click becomes a plain give to slot 3, and recipient follows the popup's unit.
       i = 3;
     },
     INV_HIT_POPUP_ROW, 0, INV_HIT_RECIPIENT_SLOT, 3, UNCHANGED,
     [](const Env& e) { EXPECT_EQ(e.s().recipient, ALDRIC); }},
    {"popup row after the offered item changed",
     [](Env& e, int32_t& i) {
       e.popup(supply_ref(1), MAREN);
       // The offered word no longer matches what the popup recorded, so the swap is cancelled,
       // closing the popup and dropping the move.
       e.s().popup_word ^= 0x0100;
       i = 0;
     },
     INV_HIT_POPUP_ROW, 1, -2, -2, "Swap cancelled: the inventory changed.",
     [](const Env& e) {
       EXPECT_FALSE(e.s().popup_open);
       EXPECT_FALSE(e.s().moving);
     }},
    {"popup row whose unit left the roster",
     [](Env& e, int32_t& i) {
       e.popup(supply_ref(1), MAREN);
       // popup_unit is set to a value the case treats as a unit that left the roster, which
       // cancels the same way as a changed item.
       e.s().popup_unit = 0x02000000;
       i = 0;
     },
     INV_HIT_POPUP_ROW, 1, -2, -2, "Swap cancelled: the inventory changed."},
    {"popup row past the five slots", [](Env& e, int32_t& i) {
       e.popup(supply_ref(1), MAREN);
       // Rows run 0 to 4, so 5 gets the same cancellation as a changed inventory.
       i = 5;
     },
     INV_HIT_POPUP_ROW, 1, -2, -2, "Swap cancelled: the inventory changed."},
    {"click outside the popup", [](Env& e, int32_t&) { e.popup(supply_ref(1), MAREN); }, INV_HIT_POPUP_OUTSIDE, 1,
     -2, -2, "Swap cancelled. No items changed.",
     [](const Env& e) {
       // A click outside the popup cancels both the popup and the move it carried.
       EXPECT_FALSE(e.s().popup_open);
       EXPECT_FALSE(e.s().moving);
     }},
    {"cancel move", [](Env& e, int32_t&) { e.pick_up(supply_ref(1)); }, INV_HIT_CANCEL_MOVE, 1, -2, -2,
     "Move cancelled. No items changed.", [](const Env& e) { EXPECT_FALSE(e.s().moving); }},

    // Views, filters and modes.
    {"by-unit tab cancels everything",
     [](Env& e, int32_t&) {
       e.popup(supply_ref(1), MAREN);
       // Switching tabs clears the popup, the move and the hover together.
       e.s().hover_valid = 1;
     },
     INV_HIT_TAB_BY_UNIT, 1, -2, -2, UNCHANGED,
     [](const Env& e) {
       EXPECT_EQ(e.s().view, ARMORY_VIEW_BY_UNIT);
       EXPECT_FALSE(e.s().popup_open);
       EXPECT_FALSE(e.s().moving);
       EXPECT_FALSE(e.s().hover_valid);
     }},
    {"by-item tab", [](Env& e, int32_t&) { e.s().view = ARMORY_VIEW_BY_UNIT; }, INV_HIT_TAB_BY_ITEM, 1, -2, -2,
     UNCHANGED, [](const Env& e) { EXPECT_EQ(e.s().view, ARMORY_VIEW_BY_ITEM); }},
    {"type chip sets the filter and the browse position",
     [](Env& e, int32_t& i) {
       e.s().list_scroll = 4, e.s().supply_scroll = 2, e.s().roster_scroll = 3;
       // A type chip resets list_scroll and supply_scroll but leaves roster_scroll at 3.
       i = 2;
     },
     INV_HIT_TYPE_CHIP, 1, -2, -2, UNCHANGED,
     [](const Env& e) {
       EXPECT_EQ(e.s().type_filter, 2);
       EXPECT_EQ(e.s().list_scroll, 0);
       EXPECT_EQ(e.s().supply_scroll, 0);
       EXPECT_EQ(e.s().roster_scroll, 3);
     }},
    {"type chip 10 keeps the filter but resets the rows",
     [](Env& e, int32_t& i) {
       e.s().type_filter = 4, e.s().list_scroll = 4;
       // Chip 10 leaves type_filter at 4 yet still resets list_scroll.
       i = 10;
     },
     INV_HIT_TYPE_CHIP, 1, -2, -2, UNCHANGED,
     [](const Env& e) {
       EXPECT_EQ(e.s().type_filter, 4);
       EXPECT_EQ(e.s().list_scroll, 0);
     }},
    {"the All chip clears the type filter", [](Env& e, int32_t& i) { e.s().type_filter = 4, i = 0; },
     INV_HIT_TYPE_CHIP, 1, -2, -2, UNCHANGED, [](const Env& e) { EXPECT_EQ(e.s().type_filter, 0); }},
    {"usable-by switch", [](Env& e, int32_t&) { e.s().list_scroll = 3; }, INV_HIT_USABLE_BY, 1, -2, -2, UNCHANGED,
     [](const Env& e) {
       EXPECT_EQ(e.s().usable_by, 1);
       EXPECT_EQ(e.s().list_scroll, 0);
     }},
    {"clear filters",
     [](Env& e, int32_t&) {
       e.s().type_filter = 3, e.s().usable_by = 1, e.s().roster_scroll = 2;
       // Clear filters empties search and resets roster_scroll as well as the type and usable-by
       // filters.
       std::strcpy(e.s().search, "iron");
     },
     INV_HIT_CLEAR_FILTERS, 1, -2, -2, UNCHANGED,
     [](const Env& e) {
       EXPECT_EQ(e.s().type_filter, 0);
       EXPECT_EQ(e.s().usable_by, 0);
       EXPECT_STREQ(e.s().search, "");
       EXPECT_EQ(e.s().roster_scroll, 0);
     }},
    {"sort column of another key sorts forward",
     [](Env& e, int32_t& i) {
       e.s().sort_reverse = 1, e.s().list_scroll = 2;
       // A column whose key differs from the current one sorts forward, clearing the reverse flag
       // left at 1, and rebuilds the list.
       i = SORT_BY_OWNER;
     },
     INV_HIT_SORT_COLUMN, 1, -2, -2, UNCHANGED,
     [](const Env& e) {
       EXPECT_EQ(e.s().sort_key, SORT_BY_OWNER);
       EXPECT_EQ(e.s().sort_reverse, 0);
       EXPECT_EQ(e.s().list_scroll, 0);
       // The list is rebuilt in owner order: the convoy comes last.
       EXPECT_EQ(e.s().items[e.s().item_count - 1].owner_index, -1);
       // The first row belongs to Aldric.
       EXPECT_EQ(e.s().items[0].owner_index, ALDRIC);
     }},
    {"sort column 4 names no key", at(4), INV_HIT_SORT_COLUMN, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_EQ(e.s().sort_key, SORT_BY_TYPE); }},
    {"sort button cycles forward", [](Env& e, int32_t&) { e.s().sort_reverse = 1; }, INV_HIT_SORT_CYCLE, 1, -2, -2,
     "Sorted by Name",
     [](const Env& e) {
       // From the default key the cycle button moves to SORT_BY_NAME, always forward, and
       // announces it.
       EXPECT_EQ(e.s().sort_key, SORT_BY_NAME);
       EXPECT_EQ(e.s().sort_reverse, 0);
     }},
    {"stats mode to base", given, INV_HIT_STATS_MODE, 1, -2, -2,
     "Base stats: stored unit values, without active equipment or skill modifiers.",
     [](const Env& e) { EXPECT_EQ(e.s().stats_mode, STATS_MODE_BASE); }},
    {"stats mode to total", [](Env& e, int32_t&) { e.s().stats_mode = STATS_MODE_BASE; }, INV_HIT_STATS_MODE, 1, -2,
     -2, "Total stats: native equipment, skills and penalties. Hover a stat for its base and net modifier.",
     [](const Env& e) { EXPECT_EQ(e.s().stats_mode, STATS_MODE_TOTAL); }},
    {"details toggle closes the popup", [](Env& e, int32_t&) { e.popup(supply_ref(1), MAREN); },
     INV_HIT_DETAILS_TOGGLE, 1, -2, -2, UNCHANGED,
     [](const Env& e) {
       // Opening details also closes an open exchange popup.
       EXPECT_EQ(e.s().details_open, 1);
       EXPECT_FALSE(e.s().popup_open);
     }},
    {"browse supply", [](Env& e, int32_t&) { e.s().view = ARMORY_VIEW_BY_UNIT; }, INV_HIT_BROWSE_SUPPLY, 1, -2, -2,
     UNCHANGED,
     [](const Env& e) {
       // Browse supply switches to the by-item view restricted to supply.
       EXPECT_EQ(e.s().view, ARMORY_VIEW_BY_ITEM);
       EXPECT_EQ(e.s().supply_only, 1);
       EXPECT_EQ(e.s().item_count, 4);  // three items and the empty slot
     }},
    {"character label shows its description", [](Env& e, int32_t& i) { e.select(supply_ref(0)), i = BRANT; },
     INV_HIT_UNIT_CHARACTER, 1, -2, -2, UNCHANGED,
     [](const Env& e) {
       // A character label drops the selection and records the label as the hover, with Brant's
       // record address.
       EXPECT_FALSE(e.s().selected);
       EXPECT_EQ(e.s().hover_type, INV_HIT_UNIT_CHARACTER);
       EXPECT_EQ(e.s().hover_unit, e.r().units[BRANT].record_addr);
     }},
    {"class label while moving changes nothing",
     [](Env& e, int32_t& i) {
       e.select(supply_ref(0)), e.pick_up(supply_ref(0));
       // While an item is moving, a class label click leaves the selection as it was.
       i = BRANT;
     },
     INV_HIT_UNIT_CLASS, 1, -2, -2, UNCHANGED, [](const Env& e) { EXPECT_TRUE(e.s().selected); }},
    {"search takes the focus", given, INV_HIT_SEARCH, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_EQ(e.s().search_focused, 1); }},
    {"any other click takes the focus away", [](Env& e, int32_t&) { e.s().search_focused = 1; }, INV_HIT_USABLE_BY,
     1, -2, -2, UNCHANGED, [](const Env& e) { EXPECT_EQ(e.s().search_focused, 0); }},

    // Codes the game loop acts on.
    {"nothing", given, INV_HIT_NONE, 0},
    {"supply switch", given, INV_HIT_SUPPLY_TOGGLE, 0},
    {"density", given, INV_HIT_DENSITY, 0},
    {"close", given, INV_HIT_CLOSE, 0},
    {"undo", given, INV_HIT_UNDO, 0},
    {"a code above the Armory's", given, 35, 0},
    {"unit row without a move makes the recipient in the game loop",
     [](Env& e, int32_t& i) {
       e.s().details_scroll = 5, e.s().list_scroll = 3, e.s().hover_type = INV_HIT_UNIT_ROW;
       // With no move, a unit row returns 0 with code and index untouched, clears details_scroll
       // and the hover, and leaves the recipient change to the game loop.
       i = CORIN;
     },
     INV_HIT_UNIT_ROW, 0, INV_HIT_UNIT_ROW, CORIN, UNCHANGED,
     [](const Env& e) {
       EXPECT_EQ(e.s().details_scroll, 0);
       EXPECT_EQ(e.s().list_scroll, 3);  // no usable-by filter to follow
       EXPECT_EQ(e.s().hover_type, 0);
       EXPECT_EQ(e.s().recipient, ALDRIC);
     }},
    {"unit row under the usable-by filter resets the browse position",
     [](Env& e, int32_t& i) {
       // With usable_by on, changing unit refilters the list, so list_scroll resets to 0.
       e.s().usable_by = 1, e.s().list_scroll = 3;
       i = CORIN;
     },
     INV_HIT_UNIT_ROW_DETAIL, 0, -2, -2, UNCHANGED, [](const Env& e) { EXPECT_EQ(e.s().list_scroll, 0); }},
    {"unit row while moving gives to that unit",
     [](Env& e, int32_t& i) {
       e.pick_up(supply_ref(0));
       // Corin's first free slot is 1, so the pending move becomes RECIPIENT_SLOT 1, and Corin
       // becomes the recipient.
       i = CORIN;
     },
     INV_HIT_UNIT_ROW, 0, INV_HIT_RECIPIENT_SLOT, 1, UNCHANGED,
     [](const Env& e) { EXPECT_EQ(e.s().recipient, CORIN); }},
    {"unit row while moving to a full unit opens the popup",
     [](Env& e, int32_t& i) {
       e.pick_up(supply_ref(0));
       // Maren is full, so the unit row is rewritten to INV_HIT_GIVE and opens the popup instead.
       i = MAREN;
     },
     INV_HIT_UNIT_ROW, 1, INV_HIT_GIVE, -2, "Choose what Maren will exchange. Esc cancels.",
     [](const Env& e) { EXPECT_TRUE(e.s().popup_open); }},
    {"unit row past the roster", at(4), INV_HIT_UNIT_ROW, 0, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_EQ(e.s().recipient, ALDRIC); }},
    {"unit row in a roster without units", at(0), INV_HIT_UNIT_ROW, 0, -2, -2, UNCHANGED, nullptr, no_units},

    // Card slots and comparison.
    {"card slot selects its item", at(MAREN * 5 + 2), INV_HIT_UNIT_SLOT, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_TRUE(same_ref(e.s().selected_ref, unit_ref(&e.r(), MAREN, 2))); }},
    {"empty card slot selects nothing", at(ALDRIC * 5 + 4), INV_HIT_UNIT_SLOT, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_FALSE(e.s().selected); }},
    {"card slot while moving drops there",
     [](Env& e, int32_t& i) {
       e.pick_up(supply_ref(0));
       // CORIN * 5 + 3 is Corin's card slot 3. With a move pending it becomes RECIPIENT_SLOT 3 for
       // Corin.
       i = CORIN * 5 + 3;
     },
     INV_HIT_UNIT_SLOT, 0, INV_HIT_RECIPIENT_SLOT, 3, UNCHANGED,
     [](const Env& e) { EXPECT_EQ(e.s().recipient, CORIN); }},
    {"negative card slot names nothing",
     [](Env& e, int32_t& i) {
       e.pick_up(supply_ref(0));
       e.s().recipient = CORIN;
       // A negative card index names no unit. It keeps the pending move and the recipient.
       i = -1;
     },
     INV_HIT_UNIT_SLOT, 1, -2, -2, UNCHANGED,
     [](const Env& e) {
       EXPECT_EQ(e.s().recipient, CORIN);
       EXPECT_TRUE(e.s().moving);
     }},
    {"card slot from -5 down names nothing", at(-5), INV_HIT_UNIT_SLOT, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_FALSE(e.s().selected); }},
    {"card slot past the roster", at(4 * 5), INV_HIT_UNIT_SLOT, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_FALSE(e.s().selected); }},
    {"compare a weapon", at(ALDRIC * 5 + 0), INV_HIT_COMPARE, 1, -2, -2,
     "Comparing with Aldric's Iron Sword. Select a candidate to see the tradeoffs.",
     [](const Env& e) {
       // Comparing a weapon slot records it as compare_ref and names the unit and item in the
       // message.
       EXPECT_TRUE(e.s().compare_set);
       EXPECT_TRUE(same_ref(e.s().compare_ref, unit_ref(&e.r(), ALDRIC, 0)));
     }},
    {"compare keeps the hover", [](Env& e, int32_t& i) { e.s().hover_valid = 1, i = MAREN * 5 + 1; },
     INV_HIT_COMPARE, 1, -2, -2, "Comparing with Maren's Steel Lance. Select a candidate to see the tradeoffs.",
     [](const Env& e) { EXPECT_TRUE(e.s().hover_valid); }},
    {"compare a non-weapon", at(ALDRIC * 5 + 1), INV_HIT_COMPARE, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_FALSE(e.s().compare_set); }},
    {"compare a staff", at(CORIN * 5), INV_HIT_COMPARE, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_FALSE(e.s().compare_set); }},
    {"compare with a negative index", at(-1), INV_HIT_COMPARE, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_FALSE(e.s().compare_set); }},
    {"compare with an index from -5 down", at(-7), INV_HIT_COMPARE, 1, -2, -2, UNCHANGED,
     [](const Env& e) { EXPECT_FALSE(e.s().compare_set); }},
};

// Parameterised over CASES, one test per case.
class Dispatch : public testing::TestWithParam<Case> {};

TEST_P(Dispatch, Table) {
  const Case& c = GetParam();
  // The roster is built first and the Armory then opened on it, because open_armory reads the
  // roster.
  Env e{c.roster(), nullptr};
  e.state = open_armory(e.roster.get());
  int32_t index = -1;
  c.setup(e, index);
  // Reset after setup, so messages produced by setup helpers never count as the dispatcher's.
  inv_set_message(e.state.get(), UNCHANGED);
  // The given index is kept before dispatch, which may rewrite index through its pointer.
  int32_t code = c.code, given_index = index;
  // An expected index of -3 names the first empty convoy row.
  int32_t expect_index = c.expect_index == -2   ? given_index
                         : c.expect_index == -3 ? e.row(supply_ref(3))
                                                : c.expect_index;
  // Result, rewritten code, index and message are checked for every case, and check runs last.
  EXPECT_EQ(armory_dispatch(e.state.get(), e.roster.get(), &code, &index), c.result);
  EXPECT_EQ(code, c.expect_code == -2 ? c.code : c.expect_code);
  EXPECT_EQ(index, expect_index);
  EXPECT_STREQ(e.s().message, c.message);
  if (c.check) c.check(e);
}

INSTANTIATE_TEST_SUITE_P(Commands, Dispatch, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return test_name(info.param.name); });

// With armory_active cleared the dispatcher returns 0 and the tab switch is ignored. A null state
// or roster returns 0 as well.
TEST(DispatchRules, NothingWhileTheClassicPanelIsShown) {
  RosterHolder roster = army();
  StateHolder state = open_armory(roster.get());
  state->armory_active = 0;
  int32_t code = INV_HIT_TAB_BY_UNIT, index = -1;
  EXPECT_EQ(armory_dispatch(state.get(), roster.get(), &code, &index), 0);
  EXPECT_EQ(state->view, ARMORY_VIEW_BY_ITEM);
  EXPECT_EQ(armory_dispatch(nullptr, roster.get(), &code, &index), 0);
  EXPECT_EQ(armory_dispatch(state.get(), nullptr, &code, &index), 0);
}

// Clicking the current key's column toggles sort_reverse. The first click on SORT_BY_USES sets the
// key forward, the second reverses it, and the third restores forward.
TEST(DispatchRules, TheSameSortColumnReversesAndRestores) {
  RosterHolder roster = army();
  StateHolder state = open_armory(roster.get());
  for (int expected : {0, 1, 0}) {
    int32_t code = INV_HIT_SORT_COLUMN, index = SORT_BY_USES;
    ASSERT_EQ(armory_dispatch(state.get(), roster.get(), &code, &index), 1);
    EXPECT_EQ(state->sort_key, SORT_BY_USES);
    EXPECT_EQ(state->sort_reverse, expected);
  }
}

}  // namespace
