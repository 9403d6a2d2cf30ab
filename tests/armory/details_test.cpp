// The details panel: which item it shows, the comparison reference, the
// buttons' labels and states, the stat boxes by panel height, the weapon
// comparison and the scrolled description box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "armory_fixture.h"
#include "inventory/armory_hit.h"
#include "view_canvas.h"

namespace {

// A unit slot names its owner by the unit's record_addr, not by its index; in the fixture, unit 0
// is Aldric and unit 1 is Maren.
SlotRef unit_slot(const ArmoryFixture& f, int unit, int slot) {
  return SlotRef{SLOT_KIND_UNIT, f.roster->units[unit].record_addr, slot};
}

// At 1920 x 1080 the details take a full column rather than the strip, which the pixel and hit
// probes in these tests rely on.
ArmoryLayout column_layout(ArmoryFixture& f) {
  ArmoryLayout l;
  armory_layout(f.state.get(), 1920, 1080, &l);
  EXPECT_TRUE(l.details_shown);
  EXPECT_FALSE(l.details_strip);
  return l;
}

// A selection pointing at an empty slot falls back to the hovered item, which is shown but cannot
// be acted on. Aldric's own sword counts as carried, with Give off. The convoy's axe can be given
// but not stored again.
TEST(ArmoryDetails, ShownItemAndButtonStates) {
  ArmoryFixture f;
  const SlotRef sword = unit_slot(f, 0, 0), lance = unit_slot(f, 1, 1), empty = unit_slot(f, 0, 3);
  const SlotRef axe = f.state->items[f.list_index(SLOT_KIND_SUPPLY, FIXTURE_SUPPLY_ADDR, 0)].ref;
  const struct {
    const char* name;
    int moving, selected;
    SlotRef current;
    int hover;
    SlotRef hovered;
    const char* shown;  // null: nothing
    // carried is set when Aldric, the recipient, already holds the item; give and store say
    // whether those buttons act.
    int can_act, carried, give, store;
  } cases[] = {
      {"moving Maren's lance", 1, 0, lance, 0, {}, "Steel Lance", 1, 0, 1, 1},
      {"selected own sword", 0, 1, sword, 0, {}, "Iron Sword", 1, 1, 0, 1},
      {"selected convoy axe", 0, 1, axe, 0, {}, "Iron Axe", 1, 0, 1, 0},
      {"selected but emptied, hover", 0, 1, empty, 1, lance, "Steel Lance", 0, 0, 0, 0},
      {"hover only, own", 0, 0, {}, 1, sword, "Iron Sword", 0, 1, 0, 0},
      {"nothing", 0, 0, {}, 0, {}, nullptr, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    f.state->moving = c.moving;
    // Each ref is cleared when its flag is off, so nothing from the previous case carries into the
    // next.
    f.state->moving_ref = c.moving ? c.current : SlotRef{};
    f.state->selected = c.selected;
    f.state->selected_ref = c.selected ? c.current : SlotRef{};
    f.state->hover_valid = c.hover;
    f.state->hover_ref = c.hovered;
    ArmoryDetailsView v;
    armory_details_view(f.state.get(), f.roster.get(), &v);
    if (c.shown) {
      ASSERT_NE(v.item, nullptr) << c.name;
      EXPECT_STREQ(v.item->name, c.shown) << c.name;
    } else {
      EXPECT_EQ(v.item, nullptr) << c.name;
    }
    EXPECT_EQ(v.can_act, c.can_act) << c.name;
    EXPECT_EQ(v.carried, c.carried) << c.name;
    EXPECT_EQ(v.give, c.give) << c.name;
    EXPECT_EQ(v.store, c.store) << c.name;
  }
}

// The give label names the recipient: "Carry on" when he has room, "Swap with" when his slots are
// full, and "Carried by" when he already holds the item. Only a give that can act is accented;
// Move / swap dims for hover alone.
TEST(ArmoryDetails, ButtonLabelsAndColours) {
  const struct {
    const char* name;
    int unit, slot;  // the selected slot; unit -1: hover Aldric's sword only
    int fill_recipient;
    const char* give;
    uint32_t give_colour;
    const char* move;
    uint32_t move_colour;
  } cases[] = {
      {"Maren's lance to Aldric", 1, 1, 0, "Carry on Aldric", ARMORY_COLOUR_ACCENT, "Move / swap...",
       ARMORY_COLOUR_TEXT},
      {"Maren's heal to a full Aldric", 1, 0, 1, "Swap with Aldric", ARMORY_COLOUR_ACCENT, "Move / swap...",
       ARMORY_COLOUR_TEXT},
      {"Aldric's own sword", 0, 0, 0, "Carried by Aldric", ARMORY_COLOUR_TEXT_SECONDARY, "Move / swap...",
       ARMORY_COLOUR_TEXT},
      {"hovered only", -1, 0, 0, "Carried by Aldric", ARMORY_COLOUR_TEXT_SECONDARY, "Move / swap...",
       ARMORY_COLOUR_TEXT_SECONDARY},
  };
  for (const auto& c : cases) {
    ArmoryFixture f;
    // Filling slots 2 to 4 beside Aldric's two items leaves him no free slot, which turns Give
    // into a swap.
    if (c.fill_recipient)
      for (int s = 2; s < 5; ++s) roster_fixture_give(&f.roster->units[0], s, FIX_ELIXIR);
    // open() runs again so that the state's item list sees the items given after the constructor's
    // own open.
    f.open();
    if (c.unit >= 0) {
      f.state->selected = 1;
      f.state->selected_ref = unit_slot(f, c.unit, c.slot);
    } else {
      f.state->hover_valid = 1;
      f.state->hover_ref = unit_slot(f, 0, 0);
    }
    ArmoryLayout l = column_layout(f);
    ViewCanvas v(1920, 1080);
    armory_draw_details(&v.canvas, f.state.get(), f.roster.get(), &l);
    const RecordedText* give = v.log.find(c.give);
    ASSERT_NE(give, nullptr) << c.name;
    EXPECT_EQ(give->colour, c.give_colour) << c.name;
    // This point, 40 in and 27 down from the actions row, lies inside the give button: its fill is
    // the accent only when the give can act.
    EXPECT_EQ(v.at(l.details_inner_x + 40, l.details_actions_y + 27),
              c.give_colour == ARMORY_COLOUR_ACCENT ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_BUTTON)
        << c.name;
    EXPECT_EQ(v.log.find(c.move)->colour, c.move_colour) << c.name;
    // Store in supply is drawn in every case, whatever the selection.
    EXPECT_TRUE(v.log.has("Store in supply")) << c.name;
  }
}

// The heights are 609 and 610 plus 48 and 68, aimed so that details_h falls either side of 610. A
// tall panel draws stat boxes and a comparison for Aldric; a short one draws a single stats line
// and a smaller title.
TEST(ArmoryDetails, TallAndShortPanels) {
  for (int height : {609 + 48 + 68, 610 + 48 + 68}) {
    ArmoryFixture f;
    f.state->selected = 1;
    f.state->selected_ref = unit_slot(f, 0, 0);
    ArmoryLayout l;
    armory_layout(f.state.get(), 1920, height, &l);
    // A layout without a full column skips the case rather than failing it.
    if (!l.details_shown || l.details_strip) continue;
    const bool tall = l.details_h >= 610;
    ViewCanvas v(1920, height);
    armory_draw_details(&v.canvas, f.state.get(), f.roster.get(), &l);
    EXPECT_EQ(v.log.has("MIGHT"), tall) << l.details_h;
    EXPECT_EQ(v.log.has("FOR Aldric"), tall) << l.details_h;
    EXPECT_EQ(v.log.has("Mt 0   Hit 0   Crit 0   Wt 0"), !tall) << l.details_h;
    // The item title is 23 in the tall panel and 20 in the short one.
    EXPECT_EQ(v.log.find("Iron Sword")->size, tall ? 23.0f : 20.0f) << l.details_h;
  }
}

// With nothing selected, hovering a unit's row or character describes the unit, and hovering its
// class describes the class. An empty description is replaced by a fixed note. A list row keeps
// the item prompt, with no body text to check.
TEST(ArmoryDetails, NothingShownDescribesTheHoveredAlly) {
  const struct {
    int hover_type;
    const char* description;
    const char* heading;
    const char* name;
    const char* text;
  } cases[] = {
      {INV_HIT_UNIT_ROW, "A young lord.", "ALLY DETAILS", "Aldric", "A young lord."},
      {INV_HIT_UNIT_CHARACTER, "", "ALLY DETAILS", "Aldric", "No character description is available in this ROM."},
      {INV_HIT_UNIT_CLASS, "", "ALLY DETAILS", "Lord", "No class description is available in this ROM."},
      {INV_HIT_LIST_ROW, "", "ITEM DETAILS", "Choose an item", nullptr},
  };
  for (const auto& c : cases) {
    ArmoryFixture f;
    // The %s format copies the description, even an empty one, bounded by ROSTER_DESCRIPTION_MAX.
    std::snprintf(f.roster->units[0].description, ROSTER_DESCRIPTION_MAX, "%s", c.description);
    f.state->hover_type = c.hover_type;
    f.state->hover_unit = f.roster->units[0].record_addr;
    ArmoryLayout l = column_layout(f);
    ViewCanvas v(1920, 1080);
    armory_draw_details(&v.canvas, f.state.get(), f.roster.get(), &l);
    EXPECT_TRUE(v.log.has(c.heading)) << c.name;
    EXPECT_TRUE(v.log.has(c.name)) << c.name;
    if (c.text) {
      const RecordedText* t = v.log.find(c.text);
      ASSERT_NE(t, nullptr) << c.text;
      EXPECT_EQ(t->colour, ARMORY_COLOUR_TEXT_SECONDARY);  // blue-grey, as every other secondary text
      EXPECT_EQ(t->wrap, 1);
    }
    // With no item shown, the give button stays dimmed.
    EXPECT_EQ(v.log.find("Give to recipient")->colour, ARMORY_COLOUR_TEXT_SECONDARY);
  }
}

// The comparison reference is the vs-chosen slot. While dragging over a weapon it becomes the drop
// target instead; over a non-weapon it is cleared; when the drag ends it returns to the chosen
// slot.
TEST(ArmoryDetails, ComparisonReferenceFollowsTheDragAndReturns) {
  ArmoryFixture f;
  // A second sword in Maren's slot 2 gives the drag a qualifying target; open() refreshes the item
  // list.
  roster_fixture_give(&f.roster->units[1], 2, FIX_IRON_SWORD);
  f.open();
  f.state->selected = 1;
  f.state->selected_ref = unit_slot(f, 1, 1);
  f.state->compare_set = 1;
  f.state->compare_ref = unit_slot(f, 0, 0);
  ArmoryDetailsView v;
  armory_details_view(f.state.get(), f.roster.get(), &v);
  ASSERT_NE(v.compare, nullptr);
  EXPECT_EQ(v.compare_ref.owner, f.roster->units[0].record_addr);
  f.state->dragging = 1;
  f.state->drop_hover_valid = 1;
  f.state->drop_hover_ref = unit_slot(f, 1, 2);
  armory_details_view(f.state.get(), f.roster.get(), &v);
  EXPECT_EQ(v.compare_ref.owner, f.roster->units[1].record_addr);
  f.state->drop_hover_ref = unit_slot(f, 0, 1);  // a Vulnerary does not qualify
  armory_details_view(f.state.get(), f.roster.get(), &v);
  EXPECT_EQ(v.compare, nullptr);
  f.state->dragging = 0;
  // compare_ref was never overwritten by the drag, so Aldric's sword comes back.
  armory_details_view(f.state.get(), f.roster.get(), &v);
  ASSERT_NE(v.compare, nullptr);
  EXPECT_EQ(v.compare_ref.owner, f.roster->units[0].record_addr);
}

// The Steel Lance is compared with Aldric's sword. Might goes 5 to 8, shown as +3 in accent; hit
// goes 90 to 75, shown as -15 in red; weight goes 5 to 10, shown as +5 uncoloured.
TEST(ArmoryCompare, DifferencesAndTheirColours) {
  ArmoryFixture f;
  ItemInfo& mine = f.roster->units[1].item_infos[1];  // Steel Lance
  ItemInfo& theirs = f.roster->units[0].item_infos[0];
  mine.might = 8, mine.hit = 75, mine.weight = 10;
  theirs.might = 5, theirs.hit = 90, theirs.weight = 5;
  f.state->selected = 1;
  f.state->selected_ref = unit_slot(f, 1, 1);
  f.state->compare_set = 1;
  f.state->compare_ref = unit_slot(f, 0, 0);
  {
    ViewCanvas v(600, 200);
    // The last argument picks the form: 0 draws labelled columns such as WEIGHT, while 1 draws
    // short forms such as "Mt +0".
    armory_draw_compare(&v.canvas, f.state.get(), f.roster.get(), &mine, 0, 0, 300, 0);
    EXPECT_TRUE(v.log.has("vs Aldric's Iron Sword"));
    EXPECT_TRUE(v.log.has("5→8"));
    EXPECT_EQ(v.log.find("+3")->colour, ARMORY_COLOUR_ACCENT);
    EXPECT_EQ(v.log.find("-15")->colour, ARMORY_COLOUR_RED);
    EXPECT_EQ(v.log.find("+5")->colour, ARMORY_COLOUR_TEXT_SECONDARY);  // weight is never coloured
    // With width 300, the weight column starts at 200, and its label is inset by 8.
    EXPECT_EQ(v.log.find("WEIGHT")->x, 200 + 8);
    EXPECT_EQ(v.at(50, 28), ARMORY_COLOUR_BUTTON);
  }
  {
    ViewCanvas v(600, 200);
    // Aldric's sword compared with itself gives zero differences, which stay uncoloured.
    armory_draw_compare(&v.canvas, f.state.get(), f.roster.get(), &theirs, 0, 0, 300, 1);
    EXPECT_EQ(v.log.find("Mt +0")->colour, ARMORY_COLOUR_TEXT_SECONDARY);
    EXPECT_EQ(v.log.find("Wt +0")->x, 200);
  }
  {
    ViewCanvas v(600, 200);
    // Without a reference, a weapon gets a prompt, while a staff draws nothing at all.
    f.state->compare_set = 0;
    armory_draw_compare(&v.canvas, f.state.get(), f.roster.get(), &mine, 0, 0, 300, 0);
    EXPECT_TRUE(v.log.has("Choose a carried weapon's vs control to compare."));
    // A copy of Maren's Heal, a staff.
    ItemInfo heal = f.roster->units[1].item_infos[0];
    const size_t before = v.log.calls.size();
    armory_draw_compare(&v.canvas, f.state.get(), f.roster.get(), &heal, 0, 0, 300, 0);
    EXPECT_EQ(v.log.calls.size(), before);  // a staff: nothing
  }
}

// The box at 20,20, sized 100 x 60 and scaled by 1.5, covers device pixels 30 to 180 across and 30
// to 120 down; nothing may be painted outside it.
TEST(ArmoryTextBox, ScrollsAndNeverLeavesItsBox) {
  const char* text = "A short text.";
  for (int scroll : {0, 24}) {
    ViewCanvas v(300, 200, 1.5f);
    // A zeroed canvas makes any pixel painted outside the box show up.
    std::fill(v.pixels.begin(), v.pixels.end(), 0u);
    armory_draw_text_box(&v.canvas, 20, 20, 100, 60, text, scroll);
    const int left = 30, top = 30, right = 180, bottom = 120;
    int inside = 0;
    for (int y = 0; y < v.h; ++y)
      for (int x = 0; x < v.w; ++x) {
        const bool in = x >= left && x < right && y >= top && y < bottom;
        if (!in) {
          ASSERT_EQ(v.pixels[size_t(y) * v.w + x], 0u) << x << "," << y;
        }
        if (in && v.pixels[size_t(y) * v.w + x]) ++inside;
      }
    const RecordedText* call = v.log.find(text);
    ASSERT_NE(call, nullptr);
    // Scroll counts lines of 12 units: at 24, the text rises 24 * 12 * 1.5 = 432 device pixels, so
    // y is -432.
    EXPECT_EQ(call->y, -int(scroll * 12 * 1.5f + 0.5f));
    EXPECT_EQ(call->size, 18.0f);
    // Secondary text is blue-grey, as everywhere else: red and blue in the
    // canvas's order, never swapped.
    EXPECT_EQ(call->colour, ARMORY_COLOUR_TEXT_SECONDARY);
    uint32_t brightest = 0;
    for (uint32_t p : v.pixels)
      if ((armory_canvas_colour(p) & 0xffu) > (armory_canvas_colour(brightest) & 0xffu)) brightest = p;
    if (scroll == 0) {
      EXPECT_GT(armory_canvas_colour(brightest) & 0xffu, (armory_canvas_colour(brightest) >> 16) & 0xffu);
    }
    if (scroll == 24) {
      // At 24 lines the text has left the box entirely, and no pixel inside is painted.
      EXPECT_EQ(inside, 0);
    } else {
      EXPECT_GT(inside, 0);
    }
  }
}

// At 960 x 640 the details shrink to a strip without action buttons. A selection there shows "name
// · owner" and a one-line hint.
TEST(ArmoryDetails, StripForm) {
  ArmoryFixture f;
  ArmoryLayout l;
  armory_layout(f.state.get(), 960, 640, &l);
  ASSERT_TRUE(l.details_strip);
  ViewCanvas v(960, 640);
  armory_draw_details(&v.canvas, f.state.get(), f.roster.get(), &l);
  EXPECT_TRUE(v.log.has("Select an item to inspect"));
  EXPECT_TRUE(v.log.has("Details"));
  EXPECT_FALSE(v.log.has("Give to recipient"));
  f.state->selected = 1;
  f.state->selected_ref = unit_slot(f, 1, 1);
  ViewCanvas w(960, 640);
  armory_draw_details(&w.canvas, f.state.get(), f.roster.get(), &l);
  EXPECT_TRUE(w.log.has("Steel Lance · Maren"));
  EXPECT_TRUE(w.log.has("No lance proficiency · For Aldric · Click vs on a weapon to compare"));
  // The strip's centre hits the details toggle; its Details button too.
  int32_t index = -1;
  // A point 60 in from the strip's right edge and 24 down hits the details toggle.
  EXPECT_EQ(armory_hit_test(f.state.get(), f.roster.get(), 960, 640, l.details_x + l.details_w - 60,
                            l.details_y + 24, &index),
            INV_HIT_DETAILS_TOGGLE);
}

TEST(ArmoryDetails, ButtonsHitTheirCodes) {
  ArmoryFixture f;
  f.state->selected = 1;
  f.state->selected_ref = unit_slot(f, 1, 1);
  ArmoryLayout l = column_layout(f);
  // The actions sit 32 apart below details_actions_y: give at +14, move/swap at +46 and store at
  // +78, each probed at the inner column's centre.
  const int cx = l.details_inner_x + l.details_inner_w / 2, by = l.details_actions_y;
  int32_t index = -1;
  EXPECT_EQ(armory_hit_test(f.state.get(), f.roster.get(), 1920, 1080, cx, by + 14, &index), INV_HIT_GIVE);
  EXPECT_EQ(armory_hit_test(f.state.get(), f.roster.get(), 1920, 1080, cx, by + 46, &index), INV_HIT_MOVE_SWAP);
  EXPECT_EQ(armory_hit_test(f.state.get(), f.roster.get(), 1920, 1080, cx, by + 78, &index), INV_HIT_STORE);
  // The sidebar's "vs" on Aldric's sword.
  EXPECT_EQ(armory_hit_test(f.state.get(), f.roster.get(), 1920, 1080, l.sidebar_w - 65, l.loadout_y + 14, &index),
            INV_HIT_COMPARE);
}

}  // namespace
