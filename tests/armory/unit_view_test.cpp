// The unit cards and the by-unit view: height classes, portrait and
// usability thresholds, filters, pins with their band and page controls,
// the supply panel and the footer, through exact fills and recorded texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "armory_fixture.h"
#include "inventory/armory_hit.h"
#include "view_canvas.h"

namespace {

// Sets the view before laying out because the layout is computed from the state. The returned copy
// can be edited by a test without changing the state.
ArmoryLayout unit_layout(ArmoryFixture& f, int w, int h) {
  f.state->view = ARMORY_VIEW_BY_UNIT;
  ArmoryLayout l;
  armory_layout(f.state.get(), w, h, &l);
  return l;
}

// Appends a pin made of the unit's record address and character id. pin_count grows by one on each
// call.
void pin(ArmoryFixture& f, int unit) {
  const RosterUnit& u = f.roster->units[unit];
  f.state->pins[f.state->pin_count++] = ArmoryPin{u.record_addr, u.character_id};
}

// Card height decides what a card adds. At 58 it shows neither the item count nor the type label,
// at 80 the count, and at 96 both. The item name sits 6 below the card top under 80 and 12 from 80
// up. The uses line sits 32 or 42 below.
TEST(ArmoryUnitCard, HeightClassesDecideTheExtras) {
  const struct {
    int h;
    bool count, type_label;
    int uses_dy;
  } cases[] = {{58, false, false, 32}, {80, true, false, 42}, {96, true, true, 42}};
  for (const auto& c : cases) {
    ArmoryFixture f;
    ArmoryLayout l = unit_layout(f, 1920, 1080);
    // Only the layout copy changes, and card_pitch is kept at 30 more than the height.
    l.card_h = c.h;
    l.card_pitch = c.h + 30;
    ViewCanvas v(1920, 1080);
    armory_draw_unit_card(&v.canvas, f.state.get(), f.roster.get(), &l, 0, 200, 0);
    EXPECT_EQ(v.log.has("2 / 5 items"), c.count) << c.h;
    EXPECT_EQ(v.log.has("Sword"), c.type_label) << c.h;
    const RecordedText* item = v.log.find("Iron Sword");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->y, 200 + (c.h < 80 ? 6 : 12)) << c.h;
    EXPECT_EQ(v.log.find("46/46")->y, 200 + c.uses_dy) << c.h;
  }
}

// From a 140-wide name column a portrait is drawn: the name moves from x + 10 to x + 56, and a
// button-coloured box fills x + 20, 30 down. Slots with at least 130 usable pixels (slot width
// less 6) show "Can use" and a 12-point item name instead of 11. So 136 qualifies and 135 or 120
// do not.
TEST(ArmoryUnitCard, PortraitFromA140WideNameColumnAndUsabilityFrom130WideSlots) {
  const struct {
    int info_w, slot_w;
    bool portrait, usability;
  } cases[] = {{139, 135, false, false}, {140, 136, true, true}, {200, 120, true, false}};
  for (const auto& c : cases) {
    ArmoryFixture f;
    ArmoryLayout l = unit_layout(f, 1920, 1080);
    l.card_info_w = c.info_w;
    l.card_slot_w = c.slot_w;
    ViewCanvas v(1920, 1080);
    armory_draw_unit_card(&v.canvas, f.state.get(), f.roster.get(), &l, 0, 200, 0);
    const RecordedText* name = v.log.find("Aldric");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, l.unit_view_x + (c.portrait ? 56 : 10)) << c.info_w;
    EXPECT_EQ(v.at(l.unit_view_x + 20, 230) == ARMORY_COLOUR_BUTTON, c.portrait) << c.info_w;
    EXPECT_EQ(v.log.has("Can use"), c.usability) << c.slot_w;
    EXPECT_EQ(v.log.find("Iron Sword")->size, c.slot_w - 6 >= 130 ? 12.0f : 11.0f);
  }
}

// The level line never covers the portrait: in a 1920 x 1080 window, with
// and without the menu strip's 24 pixels taken from the canvas, at every UI
// scale, every card's "Lv" line lies clear of its portrait. Where the card
// is too short to hold the line under the portrait, it goes beside it.
TEST(ArmoryUnitCard, LevelLineClearsThePortraitAtEveryScale) {
  // 1056 is 1080 less the menu strip. At 1080 the line goes beside the portrait only at 190, and
  // at 1056 at both 180 and 190. At 200 the name column is too narrow for a portrait.
  const struct {
    int canvas_h;
    int percent;
    bool portrait;  // the name column is wide enough for it
    bool beside;    // the line beside the portrait rather than under it
  } cases[] = {
      {1080, 80, true, false}, {1080, 90, true, false}, {1080, 100, true, false}, {1080, 110, true, false},
      {1080, 120, true, false}, {1080, 130, true, false}, {1080, 140, true, false}, {1080, 150, true, false},
      {1080, 160, true, false}, {1080, 170, true, false}, {1080, 180, true, false}, {1080, 190, true, true},
      {1080, 200, false, false}, {1056, 80, true, false}, {1056, 90, true, false}, {1056, 100, true, false},
      {1056, 110, true, false}, {1056, 120, true, false}, {1056, 130, true, false}, {1056, 140, true, false},
      {1056, 150, true, false}, {1056, 160, true, false}, {1056, 170, true, false}, {1056, 180, true, true},
      {1056, 190, true, true}, {1056, 200, false, false},
  };
  // Counts the cards checked, so the last expectation proves that both cards of every case were
  // examined.
  int lines = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("1920 x " + std::to_string(c.canvas_h) + " at " + std::to_string(c.percent) + " %");
    ArmoryFixture f;
    // Gives every unit a portrait so each card tries to draw one.
    for (int i = 0; i < f.roster->unit_count; ++i) roster_fixture_portrait(&f.roster->units[i], i);
    f.state->ui_scale_percent = c.percent;
    const int w = 1920, h = c.canvas_h;
    // The effective percent must equal the one requested, so no case is capped by the window.
    ASSERT_EQ(armory_effective_percent(f.state.get(), w, h), c.percent);
    ArmoryLayout l = unit_layout(f, w, h);
    ASSERT_EQ(l.card_info_w >= ARMORY_CARD_PORTRAIT_MIN_INFO_W, c.portrait);
    ArmoryRosterSections sec;
    armory_roster_layout(f.state.get(), f.roster.get(), &l, &sec);
    ASSERT_EQ(sec.matching_count, 2);
    ASSERT_GE(sec.matching_rows, 2);
    // The whole frame is drawn at the case's scale. Recorded text boxes are therefore in canvas
    // pixels, while the portrait rect is logical and must go through px.
    const FramePixels frame(f.state.get(), f.roster.get(), w, h);
    const auto px = [&frame](int32_t v) { return frame.px(v); };
    std::vector<const RecordedText*> levels;
    // Level lines are found by their "Lv " prefix; rfind at position 0 tests only the start.
    for (const RecordedText& t : frame.log.calls)
      if (t.text.rfind("Lv ", 0) == 0) levels.push_back(&t);
    ASSERT_EQ(levels.size(), 2u);
    for (int card = 0; card < 2; ++card) {
      // Card n's portrait follows from its top, matching_top + n * pitch. Its edges are rounded to
      // canvas pixels where drawing puts them.
      const ArmoryRect face = armory_card_portrait_rect(l, sec.matching_top + card * sec.pitch);
      const int fx0 = px(face.x), fx1 = px(face.x + face.w), fy0 = px(face.y), fy1 = px(face.y + face.h);
      const RecordedText& line = *levels[card];
      // Two boxes are apart when one lies wholly right of, below, left of or above the other.
      // Touching edges count as apart, so a line starting at fx1 is clear.
      const bool apart = line.x >= fx1 || line.y >= fy1 || line.x + line.w <= fx0 || line.y + line.h <= fy0;
      EXPECT_TRUE(apart || !c.portrait) << "card " << card << ": the line's box " << line.x << "," << line.y << " "
                                        << line.w << "x" << line.h << " meets the portrait " << fx0 << "," << fy0
                                        << " to " << fx1 << "," << fy1;
      // A line starting at or right of the portrait's right edge is beside it. This must match the
      // case exactly, and it can only hold when there is a portrait.
      EXPECT_EQ(c.portrait && line.x >= fx1, c.beside) << "card " << card;
      ++lines;
    }
  }
  EXPECT_EQ(lines, 2 * static_cast<int>(std::size(cases)));
}

// Filters grey the slots they do not match: the item name turns secondary text and the uses count
// loses its type colour. Type filter 1 keeps the sword but not the Vulnerary. usable_by with
// recipient 0 keeps what unit 0 can use. Without a recipient, nothing matches.
TEST(ArmoryUnitCard, FiltersGreyNonMatchingSlots) {
  const struct {
    const char* name;
    int type_filter, usable_by, recipient;
    bool sword_match, vulnerary_match;
  } cases[] = {
      {"none", 0, 0, 0, true, true},
      {"sword chip", 1, 0, 0, true, false},
      {"usable by Aldric", 0, 1, 0, true, false},
      {"usable by, no recipient", 0, 1, -1, false, false},
  };
  for (const auto& c : cases) {
    ArmoryFixture f;
    ArmoryLayout l = unit_layout(f, 1920, 1080);
    f.state->type_filter = c.type_filter;
    f.state->usable_by = c.usable_by;
    f.state->recipient = c.recipient;
    ViewCanvas v(1920, 1080);
    armory_draw_unit_card(&v.canvas, f.state.get(), f.roster.get(), &l, 0, 200, 0);
    EXPECT_EQ(v.log.find("Iron Sword")->colour, c.sword_match ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY)
        << c.name;
    EXPECT_EQ(v.log.find("46/46")->colour, c.sword_match ? TYPE_CHIP_COLOUR[1] : ARMORY_COLOUR_TEXT_SECONDARY)
        << c.name;
    EXPECT_EQ(v.log.find("Vulnerary")->colour,
              c.vulnerary_match ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY)
        << c.name;
  }
}

TEST(ArmoryUnitCard, OutlinesOverTheSelectedBoxInOrder) {
  ArmoryFixture f;
  ArmoryLayout l = unit_layout(f, 1920, 1080);
  // Selecting, comparing and dropping all target unit 0's slot 0, which stacks three outlines on
  // one box.
  const SlotRef sword{SLOT_KIND_UNIT, f.roster->units[0].record_addr, 0};
  f.state->selected = 1;
  f.state->selected_ref = sword;
  f.state->compare_set = 1;
  f.state->compare_ref = sword;
  f.state->dragging = 1;
  f.state->drop_code = INV_HIT_UNIT_SLOT;
  // drop_index is unit * 5 + slot, here unit 0 and slot 0.
  f.state->drop_index = 0 * 5 + 0;
  ViewCanvas v(1920, 1080);
  armory_draw_unit_card(&v.canvas, f.state.get(), f.roster.get(), &l, 0, 200, 0);
  const int sx = l.unit_view_x + l.card_info_w;
  // Inside the box the selection's ACTIVE fill shows. The box's left edge and its top edge at y
  // 204 carry the accent outline.
  EXPECT_EQ(v.at(sx + 40, 200 + 20), ARMORY_COLOUR_ACTIVE);
  EXPECT_EQ(v.at(sx, 200 + 20), ARMORY_COLOUR_ACCENT);  // the drop outline is drawn last
  EXPECT_EQ(v.at(sx + 40, 204), ARMORY_COLOUR_ACCENT);
  EXPECT_EQ(v.log.find("vs")->colour, ARMORY_COLOUR_GOLD);
  // The empty slot reads "+ Empty" until something moves.
  EXPECT_EQ(v.all("+ Empty").size(), 3u);
  // Fixed items read "Fixed" and outline red under a drop.
  ArmoryFixture g;
  // An unmovable copy of the iron axe goes into unit 0's slot 2, and a move is dragged onto that
  // slot.
  FixtureItem fixed = FIX_IRON_AXE;
  fixed.movable = 0;
  roster_fixture_give(&g.roster->units[0], 2, fixed);
  ArmoryLayout m = unit_layout(g, 1920, 1080);
  g.state->dragging = g.state->moving = 1;
  g.state->drop_code = INV_HIT_UNIT_SLOT;
  g.state->drop_index = 2;
  ViewCanvas w(1920, 1080);
  armory_draw_unit_card(&w.canvas, g.state.get(), g.roster.get(), &m, 0, 200, 0);
  EXPECT_TRUE(w.log.has("Fixed"));
  // The top edge of slot 2 reads red. The two slots still empty read "+ Drop here" while something
  // moves, instead of "+ Empty".
  EXPECT_EQ(w.at(m.unit_view_x + m.card_info_w + 2 * m.card_slot_w + 40, 204), ARMORY_COLOUR_RED);
  EXPECT_EQ(w.all("+ Drop here").size(), 2u);
}

TEST(ArmoryUnitView, PinnedBandCoversTheColumnHeadings) {
  // With 0 and then 2 pins: the column headings are always drawn, while the band's header, "Unpin
  // all" and one "Unpin" per pinned card appear only with pins.
  for (int pins : {0, 2}) {
    ArmoryFixture f;
    ArmoryLayout l = unit_layout(f, 1920, 1080);
    for (int p = 0; p < pins; ++p) pin(f, p);
    ViewCanvas v(1920, 1080);
    armory_draw_unit_view(&v.canvas, f.state.get(), f.roster.get(), &l);
    EXPECT_TRUE(v.log.has("ALLY / RECIPIENT"));
    EXPECT_EQ(v.log.has("PINNED · 2 · Stays visible while you scroll"), pins > 0);
    EXPECT_EQ(v.log.has("Unpin all"), pins > 0);
    // all matches whole texts, so "Unpin all" is not counted as an "Unpin".
    EXPECT_EQ(v.all("Unpin").size(), size_t(pins));
    if (pins) {
      EXPECT_FALSE(v.log.has("<"));  // everything fits: no page controls
      EXPECT_FALSE(v.log.has("OTHER UNITS · 0"));
    }
  }
}

TEST(ArmoryUnitView, PageControlsOnlyWhenPinsOverflow) {
  ArmoryFixture f;
  // Six extra units and a 960 x 640 window leave the band fewer rows than its four pins, so the
  // band pages with < and > controls.
  for (int i = 0; i < 6; ++i) roster_fixture_add_unit(f.roster.get(), "Extra", "Fighter");
  f.open();
  ArmoryLayout l = unit_layout(f, 960, 640);
  for (int p = 0; p < 4; ++p) pin(f, p);
  // Pages 0 and 3 are tried. The test reads pinned_first back from the layout instead of assuming
  // where a page starts.
  for (int page : {0, 3}) {
    f.state->pin_page = page;
    ArmoryRosterSections s;
    armory_roster_layout(f.state.get(), f.roster.get(), &l, &s);
    ASSERT_GT(s.pinned_rows, 0);
    ASSERT_LT(s.pinned_rows, s.pinned_count);
    ViewCanvas v(960, 640);
    armory_draw_unit_view(&v.canvas, f.state.get(), f.roster.get(), &l);
    const RecordedText* back = v.log.find("<");
    const RecordedText* on = v.log.find(">");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(on, nullptr);
    const bool first = s.pinned_first == 0, last = s.pinned_first + s.pinned_rows == s.pinned_count;
    // An arrow is greyed when there is nothing further that way: < when the first pin is shown, >
    // when the page reaches the last pin.
    EXPECT_EQ(back->colour, first ? ARMORY_COLOUR_TEXT_SECONDARY : ARMORY_COLOUR_TEXT) << page;
    EXPECT_EQ(on->colour, last ? ARMORY_COLOUR_TEXT_SECONDARY : ARMORY_COLOUR_TEXT) << page;
    char range[32];
    // The range is one-based first–last of the total. For example, pinned_first 0 with 2 rows
    // gives "1–2 / 4".
    std::snprintf(range, sizeof range, "%d–%d / %d", s.pinned_first + 1, s.pinned_first + s.pinned_rows, 4);
    EXPECT_TRUE(v.log.has(range)) << range;
    // The hint after the count appears only when the view is at least 800 wide.
    EXPECT_EQ(v.log.has("PINNED · 4 · Stays visible while you scroll"), l.unit_view_w >= 800);
  }
}

// Searching for the one pinned unit leaves the matching section empty. It says so and counts 0 of
// 1, and the footer counts both the match and the pin.
TEST(ArmoryUnitView, AllMatchingUnitsPinned) {
  ArmoryFixture f;
  ArmoryLayout l = unit_layout(f, 1920, 1080);
  pin(f, 0);
  std::snprintf(f.state->search, sizeof f.state->search, "Aldric");
  ViewCanvas v(1920, 1080);
  armory_draw_unit_view(&v.canvas, f.state.get(), f.roster.get(), &l);
  EXPECT_TRUE(v.log.has("Matching units are pinned above"));
  EXPECT_TRUE(v.log.has("MATCHING UNITS · 0 / 1"));
  EXPECT_TRUE(v.log.has("1 match · 1 pinned · Clear filters"));
}

// The view's width decides three things. From 820 the filter chips fit one row, putting "Items 2"
// at body_top + 42. From 800 the pinned hint shows. At 180 the search placeholder is not drawn.
TEST(ArmoryUnitView, WidthThresholds) {
  const struct {
    int unit_w;
    bool one_chip_row, hint, search;
  } cases[] = {{820, true, true, true}, {819, false, true, true}, {799, false, false, true}, {180, false, false, false}};
  for (const auto& c : cases) {
    ArmoryFixture f;
    ArmoryLayout l = unit_layout(f, 1920, 1080);
    // Only the copy's width changes; the other fields keep their 1920 x 1080 values.
    l.unit_view_w = c.unit_w;
    pin(f, 0);
    ViewCanvas v(1920, 1080);
    armory_draw_unit_view(&v.canvas, f.state.get(), f.roster.get(), &l);
    const RecordedText* items = v.log.find("Items 2");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->y == l.body_top + 38 + 4, c.one_chip_row) << c.unit_w;
    EXPECT_EQ(v.log.has("PINNED · 1 · Stays visible while you scroll"), c.hint) << c.unit_w;
    EXPECT_EQ(v.log.has("Find units, classes or equipment..."), c.search) << c.unit_w;
  }
}

TEST(ArmoryUnitView, SupplyPanelRowsAndFooter) {
  ArmoryFixture f;
  FixtureItem fixed = FIX_VULNERARY;
  fixed.movable = 0;
  // Supply index 3 holds an unmovable Vulnerary and index 4 a Steel Lance, both added before
  // open().
  roster_fixture_store(f.roster.get(), 3, fixed);
  roster_fixture_store(f.roster.get(), 4, FIX_STEEL_LANCE);
  f.open();
  ArmoryLayout l = unit_layout(f, 1920, 1080);
  ASSERT_GT(l.supply_w, 0);
  // The rows' labels for a recipient with room, a full one, and none.
  const struct {
    const char* name;
    int recipient;
    bool full;
    const char* lance_label;
    uint32_t lance_colour;
    const char* sword_label;
    uint32_t sword_colour;
  } cases[] = {
      {"Aldric", 0, false, "Carry", ARMORY_COLOUR_AMBER, "Give", ARMORY_COLOUR_ACCENT},
      {"Aldric, full", 0, true, "Swap", ARMORY_COLOUR_AMBER, "Swap", ARMORY_COLOUR_ACCENT},
      {"no recipient", -1, false, "Give", ARMORY_COLOUR_TEXT_SECONDARY, "Give", ARMORY_COLOUR_TEXT_SECONDARY},
  };
  // Each case rebuilds the same supply in a fresh fixture. In the full case, unit 0's slots 2 to 4
  // are filled with elixirs, leaving it no room.
  for (const auto& c : cases) {
    ArmoryFixture g;
    roster_fixture_store(g.roster.get(), 3, fixed);
    roster_fixture_store(g.roster.get(), 4, FIX_STEEL_LANCE);
    if (c.full)
      for (int s = 2; s < 5; ++s) roster_fixture_give(&g.roster->units[0], s, FIX_ELIXIR);
    g.open();
    g.state->recipient = c.recipient;
    ArmoryLayout m = unit_layout(g, 1920, 1080);
    ViewCanvas v(1920, 1080);
    armory_draw_unit_view(&v.canvas, g.state.get(), g.roster.get(), &m);
    // Rows in list order (by type): Iron Sword, Steel Lance, Iron Axe, then the two items.
    // The labels drawn inside the action buttons' column (scale 1).
    const ArmoryRect action = armory_supply_row_action_rect(m, m.roster_y);
    std::vector<const RecordedText*> labels;
    for (const RecordedText& t : v.log.calls)
      if (t.x >= action.x && t.x + t.w <= action.x + action.w) labels.push_back(&t);
    ASSERT_EQ(labels.size(), 5u) << c.name;
    // When Aldric has room, the sword reads Give in accent and the lance Carry in amber. When he
    // is full, both read Swap. Without a recipient, both read Give in secondary text.
    EXPECT_EQ(labels[0]->text, c.sword_label) << c.name;
    EXPECT_EQ(labels[0]->colour, c.sword_colour) << c.name;
    EXPECT_EQ(labels[1]->text, c.lance_label) << c.name;
    EXPECT_EQ(labels[1]->colour, c.lance_colour) << c.name;
    // Only the unmovable Vulnerary reads Fixed, and it is drawn in secondary text.
    EXPECT_EQ(v.all("Fixed").size(), 1u) << c.name;
    EXPECT_EQ(v.log.find("Fixed")->colour, ARMORY_COLOUR_TEXT_SECONDARY) << c.name;
    EXPECT_TRUE(v.log.has(c.recipient < 0 ? "Give to selected ally" : "Give to Aldric")) << c.name;
    EXPECT_TRUE(v.log.has("5 / 100")) << c.name;
    // The odd row's stripe.
    EXPECT_EQ(v.at(m.supply_x + 8, m.roster_y + 32 + 10), ARMORY_COLOUR_BUTTON) << c.name;
  }
  // The first fixture keeps its default recipient and draws the panel's footer bar, its label 12
  // pixels in from the panel's left.
  ViewCanvas v(1920, 1080);
  armory_draw_unit_view(&v.canvas, f.state.get(), f.roster.get(), &l);
  const RecordedText* bar = v.log.find("Browse Supply →");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->x, l.supply_x + 12);
  EXPECT_TRUE(v.log.has("All five slots stay visible · Drag between allies"));
}

// The footer's summary uses singular or plural units, switches to "matches · pinned" once
// something is pinned, and with only a type filter it says items are highlighted.
TEST(ArmoryUnitView, FooterWordsAndAFullConvoy) {
  const struct {
    const char* search;
    int pins, type_filter;
    const char* summary;
  } cases[] = {
      {"Aldric", 0, 0, "1 matching unit · Clear filters"},
      {"r", 0, 0, "2 matching units · Clear filters"},
      {"r", 1, 0, "2 matches · 1 pinned · Clear filters"},
      {"", 0, 3, "Matching items highlighted · Clear filters"},
  };
  for (const auto& c : cases) {
    ArmoryFixture f;
    ArmoryLayout l = unit_layout(f, 960, 640);
    std::snprintf(f.state->search, sizeof f.state->search, "%s", c.search);
    f.state->type_filter = c.type_filter;
    for (int p = 0; p < c.pins; ++p) pin(f, p);
    ViewCanvas v(960, 640);
    armory_draw_unit_view(&v.canvas, f.state.get(), f.roster.get(), &l);
    EXPECT_TRUE(v.log.has(c.summary)) << c.summary;
  }
  ArmoryFixture f;
  // A supply capacity of 3 is full. With a move in progress and no panel at 960 x 640, the notice
  // sits in a 188-wide box at the view's right end, its text 12 pixels in.
  f.roster->supply_capacity = 3;
  roster_fixture_index_supply(f.roster.get());
  f.open();
  f.state->moving = 1;
  f.state->moving_ref = SlotRef{SLOT_KIND_UNIT, f.roster->units[0].record_addr, 0};
  ArmoryLayout l = unit_layout(f, 960, 640);
  ASSERT_EQ(l.supply_w, 0);
  ViewCanvas v(960, 640);
  armory_draw_unit_view(&v.canvas, f.state.get(), f.roster.get(), &l);
  const RecordedText* full = v.log.find("Supply full");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->colour, ARMORY_COLOUR_TEXT_SECONDARY);
  EXPECT_EQ(full->x, l.unit_view_x + l.unit_view_w - 188 + 12);
  // has compares whole texts, so "Supply full" does not count as "Supply".
  EXPECT_FALSE(v.log.has("Supply"));  // no panel
}

// The centre of each drawn control hits its code.
TEST(ArmoryUnitView, DrawnControlsHitTheirCodes) {
  // Unit 1 is pinned, so it is drawn in the band at pinned_top and unit 0 at matching_top. Each
  // point is a control's offset from the view, name column or slot, plus half its size.
  ArmoryFixture f;
  ArmoryLayout l = unit_layout(f, 1920, 1080);
  pin(f, 1);
  ArmoryRosterSections s;
  armory_roster_layout(f.state.get(), f.roster.get(), &l, &s);
  const int x = l.unit_view_x, w = l.unit_view_w, n = l.card_info_w, sw = l.card_slot_w;
  const int pinned_top = s.pinned_top, other_top = s.matching_top;
  const struct {
    const char* name;
    int lx, ly, code, index;
  } cases[] = {
      {"unpin all", x + w - 82 + 38, l.roster_y - 22 + 10, INV_HIT_UNPIN_ALL, -1},
      {"pin button", x + n - 48 + 21, other_top + 15, INV_HIT_PIN, 0},
      {"unpin button", x + n - 48 + 21, pinned_top + 15, INV_HIT_PIN, 1},
      {"slot box", x + n + 2 * sw + (sw - 6) / 2, other_top + 40, INV_HIT_UNIT_SLOT, 2},
      {"vs", x + n + (sw - 6) - 12, other_top + 19, INV_HIT_COMPARE, 0},
  };
  for (const auto& c : cases) {
    int32_t index = -1;
    // The hit test lays out for the window size itself. For a pin, index is the unit, 0 unpinned
    // and 1 pinned. For a slot box, it is 2 for the third slot.
    const int code = armory_hit_test(f.state.get(), f.roster.get(), 1920, 1080, c.lx, c.ly, &index);
    EXPECT_EQ(code, c.code) << c.name;
    if (c.index >= 0) {
      EXPECT_EQ(index, c.index) << c.name;
    }
  }
}

}  // namespace
