// The Armory in the running program: drags, the footer, undo, Give and the
// exchange popup on the test cartridge, and fixed staves on the Thornwake
// cartridge. Every step goes through SDL's queue and the runner's own event
// handling; the game's memory is read back through the runner's reader, and
// the canvas of each step is written to build/armory-steps/.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "armory_steps.h"
#include "game/memory.h"
#include "host/capture.h"
#include "host/runner.h"
#include "host/session.h"
#include "inventory/armory.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_layout.h"
#include "inventory/classic_panel.h"
#include "inventory/inventory_screen.h"
#include "text_log.h"
#include "sdl_events.h"
#include "test_session.h"

namespace {

const std::string CARTRIDGE = std::string(VANTORIN_BINARY_DIR) + "/test-cartridge.gba";
const std::string THORNWAKE = std::string(VANTORIN_BINARY_DIR) + "/test-cartridge-thornwake.gba";
const std::filesystem::path STEPS = std::filesystem::path(VANTORIN_BINARY_DIR) / "armory-steps";
constexpr int SESSION_PASS_LIMIT = 120;

constexpr uint32_t ALDRIC_SLOTS = 0x0202BE6A;           // unit 0, item word 0
constexpr uint32_t MAREN_SLOTS = 0x0202BE6A + 0x48;     // unit 1
constexpr uint32_t ILSA_SLOTS = 0x0202BE6A + 4 * 0x48;  // unit 4
constexpr uint32_t CONVOY = 0x0203A81C;
constexpr uint16_t IRON_EDGE_46 = 0x2E01;
constexpr uint16_t ASH_SPEAR_45 = 0x2D03;
constexpr uint16_t MOONPIKE_20 = 0x1411;
constexpr uint16_t SALVE_3 = 0x030D;

class ArmoryOnCartridge : public testing::Test {
 protected:

  // Starts on the ROM with --inventory and runs until the Armory is open.
  void open_on(const std::string& rom) {
    // A missing cartridge skips the test instead of failing it, and the skip returns only from
    // this helper.
    if (!std::ifstream(rom)) GTEST_SKIP() << "no test cartridge at " << rom;
    // SDL's modifier state is process-wide, so it is cleared here to keep a modifier from an
    // earlier session out of this session's key and click handling.
    SDL_SetModState(KMOD_NONE);
    // The --inventory flag makes the program open the manager by itself, and start returns 1 on
    // success; the session log is printed on failure.
    ASSERT_EQ(session.start({"--rom", rom, "--mute", "--inventory"}), 1) << log;
    // The manager opens only after some passes, not at start, so passes run until inv.open is set
    // or SESSION_PASS_LIMIT passes have gone by.
    for (int i = 0; i < SESSION_PASS_LIMIT && !s->inventory.inv.open; ++i) pass();
    ASSERT_EQ(s->inventory.inv.open, 1) << log;
    // The Armory, not the classic panel, must be the active screen, because every helper below
    // works in the Armory's layout.
    ASSERT_EQ(s->inventory.inv.armory_active, 1);
    std::filesystem::create_directories(STEPS);
  }
  void pass() { session.pass(); }
  // The canvas as the player sees it after this step.
  void snap(const std::string& name) {
    // The pass comes first, so the canvas holds the frame drawn after the events pushed since the
    // last pass.
    pass();
    const std::string path = (STEPS / (name + ".bmp")).string();
    EXPECT_EQ(capture_save_bmp(path.c_str(), s->pictures.canvas, s->pictures.canvas_w, s->pictures.canvas_h), 1)
        << path;
  }
  // Reads a 16-bit word at a game address through the session's reader; item slots and convoy
  // entries are 2 bytes apart, hence the 2 * i offsets used throughout.
  uint16_t word_at(uint32_t address) { return mem_read16(&s->game.reader, address); }

  ArmoryLayout layout() const {
    ArmoryLayout l;
    // The layout is recomputed on every call because it depends on the current canvas size and on
    // the inventory state, such as the view and any open popup.
    armory_layout(&s->inventory.inv, s->pictures.canvas_w, s->pictures.canvas_h, &l);
    return l;
  }
  float scale() const { return armory_scale(&s->inventory.inv, s->pictures.canvas_w, s->pictures.canvas_h); }
  // The first canvas pixel of a logical point.
  int px(int logical) const { return static_cast<int>(std::ceil(static_cast<float>(logical) * scale())); }

  // Returns the index in inv.items of the first filled entry with the given name and owner, where
  // -1 is the supply, as in the Steelfang lookups. It returns -1 when nothing matches, which the
  // callers assert against.
  int list_row(const char* name, int owner_index) const {
    for (int i = 0; i < s->inventory.inv.item_count; ++i) {
      const ItemListEntry& e = s->inventory.inv.items[i];
      if (e.word && e.info && e.owner_index == owner_index && std::string(e.info->name) == name) return i;
    }
    return -1;
  }
  // The logical y of a browser row, scrolling it into view with the wheel.
  int row_y(int list_index) {
    const ArmoryLayout l = layout();
    std::vector<int32_t> rows(ITEM_LIST_MAX);
    // Fills rows with the list indices that survive the current filters, in display order;
    // ITEM_LIST_MAX entries leave room for every item.
    const int n = armory_visible_rows(&s->inventory.inv, &s->game.roster, rows.data());
    int k = 0;
    while (k < n && rows[k] != list_index) ++k;
    EXPECT_LT(k, n) << "row " << list_index << " is filtered out";
    while (k < s->inventory.inv.list_scroll) wheel(px(l.browser_x + 40), px(l.rows_y + 4), 1);
    while (k >= s->inventory.inv.list_scroll + l.visible_rows) wheel(px(l.browser_x + 40), px(l.rows_y + 4), -1);
    // This is the vertical centre of the row on screen; for example, with rows_y 100, row_h 20, k
    // 5 and scroll 3 it gives 100 + 40 + 10 = 150.
    return l.rows_y + (k - s->inventory.inv.list_scroll) * l.row_h + l.row_h / 2;
  }
  // These are fixed logical offsets: 40 units into the item column and 20 units into the row's
  // action button.
  int item_x() const { return layout().browser_x + 40; }
  int action_x() const { return layout().row_action_x + 20; }

  // An ASSERT in this void helper returns only from push; the failure still marks the test.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void button(Uint32 type, int x, int y, int clicks = 1, Uint8 which = SDL_BUTTON_LEFT) {
    // clicks fills SDL's click count, so a value of 2 makes the press read as the second press of
    // a double click.
    push(test_button_event(type, x, y, which, clicks));
  }
  void motion(int x, int y, bool held) {
    // held sets the left-button mask in the motion's state, as motion during a drag carries.
    push(test_motion_event(x, y, held ? SDL_BUTTON_LMASK : 0));
  }
  void wheel(int x, int y, int amount) {
    // Wheel events carry no position, so a motion first puts the pointer over the list that should
    // scroll.
    motion(x, y, false);
    push(test_wheel_event(static_cast<float>(amount)));
    pass();
  }
  void key(SDL_Scancode scancode) {
    // Both the key-down and key-up events are queued before a single pass handles them.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      push(test_key_event(type, scancode));
    }
    pass();
  }
  // A click at logical (lx, ly).
  void click(int lx, int ly) {
    // The motion comes first, so hover and the press are handled at the same point.
    motion(px(lx), px(ly), false);
    button(SDL_MOUSEBUTTONDOWN, px(lx), px(ly));
    button(SDL_MOUSEBUTTONUP, px(lx), px(ly));
    pass();
  }
  // Press at a and travel to b in steps, with the ghost on screen.
  void hold(int ax, int ay, int bx, int by, const std::string& shot) {
    motion(px(ax), px(ay), false);
    button(SDL_MOUSEBUTTONDOWN, px(ax), px(ay));
    // The press gets its own pass so that drag_armed is checked before any motion arrives.
    pass();
    EXPECT_EQ(s->inventory.inv.drag_armed, 1);
    // Four motions are queued, each a quarter of the way with integer division; for example, ay
    // 100 and by 140 give 110, 120, 130 and 140, and one pass then handles all of them.
    for (int step = 1; step <= 4; ++step) motion(px(ax + (bx - ax) * step / 4), px(ay + (by - ay) * step / 4), true);
    pass();
    EXPECT_EQ(s->inventory.inv.dragging, 1);
    // An empty name takes no snapshot.
    if (!shot.empty()) snap(shot);
  }
  void drop(int bx, int by) {
    button(SDL_MOUSEBUTTONUP, px(bx), px(by));
    pass();
  }
  void drag(int ax, int ay, int bx, int by, const std::string& shot) {
    hold(ax, ay, bx, by, shot);
    drop(bx, by);
  }

  // The session owns the GameSession; s and log are references into it, so they follow whatever
  // the most recent session.start set up.
  TestSession session;
  GameSession*& s = session.s;
  std::string& log = session.log;
};

// The recipient list, the search box's focus and text input, the right
// button, double clicks, Close, the A and S keys, the filter given back on
// closing, drags cut short by the window, and the verified totals after a
// transfer: each a sequence of events through the runner's passes and the
// one line or state it must leave.
int stats_refreshes = 0;
// This is a plain function so it fits the stats_refresh hook, which has no capture; the call count
// therefore lives in a global, and the function returns false after counting.
bool count_stats_refresh(StatsCore*, mCore*, RosterSnapshot*) {
  ++stats_refreshes;
  return false;
}

// Each case opens a fresh session, runs its steps, checks the status line and the state where they
// are given, and stops the session; SCOPED_TRACE tags any failure with the case's name.
TEST_F(ArmoryOnCartridge, TheLoopsPathsEachLeaveTheirLineOrState) {
  constexpr const char* STEELFANG_GIVEN = "Steelfang moved from Supply to Aldric.";
  struct Case {
    const char* name;
    std::function<void()> steps;
    const char* message;                 // the status line it must leave; null: not checked
    std::function<bool()> state;         // what it must leave; null: not checked
  };
  const auto recipient_row_y = [&](int unit) {
    const ArmoryLayout l = layout();
    // This is the centre of recipient row unit; for example, with recipients_y 200 and slot_h 16,
    // unit 1 lands at 200 + 16 + 8 = 224.
    return l.recipients_y + unit * l.slot_h + l.slot_h / 2;
  };
  const auto click_search = [&] {
    const ArmoryRect box = armory_browser_search_rect(layout());
    click(box.x + box.w / 2, box.y + box.h / 2);
  };
  // Presses the action button on the supply's Steelfang row, which gives it to the current
  // recipient, Aldric, by default.
  const auto give_steelfang = [&] { click(action_x(), row_y(list_row("Steelfang", -1))); };
  const auto text_input = [&](const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // snprintf truncates the text to the event's buffer and always ends it with a null.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    push(e);
    pass();
  };
  const auto window_event = [&](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    // The event is addressed to the program's own window and carries the current canvas size, so a
    // size change reports no new size.
    e.window.windowID = SDL_GetWindowID(s->display.window);
    e.window.data1 = s->pictures.canvas_w;
    e.window.data2 = s->pictures.canvas_h;
    push(e);
    pass();
  };
  const auto leave_search_with = [&](SDL_Scancode scancode) {
    click_search();
    // The search box must hold the focus and SDL text input must be on before the key, so that
    // search_left can prove the key turned both off.
    ASSERT_EQ(s->inventory.inv.search_focused, 1);
    ASSERT_TRUE(SDL_IsTextInputActive());
    key(scancode);
  };
  const auto search_left = [&] { return s->inventory.inv.search_focused == 0 && !SDL_IsTextInputActive(); };
  const auto drag_then = [&](Uint8 event) {
    // The drag stays held over Aldric's Iron Edge row without a drop, so the window event arrives
    // in the middle of the drag.
    hold(item_x(), row_y(list_row("Steelfang", -1)), item_x() + 10, row_y(list_row("Iron Edge", 0)), "");
    window_event(event);
  };
  const auto no_drag = [&] {
    return s->inventory.inv.dragging == 0 && s->inventory.inv.drag_armed == 0 && s->inventory.inv.moving == 0;
  };
  int sort_before = -1;
  // Aldric's slots and the convoy, as game memory holds them.
  const auto army_words = [&] {
    std::vector<uint16_t> words;
    for (int i = 0; i < UNIT_ITEM_SLOTS; ++i) words.push_back(word_at(ALDRIC_SLOTS + 2 * i));
    // After Aldric's slots come supply_capacity words starting at CONVOY.
    for (int i = 0; i < s->game.roster.supply_capacity; ++i) words.push_back(word_at(CONVOY + 2 * i));
    return words;
  };
  std::vector<uint16_t> memory_before;
  const auto nothing_moved = [&] {
    // Only a plain selection may remain: no move in progress, no undo entry, and Aldric's slots
    // and the convoy in memory as they were before the presses.
    return s->inventory.inv.selected == 1 && s->inventory.inv.moving == 0 && s->inventory.inv.undo_count == 0 &&
           army_words() == memory_before;
  };

  const Case cases[] = {
      {"a unit row names the recipient", [&] { click(20, recipient_row_y(1)); }, "Choose an item for Maren",
       [&] { return s->inventory.inv.recipient == 1; }},
      {"a unit row after a transfer keeps the transfer's report",
       [&] {
         give_steelfang();
         click(20, recipient_row_y(1));
       },
       STEELFANG_GIVEN, [&] { return s->inventory.inv.recipient == 1; }},
      {"on the classic panel a unit row while moving names the destination",
       [&] {
         // Clearing armory_active makes the following pass draw and handle the classic panel
         // instead.
         s->inventory.inv.armory_active = 0;  // as a failed switch to native resolution leaves it
         pass();
         // The classic panel uses a whole-number scale, so logical coordinates are the canvas
         // divided by it, and clicks are the logical coordinates multiplied by it.
         const int32_t scale = invp_scale(&s->inventory.inv);
         const ClassicLayout cl = invp_layout(s->pictures.canvas_w / scale, s->pictures.canvas_h / scale);
         const auto classic_click = [&](int x, int y) {
           motion(x * scale, y * scale, false);
           button(SDL_MOUSEBUTTONDOWN, x * scale, y * scale);
           button(SDL_MOUSEBUTTONUP, x * scale, y * scale);
           pass();
         };
         // The first classic click lands on the first loadout slot of the shown unit and starts a
         // move, as the assertion below checks.
         classic_click(cl.roster_w + 8 + cl.unit_w / 2, cl.top + CLASSIC_SLOT_OFFSET + cl.slot_h / 2);
         ASSERT_EQ(s->inventory.inv.moving, 1) << s->inventory.inv.message;
         // The second click lands on the second roster row, one pitch below the first, which is
         // Maren's.
         classic_click(CLASSIC_MARGIN + 4, cl.top + CLASSIC_ROSTER_ROW_OFFSET + CLASSIC_ROSTER_PITCH + 2);
       },
       "Choose a destination on Maren",
       [&] { return s->inventory.inv.recipient == 1 && s->inventory.inv.moving == 1; }},
      {"a click on the search box starts text input and typed text reaches the search",
       [&] {
         click_search();
         text_input("Ir");
       },
       nullptr,
       [&] {
         return s->inventory.inv.search_focused == 1 && SDL_IsTextInputActive() &&
                !std::strcmp(s->inventory.inv.search, "Ir");
       }},
      {"Escape leaves the search box", [&] { leave_search_with(SDL_SCANCODE_ESCAPE); }, nullptr, search_left},
      {"Return leaves the search box", [&] { leave_search_with(SDL_SCANCODE_RETURN); }, nullptr, search_left},
      {"keypad Enter leaves the search box", [&] { leave_search_with(SDL_SCANCODE_KP_ENTER); }, nullptr, search_left},
      {"the right button clears the selection",
       [&] {
         click(item_x(), row_y(list_row("Steelfang", -1)));
         ASSERT_EQ(s->inventory.inv.selected, 1);
         // The right press lands on the first list row; any right press should clear the
         // selection, not only one on the selected row.
         button(SDL_MOUSEBUTTONDOWN, px(item_x()), px(layout().rows_y + 2), 1, SDL_BUTTON_RIGHT);
         pass();
       },
       "Selection cleared", [&] { return s->inventory.inv.moving == 0; }},
      {"a double click gives",
       [&] {
         const int y = row_y(list_row("Steelfang", -1));
         motion(px(item_x()), px(y), false);
         button(SDL_MOUSEBUTTONDOWN, px(item_x()), px(y), 1);
         button(SDL_MOUSEBUTTONUP, px(item_x()), px(y), 1);
         // The second press carries clicks = 2 at the same point, so the runner handles it as a
         // double click on the Steelfang row.
         button(SDL_MOUSEBUTTONDOWN, px(item_x()), px(y), 2);
         button(SDL_MOUSEBUTTONUP, px(item_x()), px(y), 2);
         pass();
       },
       STEELFANG_GIVEN, nullptr},
      // SDL counts a quick press within a few pixels of the last as a double
      // click, and rows and loadout slots are closer than that.
      {"a quick second press on the next row only selects it",
       [&] {
         // The next row lies one row_h below, which is within the distance SDL still counts as a
         // double click.
         const int y = row_y(list_row("Steelfang", -1)), next = y + layout().row_h;
         // The memory is taken before the first press, so nothing_moved compares against the state
         // before either press.
         memory_before = army_words();
         motion(px(item_x()), px(y), false);
         button(SDL_MOUSEBUTTONDOWN, px(item_x()), px(y), 1);
         button(SDL_MOUSEBUTTONUP, px(item_x()), px(y), 1);
         motion(px(item_x()), px(next), false);
         button(SDL_MOUSEBUTTONDOWN, px(item_x()), px(next), 2);
         button(SDL_MOUSEBUTTONUP, px(item_x()), px(next), 2);
         pass();
       },
       nullptr, nothing_moved},
      {"a quick second press on the next loadout slot only selects it",
       [&] {
         const ArmoryLayout l = layout();
         // These are the centres of the first two loadout slots, one slot_h apart.
         const int y = l.loadout_y + l.slot_h / 2, next = y + l.slot_h;
         memory_before = army_words();
         motion(px(20), px(y), false);
         button(SDL_MOUSEBUTTONDOWN, px(20), px(y), 1);
         button(SDL_MOUSEBUTTONUP, px(20), px(y), 1);
         motion(px(20), px(next), false);
         button(SDL_MOUSEBUTTONDOWN, px(20), px(next), 2);
         button(SDL_MOUSEBUTTONUP, px(20), px(next), 2);
         pass();
       },
       nullptr, nothing_moved},
      {"Close closes",
       [&] {
         const ArmoryRect close = armory_close_button_rect(layout());
         click(close.x + close.w / 2, close.y + close.h / 2);
       },
       nullptr, [&] { return s->inventory.inv.open == 0 && s->inventory.inv.armory_active == 0; }},
      {"A shows the supply only", [&] { key(SDL_SCANCODE_A); }, nullptr,
       [&] { return s->inventory.inv.supply_only == 1; }},
      {"S cycles the sort",
       [&] {
         sort_before = s->inventory.inv.sort_key;
         key(SDL_SCANCODE_S);
       },
       nullptr, [&] { return s->inventory.inv.sort_key != sort_before; }},
      {"closing gives the display back its filter from the settings",
       [&] {
         s->display.filter = 3;  // whatever the open manager left
         key(SDL_SCANCODE_I);
       },
       nullptr, [&] { return s->inventory.inv.open == 0 && s->display.filter == s->settings.filter; }},
      {"losing the focus cancels a drag", [&] { drag_then(SDL_WINDOWEVENT_FOCUS_LOST); }, INV_MSG_MOVE_CANCELLED,
       no_drag},
      {"a resize cancels a drag", [&] { drag_then(SDL_WINDOWEVENT_SIZE_CHANGED); }, INV_MSG_MOVE_CANCELLED, no_drag},
      {"a resize with nothing moving keeps the line",
       [&] {
         give_steelfang();
         window_event(SDL_WINDOWEVENT_SIZE_CHANGED);
       },
       STEELFANG_GIVEN, nullptr},
      {"a transfer recomputes the verified totals once",
       [&] {
         // The counter is global, so it is reset here; the hook is replaced only on this case's
         // session.
         stats_refreshes = 0;
         s->inventory.stats_refresh = count_stats_refresh;
         give_steelfang();
       },
       STEELFANG_GIVEN, [&] { return stats_refreshes == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fatal failure while opening ends the whole test here instead of running steps on a session
    // that did not open.
    ASSERT_NO_FATAL_FAILURE(open_on(CARTRIDGE));
    ASSERT_NO_FATAL_FAILURE(c.steps());
    if (c.message) {
      EXPECT_STREQ(s->inventory.inv.message, c.message);
    }
    if (c.state) {
      EXPECT_TRUE(c.state()) << "message: " << s->inventory.inv.message;
    }
    // The session is stopped before the next case's open_on starts another one.
    session.stop();
  }
}

// A drag starts once the pointer has moved the threshold, 5 units, on one
// axis, and not a pixel before: at a scale where that is a whole number of
// pixels, one pixel short arms and no more.
TEST_F(ArmoryOnCartridge, ADragStartsAtTheThresholdAndNotAPixelBefore) {
  ASSERT_NO_FATAL_FAILURE(open_on(CARTRIDGE));
  // t is the threshold of 5 logical units in canvas pixels; for example, at scale 2 it is 10
  // pixels.
  const float t = scale() * 5.0f;
  // A fractional t, such as 7.5 at scale 1.5, would leave no single pixel that is exactly one
  // short of the threshold.
  ASSERT_EQ(t, std::floor(t)) << "the session's scale " << scale() << " makes the threshold a fraction of a pixel";
  // From here on x and y are canvas pixels, not logical units.
  const int y = px(row_y(list_row("Steelfang", -1))), x = px(item_x());
  motion(x, y, false);
  button(SDL_MOUSEBUTTONDOWN, x, y);
  pass();
  ASSERT_EQ(s->inventory.inv.drag_armed, 1);
  // At scale 2 this is a move of 9 pixels, which keeps the drag armed but not started.
  motion(x + static_cast<int>(t) - 1, y, true);
  pass();
  EXPECT_EQ(s->inventory.inv.dragging, 0) << "one pixel short of the threshold";
  motion(x + static_cast<int>(t), y, true);
  pass();
  EXPECT_EQ(s->inventory.inv.dragging, 1) << "at the threshold";
  // The release ends the drag so the session is not left in a drag state.
  button(SDL_MOUSEBUTTONUP, x + static_cast<int>(t), y);
  pass();
}

TEST_F(ArmoryOnCartridge, DragsTheFooterUndoAndTheExchangePopup) {
  ASSERT_NO_FATAL_FAILURE(open_on(CARTRIDGE));
  // The line logged at opening fixes the counts the later steps rely on, including the 12 supply
  // items.
  EXPECT_NE(log.find("Inventory manager: auto-opened (6 units, 12 supply items, supply=0203A81C/100)"),
            std::string::npos)
      << log;
  ASSERT_STREQ(s->game.roster.units[0].name, "Aldric");
  ASSERT_STREQ(s->game.roster.units[1].name, "Maren");
  {
    TextLog texts;
    snap("0-opened");
    EXPECT_TRUE(texts.has("Usable by Aldric"));
    EXPECT_TRUE(texts.has("All items"));
  }

  // 1. Maren's Ash Spear onto Aldric's Iron Edge row: a swap.
  const int spear = list_row("Ash Spear", 1), edge = list_row("Iron Edge", 0);
  ASSERT_GE(spear, 0);
  ASSERT_GE(edge, 0);
  const int edge_y = row_y(edge), spear_y = row_y(spear);
  // A copy of the inventory state from before the drag, used as the starting point for the replay.
  const auto before = std::make_unique<InventoryState>(s->inventory.inv);
  {
    TextLog texts;
    hold(item_x(), spear_y, item_x() + 10, edge_y, "1-dragging");
    EXPECT_TRUE(texts.has("Drop to transfer \xC2\xB7 Esc cancels"));
  }
  // The same steps replayed outside the program draw its picture exactly.
  std::string steps = "press " + std::to_string(item_x()) + "," + std::to_string(spear_y) + ";";
  for (int step = 1; step <= 4; ++step)
    steps += " move " + std::to_string(item_x() + 10 * step / 4) + "," +
             std::to_string(spear_y + (edge_y - spear_y) * step / 4) + ";";
  steps += " leave";
  ArmoryStepsResult replayed;
  // The steps are replayed on the copy taken before the drag; stopped must stay 0 for the replay
  // to count.
  ASSERT_EQ(armory_steps_run(before.get(), &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h, steps.c_str(),
                             &replayed),
            1);
  EXPECT_EQ(replayed.stopped, 0);
  std::vector<uint32_t> picture(size_t(s->pictures.canvas_w) * s->pictures.canvas_h);
  armory_draw(before.get(), &s->game.roster, picture.data(), s->pictures.canvas_w, s->pictures.canvas_w,
              s->pictures.canvas_h);
  size_t differ = 0;
  for (size_t i = 0; i < picture.size(); ++i) differ += picture[i] != s->pictures.canvas[i];
  EXPECT_EQ(differ, 0u) << "pixels that differ from the program's picture after: " << steps;
  drop(item_x() + 10, edge_y);
  EXPECT_STREQ(s->inventory.inv.message,
               "Swapped: Ash Spear \xE2\x86\x92 Aldric \xC2\xB7 Iron Edge \xE2\x86\x92 Maren");
  // The swap must show both in game memory and in the session's roster snapshot.
  EXPECT_EQ(word_at(ALDRIC_SLOTS), ASH_SPEAR_45);
  EXPECT_EQ(word_at(MAREN_SLOTS), IRON_EDGE_46);
  EXPECT_EQ(s->game.roster.units[0].items[0], ASH_SPEAR_45);
  EXPECT_EQ(s->inventory.inv.moving, 0);
  snap("1-swapped");

  // 2. Aldric's Ash Spear onto the footer: stored in the first empty convoy
  // slot; U takes it back.
  const ArmoryLayout l = layout();
  {
    // A null buffer asks for the count of visible rows only.
    const int shown = armory_visible_rows(&s->inventory.inv, &s->game.roster, nullptr);
    TextLog texts;
    drag(item_x(), row_y(list_row("Ash Spear", 0)), item_x() + 100, l.footer_y + 12, "2-over-footer");
    EXPECT_TRUE(texts.has(std::to_string(shown) + " shown   \xC2\xB7   + Place in supply"));
  }
  EXPECT_STREQ(s->inventory.inv.message, "Ash Spear moved from Aldric to Supply.");
  // Slot 12 is the first empty convoy slot, because the opening line reports 12 supply items.
  EXPECT_EQ(word_at(CONVOY + 2 * 12), ASH_SPEAR_45);
  EXPECT_EQ(word_at(ALDRIC_SLOTS), 0);
  snap("2-stored");
  // U undoes the last transfer, both in memory and in the status line.
  key(SDL_SCANCODE_U);
  EXPECT_STREQ(s->inventory.inv.message, "Undo: Ash Spear moved from Supply to Aldric.");
  EXPECT_EQ(word_at(CONVOY + 2 * 12), 0);
  EXPECT_EQ(word_at(ALDRIC_SLOTS), ASH_SPEAR_45);
  snap("2-undone");

  // 3. Give the convoy's Steelfang and Elixir; Aldric is then full, so the
  // Moonpike's action reads Swap and opens the exchange popup.
  for (const char* name : {"Steelfang", "Elixir"}) {
    const int row = list_row(name, -1);
    ASSERT_GE(row, 0) << name;
    click(action_x(), row_y(row));
    EXPECT_NE(std::string(s->inventory.inv.message).find(std::string(name) + " moved from Supply to Aldric."),
              std::string::npos)
        << s->inventory.inv.message;
  }
  // All five of Aldric's slots are filled after the two gives, which is why the Moonpike's action
  // becomes Swap.
  for (int slot = 0; slot < 5; ++slot) EXPECT_NE(word_at(ALDRIC_SLOTS + 2 * slot), 0) << slot;
  const int moonpike = list_row("Moonpike", -1);
  ASSERT_GE(moonpike, 0);
  const int moonpike_y = row_y(moonpike);
  {
    // The Moonpike row's action label, inside the row's button.
    const ArmoryLayout rl = layout();
    const ArmoryRect b = armory_row_action_rect(rl, moonpike_y - rl.row_h / 2);
    // This local px rounds to the nearest pixel instead of rounding up, to match where the text
    // was placed; for example, 10.4 gives 10, where ceil would give 11.
    const auto px = [this](int32_t v) { return int(float(v) * scale() + 0.5f); };
    TextLog texts;
    // The pass draws a frame whose text calls texts records.
    pass();
    const RecordedText* label = nullptr;
    for (const RecordedText& t : texts.calls)
      if (t.x == px(b.x + 3) && t.y >= px(b.y) && t.y < px(b.y + b.h)) label = &t;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Swap");
  }
  {
    TextLog texts;
    click(action_x(), moonpike_y);
    EXPECT_EQ(s->inventory.inv.popup_open, 1);
    EXPECT_STREQ(s->inventory.inv.message, "Choose what Aldric will exchange. Esc cancels.");
    snap("3-popup");
    EXPECT_TRUE(texts.has("Swap with Aldric"));
    EXPECT_TRUE(texts.has("3  Salve"));
  }
  // The screen under the popup is dimmed: the top-left background pixel is
  // 0xff10151e at 60 %.
  EXPECT_EQ(s->pictures.canvas[size_t(s->pictures.canvas_w) * 2 + 2], 0xff120c09u);
  const ArmoryLayout pl = layout();
  // Popup rows are 40 units tall, so +20 is the centre of row 2, Aldric's slot 2, which holds the
  // Salve.
  click(pl.popup_x + 60, pl.popup_rows_y + 40 * 2 + 20);
  EXPECT_STREQ(s->inventory.inv.message, "Swapped: Moonpike \xE2\x86\x92 Aldric \xC2\xB7 Salve \xE2\x86\x92 Supply");
  EXPECT_EQ(word_at(ALDRIC_SLOTS + 2 * 2), MOONPIKE_20);
  // The Salve goes to convoy slot 9, the slot the Moonpike came from.
  EXPECT_EQ(word_at(CONVOY + 2 * 9), SALVE_3);
  EXPECT_EQ(s->inventory.inv.popup_open, 0);
  snap("3-exchanged");
}

// In the by-unit view a Give takes its item out of the Supply rows and the
// rows below move up, so the second press of a double click on a Give, at
// the same point, lands on the next item's Give: the double click still
// moves one item.
TEST_F(ArmoryOnCartridge, ADoubleClickOnASupplyGiveInTheByUnitViewMovesOneItem) {
  ASSERT_NO_FATAL_FAILURE(open_on(CARTRIDGE));
  // The Supply panel stands beside the roster only in a wide window.
  SDL_SetWindowSize(s->display.window, 1280, 800);
  pass();
  // Clicks the By unit tab.
  click(ARMORY_TAB_BY_UNIT_RECT.x + 20, ARMORY_TAB_BY_UNIT_RECT.y + 10);
  ASSERT_EQ(s->inventory.inv.view, ARMORY_VIEW_BY_UNIT);
  const ArmoryLayout l = layout();
  ASSERT_GT(l.supply_w, 0) << "canvas " << s->pictures.canvas_w << " x " << s->pictures.canvas_h;
  std::vector<int32_t> rows(ITEM_LIST_MAX);
  const int n = armory_visible_supply_rows(&s->inventory.inv, &s->game.roster, rows.data());
  int k = 0;
  while (k < n && std::string(s->inventory.inv.items[rows[k]].info->name) != "Steelfang") ++k;
  // Steelfang needs a row below it inside the panel's height; the rows that fit are (footer_y -
  // roster_y) / ARMORY_SUPPLY_ROW_H.
  ASSERT_LT(k + 1, std::min(n, (l.footer_y - l.roster_y) / ARMORY_SUPPLY_ROW_H)) << "Steelfang and a row below it";
  const ArmoryRect give = armory_supply_row_action_rect(l, l.roster_y + k * ARMORY_SUPPLY_ROW_H);
  const int x = px(give.x + give.w / 2), y = px(give.y + give.h / 2);
  // Counts the filled item words for Aldric and for the convoy.
  const auto held = [&] {
    int aldric = 0, convoy = 0;
    for (int i = 0; i < UNIT_ITEM_SLOTS; ++i) aldric += word_at(ALDRIC_SLOTS + 2 * i) != 0;
    for (int i = 0; i < s->game.roster.supply_capacity; ++i) convoy += word_at(CONVOY + 2 * i) != 0;
    return std::make_pair(aldric, convoy);
  };
  const auto [aldric_before, convoy_before] = held();
  // Aldric has room for two more items, so a second Give would succeed and show up in the counts
  // if the double click gave twice.
  ASSERT_LE(aldric_before, UNIT_ITEM_SLOTS - 2) << "Aldric has no room for the second item";

  motion(x, y, false);
  button(SDL_MOUSEBUTTONDOWN, x, y, 1);
  button(SDL_MOUSEBUTTONUP, x, y, 1);
  pass();
  ASSERT_STREQ(s->inventory.inv.message, "Steelfang moved from Supply to Aldric.");
  int32_t index = -1;
  // The same point is still a row action after the Give, but for a different list index, because
  // the rows moved up.
  ASSERT_EQ(inv_hit_test(&s->inventory.inv, &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h, x, y, &index),
            INV_HIT_ROW_ACTION);
  ASSERT_NE(index, rows[k]) << "the rows did not move up";
  // The second press carries clicks = 2 and gets no pass of its own; snap's pass handles it.
  button(SDL_MOUSEBUTTONDOWN, x, y, 2);
  button(SDL_MOUSEBUTTONUP, x, y, 2);
  snap("by-unit-double-click-give");

  // A single undo entry means only one transfer was recorded.
  EXPECT_EQ(s->inventory.inv.undo_count, 1);
  EXPECT_STREQ(s->inventory.inv.message, "Steelfang moved from Supply to Aldric.");
  const auto [aldric_after, convoy_after] = held();
  EXPECT_EQ(aldric_after, aldric_before + 1);
  EXPECT_EQ(convoy_after, convoy_before - 1);
}

TEST_F(ArmoryOnCartridge, EscapeClosesTheExchangePopupWithoutAChange) {
  ASSERT_NO_FATAL_FAILURE(open_on(CARTRIDGE));
  // These gives fill Aldric's five slots, so the Moonpike's action opens the exchange popup.
  for (const char* name : {"Steelfang", "Elixir"}) click(action_x(), row_y(list_row(name, -1)));
  const int moonpike = list_row("Moonpike", -1);
  click(action_x(), row_y(moonpike));
  ASSERT_EQ(s->inventory.inv.popup_open, 1);
  // Aldric's item word 2 and convoy slot 9 are the two words an exchange would change, as in the
  // previous test.
  const uint16_t slot2 = word_at(ALDRIC_SLOTS + 4), convoy9 = word_at(CONVOY + 2 * 9);
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_STREQ(s->inventory.inv.message, "Move cancelled. No items changed.");
  EXPECT_EQ(s->inventory.inv.popup_open, 0);
  EXPECT_EQ(s->inventory.inv.open, 1);
  EXPECT_EQ(word_at(ALDRIC_SLOTS + 4), slot2);
  EXPECT_EQ(word_at(CONVOY + 2 * 9), convoy9);
}

TEST_F(ArmoryOnCartridge, FixedStavesArmNoDragAndRefuseADrop) {
  ASSERT_NO_FATAL_FAILURE(open_on(THORNWAKE));
  // Unit 4 must be Ilsa, because ILSA_SLOTS is computed for unit index 4.
  ASSERT_STREQ(s->game.roster.units[4].name, "Ilsa");
  const uint16_t mend = word_at(ILSA_SLOTS), restore = word_at(ILSA_SLOTS + 2);
  const int mend_row = list_row("Mend", 4);
  ASSERT_GE(mend_row, 0);
  const int mend_y = row_y(mend_row);
  {
    TextLog texts;
    pass();
    int fixed = 0;
    // Counts the "Fixed" labels drawn in one frame.
    for (const RecordedText& t : texts.calls) fixed += t.text == "Fixed";
    EXPECT_GE(fixed, 1);
  }
  // A press on the staff arms nothing.
  motion(px(item_x()), px(mend_y), false);
  button(SDL_MOUSEBUTTONDOWN, px(item_x()), px(mend_y));
  pass();
  EXPECT_EQ(s->inventory.inv.drag_armed, 0);
  button(SDL_MOUSEBUTTONUP, px(item_x()), px(mend_y));
  pass();
  // Tovin's Short Bow dropped on it is refused.
  const int bow = list_row("Short Bow", 2);
  ASSERT_GE(bow, 0);
  // ILSA_SLOTS minus two unit strides is unit 2's first item word, which is Tovin's.
  const uint16_t bow_word = word_at(ILSA_SLOTS - 2 * 0x48);
  drag(item_x(), row_y(bow), item_x() + 10, row_y(mend_row), "4-fixed-drop");
  EXPECT_STREQ(s->inventory.inv.message, "Fixed equipment cannot be replaced. No items changed.");
  EXPECT_EQ(s->inventory.inv.moving, 0);
  EXPECT_EQ(word_at(ILSA_SLOTS), mend);
  EXPECT_EQ(word_at(ILSA_SLOTS + 2), restore);
  EXPECT_EQ(word_at(ILSA_SLOTS - 2 * 0x48), bow_word);
  // An empty journal means the refused drop recorded nothing.
  EXPECT_EQ(s->inventory.journal.count, 0u);
  snap("4-refused");
}

}  // namespace
