// The classic panel in a headless run of the runner on the test cartridge:
// the manager opened with I and left on the classic panel, as a failed
// switch to native resolution leaves it, then two clicks that swap a unit's
// item with a convoy item in game memory, and two quick ones that swap it
// back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/memory.h"
#include "host/runner.h"
#include "host/session.h"
#include "inventory/classic_panel.h"
#include "inventory/inventory_screen.h"
#include "sdl_events.h"
#include "test_session.h"

namespace {

constexpr int PASS_LIMIT = 240;
constexpr uint32_t ALDRIC_SLOT0 = 0x0202BE6A;  // first unit record + the item words' offset
constexpr uint32_t CONVOY_SLOT0 = 0x0203A81C;
constexpr uint16_t IRON_EDGE = 0x2E01;                       // id 1, 46 uses
constexpr uint16_t STEELFANG = 0x1E02;                       // id 2, 30 uses
constexpr uint32_t CLASSIC_BACKDROP_ON_CANVAS = 0xff1d140d;  // 0xff0d141d with red and blue exchanged

const std::string CARTRIDGE = std::string(VANTORIN_BINARY_DIR) + "/test-cartridge.gba";

struct Point {
  int32_t x, y;
};

class ClassicPanelSession : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(CARTRIDGE)) GTEST_SKIP() << "no test cartridge at " << CARTRIDGE;
  }

  void start() {
    ASSERT_EQ(session.start({"--rom", CARTRIDGE, "--mute"}), 1) << log;
  }
  void pass() { session.pass(); }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void key(Uint32 type, SDL_Scancode scancode) {
    push(test_key_event(type, scancode));
  }
  void click(Point p, int clicks = 1) {
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
      push(test_button_event(type, p.x, p.y, SDL_BUTTON_LEFT, clicks));
    }
  }
  uint16_t word(uint32_t address) const { return mem_read16(&s->game.reader, address); }
  ClassicLayout layout() const {
    const int32_t scale = invp_scale(&s->inventory.inv);
    return invp_layout(s->pictures.canvas_w / scale, s->pictures.canvas_h / scale);
  }
  Point to_canvas(int32_t x, int32_t y) const {
    return {x * invp_scale(&s->inventory.inv), y * invp_scale(&s->inventory.inv)};
  }

  TestSession session;
  GameSession*& s = session.s;
  std::string& log = session.log;
};

TEST_F(ClassicPanelSession, TwoClicksSwapASlotWithTheConvoyAndTheFrameMatchesADirectDraw) {
  start();
  if (HasFatalFailure()) return;
  for (int i = 0; i < PASS_LIMIT && !s->game.snapshot_ok; ++i) pass();
  ASSERT_TRUE(s->game.snapshot_ok) << log;
  key(SDL_KEYDOWN, SDL_SCANCODE_I);
  key(SDL_KEYUP, SDL_SCANCODE_I);
  pass();
  ASSERT_TRUE(s->inventory.inv.open) << log;
  s->inventory.inv.armory_active = 0;  // as a failed switch to native resolution leaves it
  pass();
  ASSERT_EQ(word(ALDRIC_SLOT0), IRON_EDGE);
  ASSERT_EQ(word(CONVOY_SLOT0), STEELFANG);

  const ClassicLayout l = layout();
  const Point slot = to_canvas(l.roster_w + 8 + l.unit_w / 2, l.top + CLASSIC_SLOT_OFFSET + l.slot_h / 2);
  const Point row = to_canvas(l.list_x + (l.list_w - 5) / 2, l.top + CLASSIC_LIST_OFFSET + CLASSIC_LIST_PITCH + 16);
  click(slot);
  pass();
  EXPECT_TRUE(s->inventory.inv.moving) << s->inventory.inv.message;
  click(row);
  pass();
  EXPECT_STREQ(s->inventory.inv.message, "Swapped: Iron Edge → Supply · Steelfang → Aldric");
  EXPECT_EQ(word(ALDRIC_SLOT0), STEELFANG);
  EXPECT_EQ(word(CONVOY_SLOT0), IRON_EDGE);

  std::vector<uint32_t> direct(size_t(s->pictures.canvas_w) * size_t(s->pictures.canvas_h), 0);
  inv_draw(&s->inventory.inv, &s->game.roster, direct.data(), s->pictures.canvas_w, s->pictures.canvas_w,
           s->pictures.canvas_h);
  const std::vector<uint32_t> drawn(s->pictures.canvas, s->pictures.canvas + direct.size());
  EXPECT_TRUE(drawn == direct) << "the pass's canvas is the panel drawn for the same state and roster";
  EXPECT_EQ(drawn[0], CLASSIC_BACKDROP_ON_CANVAS) << "and it is the classic panel, not the game's picture";

  // Clicks quick enough to count as a double click are plain presses here:
  // the slot is picked up again and swapped back.
  click(slot, 2);
  pass();
  EXPECT_TRUE(s->inventory.inv.moving) << s->inventory.inv.message;
  int32_t convoy_row = -1;
  for (int32_t i = 0; i < s->inventory.inv.item_count && convoy_row < 0; ++i)
    if (s->inventory.inv.items[i].ref.kind == SLOT_KIND_SUPPLY && s->inventory.inv.items[i].ref.slot == 0)
      convoy_row = i;
  ASSERT_GE(convoy_row, 0);
  click(to_canvas(l.list_x + (l.list_w - 5) / 2, l.top + CLASSIC_LIST_OFFSET + CLASSIC_LIST_PITCH * convoy_row + 16),
        2);
  pass();
  EXPECT_EQ(word(ALDRIC_SLOT0), IRON_EDGE) << s->inventory.inv.message;
  EXPECT_EQ(word(CONVOY_SLOT0), STEELFANG);
}

}  // namespace
