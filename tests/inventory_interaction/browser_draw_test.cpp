// The item browser at 1280 x 960 (scale 1, so logical units are pixels):
// action labels, headers, the empty result, the footer, drop outlines and
// the fills under them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "armory_fixture.h"
#include "drawing.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"

namespace {

using namespace fixture;

constexpr int32_t W = 1280, H = 960;

// roster is declared before state and members are initialised in that order, so roster.get() is
// valid when open_armory runs in the initialiser.
struct Browser {
  RosterHolder roster;
  StateHolder state;
  explicit Browser(RosterHolder r = army()) : roster(std::move(r)), state(open_armory(roster.get())) {}
  // Each call renders the browser anew at W by H from the current state and roster, so state edits
  // made between draws show up.
  Drawn draw() const { return Drawn(armory_draw_browser, state.get(), roster.get(), W, H); }
  // The visible row k of a slot, or -1.
  int32_t row_of(SlotRef ref) const {
    // ITEM_LIST_MAX entries hold any count the visible-row call can return.
    std::vector<int32_t> rows(ITEM_LIST_MAX);
    const int32_t n = armory_visible_rows(state.get(), roster.get(), rows.data());
    // Visible rows hold item-list indices; a slot's list index is mapped to its on-screen position
    // k, and a slot missing from either gives -1.
    const int32_t index = list_row(state.get(), ref);
    for (int32_t k = 0; k < n; ++k)
      if (rows[k] == index) return k;
    return -1;
  }
};

// Rows are stacked row_h apart from rows_y, so row 2 starts at rows_y + 2 * row_h.
int32_t row_top(const Drawn& d, int32_t k) { return d.l.rows_y + k * d.l.row_h; }
// Centres an 18-unit text line in the row: with a row_h of 30, the text starts 6 below the row
// top.
int32_t text_top(const Drawn& d, int32_t k) { return row_top(d, k) + (d.l.row_h - 18) / 2; }
// Row k's action label: the text set inside its button, three units in.
const RecordedText* action_label(const Drawn& d, int32_t k) {
  // The label is the first recorded text whose x is the button's x plus 3 and whose y lies inside
  // the button's height.
  const ArmoryRect b = armory_row_action_rect(d.l, row_top(d, k));
  for (const RecordedText& t : d.log.calls)
    if (t.x == b.x + 3 && t.y >= b.y && t.y < b.y + b.h) return &t;
  return nullptr;
}

struct ActionCase {
  const char* name;
  int recipient;
  // The slot is a function of the roster because unit references need that roster's record
  // addresses.
  SlotRef (*slot)(const RosterSnapshot*);
  const char* label;
  uint32_t colour;
  bool actionable;
  // Defaults to army(); only the full-convoy case overrides it.
  RosterHolder (*roster)() = army;
};

// Gold marks an item the recipient cannot use (the Killer Lance needs B, Aldric has no lance
// rank), the secondary colour marks a button that cannot act, and Maren's five items turn a give
// into "Swap".
const ActionCase ACTIONS[] = {
    {"convoy item to a recipient with room", ALDRIC, [](const RosterSnapshot*) { return supply_ref(0); }, "Give",
     ARMORY_COLOUR_ACCENT, true},
    {"an item the recipient cannot use", ALDRIC, [](const RosterSnapshot*) { return supply_ref(2); }, "Carry",
     ARMORY_COLOUR_GOLD, true},
    {"the recipient's own item", ALDRIC, [](const RosterSnapshot* r) { return unit_ref(r, ALDRIC, 0); }, "Store",
     ARMORY_COLOUR_ACCENT, true},
    {"fixed equipment", ALDRIC, [](const RosterSnapshot* r) { return unit_ref(r, MAREN, 4); }, "Fixed",
     ARMORY_COLOUR_TEXT_SECONDARY, false},
    {"a recipient with five items", MAREN, [](const RosterSnapshot*) { return supply_ref(1); }, "Swap",
     ARMORY_COLOUR_ACCENT, true},
    {"an unusable item for a full recipient", MAREN, [](const RosterSnapshot* r) { return unit_ref(r, CORIN, 0); },
     "Swap", ARMORY_COLOUR_GOLD, true},
    {"own item with the convoy full", ALDRIC, [](const RosterSnapshot* r) { return unit_ref(r, ALDRIC, 1); }, "Full",
     ARMORY_COLOUR_TEXT_SECONDARY, false, army_full_convoy},
    {"no recipient", -1, [](const RosterSnapshot*) { return supply_ref(0); }, "Give", ARMORY_COLOUR_TEXT_SECONDARY,
     false},
};

class BrowserAction : public testing::TestWithParam<ActionCase> {};

TEST_P(BrowserAction, Label) {
  const ActionCase& c = GetParam();
  // Each case builds its own roster, so the full-convoy case does not leak into the others.
  Browser b(c.roster());
  // Units first, so that every tested row is on screen.
  b.state->sort_key = SORT_BY_OWNER;
  // The list was built when the Armory opened, so it is rebuilt for the new sort key to take
  // effect.
  inv_list_build(b.state.get(), b.roster.get());
  b.state->recipient = c.recipient;
  const int32_t k = b.row_of(c.slot(b.roster.get()));
  // ASSERT stops the case here, since an absent row would make every later probe meaningless.
  ASSERT_GE(k, 0);
  const Drawn d = b.draw();
  const RecordedText* label = action_label(d, k);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, c.label);
  EXPECT_EQ(label->colour, c.colour);
  EXPECT_EQ(label->bold, 1);
  // The label fills the button less 3 units on each side, matching the x + 3 used to find it.
  EXPECT_EQ(label->w, armory_row_action_rect(d.l, 0).w - 6);
  // The button's cut box, probed away from its label.
  EXPECT_EQ(d.at(d.l.row_action_x + 4, row_top(d, k) + 4), c.actionable ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
}

// Parameter names come from the case descriptions, so each instance is reported by its
// description.
INSTANTIATE_TEST_SUITE_P(Rows, BrowserAction, testing::ValuesIn(ACTIONS),
                         [](const testing::TestParamInfo<ActionCase>& info) { return test_name(info.param.name); });

TEST(BrowserDraw, HeaderArrowsFollowTheSortAndItsDirection) {
  // Only the sorted column shows an arrow; the last two cases check that other columns keep a bare
  // label.
  const struct {
    int32_t key, reverse;
    int column;
    const char* label;
  } cases[] = {
      {SORT_BY_TYPE, 0, COLUMN_TYPE, "Type \xE2\x86\x91"},
      {SORT_BY_TYPE, 1, COLUMN_TYPE, "Type \xE2\x86\x93"},
      {SORT_BY_NAME, 0, COLUMN_ITEM, "Item \xE2\x86\x91"},
      {SORT_BY_USES, 0, COLUMN_USES, "Uses \xE2\x86\x93"},
      {SORT_BY_USES, 1, COLUMN_USES, "Uses \xE2\x86\x91"},
      {SORT_BY_OWNER, 0, COLUMN_OWNER, "Owner \xE2\x86\x91"},
      {SORT_BY_OWNER, 0, COLUMN_USES, "Uses"},
      {SORT_BY_TYPE, 0, COLUMN_HIT, "Hit"},
  };
  for (const auto& c : cases) {
    Browser b;
    b.state->sort_key = c.key;
    b.state->sort_reverse = c.reverse;
    const Drawn d = b.draw();
    // Header labels sit 7 units into their column and 20 above the first row.
    const RecordedText* label = d.text_at(d.l.column_x[c.column] + 7, d.l.rows_y - 20);
    ASSERT_NE(label, nullptr) << c.label;
    EXPECT_EQ(label->text, c.label);
    EXPECT_EQ(label->colour, ARMORY_COLOUR_TEXT_SECONDARY);
    EXPECT_FLOAT_EQ(label->size, 10.0f);
    // Every checked header cell, sorted or not, has the button fill, since headers are clicked as
    // buttons.
    EXPECT_EQ(d.at(d.l.column_x[c.column] + 2, d.l.rows_y - 2), ARMORY_COLOUR_BUTTON);
  }
  Browser b;
  const Drawn d = b.draw();
  EXPECT_TRUE(d.log.has("Move"));
  EXPECT_FALSE(d.log.has("Wt")) << "dropped at 1280 x 960";
}

TEST(BrowserDraw, RowsShowTheirCellsAndStripes) {
  Browser b;
  // Selection is held both as a list index and as a reference; both are set to the Elixir in
  // convoy slot 1.
  b.state->selected = 1;
  b.state->selected_ref = supply_ref(1);
  const Drawn d = b.draw();
  const int32_t n = armory_visible_rows(b.state.get(), b.roster.get(), nullptr);
  ASSERT_EQ(n, 12);  // every occupied slot; the empty convoy slot is not a row
  EXPECT_TRUE(d.log.has("12 shown   \xC2\xB7   Supply has space"));
  const int32_t x = d.l.browser_x;
  // Stripes on odd rows, counted from the first row shown.
  for (int32_t k = 0; k < 4; ++k) {
    // The selected row is skipped because its fill replaces the stripe.
    if (k == b.row_of(supply_ref(1))) continue;
    // Probed 10 units inside the right edge, beside the selected row's side bar and clear of text.
    EXPECT_EQ(d.at(x + d.l.browser_w - 10, row_top(d, k) + 1), k % 2 ? ARMORY_COLOUR_STRIPE : ARMORY_COLOUR_PANEL) << k;
  }
  // The selected row: the button fill with an accent side bar, its name bold.
  const int32_t sel = b.row_of(supply_ref(1));
  // x + 1 falls on the side bar, x + 4 just past it on the row fill.
  EXPECT_EQ(d.at(x + 1, row_top(d, sel) + 5), ARMORY_COLOUR_ACCENT);
  EXPECT_EQ(d.at(x + 4, row_top(d, sel) + 1), ARMORY_COLOUR_BUTTON);
  // Names start 21 units into the item column, leaving room for the type dot probed at +10.
  const RecordedText* name = d.text_at(d.l.column_x[COLUMN_ITEM] + 21, text_top(d, sel));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, "Elixir");
  EXPECT_EQ(name->bold, 1);
  // Cells of the Killer Lance for Aldric, who has no lance rank.
  const int32_t lance = b.row_of(supply_ref(2));
  auto cell = [&](int column) { return d.text_at(d.l.column_x[column] + 7, text_top(d, lance)); };
  ASSERT_NE(cell(COLUMN_TYPE), nullptr);
  EXPECT_EQ(cell(COLUMN_TYPE)->text, "Lance");
  // Index 2 of the chip colours is the lance colour, as the dot below also checks.
  EXPECT_EQ(cell(COLUMN_TYPE)->colour, TYPE_CHIP_COLOUR[2]);
  EXPECT_EQ(cell(COLUMN_USES)->text, "20/20");
  EXPECT_EQ(cell(COLUMN_OWNER)->text, "Supply");
  EXPECT_EQ(cell(COLUMN_RANGE)->text, "1-1");
  EXPECT_EQ(cell(COLUMN_USABILITY)->text, "No lance proficiency");
  EXPECT_EQ(cell(COLUMN_USABILITY)->colour, ARMORY_COLOUR_AMBER);
  // The type dot in the lance colour, the durability bar full and grey.
  EXPECT_EQ(d.at(d.l.column_x[COLUMN_ITEM] + 10, text_top(d, lance) + 8), TYPE_CHIP_COLOUR[2]);
  // The durability bar runs 4 units above the row's bottom; at 20 of 20 uses it stays grey.
  EXPECT_EQ(d.at(d.l.column_x[COLUMN_USES] + 8, row_top(d, lance) + d.l.row_h - 4), ARMORY_COLOUR_TEXT_SECONDARY);
}

TEST(BrowserDraw, LowUsesAreAmberAndUnknownItemsFixed) {
  RosterHolder roster = army();
  // The high byte holds uses: 11 of the sword's 46 turns both the uses text and the bar amber.
  roster->units[ALDRIC].items[0] = uint16_t(IRON_SWORD.id | 11 << 8);  // 11 of 46
  Browser b(std::move(roster));
  // Clearing the list entry's info after the Armory opened makes that row unresolved for the draw.
  b.state->items[list_row(b.state.get(), unit_ref(b.roster.get(), CORIN, 0))].info = nullptr;  // unresolved
  const Drawn d = b.draw();
  const int32_t sword = b.row_of(unit_ref(b.roster.get(), ALDRIC, 0));
  const RecordedText* uses = d.text_at(d.l.column_x[COLUMN_USES] + 7, text_top(d, sword));
  ASSERT_NE(uses, nullptr);
  EXPECT_EQ(uses->text, "11/46");
  EXPECT_EQ(uses->colour, ARMORY_COLOUR_AMBER);
  EXPECT_EQ(d.at(d.l.column_x[COLUMN_USES] + 8, row_top(d, sword) + d.l.row_h - 4), ARMORY_COLOUR_AMBER);
  const int32_t unknown = b.row_of(unit_ref(b.roster.get(), CORIN, 0));
  ASSERT_GE(unknown, 0);
  // An unresolved row falls back to "Unknown item", the "Items" type with its chip colour, and a
  // "Fixed" action.
  EXPECT_EQ(d.text_at(d.l.column_x[COLUMN_ITEM] + 21, text_top(d, unknown))->text, "Unknown item");
  EXPECT_EQ(d.text_at(d.l.column_x[COLUMN_TYPE] + 7, text_top(d, unknown))->text, "Items");
  ASSERT_NE(action_label(d, unknown), nullptr);
  EXPECT_EQ(action_label(d, unknown)->text, "Fixed");
  EXPECT_EQ(d.at(d.l.column_x[COLUMN_ITEM] + 10, text_top(d, unknown) + 8), TYPE_CHIP_COLOUR[TYPE_CHIP_ITEMS]);
}

TEST(BrowserDraw, EmptyResultAndClearFilters) {
  Browser b;
  // The usability filter is on with no recipient, and the expected footer below counts 0 rows.
  b.state->usable_by = 1;
  b.state->recipient = -1;
  const Drawn d = b.draw();
  const RecordedText* title = d.log.find("No matching items");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->x, d.l.browser_x + 18);
  EXPECT_EQ(title->y, d.l.rows_y + 12);
  EXPECT_FLOAT_EQ(title->size, 18.0f);
  const RecordedText* hint = d.log.find(
      "Try another type, turn off the usability filter, or clear your search. Browsing never changes equipment.");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->wrap, 1);
  EXPECT_TRUE(d.log.has("0 shown   \xC2\xB7   Supply has space"));
  const RecordedText* clear = d.log.find("Clear filters");
  ASSERT_NE(clear, nullptr);
  // Inside the button it is clicked as (scale 1).
  const ArmoryRect button = armory_clear_filters_rect(d.l);
  EXPECT_GT(clear->x, button.x);
  EXPECT_LE(clear->x + clear->w, button.x + button.w);
  EXPECT_EQ(clear->colour, ARMORY_COLOUR_ACCENT);
  EXPECT_TRUE(d.log.has("Usable by ally"));
  EXPECT_EQ(d.log.find("Usable by ally")->colour, ARMORY_COLOUR_TEXT_SECONDARY);
  // With no filter on, the Clear filters button is not drawn at all.
  Browser plain;
  EXPECT_FALSE(plain.draw().log.has("Clear filters"));
}

TEST(BrowserDraw, HeadSearchAndChips) {
  Browser b;
  // Type filter 2 is the lance chip, the one at index 2 found active below.
  b.state->type_filter = 2;
  b.state->search_focused = 1;
  b.state->usable_by = 1;
  b.state->recipient = MAREN;
  const Drawn d = b.draw();
  EXPECT_TRUE(d.log.has("All items"));
  EXPECT_TRUE(d.log.has("Sort: Type"));
  EXPECT_TRUE(d.log.has("Compact  D"));
  const RecordedText* search = d.log.find("Search items, owners... |");
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->colour, ARMORY_COLOUR_TEXT_SECONDARY);
  EXPECT_EQ(d.at(d.l.browser_x, d.l.search_y + 10), ARMORY_COLOUR_ACCENT);  // the focus outline
  const RecordedText* usable = d.log.find("Usable by Maren");
  ASSERT_NE(usable, nullptr);
  EXPECT_EQ(usable->colour, ARMORY_COLOUR_ACCENT);
  EXPECT_EQ(usable->bold, 1);
  // Maren can use her Iron Lance and Javelin: both lances; the chips count
  // without the type filter.
  const RecordedText* lances = d.log.find("Lance 2");
  ASSERT_NE(lances, nullptr);
  EXPECT_EQ(lances->colour, ARMORY_COLOUR_ACCENT);
  EXPECT_EQ(lances->bold, 1);
  // "All 2" shows the chip counts apply the usability filter but not the type filter.
  const RecordedText* all = d.log.find("All 2");
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->colour, ARMORY_COLOUR_TEXT_SECONDARY);
  EXPECT_EQ(d.log.find("Dark 0")->colour, ARMORY_COLOUR_TEXT_DIM);
  // Chips share the browser width equally, so chip 2 starts at 2 * cw, probed 5 units in.
  const int32_t cw = d.l.browser_w / d.l.chips_per_row;
  EXPECT_EQ(d.at(d.l.browser_x + 2 * cw + 5, d.l.chips_y + 1), ARMORY_COLOUR_ACTIVE);
  // A chip not chosen is the button it is clicked as.
  EXPECT_EQ(d.at(d.l.browser_x + 5, d.l.chips_y + 1), ARMORY_COLOUR_BUTTON);
}

TEST(BrowserDraw, DropOutlinesAndTheStoreFooter) {
  Browser b;
  b.state->dragging = 1;
  b.state->moving = 1;
  // Aldric's Iron Sword is being dragged over the Killer Lance's row.
  b.state->moving_ref = unit_ref(b.roster.get(), ALDRIC, 0);
  b.state->drop_code = INV_HIT_LIST_ROW;
  b.state->drop_index = list_row(b.state.get(), supply_ref(2));
  const Drawn d = b.draw();
  const int32_t k = b.row_of(supply_ref(2));
  EXPECT_EQ(d.at(d.l.browser_x, row_top(d, k) + 5), ARMORY_COLOUR_ACCENT);
  // The outline is checked on both sides: the left edge and 9 units in from the right.
  EXPECT_EQ(d.at(d.l.browser_x + d.l.browser_w - 9, row_top(d, k) + 5), ARMORY_COLOUR_ACCENT);
  const RecordedText* footer = d.log.find("12 shown   \xC2\xB7   + Place in supply");
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->colour, ARMORY_COLOUR_ACCENT);
  // The footer's top line is the plain separator, and its bottom edge stays panel colour while the
  // target is a row.
  EXPECT_EQ(d.at(d.l.browser_x + 5, d.l.footer_y), ARMORY_COLOUR_TRACK);  // the separator, no store outline
  EXPECT_EQ(d.at(d.l.browser_x + 5, d.l.footer_y + 29), ARMORY_COLOUR_PANEL);

  // A fixed row refuses the drop: its outline is red.
  b.state->drop_index = list_row(b.state.get(), unit_ref(b.roster.get(), MAREN, 4));
  const Drawn fixed = b.draw();
  EXPECT_EQ(fixed.at(fixed.l.browser_x, row_top(fixed, b.row_of(unit_ref(b.roster.get(), MAREN, 4))) + 5),
            ARMORY_COLOUR_RED);

  // Over the footer: the first empty convoy row, outlined as the store target.
  b.state->drop_index = armory_first_empty_supply(b.state.get());
  const Drawn store = b.draw();
  EXPECT_EQ(store.at(store.l.browser_x + 5, store.l.footer_y + 29), ARMORY_COLOUR_ACCENT);
  EXPECT_EQ(store.at(store.l.browser_x, store.l.footer_y + 15), ARMORY_COLOUR_ACCENT);

  Browser full(army_full_convoy());
  full.state->moving = 1;
  const Drawn f = full.draw();
  // 109 rows are the army's 12 plus the Elixirs filling slots 3 onward, so this convoy has 100
  // slots.
  const RecordedText* phrase = f.log.find("109 shown   \xC2\xB7   Supply full");
  ASSERT_NE(phrase, nullptr);
  EXPECT_EQ(phrase->colour, ARMORY_COLOUR_TEXT_SECONDARY);
}

}  // namespace
