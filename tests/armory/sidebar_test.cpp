// The recipient sidebar and the stat strip: the card, rank chips, headings
// by height, the loadout while moving, drop targets and the stat colours,
// through exact fills and the recorded text calls.
#include <gtest/gtest.h>

#include "armory_fixture.h"
#include "game/roster.h"
#include "view_canvas.h"

namespace {

// Runs the real layout for a w by h window so the expected positions follow the layout rather than
// hard-coded offsets.
ArmoryLayout layout_for(ArmoryFixture& f, int w, int h) {
  ArmoryLayout l;
  armory_layout(f.state.get(), w, h, &l);
  return l;
}

TEST(ArmorySidebar, RankChipsThatFitAWidth232Sidebar) {
  ArmoryFixture f;
  RosterUnit& aldric = f.roster->units[0];
  // Ranks 31, 61, 91, 121, 151 ... give D, D, C, B, B, using the thresholds of armory_rank_letter.
  for (int i = 0; i < WEAPON_TYPE_COUNT; ++i) aldric.ranks[i] = uint8_t(31 + 30 * i);
  ArmoryLayout l = layout_for(f, 1280, 960);
  l.sidebar_w = 232;
  ViewCanvas v(1280, 960);
  armory_draw_sidebar(&v.canvas, f.state.get(), f.roster.get(), &l);
  const int chip_y = l.body_top + 96;
  // Chips sit 48 pixels apart from x = 22. A fifth at 214 would pass the 232-pixel sidebar, so
  // panel colour shows there instead, and each label starts 6 pixels inside its chip.
  for (int cx : {22, 70, 118, 166}) EXPECT_EQ(v.at(cx + 22, chip_y), ARMORY_COLOUR_BUTTON) << cx;
  EXPECT_EQ(v.at(214 + 10, chip_y), ARMORY_COLOUR_PANEL);
  const RecordedText* sword = v.log.find("Sw D");
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->colour, TYPE_CHIP_COLOUR[1]);
  EXPECT_EQ(sword->x, 28);
  EXPECT_TRUE(v.log.has("Ax C"));
  EXPECT_TRUE(v.log.has("Bo B"));
  EXPECT_FALSE(v.log.has("St B"));  // the fifth chip does not fit
  EXPECT_FALSE(v.log.has("No weapon ranks"));
}

TEST(ArmorySidebar, CardTextsWithoutRanksOrExperience) {
  ArmoryFixture f;
  RosterUnit& aldric = f.roster->units[0];
  aldric.level = 5;
  aldric.exp = 255;
  aldric.hp = 17;
  ArmoryLayout l = layout_for(f, 1280, 960);
  ViewCanvas v(1280, 960);
  armory_draw_sidebar(&v.canvas, f.state.get(), f.roster.get(), &l);
  // An experience of 255 shows as "--". The loadout heading counts the filled slots out of five,
  // and the first empty slot reads "+ Empty slot".
  const struct {
    const char* text;
    int x, y;
    uint32_t colour;
    int bold;
  } expected[] = {
      {"Aldric", 106, l.body_top + 6, ARMORY_COLOUR_TEXT, 1},
      {"Lord", 106, l.body_top + 30, ARMORY_COLOUR_TEXT_SECONDARY, 0},
      {"Lv 5 · EXP --", 106, l.body_top + 51, ARMORY_COLOUR_TEXT_SECONDARY, 0},
      {"HP 17 / 20", 106, l.body_top + 68, ARMORY_COLOUR_ACCENT, 1},
      {"No weapon ranks", 22, l.body_top + 88, ARMORY_COLOUR_TEXT_SECONDARY, 0},
      {"LOADOUT   2 / 5", 22, l.loadout_y - 16, ARMORY_COLOUR_TEXT_SECONDARY, 1},
      {"RECIPIENTS   2", 22, l.recipients_y - 20, ARMORY_COLOUR_TEXT_SECONDARY, 1},
      {"+ Empty slot", 44, l.loadout_y + 2 * l.slot_h + 4, ARMORY_COLOUR_TEXT_SECONDARY, 0},
  };
  for (const auto& e : expected) {
    const RecordedText* call = v.log.find(e.text);
    ASSERT_NE(call, nullptr) << e.text;
    EXPECT_EQ(call->x, e.x) << e.text;
    EXPECT_EQ(call->y, e.y) << e.text;
    EXPECT_EQ(call->colour, e.colour) << e.text;
    EXPECT_EQ(call->bold, e.bold) << e.text;
  }
  // The recipient row: its highlight and its name in the accent.
  EXPECT_EQ(v.at(100, l.recipients_y + 10), ARMORY_COLOUR_ACTIVE);
  EXPECT_EQ(v.all("Aldric").back()->colour, ARMORY_COLOUR_ACCENT);
  EXPECT_EQ(v.log.find("Cleric")->colour, ARMORY_COLOUR_TEXT_SECONDARY);
}

TEST(ArmorySidebar, HeadingsByHeight) {
  // The loadout heading appears from a height of 600 and the stats heading from 720; each case's
  // boundary pixel decides.
  const struct {
    int height;
    bool stats, loadout;
  } cases[] = {{599, false, false}, {600, false, true}, {719, false, true}, {720, true, true}};
  for (const auto& c : cases) {
    ArmoryFixture f;
    ArmoryLayout l = layout_for(f, 1000, c.height);
    ViewCanvas v(1000, c.height);
    armory_draw_sidebar(&v.canvas, f.state.get(), f.roster.get(), &l);
    EXPECT_EQ(v.log.has("BASE STATS"), c.stats) << c.height;
    EXPECT_EQ(v.log.has("LOADOUT   2 / 5"), c.loadout) << c.height;
  }
}

// With no recipient, a wrapped message replaces the card, ranks and stats, while the recipient
// list is still drawn in plain text colour.
TEST(ArmorySidebar, NoRecipient) {
  ArmoryFixture f;
  f.state->recipient = -1;
  ArmoryLayout l = layout_for(f, 1280, 960);
  ViewCanvas v(1280, 960);
  armory_draw_sidebar(&v.canvas, f.state.get(), f.roster.get(), &l);
  const RecordedText* none = v.log.find("No allies available");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->wrap, 1);
  EXPECT_FALSE(v.log.has("No weapon ranks"));
  EXPECT_FALSE(v.log.has("BASE STATS"));
  EXPECT_TRUE(v.log.has("RECIPIENTS   2"));
  EXPECT_TRUE(v.log.has("Maren"));
  EXPECT_EQ(v.log.find("Aldric")->colour, ARMORY_COLOUR_TEXT);
}

// While moving an item, the heading asks about it, and each recipient row shows its verdict
// instead of its class. The three empty loadout slots offer a drop, the first in the accent.
TEST(ArmorySidebar, MovingItemAsksEachUnitAndOffersEmptySlots) {
  ArmoryFixture f;
  f.state->moving = 1;
  f.state->moving_ref = SlotRef{SLOT_KIND_UNIT, f.roster->units[1].record_addr, 1};  // Maren's Steel Lance
  ArmoryLayout l = layout_for(f, 1280, 960);
  ViewCanvas v(1280, 960);
  armory_draw_sidebar(&v.canvas, f.state.get(), f.roster.get(), &l);
  EXPECT_TRUE(v.log.has("CAN USE Steel Lance?"));
  EXPECT_FALSE(v.log.has("RECIPIENTS   2"));
  const auto empty = v.all("+ Place item here");
  ASSERT_EQ(empty.size(), 3u);
  EXPECT_EQ(empty[0]->colour, ARMORY_COLOUR_ACCENT);
  // Neither has a lance rank: each row reads its verdict, not its class.
  EXPECT_EQ(v.all("No lance proficiency").size(), 2u);
  EXPECT_EQ(v.all("No lance proficiency")[0]->colour, ARMORY_COLOUR_AMBER);
  EXPECT_FALSE(v.log.has("Cleric"));
}

TEST(ArmorySidebar, DropTargetOutlinesAFixedItemInRed) {
  // The drop target is the slot holding the variant elixir. Its outline and side bar are accent
  // when the item is movable and red when it is fixed, while the neighbouring slot keeps the panel
  // colour.
  for (int movable : {0, 1}) {
    ArmoryFixture f;
    FixtureItem seal = FIX_ELIXIR;
    seal.movable = uint8_t(movable);
    roster_fixture_give(&f.roster->units[0], 2, seal);
    f.state->dragging = 1;
    f.state->drop_code = INV_HIT_RECIPIENT_SLOT;
    f.state->drop_index = 2;
    ArmoryLayout l = layout_for(f, 1280, 960);
    ViewCanvas v(1280, 960);
    armory_draw_sidebar(&v.canvas, f.state.get(), f.roster.get(), &l);
    const int y = l.loadout_y + 2 * l.slot_h;
    EXPECT_EQ(v.at(100, y + 1), movable ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_RED);
    EXPECT_EQ(v.at(18, y + l.slot_h / 2), movable ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_RED);
    EXPECT_EQ(v.at(100, l.loadout_y + l.slot_h + 1), ARMORY_COLOUR_PANEL);  // slot 2 is no target
  }
}

// Selecting and comparing the same sword marks its row and draws "vs" in gold once; the vulnerary,
// being no weapon, gets no comparison. Weapon uses are in the accent, item uses in the secondary
// colour.
TEST(ArmorySidebar, LoadoutSlotStatesAndComparison) {
  ArmoryFixture f;
  const uint32_t aldric = f.roster->units[0].record_addr;
  f.state->selected = 1;
  f.state->selected_ref = SlotRef{SLOT_KIND_UNIT, aldric, 0};
  f.state->compare_set = 1;
  f.state->compare_ref = SlotRef{SLOT_KIND_UNIT, aldric, 0};
  ArmoryLayout l = layout_for(f, 1280, 960);
  ViewCanvas v(1280, 960);
  armory_draw_sidebar(&v.canvas, f.state.get(), f.roster.get(), &l);
  EXPECT_EQ(v.at(l.sidebar_w - 80, l.loadout_y + 2), ARMORY_COLOUR_BUTTON);
  EXPECT_EQ(v.at(18, l.loadout_y + 10), ARMORY_COLOUR_ACCENT);  // the side bar
  const RecordedText* vs = v.log.find("vs");
  ASSERT_NE(vs, nullptr);
  EXPECT_EQ(vs->colour, ARMORY_COLOUR_GOLD);
  EXPECT_EQ(vs->x, l.sidebar_w - 76);
  EXPECT_EQ(v.all("vs").size(), 1u);  // the Vulnerary is no weapon
  EXPECT_EQ(v.log.find("Iron Sword")->bold, 1);
  EXPECT_EQ(v.log.find("46/46")->colour, ARMORY_COLOUR_ACCENT);
  EXPECT_EQ(v.log.find("3/3")->colour, ARMORY_COLOUR_TEXT_SECONDARY);  // an item: "Use in game"
}

TEST(ArmoryStatStrip, CellsShareEdgesAndInsetByWidth) {
  // Cells are a quarter of the width (232 gives 58, 300 gives 75), and the label inset grows from
  // 2 to 4 with width. Values end inset before the cell edge in a box starting 25 pixels before
  // that.
  const struct {
    int w, inset, cell;
  } cases[] = {{232, 2, 58}, {300, 4, 75}};
  for (const auto& c : cases) {
    ArmoryFixture f;
    ViewCanvas v(400, 100);
    armory_draw_stat_strip(&v.canvas, f.state.get(), &f.roster->units[0], 10, 20, c.w, 4, 24);
    const RecordedText* pow = v.log.find("Pow");
    const RecordedText* skl = v.log.find("Skl");
    ASSERT_NE(pow, nullptr);
    ASSERT_NE(skl, nullptr);
    EXPECT_EQ(pow->x, 10 + c.inset) << c.w;
    EXPECT_EQ(skl->x, 10 + c.cell + c.inset) << c.w;
    EXPECT_EQ(v.log.find("Def")->y, 20 + 24 + 5) << c.w;
    // Separators on the shared edges, none after the last cell of a row.
    EXPECT_EQ(v.at(10 + c.cell - 1, 30), ARMORY_COLOUR_TRACK) << c.w;
    EXPECT_EQ(v.at(10 + 3 * c.cell - 1, 30 + 24), ARMORY_COLOUR_TRACK) << c.w;
    EXPECT_NE(v.at(10 + 4 * c.cell - 1, 30), ARMORY_COLOUR_TRACK) << c.w;
    EXPECT_EQ(v.log.find("5")->x, 10 + c.cell - c.inset - 25) << c.w;
  }
}

// In total mode a value above its base is accent, one below is red, and an equal one is plain
// text. Base mode shows the base values in plain text.
TEST(ArmoryStatStrip, ColoursCompareTheShownValueWithTheBase) {
  ArmoryFixture f;
  RosterUnit& u = f.roster->units[0];
  u.pow = 7, u.skl = 9, u.spd = 4;
  for (int i = 0; i < STAT_COUNT; ++i) u.totals[i] = int16_t(roster_unit_base_stat(&u, i));
  u.totals[STAT_POW] = 10;
  u.totals[STAT_SKL] = 6;
  u.totals_valid = 1;
  for (int mode : {STATS_MODE_TOTAL, STATS_MODE_BASE}) {
    f.state->stats_mode = mode;
    ViewCanvas v(400, 100);
    armory_draw_stat_strip(&v.canvas, f.state.get(), &u, 0, 0, 400, 8, 24);
    const bool total = mode == STATS_MODE_TOTAL;
    const RecordedText* pow = v.log.find(total ? "10" : "7");
    const RecordedText* skl = v.log.find(total ? "6" : "9");
    ASSERT_NE(pow, nullptr);
    ASSERT_NE(skl, nullptr);
    EXPECT_EQ(pow->colour, total ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT);
    EXPECT_EQ(skl->colour, total ? ARMORY_COLOUR_RED : ARMORY_COLOUR_TEXT);
    EXPECT_EQ(v.log.find("4")->colour, ARMORY_COLOUR_TEXT);
    EXPECT_EQ(pow->size, 12.0f);
  }
}

}  // namespace
