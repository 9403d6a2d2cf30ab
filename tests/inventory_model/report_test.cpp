// The status message and selection that report a transfer or its undo,
// from the roster as it stood before the change.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "inventory/inventory_state.h"
#include "inventory/undo_journal.h"
#include "roster_fixture.h"

namespace {

const FixtureItem F_IRON_EDGE{1, "Iron Edge", WEAPON_TYPE_SWORD, 46, ITEM_ATTR_WEAPON, 1};
const FixtureItem F_DOOR_KEY{14, "Door Key", 8, 5, 0, 0};
// A 27-byte name, the longest the LongestNames case puts into a message.
const FixtureItem F_LONG{40, "Blade Of The Twenty-Seventh", WEAPON_TYPE_SWORD, 9, ITEM_ATTR_WEAPON, 1};

// Aldric: Iron Edge in slot 0, the 27-byte blade in slot 1; Maren (with a
// 27-byte name): Door Key in slot 0; the convoy: Door Key in slot 0.
RosterHolder report_roster() {
  // Built directly as a roster snapshot, with no game memory behind it.
  RosterHolder r = roster_fixture_new();
  RosterUnit* aldric = roster_fixture_add_unit(r.get(), "Aldric", "Lord");
  roster_fixture_give(aldric, 0, F_IRON_EDGE);
  roster_fixture_give(aldric, 1, F_LONG);
  RosterUnit* maren = roster_fixture_add_unit(r.get(), "Maren of the Seven Rivers M", "Knight");
  roster_fixture_give(maren, 0, F_DOOR_KEY);
  roster_fixture_store(r.get(), 0, F_DOOR_KEY);
  return r;
}

SlotRef r_unit(const RosterSnapshot& r, int k, int slot) {
  // A unit slot's owner is the unit's record address, the same key the report looks names up by.
  return SlotRef{SLOT_KIND_UNIT, r.units[k].record_addr, slot};
}
// Convoy slots are owned by FIXTURE_SUPPLY_ADDR; the UnknownItemAndOwner case uses another
// address.
SlotRef r_convoy(int slot) { return SlotRef{SLOT_KIND_SUPPLY, FIXTURE_SUPPLY_ADDR, slot}; }

struct ReportCase {
  const char* name;
  SlotRef (*from)(const RosterSnapshot& r);
  SlotRef (*to)(const RosterSnapshot& r);
  // Nonzero selects the undo wording, "Undo:" for a move and "Undid swap:" for a swap.
  int undo;
  const char* message;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class Report : public testing::TestWithParam<ReportCase> {};

TEST_P(Report, NamesTheItemsAndOwnersAndSelectsTheDestination) {
  const ReportCase& c = GetParam();
  RosterHolder r = report_roster();
  auto s = std::make_unique<InventoryState>();
  inv_state_init(s.get());
  // Set nonzero beforehand so that the check at the end shows the report resetting the scroll,
  // popup and drop hover.
  s->details_scroll = 5;
  s->popup_open = s->drop_hover_valid = 1;
  const SlotRef to = c.to(*r);
  // From and to name slots in the roster as it stood before the change, so the report reads which
  // item each slot held then.
  armory_report_transfer(s.get(), r.get(), c.from(*r), to, c.undo);
  EXPECT_STREQ(s->message, c.message);
  EXPECT_EQ(s->selected, 1);
  EXPECT_EQ(s->selected_ref.kind, to.kind);
  EXPECT_EQ(s->selected_ref.owner, to.owner);
  EXPECT_EQ(s->selected_ref.slot, to.slot);
  EXPECT_EQ(std::memcmp(&s->last_transfer_ref, &to, sizeof to), 0);
  EXPECT_EQ(s->highlight_frames, TRANSFER_HIGHLIGHT_FRAMES);
  // Fixes the highlight length at 120 frames, not just at whatever the constant holds.
  EXPECT_EQ(s->highlight_frames, 120);
  EXPECT_EQ(s->details_scroll | s->popup_open | s->drop_hover_valid, 0);
}

// Move drops onto empty convoy slot 3, and Swap onto occupied slot 0. In MoveUndone the item named
// is the one in from (convoy slot 0's Door Key) and it goes to Aldric.
INSTANTIATE_TEST_SUITE_P(
    Cases, Report,
    testing::Values(
        ReportCase{"Move", [](const RosterSnapshot& r) { return r_unit(r, 0, 0); },
                   [](const RosterSnapshot&) { return r_convoy(3); }, 0, "Iron Edge moved from Aldric to Supply."},
        ReportCase{"MoveUndone", [](const RosterSnapshot&) { return r_convoy(0); },
                   [](const RosterSnapshot& r) { return r_unit(r, 0, 4); }, 1,
                   "Undo: Door Key moved from Supply to Aldric."},
        ReportCase{"Swap", [](const RosterSnapshot& r) { return r_unit(r, 0, 0); },
                   [](const RosterSnapshot&) { return r_convoy(0); }, 0,
                   "Swapped: Iron Edge → Supply · Door Key → Aldric"},
        ReportCase{"SwapUndone", [](const RosterSnapshot&) { return r_convoy(0); },
                   [](const RosterSnapshot& r) { return r_unit(r, 0, 0); }, 1,
                   "Undid swap: Door Key → Aldric · Iron Edge → Supply"},
        // Picking up an empty slot and dropping on an item moves that item
        // the other way.
        ReportCase{"EmptyPickUp", [](const RosterSnapshot& r) { return r_unit(r, 0, 3); },
                   [](const RosterSnapshot&) { return r_convoy(0); }, 0, "Door Key moved from Supply to Aldric."},
        ReportCase{"EmptyPickUpUndone", [](const RosterSnapshot&) { return r_convoy(5); },
                   [](const RosterSnapshot& r) { return r_unit(r, 0, 0); }, 1,
                   "Undo: Iron Edge moved from Aldric to Supply."},
        // Another convoy's slot names no item record; an unknown owner reads
        // as the convoy.
        ReportCase{"UnknownItemAndOwner",
                   [](const RosterSnapshot&) {
                     return SlotRef{SLOT_KIND_SUPPLY, 0x0203B200, 0};
                   },
                   [](const RosterSnapshot&) {
                     return SlotRef{SLOT_KIND_UNIT, 0x02030000, 1};
                   },
                   0, "Item moved from Supply to Supply."},
        ReportCase{"LongestNames", [](const RosterSnapshot& r) { return r_unit(r, 0, 1); },
                   [](const RosterSnapshot& r) { return r_unit(r, 1, 0); }, 1,
                   "Undid swap: Blade Of The Twenty-Seventh → Maren of the Seven Rivers M · Door Key → Aldric"}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

}  // namespace
