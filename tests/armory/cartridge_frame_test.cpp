// The Armory's first screen over the test cartridge's army as the runner
// reads it on opening: what a player sees at 960 x 640 before any view is
// drawn.
#include <gtest/gtest.h>

#include <vector>

#include "cartridge_army.h"
#include "inventory/armory.h"
#include "text_log.h"

namespace {

TEST(ArmoryCartridge, FirstScreenAt960x640) {
  RosterHolder roster = cartridge_army_read(cartridge_army_rom());
  ASSERT_NE(roster, nullptr);
  // Six units and twelve supply items feed the "6 allies · Supply 12 / 100" label checked below.
  ASSERT_EQ(roster->unit_count, 6);
  ASSERT_EQ(roster->supply_used, 12);
  auto state = std::make_unique<InventoryState>();
  inv_state_init(state.get());
  inv_open(state.get(), roster.get());
  // armory_active is set after inv_open, the same order ArmoryFixture::open keeps.
  state->armory_active = 1;
  state->dpr = 1.0f;
  // Every pixel starts at 0, so the last loop can prove that the whole 960 x 640 frame was
  // painted.
  std::vector<uint32_t> canvas(960 * 640, 0);
  // The log exists before the draw, so find() can look up the strings the draw produces.
  TextLog log;
  // Stride and width are both 960.
  armory_draw(state.get(), roster.get(), canvas.data(), 960, 960, 640);
  const struct {
    const char* text;
    uint32_t colour;
    int bold;
  } expected[] = {
      {"By item", ARMORY_COLOUR_ACCENT, 1},
      {"By unit", ARMORY_COLOUR_TEXT, 0},
      {"Base only", ARMORY_COLOUR_TEXT, 0},
      {"6 allies · Supply 12 / 100", ARMORY_COLOUR_GOLD, 1},
      {"Details", ARMORY_COLOUR_TEXT, 0},
      {"Close", ARMORY_COLOUR_TEXT, 0},
      {"RECIPIENT / LOADOUT", ARMORY_COLOUR_TEXT_SECONDARY, 1},
      {"Click to inspect · Double-click to transfer · Drag to move", ARMORY_COLOUR_TEXT_SECONDARY, 1},
      {"Select an item to inspect. Give, move, or store only when you choose.", ARMORY_COLOUR_TEXT_SECONDARY, 0},
      {"Undo 0 · U", ARMORY_COLOUR_TEXT_SECONDARY, 0},
  };
  // Each label is found by its exact text. Among these labels, only the active tab, the army
  // counts and the two guidance lines are bold.
  for (const auto& e : expected) {
    const RecordedText* call = log.find(e.text);
    ASSERT_NE(call, nullptr) << e.text;
    EXPECT_EQ(call->colour, e.colour) << e.text;
    EXPECT_EQ(call->bold, e.bold) << e.text;
  }
  for (uint32_t p : canvas) ASSERT_NE(p, 0u);
}

}  // namespace
