// A quick load through the runner's own pass, the F8 key pushed onto SDL's
// queue: the state is loaded during event polling, and the same pass's map
// step must already compare the loaded colours with the ones learned before.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/session.h"
#include "host/state_files.h"
#include "mapview/map_pass.h"
#include "mapview/terrain.h"
#include "sdl_events.h"
#include "test_core.h"
#include "test_session.h"

namespace {

constexpr int LOAD_PASS_LIMIT = 240;
constexpr const char* LEARNED = "Terrain palette: learned";

void tap(SDL_Scancode scancode) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e = test_key_event(type, scancode);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
}

// F8 with a quick state of this map: in the same colours the learning is
// kept, with one learned colour changed it starts over.
TEST(QuickLoad, AStateOfTheSameMapInOtherColoursStartsTheLearningOver) {
  if (!std::ifstream(test_cartridge_path())) GTEST_SKIP() << "no test cartridge";
  const std::string quick = std::string(VANTORIN_BINARY_DIR) + "/quick-load-" + std::to_string(::getpid()) + ".ss";
  struct Case {
    const char* name;
    uint16_t colour_change;  // xor into one learned colour of the saved state
    bool kept;
  };
  for (const Case c : {Case{"same colours", 0, true}, Case{"one learned colour changed", 0x001f, false}}) {
    SCOPED_TRACE(c.name);
    TestSession session;
    ASSERT_EQ(session.start({"--rom", test_cartridge_path(), "--mute", "--quick-state", quick}), 1) << session.log;
    GameSession* s = session.s;
    ASSERT_GT(session.run_until([&] { return session.log.find("Extended renderer active") != std::string::npos; },
                                LOAD_PASS_LIMIT),
              0)
        << session.log;
    for (int i = 0; i < 10; ++i) session.pass();
    ASSERT_EQ(s->map.view_state.state, XMAP_STATE_ACTIVE) << session.log;
    const PaletteLearning learned = s->map.learning;
    ASSERT_NE(learned.learned[0], 0);

    const uint32_t colour_addr = TERRAIN_BG_PALETTE_BASE + 32u * learned.bank[0][0] + 2u;
    const uint16_t colour = static_cast<uint16_t>(s->core->busRead16(s->core, colour_addr));
    s->core->busWrite16(s->core, colour_addr, static_cast<uint16_t>(colour ^ c.colour_change));
    ASSERT_EQ(state_save_file(s->core, quick.c_str()), 1);
    s->core->busWrite16(s->core, colour_addr, colour);

    const size_t from = session.log.size();
    ASSERT_NO_FATAL_FAILURE(tap(SDL_SCANCODE_F8));
    for (int i = 0; i < 30; ++i) session.pass();
    const std::string after = session.log.substr(from);
    EXPECT_EQ(s->core->busRead16(s->core, colour_addr), static_cast<uint16_t>(colour ^ c.colour_change))
        << "the quick state was not loaded: " << after;
    EXPECT_EQ(after.find(LEARNED) == std::string::npos, c.kept) << after;
    if (c.kept) {
      EXPECT_EQ(s->map.learning.learned[0], learned.learned[0]);
      EXPECT_EQ(s->map.learning.learned[1], learned.learned[1]);
    }
    session.stop();
  }
  std::remove(quick.c_str());
}

}  // namespace
