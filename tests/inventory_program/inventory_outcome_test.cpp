// What the runner does with the inventory manager's openings and closings,
// pass by pass on the test cartridge with the I key pushed onto SDL's queue:
// one row per outcome, each the leftover a user would meet if the runner
// dropped it (a key still held, a press the map mouse queued going out
// after the manager closes, a paced loop racing to catch up on the time the
// manager was open).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

#include "host/keyboard.h"
#include "host/session.h"
#include "mapview/mouse_path.h"
#include "sdl_events.h"
#include "shared/gba.h"
#include "test_core.h"
#include "test_session.h"

namespace {

constexpr int OUTCOME_PASS_LIMIT = 120;

class InventoryOutcome;

struct OutcomeRow {
  const char* name;
  // Presses of I: 1 opens the manager, 2 opens and closes it.
  int presses;
  // Sets up what the last press must clear, before that press.
  void (*arrange)(InventoryOutcome& t);
  // Whether the runner let go of it.
  bool (*cleared)(const InventoryOutcome& t);
};

void PrintTo(const OutcomeRow& row, std::ostream* out) { *out << row.name; }

bool has_line(const std::string& log, const char* line) {
  return log.find(std::string(line) + "\n") != std::string::npos;
}

class InventoryOutcome : public testing::TestWithParam<OutcomeRow> {
 public:
  void SetUp() override {
    if (!std::ifstream(test_cartridge_path())) GTEST_SKIP() << "no test cartridge at " << test_cartridge_path();
    SDL_SetModState(KMOD_NONE);
    ASSERT_EQ(session.start({"--rom", test_cartridge_path(), "--mute"}), 1) << session.log;
    ASSERT_GT(session.run_until([&] { return s->game.snapshot_ok != 0; }, OUTCOME_PASS_LIMIT), 0) << session.log;
  }
  void TearDown() override { session.stop(); }

  void key(Uint32 type, SDL_Scancode scancode) {
    SDL_Event e = test_key_event(type, scancode);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Holds a key down through one pass.
  void hold(SDL_Scancode scancode) {
    key(SDL_KEYDOWN, scancode);
    session.pass();
  }
  // Presses and lets go of I, then one pass: the runner's own path for it.
  void press_i() {
    key(SDL_KEYDOWN, SDL_SCANCODE_I);
    key(SDL_KEYUP, SDL_SCANCODE_I);
    session.pass();
  }

  TestSession session;
  GameSession*& s = session.s;
  uint64_t before_close = 0;
};

void hold_gba_a(InventoryOutcome& t) {
  t.hold(SDL_SCANCODE_Z);
  ASSERT_EQ(t.s->input.held_buttons, GBA_KEY_A);
}

void hold_speed_up(InventoryOutcome& t) {
  t.hold(SDL_SCANCODE_SPACE);
  ASSERT_EQ(t.s->input.held_hotkeys, HOTKEY_BIT_SPEED_UP);
}

// A right click on the map just before I, in the same pass: the B it queues
// must not reach the game once the manager closes.
void right_click_before_i(InventoryOutcome& t) {
  int w = 0, h = 0;
  SDL_GetWindowSize(t.s->display.window, &w, &h);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e = test_button_event(type, w / 2, h / 2, SDL_BUTTON_RIGHT);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
}

// A deadline far in the past, as the time the manager was open leaves it.
void deadline_behind(InventoryOutcome& t) {
  t.s->pacing.deadline = 0;
  t.before_close = SDL_GetPerformanceCounter();
}

const OutcomeRow OUTCOME_ROWS[] = {
    {"GbaButtonHeldAsItOpens", 1, hold_gba_a, [](const InventoryOutcome& t) { return t.s->input.held_buttons == 0; }},
    {"HotkeyHeldAsItOpens", 1, hold_speed_up, [](const InventoryOutcome& t) { return t.s->input.held_hotkeys == 0; }},
    {"MapPressQueuedAsItOpens", 1, right_click_before_i,
     [](const InventoryOutcome& t) {
       const MousePath& path = t.s->map.map_mouse.path;
       return path.active == 0 && path.wait == 0 && path.hold == 0 &&
              has_line(t.session.log, "Mouse right-click: B queued");
     }},
    {"PacingAsItCloses", 2, deadline_behind,
     [](const InventoryOutcome& t) { return t.s->pacing.deadline >= t.before_close; }},
};

TEST_P(InventoryOutcome, TheRunnerClearsWhatTheManagerLeftItToClear) {
  const OutcomeRow& row = GetParam();
  for (int i = 1; i < row.presses; ++i) press_i();
  row.arrange(*this);
  ASSERT_FALSE(HasFatalFailure());
  press_i();
  ASSERT_EQ(s->inventory.inv.open, row.presses == 1 ? 1 : 0) << session.log;
  EXPECT_TRUE(row.cleared(*this));
}

INSTANTIATE_TEST_SUITE_P(Rows, InventoryOutcome, testing::ValuesIn(OUTCOME_ROWS),
                         [](const testing::TestParamInfo<OutcomeRow>& info) { return std::string(info.param.name); });

}  // namespace
