// Every fixed label of the Armory fits the box it is drawn in, measured with
// the text renderer's own measure, at every UI scale from 80 to 200 %: a
// control whose own name is cut off ("Mixed st...") is a plainly wrong
// picture.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "armory_fixture.h"
#include "inventory/armory_draw.h"
#include "text_log.h"
#include "uitext/text.h"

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

}  // namespace
