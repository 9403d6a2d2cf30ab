// The Armory in the running program on the test cartridge.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cartridge_army.h"
#include "host/runner.h"
#include "host/session.h"
#include "inventory/armory.h"
#include "program_run.h"
#include "sdl_events.h"
#include "test_session.h"

namespace {

// The canvas size the program is expected to use; both tests check the running program against it.
constexpr int CANVAS_W = 960;
constexpr int CANVAS_H = 640;
// The number of passes the key test waits for the manager to open before it fails.
constexpr int PASS_LIMIT = 120;
// OR-ing in full alpha compares only the colour channels, so pixels that differ in alpha alone
// still match.
constexpr uint32_t ALPHA = 0xff000000u;

// The capture of a run that opens the manager from the command line is the
// Armory's own drawing of the army it read: what armory_render writes for
// the cartridge at this size. The cartridge sets its army up in its first
// frames, so the capture waits for presented frames with the manager open.
TEST(ArmoryProgram, InventoryCaptureIsTheArmorysDrawing) {
  const std::string rom = cartridge_army_rom();
  if (!std::ifstream(rom)) GTEST_SKIP() << "no test cartridge at " << rom;
  const std::string bmp = program_scratch("armory_program", "inventory.bmp");
  // The manager opens from the command line, and the capture is taken after the count given with
  // --capture-after. The scratch file is removed once it is loaded.
  const ProgramRun run = program_run({"--rom", rom, "--inventory", "--capture", bmp, "--capture-after", "30", "--mute"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The printed line confirms what the program read, 6 units and 12 supply items, which is the
  // army the reference drawing below uses.
  EXPECT_TRUE(run.has("Inventory manager: auto-opened (6 units, 12 supply items, supply=0203A81C/100)")) << run.err;
  Picture picture;
  ASSERT_TRUE(picture_load(bmp, &picture));
  std::remove(bmp.c_str());
  ASSERT_EQ(picture.w, CANVAS_W);
  ASSERT_EQ(picture.h, CANVAS_H);

  RosterHolder roster = cartridge_army_read(rom);
  ASSERT_NE(roster, nullptr);
  // The reference uses the army read straight from the cartridge, a fresh state and a device pixel
  // ratio of 1. Any layout or scale difference from the program therefore shows up as pixels.
  auto state = std::make_unique<InventoryState>();
  inv_state_init(state.get());
  inv_open(state.get(), roster.get());
  state->armory_active = 1;
  state->dpr = 1.0f;
  std::vector<uint32_t> drawn(static_cast<size_t>(CANVAS_W) * CANVAS_H, 0);
  armory_draw(state.get(), roster.get(), drawn.data(), CANVAS_W, CANVAS_W, CANVAS_H);
  // Every differing pixel is counted, but only the first five are reported, because differing++ <
  // 5 is tested only after a mismatch.
  int differing = 0;
  for (int y = 0; y < CANVAS_H; ++y)
    for (int x = 0; x < CANVAS_W; ++x)
      if ((picture.at(x, y) | ALPHA) != (drawn[static_cast<size_t>(y) * CANVAS_W + x] | ALPHA) && differing++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << picture.at(x, y) << " captured, "
                      << drawn[static_cast<size_t>(y) * CANVAS_W + x] << " drawn";
  EXPECT_EQ(differing, 0);
}

class ArmoryKeys : public testing::Test {
 protected:
  std::string pass() { return session.pass(); }
  // Pushes a press and then a release of the key into SDL's event queue. An ASSERT failure here
  // returns from this helper only.
  void push_key(SDL_Keycode sym, SDL_Scancode scancode, int repeat = 0) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e = test_keycode_event(type, sym, scancode, KMOD_NONE, repeat);
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
  }

  TestSession session;
  // References into the session, so tests read its game session and log directly.
  GameSession*& s = session.s;
  std::string& log = session.log;
};

TEST_F(ArmoryKeys, PlusStepsTheScaleUpToTheWindowLimit) {
  const std::string rom = cartridge_army_rom();
  if (!std::ifstream(rom)) GTEST_SKIP() << "no test cartridge at " << rom;
  ASSERT_EQ(session.start({"--rom", rom, "--mute", "--inventory"}), 1) << log;
  // The manager opens from the command line only after some passes, so passes run until it is open
  // or PASS_LIMIT is reached.
  for (int i = 0; i < PASS_LIMIT && !s->inventory.inv.open; ++i) pass();
  ASSERT_TRUE(s->inventory.inv.open) << log;
  ASSERT_EQ(s->pictures.canvas_w, CANVAS_W);
  ASSERT_EQ(s->pictures.canvas_h, CANVAS_H);
  const struct {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int repeat;
    const char* line;
    int stored;
    const char* message;
  } steps[] = {
      {SDLK_PLUS, SDL_SCANCODE_EQUALS, 0, "Inventory UI scale: 110%\n", 110, "UI scale 110%. +/- to resize, 0 to reset."},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 1, "Inventory UI scale: 120%\n", 120, "UI scale 120%. +/- to resize, 0 to reset."},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0, "Inventory UI scale: 130%\n", 130,
       "UI scale 130% (window limit). Enlarge the window for more."},
      {SDLK_PLUS, SDL_SCANCODE_EQUALS, 0, "Inventory UI scale: 130%\n", 130,
       "UI scale 130% (window limit). Enlarge the window for more."},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, 0, "Inventory UI scale: 120%\n", 120, "UI scale 120%. +/- to resize, 0 to reset."},
      {SDLK_0, SDL_SCANCODE_0, 0, "Inventory UI scale: 100%\n", 100, "UI scale 100%. +/- to resize, 0 to reset."},
  };
  // Each step pushes one key, runs a pass, and checks the printed line, the stored percent and the
  // status message. Plus, = with repeat and keypad plus each add 10 until 130, the limit at 960 x
  // 640, where a further plus stays. Minus takes off 10, and 0 resets to 100.
  for (const auto& step : steps) {
    push_key(step.sym, step.scancode, step.repeat);
    const std::string printed = pass();
    EXPECT_NE(printed.find(step.line), std::string::npos) << step.line << " in: " << printed;
    EXPECT_EQ(s->inventory.inv.ui_scale_percent, step.stored);
    EXPECT_STREQ(s->inventory.inv.message, step.message);
  }
  // The D key flips the row density.
  push_key(SDLK_d, SDL_SCANCODE_D);
  // One pass handles the pushed press and release.
  pass();
  EXPECT_EQ(s->inventory.inv.density, DENSITY_COMFORTABLE);
  EXPECT_STREQ(s->inventory.inv.message, "Comfortable rows. Your item selection is unchanged.");
}

}  // namespace
