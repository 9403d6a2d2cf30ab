// The inventory manager in the game loop, end to end: the runner's session
// on the test cartridges, pass by pass as the main loop runs them (without
// its pacing wait), with key and mouse events pushed onto SDL's queue.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/memory.h"
#include "host/inventory_run.h"
#include "host/runner.h"
#include "host/session.h"
#include "host/state_files.h"
#include "inventory/inventory_screen.h"
#include "sdl_events.h"
#include "test_core.h"
#include "test_session.h"

namespace {

const std::string THORNWAKE = std::string(VANTORIN_BINARY_DIR) + "/test-cartridge-thornwake.gba";
constexpr int PASS_LIMIT = 120;
// Item rows are far taller than this: probing every few pixels finds each.
constexpr int ROW_PROBE_STEP = 4;

// Aldric's first item word, and the convoy's first empty slot (12).
constexpr uint32_t ALDRIC_SLOT_0 = 0x0202BE6A;
constexpr uint32_t CONVOY_ROW0 = 0x0203A81C;
constexpr uint32_t CONVOY_SLOT_12 = 0x0203A834;
constexpr uint16_t IRON_EDGE_46 = 0x2E01;
constexpr uint32_t CONVOY_ROW1 = 0x0203B200;
constexpr int RESTORE_CONVOY_SLOT = 4;

class InventoryOnCartridge : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(test_cartridge_path())) GTEST_SKIP() << "no test cartridge at " << test_cartridge_path();
    SDL_SetModState(KMOD_NONE);
  }
  void TearDown() override {
    session.stop();
    if (!state_path.empty()) std::remove(state_path.c_str());
  }

  void start(const std::string& rom, std::vector<std::string> extra = {}) {
    std::vector<std::string> options = {"--rom", rom, "--mute"};
    options.insert(options.end(), extra.begin(), extra.end());
    ASSERT_EQ(session.start(options), 1) << log;
  }
  std::string pass() { return session.pass(); }
  int run_until(const std::function<bool()>& done, int limit = PASS_LIMIT) { return session.run_until(done, limit); }
  // Starts and runs until the army is in memory.
  void start_with_army(const std::string& rom) {
    start(rom);
    if (HasFatalFailure()) return;
    ASSERT_GT(run_until([&] { return s->game.snapshot_ok != 0; }), 0) << log;
  }

  void key(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, int repeat = 0) {
    SDL_Event e = test_key_event(type, scancode, mod, repeat);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // A press and release, then one pass; what the pass printed.
  std::string tap(SDL_Scancode scancode) {
    key(SDL_KEYDOWN, scancode);
    key(SDL_KEYUP, scancode);
    return pass();
  }

  uint16_t word_at(uint32_t address) { return mem_read16(&s->game.reader, address); }
  // The item-list row naming a slot, or -1.
  int row_of(int kind, uint32_t owner, int slot) const {
    for (int i = 0; i < s->inventory.inv.item_count; ++i) {
      const SlotRef& r = s->inventory.inv.items[i].ref;
      if (r.kind == kind && r.owner == owner && r.slot == slot) return i;
    }
    return -1;
  }
  // A window point that the manager's own hit test takes for item-list row
  // `row` as it is drawn now; false when the row is not on screen.
  bool row_point(int row, int* wx, int* wy) {
    int w = 0, h = 0;
    SDL_GetWindowSize(s->display.window, &w, &h);
    for (int y = 0; y < h; y += ROW_PROBE_STEP)
      for (int x = 0; x < w; x += ROW_PROBE_STEP) {
        int cx = 0, cy = 0, index = -1;
        if (!display_canvas_contains(&s->display, x, y, &cx, &cy)) continue;
        const int32_t code = inv_hit_test(&s->inventory.inv, &s->game.roster, s->pictures.canvas_w,
                                          s->pictures.canvas_h, cx, cy, &index);
        if (code != INV_HIT_LIST_ROW || index != row) continue;
        *wx = x;
        *wy = y;
        return true;
      }
    return false;
  }
  // The classic panel, as a failed switch to native resolution leaves the
  // manager: there a click on a row picks its item up, or drops the item
  // picked up there, where the Armory only selects the row. Tests that go on
  // in the Armory switch back by hand, as its close must give the window
  // its minimum back.
  void to_classic_panel() {
    ASSERT_EQ(s->inventory.inv.armory_active, 1);
    s->inventory.inv.armory_active = 0;
    pass();
  }
  // The A key lists the convoy alone, where the classic panel, which does
  // not scroll, shows its rows below the carried items.
  void list_supply_only() {
    tap(SDL_SCANCODE_A);
    ASSERT_EQ(s->inventory.inv.supply_only, 1);
  }
  // A left click on an item-list row, and the pass that takes it in.
  void click_row(int row) {
    ASSERT_GE(row, 0);
    int x = 0, y = 0;
    ASSERT_TRUE(row_point(row, &x, &y)) << "row " << row << " is not on screen";
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e = test_event_in_window(test_button_event(type, x, y), SDL_GetWindowID(s->display.window));
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    pass();
  }
  void window_min(int* w, int* h) { SDL_GetWindowMinimumSize(s->display.window, w, h); }
  void output_size(int* w, int* h) { SDL_GetRendererOutputSize(SDL_GetRenderer(s->display.window), w, h); }

  TestSession session;
  GameSession*& s = session.s;
  std::string& log = session.log;
  std::string state_path;
};

TEST_F(InventoryOnCartridge, InventoryOptionOpensOnTheArmyAtTheOutputSizeAndTheGameStandsStill) {
  start(test_cartridge_path(), {"--inventory"});
  ASSERT_FALSE(HasFatalFailure());
  const std::string line = "Inventory manager: auto-opened (6 units, 12 supply items, supply=0203A81C/100)\n";
  // Start-up opens it when the army is already in memory, else a pass does.
  if (log.find(line) == std::string::npos) {
    ASSERT_GT(run_until([&] { return s->inventory.inv.open != 0; }), 0) << log;
  }
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(s->inventory.pending_inventory, 0);
  EXPECT_EQ(s->inventory.inv.armory_active, 1);
  int w = 0, h = 0;
  output_size(&w, &h);
  EXPECT_EQ(s->pictures.canvas_w, w);
  EXPECT_EQ(s->pictures.canvas_h, h);
  EXPECT_EQ(s->pictures.gba_origin_x, (w - GBA_SCREEN_W) / 2);
  const uint32_t frame = s->pacing.frame_index;
  for (int i = 0; i < 5; ++i) pass();
  EXPECT_EQ(s->pacing.frame_index, frame);
  EXPECT_EQ(s->inventory.inv.open, 1);
  EXPECT_EQ(log.find("Inventory manager: opened"), std::string::npos);
}

// Closing the manager gives the large map back in the very frame that
// follows: the game stood still under the manager, so the map view is as
// ready as when it opened, and the canvas never shows the bare picture
// centred on the backdrop in between. Closed by Escape, then by I.
TEST_F(InventoryOnCartridge, TheFirstFrameAfterClosingShowsTheLargeMap) {
  start(test_cartridge_path());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_GT(run_until([&] { return s->map.map_shown != 0; }), 0) << log;
  for (const SDL_Scancode close : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_I}) {
    SCOPED_TRACE(SDL_GetScancodeName(close));
    ASSERT_NE(tap(SDL_SCANCODE_I).find("Inventory manager: opened"), std::string::npos) << log;
    ASSERT_EQ(s->inventory.inv.open, 1);
    for (int i = 0; i < 3; ++i) pass();
    EXPECT_FALSE(s->map.map_shown) << "the manager covers the canvas";
    EXPECT_EQ(tap(close), "Inventory manager: closed\n");
    ASSERT_EQ(s->inventory.inv.open, 0);
    EXPECT_TRUE(s->map.map_shown);
    EXPECT_EQ(s->map.view_state.state, XMAP_STATE_ACTIVE);
    // The map around the picture: the bare picture would leave every other
    // pixel of the canvas to the backdrop.
    const size_t canvas = static_cast<size_t>(s->pictures.canvas_w) * static_cast<size_t>(s->pictures.canvas_h);
    const auto backdrop = std::count(s->pictures.canvas, s->pictures.canvas + canvas, XMAP_BACKDROP);
    EXPECT_LT(static_cast<size_t>(backdrop), canvas - static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H);
  }
}

TEST_F(InventoryOnCartridge, IOpensATransferAndItsUndoWriteTheGameAndIClosesAgain) {
  start_with_army(test_cartridge_path());
  ASSERT_FALSE(HasFatalFailure());
  int min_w = -1, min_h = -1;
  window_min(&min_w, &min_h);
  const std::string opened = tap(SDL_SCANCODE_I);
  EXPECT_EQ(opened, "Inventory manager: opened (6 units, 12 supply items, supply=0203A81C/100)\n");
  ASSERT_EQ(s->inventory.inv.open, 1);
  int w = 0, h = 0;
  window_min(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  const uint32_t frame = s->pacing.frame_index;

  // Aldric's Iron Edge onto the convoy's empty row, by the classic panel's
  // two clicks.
  ASSERT_NO_FATAL_FAILURE(to_classic_panel());
  const uint32_t aldric = s->game.roster.units[0].record_addr;
  ASSERT_STREQ(s->game.roster.units[0].name, "Aldric");
  ASSERT_NO_FATAL_FAILURE(click_row(row_of(SLOT_KIND_UNIT, aldric, 0)));
  EXPECT_STREQ(s->inventory.inv.message, "Choose a destination - right-click to cancel");
  ASSERT_NO_FATAL_FAILURE(list_supply_only());
  ASSERT_NO_FATAL_FAILURE(click_row(row_of(SLOT_KIND_SUPPLY, CONVOY_ROW0, 12)));
  EXPECT_STREQ(s->inventory.inv.message, "Iron Edge moved from Aldric to Supply.");
  EXPECT_EQ(word_at(ALDRIC_SLOT_0), 0);
  EXPECT_EQ(word_at(CONVOY_SLOT_12), IRON_EDGE_46);
  EXPECT_EQ(s->game.roster.units[0].items[0], 0);
  EXPECT_EQ(s->game.roster.supply_words[12], IRON_EDGE_46);
  EXPECT_EQ(s->game.roster.supply_used, 13);
  EXPECT_EQ(s->inventory.journal.count, 1u);
  EXPECT_EQ(s->inventory.inv.undo_count, 1);
  EXPECT_EQ(s->inventory.inv.highlight_frames, 119);

  EXPECT_EQ(tap(SDL_SCANCODE_U), "");
  EXPECT_STREQ(s->inventory.inv.message, "Undo: Iron Edge moved from Supply to Aldric.");
  EXPECT_EQ(word_at(ALDRIC_SLOT_0), IRON_EDGE_46);
  EXPECT_EQ(word_at(CONVOY_SLOT_12), 0);
  EXPECT_EQ(s->game.roster.units[0].items[0], IRON_EDGE_46);
  EXPECT_EQ(s->inventory.journal.count, 0u);
  EXPECT_EQ(s->pacing.frame_index, frame);

  // A held I does not toggle again; its release and a fresh press close.
  s->inventory.inv.armory_active = 1;  // the Armory's close gives the minimum back
  key(SDL_KEYDOWN, SDL_SCANCODE_I, KMOD_NONE, 1);
  EXPECT_EQ(pass(), "");
  EXPECT_EQ(s->inventory.inv.open, 1);
  const std::string closed = tap(SDL_SCANCODE_I);
  EXPECT_EQ(closed.rfind("Inventory manager: closed\n", 0), 0u) << closed;
  EXPECT_EQ(s->inventory.inv.open, 0);
  EXPECT_EQ(s->inventory.inv.armory_active, 0);
  window_min(&w, &h);
  // A window that had no minimum gets the least SDL accepts.
  EXPECT_EQ(w, min_w > 0 ? min_w : 1);
  EXPECT_EQ(h, min_h > 0 ? min_h : 1);
  EXPECT_EQ(s->pictures.canvas_w, 480);
  EXPECT_EQ(s->pictures.canvas_h, 320);
  pass();
  EXPECT_GT(s->pacing.frame_index, frame);
}

TEST_F(InventoryOnCartridge, AStateLoadedFromTheMenuClosesTheManagerSilentlyAndPutsTheWordsBack) {
  start_with_army(test_cartridge_path());
  ASSERT_FALSE(HasFatalFailure());
  state_path =
      (std::filesystem::temp_directory_path() / ("inventory-state-" + std::to_string(getpid()) + ".ss")).string();
  ASSERT_FALSE(tap(SDL_SCANCODE_I).empty());
  ASSERT_EQ(s->inventory.inv.open, 1);
  testing::internal::CaptureStderr();
  const int saved = state_save_file(s->core, state_path.c_str());
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(saved, 1);

  ASSERT_NO_FATAL_FAILURE(to_classic_panel());
  ASSERT_NO_FATAL_FAILURE(click_row(row_of(SLOT_KIND_UNIT, s->game.roster.units[0].record_addr, 0)));
  ASSERT_NO_FATAL_FAILURE(list_supply_only());
  ASSERT_NO_FATAL_FAILURE(click_row(row_of(SLOT_KIND_SUPPLY, CONVOY_ROW0, 12)));
  ASSERT_EQ(word_at(CONVOY_SLOT_12), IRON_EDGE_46);
  s->inventory.inv.armory_active = 1;  // back in the Armory, whose search "/" opens
  key(SDL_KEYDOWN, SDL_SCANCODE_SLASH);
  pass();
  ASSERT_EQ(s->inventory.inv.search_focused, 1);
  EXPECT_TRUE(SDL_IsTextInputActive());

  testing::internal::CaptureStderr();
  const int loaded = state_load_announced(s->core, state_path.c_str());
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(loaded, 1);
  const std::string printed = pass();
  EXPECT_EQ(printed.find("Inventory manager"), std::string::npos) << printed;
  EXPECT_EQ(s->inventory.inv.open, 0);
  EXPECT_EQ(s->inventory.journal.count, 0u);
  EXPECT_EQ(s->pictures.canvas_w, 480);
  EXPECT_EQ(s->pictures.canvas_h, 320);
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(word_at(ALDRIC_SLOT_0), IRON_EDGE_46);
  EXPECT_EQ(word_at(CONVOY_SLOT_12), 0);

  // The next opening does not type its "/" into a search box.
  ASSERT_FALSE(tap(SDL_SCANCODE_I).empty());
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(s->inventory.inv.search_focused, 0);
}

// Runs `step` while the display's targets are away, so that no switch of
// the display can succeed; returns what it printed.
std::string with_display_away(GameSession* s, const std::function<void()>& step) {
  DisplayTargets* targets = s->display.targets;
  s->display.targets = nullptr;
  testing::internal::CaptureStderr();
  step();
  s->display.targets = targets;
  return testing::internal::GetCapturedStderr();
}

TEST_F(InventoryOnCartridge, AFailedDisplaySwitchIsReportedAndEndsTheRunAsEachOpeningRequires) {
  start_with_army(test_cartridge_path());
  ASSERT_FALSE(HasFatalFailure());
  std::string printed = with_display_away(s, [&] {
    app_inventory_toggle(s);
  });
  // Opened all the same, on the classic panel; the run ends normally.
  EXPECT_EQ(printed.rfind("Inventory manager: display switch failed: ", 0), 0u) << printed;
  EXPECT_NE(printed.find("\nInventory manager: opened (6 units"), std::string::npos) << printed;
  EXPECT_EQ(s->inventory.inv.open, 1);
  EXPECT_EQ(s->inventory.inv.armory_active, 0);
  EXPECT_EQ(s->run.running, 0);
  EXPECT_EQ(s->run.exit_code, 0);

  // Closing with the display away keeps it native and says so.
  s->inventory.inv.armory_active = 1;
  printed = with_display_away(s, [&] {
    app_inventory_toggle(s);
  });
  EXPECT_EQ(printed.rfind("Inventory manager: display switch failed: ", 0), 0u) << printed;
  EXPECT_NE(printed.find("Inventory manager: closed\n"), std::string::npos) << printed;
  EXPECT_EQ(s->inventory.inv.open, 0);
  EXPECT_EQ(s->inventory.inv.armory_active, 1);

  // The command-line opening fails outright.
  s->inventory.pending_inventory = 1;
  int opened = 0;
  printed = with_display_away(s, [&] {
    opened = app_inventory_try_auto_open(s);
  });
  EXPECT_EQ(opened, -1);
  EXPECT_EQ(printed.rfind("Inventory manager: display switch failed: ", 0), 0u) << printed;
  EXPECT_EQ(printed.find("auto-opened"), std::string::npos) << printed;
}

TEST_F(InventoryOnCartridge, TheWindowGetsItsMinimumBackOnClosingAfterAFailedSwitchToTheArmory) {
  start_with_army(test_cartridge_path());
  ASSERT_FALSE(HasFatalFailure());
  int min_w = -1, min_h = -1;
  window_min(&min_w, &min_h);
  with_display_away(s, [&] {
    app_inventory_toggle(s);
  });
  ASSERT_EQ(s->inventory.inv.open, 1);
  ASSERT_EQ(s->inventory.inv.armory_active, 0);
  testing::internal::CaptureStderr();
  app_inventory_toggle(s);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(s->inventory.inv.open, 0);
  int w = 0, h = 0;
  window_min(&w, &h);
  EXPECT_EQ(w, min_w > 0 ? min_w : 1);
  EXPECT_EQ(h, min_h > 0 ? min_h : 1);
}

TEST_F(InventoryOnCartridge, ALearnedSpellInTheConvoyCannotBePickedUp) {
  if (!std::ifstream(THORNWAKE)) GTEST_SKIP() << "no test cartridge at " << THORNWAKE;
  start_with_army(THORNWAKE);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(tap(SDL_SCANCODE_I).empty());
  ASSERT_EQ(s->inventory.inv.open, 1);
  const uint32_t restore_at = CONVOY_ROW1 + 2 * RESTORE_CONVOY_SLOT;
  const uint16_t restore = word_at(restore_at);
  ASSERT_STREQ(s->game.roster.supply_infos[RESTORE_CONVOY_SLOT].name, "Restore");
  ASSERT_NO_FATAL_FAILURE(to_classic_panel());
  ASSERT_NO_FATAL_FAILURE(list_supply_only());
  ASSERT_NO_FATAL_FAILURE(click_row(row_of(SLOT_KIND_SUPPLY, CONVOY_ROW1, RESTORE_CONVOY_SLOT)));
  EXPECT_STREQ(s->inventory.inv.message, "Learned spells are fixed and cannot be moved");
  EXPECT_EQ(s->inventory.inv.moving, 0);
  EXPECT_EQ(word_at(restore_at), restore);
  EXPECT_EQ(s->inventory.journal.count, 0u);
}

TEST_F(InventoryOnCartridge, AROMThatIsNotTheGameHasNoManager) {
  const std::string rom = test_rom_path("idle.gba");
  if (!std::ifstream(rom)) GTEST_SKIP() << "no test ROM at " << rom;
  start(rom);
  ASSERT_FALSE(HasFatalFailure());
  pass();
  EXPECT_EQ(tap(SDL_SCANCODE_I), "Inventory manager unavailable: no active FE8 roster\n");
  EXPECT_EQ(s->inventory.inv.open, 0);
  EXPECT_EQ(s->pictures.canvas_w, 480);
}

}  // namespace
