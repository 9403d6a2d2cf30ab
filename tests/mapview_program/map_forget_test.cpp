// What the runner's occasions of a changed map do to the large view, on the
// test cartridge: each occasion comes the way a player makes it (F6, the
// quick-load key, a settings change, another map), and the test looks at
// what the view, the learning and the map mouse hold afterwards.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "cartridge_layout.h"
#include "host/events.h"
#include "host/session.h"
#include "host/state_files.h"
#include "mapview/map_pass.h"
#include "mapview/mouse_path.h"
#include "mapview/terrain.h"
#include "sdl_events.h"
#include "test_core.h"
#include "test_session.h"

namespace {

constexpr int FORGET_PASS_LIMIT = 240;
constexpr const char* ACTIVE = "Extended renderer active";
constexpr uint32_t KEYINPUT = 0x04000130;  // a 0 bit is a pressed button
constexpr uint32_t KEYS_RELEASED = 0x3FF;
constexpr int32_t QUEUED_PRESS_FRAMES = 4;

class MapForget : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(test_cartridge_path())) GTEST_SKIP() << "no test cartridge at " << test_cartridge_path();
    SDL_SetModState(KMOD_NONE);
    ASSERT_EQ(session.start({"--rom", test_cartridge_path(), "--mute", "--quick-state", quick}), 1) << log;
    ASSERT_GT(session.run_until([&] { return log.find(ACTIVE) != std::string::npos; }, FORGET_PASS_LIMIT), 0) << log;
    ASSERT_GT(session.run_until([&] { return s->map.cached_render_valid != 0; }, FORGET_PASS_LIMIT), 0) << log;
    ASSERT_EQ(s->map.view_state.state, XMAP_STATE_ACTIVE);
    learned = s->map.learning;
    ASSERT_NE(learned.learned[0], 0);
  }
  void TearDown() override {
    session.stop();
    std::remove(quick.c_str());
  }

  void press(SDL_Scancode scancode) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e = test_key_event(type, scancode);
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
  }
  bool learning_kept() const {
    return s->map.learning.learned[0] == learned.learned[0] && s->map.learning.learned[1] == learned.learned[1];
  }
  uint32_t keys_of_last_frame() const { return ~s->core->busRead16(s->core, KEYINPUT) & KEYS_RELEASED; }

  const std::string quick = std::string(VANTORIN_BINARY_DIR) + "/map-forget-" + std::to_string(::getpid()) + ".ss";
  TestSession session;
  GameSession*& s = session.s;
  std::string& log = session.log;
  PaletteLearning learned{};
};

// Every occasion drops the picture the view was showing, so the view has to
// go active anew. A press a click queued (a right-click's B) still reaches
// the game through a state load or onto another map, where the player's
// click still means what it meant; F6 and applied settings drop it with the
// rest of the mouse's work.
TEST_F(MapForget, EachOccasionDropsThePictureAndOnlyF6AndSettingsDropAQueuedPress) {
  struct Case {
    const char* name;
    std::function<void()> occasion;  // made just before a pass
    bool press_goes_out;
  };
  const Case cases[] = {
      {"F6 off and on",
       [this] {
         press(SDL_SCANCODE_F6);
         press(SDL_SCANCODE_F6);
       },
       false},
      {"settings applied", [this] { ++s->settings.change_counter; }, false},
      {"quick load (F8)",
       [this] {
         ASSERT_EQ(state_save_file(s->core, quick.c_str()), 1);
         press(SDL_SCANCODE_F8);
       },
       true},
      {"another map",
       [this] {
         const uint32_t at = CART_CHAPTER_STATE_ADDR + CART_CS_MAP_ID;
         s->core->busWrite8(s->core, at, static_cast<uint8_t>(s->core->busRead8(s->core, at) + 1));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(session.run_until([&] { return s->map.cached_render_valid != 0; }, FORGET_PASS_LIMIT), 0) << log;
    // Long enough to outlast the pass the occasion is taken in, wherever in
    // the pass that is.
    mouse_path_queue_press(&s->map.map_mouse.path, GBA_KEY_B, QUEUED_PRESS_FRAMES, 0);
    ASSERT_NO_FATAL_FAILURE(c.occasion());
    const size_t from = log.size();
    session.pass();
    EXPECT_EQ(s->map.cached_render_valid, 0) << log.substr(from);
    EXPECT_NE(s->map.view_state.state, XMAP_STATE_ACTIVE) << log.substr(from);
    session.pass();
    EXPECT_EQ((keys_of_last_frame() & GBA_KEY_B) != 0, c.press_goes_out) << log.substr(from);
    ASSERT_GT(session.run_until([&] { return log.find(ACTIVE, from) != std::string::npos; }, FORGET_PASS_LIMIT), 0)
        << log.substr(from);
  }
}

// F6 is taken in at once, before the next pass: the picture and the walk
// are gone, while the map's learning and the camera it was drawn at stay.
TEST_F(MapForget, F6IsTakenInAtOnceAndKeepsTheMapsLearning) {
  XmapMouseState& m = s->map.map_mouse;
  m.path.active = 1;
  m.panning = 1;
  m.hover_known = 1;
  SDL_Event f6 = test_key_event(SDL_KEYDOWN, SDL_SCANCODE_F6);
  testing::internal::CaptureStderr();
  app_handle_event(s, &f6);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(s->map.view_state.state, XMAP_STATE_ACTIVE);
  EXPECT_EQ(s->map.cached_render_valid, 0);
  EXPECT_EQ(s->map.last_pass_active, 0);
  EXPECT_EQ(m.path.active, 0);
  EXPECT_EQ(m.panning, 0);
  EXPECT_EQ(m.hover_known, 0);
  EXPECT_TRUE(learning_kept());
  EXPECT_EQ(s->map.map_identity_known, 1);
  EXPECT_EQ(s->map.prev_camera_known, 1);
}

// Applied settings make the next pass look at the map's colours again: a
// palette that changed since the view was last shown is learned anew then,
// while without them the view takes the change as its map's own.
TEST_F(MapForget, AppliedSettingsLookAtTheMapsColoursAgain) {
  const uint32_t colour_addr = TERRAIN_BG_PALETTE_BASE + 32u * learned.bank[0][0] + 2u;
  const uint16_t colour = static_cast<uint16_t>(s->core->busRead16(s->core, colour_addr));
  s->core->busWrite16(s->core, colour_addr, static_cast<uint16_t>(colour ^ 0x001f));
  session.pass();
  EXPECT_TRUE(learning_kept());
  s->core->busWrite16(s->core, colour_addr, colour);
  ++s->settings.change_counter;
  session.pass();
  EXPECT_FALSE(learning_kept());
}

struct MapViewDeleter {
  void operator()(MapViewSession* map) const {
    if (!map) return;
    map_view_free(map);
    delete map;
  }
};

TEST(MapForgetCall, ANullSessionOrAnUnknownOccasionChangesNothing) {
  map_pass_forget(nullptr, MAP_CHANGE_SETTINGS);
  std::unique_ptr<MapViewSession, MapViewDeleter> s(new MapViewSession{});
  map_view_init(s.get());
  s->view_state = XmapViewState{XMAP_STATE_ACTIVE, 2};
  s->cached_render_valid = 1;
  map_pass_forget(s.get(), MAP_CHANGE_COUNT);
  EXPECT_EQ(s->view_state.state, XMAP_STATE_ACTIVE);
  EXPECT_EQ(s->cached_render_valid, 1);
}

}  // namespace
