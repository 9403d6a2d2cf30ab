// Every fixed label of the Armory fits the box it is drawn in, measured with
// the text renderer's own measure, at every UI scale from 80 to 200 %: a
// control whose own name is cut off ("Mixed st...") is a plainly wrong
// picture. And every button's label sits in the middle of its button's
// height, as a player reads the buttons alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "armory_fixture.h"
#include "inventory/armory_draw.h"
#include "inventory/armory_hit.h"
#include "text_log.h"
#include "uitext/text.h"
#include "view_canvas.h"

namespace {

// The labels a player reads as the names of controls and headings; each
// must be seen drawn at least once by the screens below.
const char* const FIXED_LABELS[] = {
    // Top bar, the stats-mode tooltip and the footer.
    "Armory", "By item", "By unit", "Base stats", "Base only", "Total stats", "Mixed stats", "Details",
    "Hide details", "Close", "Base / total unit stats", "Click to switch.", "Hover a stat for its net modifier.",
    // The browser's head and columns.
    "All items", "Supply only", "Comfy  D", "Compact  D", "Item", "Uses", "Owner", "Rk", "Mt", "Hit", "Crit", "Wt",
    "Rng", "Usability", "Move",
    // The recipient's loadout and the details panel.
    "ITEM DETAILS", "MOVING ITEM", "vs", "HP",
    // The by-unit view.
    "ALLY / RECIPIENT", "SLOT 1", "SLOT 5", "Unpin all", "Pin", "Unpin", "<", ">", "+ Empty", "+ Drop here",
    "Supply", "OR DRAG TO ANY LOADOUT SLOT", "Browse Supply \xE2\x86\x92", "Drop to store in Supply"};

struct Screen {
  const char* name;
  int logical_w, logical_h;
  void (*setup)(ArmoryFixture& f);
};

SlotRef first_slot_of_aldric(const ArmoryFixture& f) {
  return SlotRef{SLOT_KIND_UNIT, f.roster->units[0].record_addr, 0};
}

void pin_nine(ArmoryFixture& f) {
  for (int i = 2; i < 23; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Unit%02d", i);
    roster_fixture_give(roster_fixture_add_unit(f.roster.get(), name, "Fighter"), 0, FIX_IRON_AXE);
  }
  f.open();
  for (int p = 0; p < 9; ++p) {
    const RosterUnit& unit = f.roster->units[5 + 2 * p];
    f.state->pins[f.state->pin_count++] = ArmoryPin{unit.record_addr, unit.character_id};
  }
}

const Screen SCREENS[] = {
    {"by item, base stats", 1920, 1080, [](ArmoryFixture& f) { f.state->stats_mode = STATS_MODE_BASE; }},
    {"by item, mixed stats, stats tooltip", 1920, 1080,
     [](ArmoryFixture& f) {
       f.state->stats_mode = STATS_MODE_TOTAL;
       f.roster->units[0].totals_valid = 1;
       f.state->cursor_x = ARMORY_STATS_MODE_RECT.x + 20;  // logical; scaled by the caller
       f.state->cursor_y = ARMORY_STATS_MODE_RECT.y + 10;
     }},
    {"by item, total stats, supply only, compact", 1920, 1080,
     [](ArmoryFixture& f) {
       f.state->stats_mode = STATS_MODE_TOTAL;
       for (int i = 0; i < f.roster->unit_count; ++i) f.roster->units[i].totals_valid = 1;
       f.state->supply_only = 1;
       f.state->density = DENSITY_COMPACT;
     }},
    {"by item, no verified totals, details strip", 960, 640,
     [](ArmoryFixture& f) { f.state->stats_mode = STATS_MODE_TOTAL; }},
    {"by item, details overlay open, moving", 960, 640,
     [](ArmoryFixture& f) {
       f.state->details_open = 1;
       f.state->density = DENSITY_COMFORTABLE;
       f.state->moving = 1;
       f.state->moving_ref = first_slot_of_aldric(f);
     }},
    {"by item, wide, item selected", 1920, 1080,
     [](ArmoryFixture& f) {
       f.state->selected = 1;
       f.state->selected_ref = first_slot_of_aldric(f);
     }},
    {"by unit, pins", 1920, 1080,
     [](ArmoryFixture& f) {
       pin_nine(f);
       f.state->view = ARMORY_VIEW_BY_UNIT;
     }},
    {"by unit, moving, narrow", 960, 720,
     [](ArmoryFixture& f) {
       pin_nine(f);
       f.state->view = ARMORY_VIEW_BY_UNIT;
       f.state->moving = 1;
       f.state->moving_ref = first_slot_of_aldric(f);
     }},
};

TEST(ArmoryLabels, EveryFixedLabelFitsItsBoxAtEveryScale) {
  std::map<std::string, int> seen;
  for (const char* label : FIXED_LABELS) seen[label] = 0;
  for (const Screen& screen : SCREENS) {
    for (int percent = ARMORY_SCALE_MIN; percent <= ARMORY_SCALE_MAX; percent += ARMORY_SCALE_STEP) {
      ArmoryFixture f;
      f.state->ui_scale_percent = percent;
      f.state->cursor_x = f.state->cursor_y = -1;
      screen.setup(f);
      const int w = screen.logical_w * percent / 100, h = screen.logical_h * percent / 100;
      if (f.state->cursor_x >= 0) {
        f.state->cursor_x = f.state->cursor_x * percent / 100;
        f.state->cursor_y = f.state->cursor_y * percent / 100;
      }
      ASSERT_EQ(armory_effective_percent(f.state.get(), w, h), percent) << screen.name;
      std::vector<uint32_t> pixels(size_t(w) * h);
      TextLog log;
      armory_draw(f.state.get(), f.roster.get(), pixels.data(), w, w, h);
      for (const RecordedText& call : log.calls) {
        const auto it = seen.find(call.text);
        if (it == seen.end() || call.wrap) continue;
        ++it->second;
        const int32_t needed = uitext_text_width(call.text.c_str(), call.size, call.bold);
        EXPECT_LE(needed, call.w) << '"' << call.text << "\" on " << screen.name << " at " << percent << " %";
      }
    }
  }
  for (const auto& [label, count] : seen) EXPECT_GT(count, 0) << '"' << label << "\" was never drawn";
}

// The rows a button's label inks, in canvas pixels, over the columns of its
// first letter (a capital in every label below, so no descender counts).
struct InkRows {
  int top = -1, bottom = -1;  // inclusive; -1 when nothing was inked
};

InkRows first_letter_ink(const std::vector<uint32_t>& pixels, int w, const RecordedText& label, int y0, int y1) {
  const int32_t px = uitext_pixel_size(label.size);
  const int advance = uitext_advance(static_cast<unsigned char>(label.text[0]), px, label.bold);
  // The fill is what the label's inset shows, left of its first letter.
  const uint32_t fill = pixels[size_t((y0 + y1) / 2) * w + label.x - 1];
  const uint32_t edge = armory_canvas_colour(ARMORY_COLOUR_BUTTON_EDGE);
  InkRows ink;
  for (int y = y0; y < y1; ++y)
    for (int x = label.x; x < label.x + advance; ++x) {
      const uint32_t p = pixels[size_t(y) * w + x];
      if (p == fill || p == edge) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  return ink;
}

// Every kind of button with a label, in both views, at 100 and 130 %: the
// rows above the first letter's ink and the rows below it differ by one
// pixel at most, the edge of a framed button counted on both sides alike.
TEST(ArmoryLabels, EveryButtonCentresItsLabelOnItsHeight) {
  struct Button {
    const char* name;
    ArmoryRect box;
  };
  int checked = 0;
  for (int percent : {100, 130}) {
    for (int view : {ARMORY_VIEW_BY_ITEM, ARMORY_VIEW_BY_UNIT}) {
      ArmoryFixture f;
      f.state->ui_scale_percent = percent;
      f.state->cursor_x = f.state->cursor_y = -1;
      f.state->recipient = 0;
      f.state->view = view;
      f.state->type_filter = 1;  // Clear filters shows
      const RosterUnit& maren = f.roster->units[1];
      f.state->pins[f.state->pin_count++] = ArmoryPin{maren.record_addr, maren.character_id};
      const int w = 1920 * percent / 100, h = 1200 * percent / 100;
      ArmoryLayout l;
      armory_layout(f.state.get(), w, h, &l);
      ArmoryRosterSections sec;
      armory_roster_layout(f.state.get(), f.roster.get(), &l, &sec);
      std::vector<Button> buttons = {
          {"Close", armory_close_button_rect(l)},
          {"Undo", armory_undo_button_rect(l)},
      };
      if (view == ARMORY_VIEW_BY_ITEM) {
        buttons.push_back({"By unit tab", ARMORY_TAB_BY_UNIT_RECT});
        buttons.push_back({"sort cycle", armory_sort_cycle_rect(l)});
        buttons.push_back({"density", armory_density_rect(l)});
        buttons.push_back({"usable-by toggle", armory_browser_usable_rect(l)});
        buttons.push_back({"a chip", armory_chip_rect(l.browser_x, l.chips_y, l.browser_w, l.chips_per_row,
                                                      l.chip_row_h, 0)});
        buttons.push_back({"row action", armory_row_action_rect(l, l.rows_y)});
        buttons.push_back({"Clear filters", armory_clear_filters_rect(l)});
        ASSERT_TRUE(l.details_shown && !l.details_strip);
        for (int i = 0; i < 3; ++i) buttons.push_back({"details action", armory_details_action_rect(l, i)});
      } else {
        ASSERT_GT(l.supply_w, 0);
        ASSERT_GT(sec.pinned_rows, 0);
        buttons.push_back({"By item tab", ARMORY_TAB_BY_ITEM_RECT});
        buttons.push_back({"usable-by toggle", armory_unit_usable_rect(l)});
        buttons.push_back({"a chip", armory_unit_chip_rect(l, 0)});
        buttons.push_back({"Unpin all", armory_unpin_all_rect(l)});
        buttons.push_back({"pin button", armory_card_pin_rect(l, sec.matching_top)});
        buttons.push_back({"convoy row action", armory_supply_row_action_rect(l, l.roster_y)});
        buttons.push_back({"Supply bar", armory_supply_bar_rect(l)});
      }
      const FramePixels frame(f.state.get(), f.roster.get(), w, h);
      const auto px = [&frame](int32_t v) { return frame.px(v); };
      for (const Button& b : buttons) {
        SCOPED_TRACE(std::string(b.name) + " at " + std::to_string(percent) + " %");
        const int x0 = px(b.box.x), x1 = px(b.box.x + b.box.w), y0 = px(b.box.y), y1 = px(b.box.y + b.box.h);
        const RecordedText* label = nullptr;
        for (const RecordedText& t : frame.log.calls)
          if (!t.text.empty() && t.x > x0 && t.x < x1 && t.y >= y0 && t.y < y1) label = &t;
        ASSERT_NE(label, nullptr) << "no label drawn in the button";
        const InkRows ink = first_letter_ink(frame.pixels, w, *label, y0, y1);
        ASSERT_GE(ink.top, 0) << '"' << label->text << "\" inks nothing";
        const int above = ink.top - y0, below = y1 - 1 - ink.bottom;
        EXPECT_LE(std::abs(above - below), 1)
            << '"' << label->text << "\" inks rows " << ink.top << " to " << ink.bottom << " of " << y0 << " to "
            << y1 - 1;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 2 * (2 + 10 + 2 + 7));
}

}  // namespace
