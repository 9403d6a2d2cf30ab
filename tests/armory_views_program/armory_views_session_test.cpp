// The Armory's views in the running program on the test cartridge at
// 1920 x 1080: the recipient's card, a comparison with a convoy weapon, the
// stat tooltip under the resting pointer, and pinned units in the by-unit
// view. The pointer is SDL's own (warped), so the runner's per-pass hover
// sees it; that needs the X11 driver on a real X server. After every step
// the army and the convoy in game memory are unchanged, and the canvas is
// written to build/armory-view-steps/.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/memory.h"
#include "host/capture.h"
#include "host/runner.h"
#include "host/session.h"
#include "inventory/armory_hit.h"
#include "inventory/armory_layout.h"
#include "text_log.h"
#include "sdl_events.h"
#include "test_session.h"
#include "test_window.h"

namespace {

const std::string CARTRIDGE = std::string(VANTORIN_BINARY_DIR) + "/test-cartridge.gba";
const std::filesystem::path STEPS = std::filesystem::path(VANTORIN_BINARY_DIR) / "armory-view-steps";
constexpr int PASS_LIMIT = 120;
constexpr int WINDOW_W = 1920;
constexpr int WINDOW_H = 1080;
// The army's unit records and the convoy, as the cartridge lays them out.
constexpr uint32_t UNITS = 0x0202BE4C;
constexpr uint32_t UNITS_SIZE = 6 * 0x48;
constexpr uint32_t CONVOY = 0x0203A81C;
constexpr uint32_t CONVOY_SIZE = 100 * 2;

class ArmoryViewsOnCartridge : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (!std::ifstream(CARTRIDGE)) GTEST_SKIP() << "no test cartridge at " << CARTRIDGE;
    // A warp sets SDL's pointer and mouse focus only on a real window system.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(session.start({"--rom", CARTRIDGE, "--mute", "--inventory"}), 1) << log;
    // The menu strip, when the window has one, sits above the canvas.
    ASSERT_EQ(test_window_resize(s->display.window, WINDOW_W, WINDOW_H + s->display.inset), 1);
    for (int i = 0; i < PASS_LIMIT && (!s->inventory.inv.open || s->pictures.canvas_w != WINDOW_W); ++i) pass();
    ASSERT_EQ(s->inventory.inv.open, 1) << log;
    ASSERT_EQ(s->pictures.canvas_w, WINDOW_W);
    ASSERT_EQ(s->pictures.canvas_h, WINDOW_H);
    std::filesystem::create_directories(STEPS);
    before = memory();
  }
  void TearDown() override {
    session.stop();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void pass() { session.pass(); }
  std::vector<uint8_t> memory() {
    std::vector<uint8_t> bytes;
    for (uint32_t a = UNITS; a < UNITS + UNITS_SIZE; ++a)
      bytes.push_back(s->game.reader.read8(s->game.reader.context, a));
    for (uint32_t a = CONVOY; a < CONVOY + CONVOY_SIZE; ++a)
      bytes.push_back(s->game.reader.read8(s->game.reader.context, a));
    return bytes;
  }
  // The step's picture, and game memory as it was.
  void step_done(const std::string& name) {
    const std::string path = (STEPS / (name + ".bmp")).string();
    EXPECT_EQ(capture_save_bmp(path.c_str(), s->pictures.canvas, s->pictures.canvas_w, s->pictures.canvas_h), 1)
        << path;
    EXPECT_EQ(memory(), before) << name;
  }
  ArmoryLayout layout() const {
    ArmoryLayout l;
    armory_layout(&s->inventory.inv, s->pictures.canvas_w, s->pictures.canvas_h, &l);
    return l;
  }
  int px(int logical) const {
    return static_cast<int>(std::ceil(static_cast<float>(logical) *
                                      armory_scale(&s->inventory.inv, s->pictures.canvas_w, s->pictures.canvas_h)));
  }
  // The pointer rests at logical (lx, ly) for a pass; the texts drawn in
  // that pass go to `texts` when given.
  void hover(int lx, int ly, TextLog* texts = nullptr) {
    SDL_WarpMouseInWindow(s->display.window, px(lx), px(ly) + s->display.inset);
    SDL_PumpEvents();
    if (texts) texts->calls.clear();
    pass();
  }
  void click(int lx, int ly) {
    hover(lx, ly);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e = test_button_event(type, px(lx), px(ly));
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    pass();
  }
  int list_row_y(const char* name) {
    const ArmoryLayout l = layout();
    for (int k = 0; k < l.visible_rows && s->inventory.inv.list_scroll + k < s->inventory.inv.item_count; ++k) {
      const ItemListEntry& e = s->inventory.inv.items[s->inventory.inv.list_scroll + k];
      if (e.info && std::string(e.info->name) == name) return l.rows_y + k * l.row_h + l.row_h / 2;
    }
    return -1;
  }
  void expect_texts(const TextLog& texts, const std::vector<std::pair<std::string, uint32_t>>& expected) {
    for (const auto& [text, colour] : expected) {
      const RecordedText* call = texts.find(text);
      EXPECT_NE(call, nullptr) << text;
      if (call && colour) {
        EXPECT_EQ(call->colour, colour) << text;
      }
    }
  }

  TestSession session;
  GameSession*& s = session.s;
  std::string& log = session.log;
  std::vector<uint8_t> before;
};

TEST_F(ArmoryViewsOnCartridge, CardComparisonTooltipAndPins) {
  TextLog texts;
  const ArmoryLayout l = layout();
  // 1. By item: the recipient's card and loadout, the pointer away.
  hover(l.width / 2, 50, &texts);
  expect_texts(texts, {{"Aldric", ARMORY_COLOUR_TEXT},
                       {"Lord", 0},
                       {"Lv 5 · EXP 40", 0},
                       {"HP 22 / 22", ARMORY_COLOUR_ACCENT},
                       {"Sw C", 0},
                       {"BASE STATS", 0},
                       {"LOADOUT   3 / 5", 0},
                       {"Oath Edge", 0},
                       {"--", 0},
                       {"+ Empty slot", 0},
                       {"RECIPIENTS   6", 0},
                       {"Base only", 0}});
  step_done("1-by-item");

  // 2. "vs" on Iron Edge, then the convoy's Steelfang.
  click(l.sidebar_w - 65, l.loadout_y + 14);
  EXPECT_STREQ(s->inventory.inv.message, "Comparing with Aldric's Iron Edge. Select a candidate to see the tradeoffs.");
  const int steelfang = list_row_y("Steelfang");
  ASSERT_GT(steelfang, 0);
  click(l.browser_x + 40, steelfang);
  hover(l.width / 2, 50, &texts);
  expect_texts(texts, {{"Steelfang", ARMORY_COLOUR_TEXT},
                       {"Sword · Supply", 0},
                       {"30/30 uses", 0},
                       {"FOR Aldric", 0},
                       {"Can use", ARMORY_COLOUR_ACCENT},
                       {"MIGHT", 0},
                       {"RANGE", 0},
                       {"1-1", 0},
                       {"D", 0},
                       {"vs Aldric's Iron Edge", 0},
                       {"5→8", 0},
                       {"+3", ARMORY_COLOUR_ACCENT},
                       {"90→75", 0},
                       {"-15", ARMORY_COLOUR_RED},
                       {"5→10", 0},
                       {"+5", ARMORY_COLOUR_TEXT_SECONDARY},
                       {"Give to Aldric", ARMORY_COLOUR_ACCENT}});
  step_done("2-compare");

  // 3. The pointer on Aldric's Pow cell, then on the stats button.
  hover(30, l.stats_y + 4, &texts);
  expect_texts(texts, {{"Aldric · Power", 0}, {"Base 7 · Total unavailable", ARMORY_COLOUR_ACCENT}});
  step_done("3-tooltip");
  hover(360, 24, &texts);
  expect_texts(texts, {{"Base / total unit stats", 0}});
  step_done("3-tooltip-button");

  // 4. By unit: pin Aldric and Ilsa.
  click(ARMORY_TAB_BY_UNIT_RECT.x + 20, ARMORY_TAB_BY_UNIT_RECT.y + 10);
  ASSERT_EQ(s->inventory.inv.view, ARMORY_VIEW_BY_UNIT);
  const ArmoryLayout u = layout();
  click(u.unit_view_x + u.card_info_w - 27, u.roster_y + 15);
  EXPECT_STREQ(s->inventory.inv.message,
               "Aldric pinned above the scrolling roster. Pins clear when you close the Armory.");
  ArmoryRosterSections sections;
  armory_roster_layout(&s->inventory.inv, &s->game.roster, &u, &sections);
  int ilsa_top = -1;
  for (int j = 0; j < sections.matching_rows; ++j)
    if (std::string(s->game.roster.units[sections.matching[sections.matching_first + j]].name) == "Ilsa")
      ilsa_top = sections.matching_top + j * sections.pitch;
  ASSERT_GE(ilsa_top, 0);
  click(u.unit_view_x + u.card_info_w - 27, ilsa_top + 15);
  hover(u.width / 2, 50, &texts);
  expect_texts(texts, {{"PINNED · 2 · Stays visible while you scroll", ARMORY_COLOUR_ACCENT},
                       {"Unpin all", 0},
                       {"Unpin", ARMORY_COLOUR_ACCENT},
                       {"OTHER UNITS · 4", 0},
                       {"Supply", 0},
                       {"12 / 100", ARMORY_COLOUR_GOLD},
                       {"Give to Aldric", ARMORY_COLOUR_ACCENT}});
  EXPECT_EQ(s->inventory.inv.pin_count, 2);
  step_done("4-by-unit-pins");
}

}  // namespace
