// The large map's per-pass block on the test cartridge running on the real
// core: the runner's session, pass by pass, with keys pressed the way a
// player would.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "cartridge_layout.h"
#include "host/map_view_run.h"
#include "host/runner.h"
#include "host/session.h"
#include "host/state_files.h"
#include "mapview/map_pass.h"
#include "mapview/terrain.h"
#include "test_core.h"

namespace {

// Display control: mode 0 with BG3, the terrain, alone.
constexpr uint16_t DISPCNT_BG3_ONLY = 0x0800;
constexpr uint32_t OPAQUE = 0xff000000u;
constexpr int PASS_LIMIT = 240;
// An OAM entry's first half-word that hides its sprite.
constexpr uint16_t OBJ_HIDDEN = 0x0200;

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The runner's session over a core, with just what the block reads.
struct Driver {
  TestCore gba;
  GameSession* s = nullptr;
  std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H);
  std::string log;  // standard error of the passes run so far
};

void set_canvas(GameSession* s, int w, int h) {
  std::free(s->pictures.canvas);
  s->pictures.canvas = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
  s->pictures.canvas_w = w;
  s->pictures.canvas_h = h;
  s->map.viewport = XmapViewport{w, h, (w - GBA_SCREEN_W) / 2, (h - GBA_SCREEN_H) / 2};
  s->pictures.gba_origin_x = (w - GBA_SCREEN_W) / 2;
  s->pictures.gba_origin_y = (h - GBA_SCREEN_H) / 2;
}

bool driver_start(Driver* d, int canvas_w = 480, int canvas_h = 320) {
  if (!test_core_open(&d->gba, test_cartridge_path())) return false;
  GameSession* s = d->s = app_new_session();
  s->core = d->gba.core;
  s->settings.extended = 1;
  app_start_game_data(s);
  s->pictures.frame = d->frame.data();
  set_canvas(s, canvas_w, canvas_h);
  if (!map_view_init(&s->map)) return false;
  s->map.hud->hud_percent = 150;
  return s->game.rom_is_fe8;
}

void driver_free(Driver* d) {
  if (d->s) {
    // The frame is the driver's own; the canvas and the rest are the
    // session's.
    d->s->pictures.frame = nullptr;
    app_free_session(d->s);
  }
  test_core_close(&d->gba);
}

// One pass: a frame with `keys`, the frame copy, the snapshot, the block.
// `after_frame` changes the game's memory between the frame and the rest.
void pass(Driver* d, uint32_t keys = 0, const std::function<void()>& after_frame = nullptr) {
  GameSession* s = d->s;
  s->core->setKeys(s->core, keys);
  s->core->runFrame(s->core);
  if (after_frame) after_frame();
  ++s->pacing.frame_index;
  for (size_t i = 0; i < d->frame.size(); ++i) d->frame[i] = d->gba.video[i] | OPAQUE;
  game_data_read_snapshot(&s->game);
  testing::internal::CaptureStderr();
  app_map_pass_draw(s);
  d->log += testing::internal::GetCapturedStderr();
}

// Runs passes until the log holds `line` (a prefix); the pass count, or -1.
int pass_until(Driver* d, const std::string& line, uint32_t keys = 0, int limit = PASS_LIMIT) {
  for (int i = 1; i <= limit; ++i) {
    const size_t before = d->log.size();
    pass(d, keys);
    if (d->log.find(line, before) != std::string::npos) return i;
  }
  return -1;
}

// Presses `key` for one frame and runs on until the log holds `line` from
// that press on; false when it never comes.
bool press_until(Driver* d, uint32_t key, const std::string& line, int limit = 10) {
  const size_t from = d->log.size();
  pass(d, key);
  for (int i = 0; i < limit && d->log.find(line, from) == std::string::npos; ++i) pass(d);
  return d->log.find(line, from) != std::string::npos;
}

// The match printed on the last "Extended renderer <state>" line, or -1.
int last_match(const std::string& log, const std::string& state) {
  const std::string prefix = "Extended renderer " + state + " (visual match ";
  const size_t at = log.rfind(prefix);
  if (at == std::string::npos) return -1;
  return std::atoi(log.c_str() + at + prefix.size());
}

size_t count_of(const std::string& log, const std::string& text) {
  size_t n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

bool in_gba_box(const FramePlacement& p, int x, int y) {
  return x >= p.x && x < p.x + GBA_SCREEN_W && y >= p.y && y < p.y + GBA_SCREEN_H;
}

class MapPass : public testing::Test {
 protected:
  void SetUp() override {
    if (read_file(test_cartridge_path()).empty()) GTEST_SKIP() << "no test cartridge at " << test_cartridge_path();
    ASSERT_TRUE(driver_start(&d));
  }
  void TearDown() override { driver_free(&d); }
  Driver d;
};

TEST_F(MapPass, TheViewGoesActiveThreePassesAfterTheMapAppearsWithTheCartridgesPalettes) {
  int first_map_pass = -1, learned_pass = -1, active_pass = -1;
  for (int i = 1; i <= PASS_LIMIT && active_pass < 0; ++i) {
    pass(&d);
    if (d.s->game.snapshot_ok && first_map_pass < 0) first_map_pass = i;
    if (d.s->map.learning.learned[0] && learned_pass < 0) learned_pass = i;
    if (d.s->map.view_state.state == XMAP_STATE_ACTIVE) active_pass = i;
  }
  ASSERT_GT(first_map_pass, 0) << d.log;
  // One pass votes, the next learns and renders a map-like picture, the
  // third goes active.
  EXPECT_GT(learned_pass, first_map_pass) << d.log;
  EXPECT_EQ(active_pass, learned_pass + 1) << d.log;
  const int match = last_match(d.log, "active");
  EXPECT_GE(match, 50) << d.log;
  EXPECT_LT(match, 100) << "units, the cursor and the windows are not terrain\n" << d.log;
  EXPECT_EQ(count_of(d.log, "Extended renderer inactive: no validated tactical-map state\n"), 1u) << d.log;
  EXPECT_TRUE(d.s->map.map_shown);
  EXPECT_TRUE(d.s->map.last_pass_active);

  // Slot k is shown with palette (k + rotation) mod 16, the fog set with its
  // own rotation; the first screen shows every normal slot.
  const PaletteLearning& l = d.s->map.learning;
  EXPECT_EQ(l.learned[0], (1u << CART_TERRAIN_SLOTS) - 1);
  EXPECT_NE(l.learned[1], 0);
  for (int set = 0; set < 2; ++set)
    for (int k = 0; k < 16; ++k)
      if ((l.learned[set] >> k) & 1) {
        const int rotation = set ? CART_ROTATION_FOG : CART_ROTATION_NORMAL;
        EXPECT_EQ(l.bank[set][k], (k + rotation) % 16) << "set " << set << " slot " << k;
      }

  // Nothing more is printed while the game stands still, and the HP-bar line
  // came at most once.
  const size_t before = d.log.size();
  for (int i = 0; i < 30; ++i) pass(&d);
  EXPECT_EQ(d.log.substr(before), "");
  EXPECT_LE(count_of(d.log, "Extended unit HP bars detected\n"), 1u);
}

// The base cartridge has no HP-bar routine of its own to tell by: the bars
// are found drawn once, and from then on every new snapshot is taken as
// having them, also in a pass whose sprites show none (the game's sprites
// hidden for a moment), so that the bars drawn over the map do not come and
// go with them.
TEST_F(MapPass, HpBarsFoundOnceStayKnownOnEveryNewSnapshot) {
  ASSERT_GT(pass_until(&d, "Extended renderer active"), 0) << d.log;
  ASSERT_EQ(count_of(d.log, "Extended unit HP bars detected\n"), 1u) << d.log;
  GameSession* s = d.s;
  struct mCore* core = s->core;
  for (int i = 0; i < 3; ++i) {
    pass(&d, 0, [&] {
      for (int n = 0; n < GBA_OAM_ENTRIES; ++n) core->busWrite16(core, GBA_OAM_BASE + 8u * uint32_t(n), OBJ_HIDDEN);
    });
    EXPECT_NE(s->game.snapshot.flags & SNAP_HP_BARS, 0u) << "pass " << i;
  }
  EXPECT_EQ(count_of(d.log, "Extended unit HP bars detected\n"), 1u) << d.log;
}

TEST_F(MapPass, WithOnlyTheTerrainLayerShownTheRenderedMapEqualsTheFramePixelForPixel) {
  ASSERT_GT(pass_until(&d, "Extended renderer active"), 0) << d.log;
  // The cartridge sets the display control once, at start-up: switching
  // everything but BG3 off there leaves the terrain alone in the picture.
  struct mCore* core = d.gba.core;
  core->busWrite16(core, GBA_IO_BASE, DISPCNT_BG3_ONLY);
  pass(&d);
  pass(&d);
  GameSession* s = d.s;
  ASSERT_EQ(s->map.view_state.state, XMAP_STATE_ACTIVE);
  EXPECT_EQ(s->map.cached_render.placement.match, 100u);
  EXPECT_EQ(s->map.cached_render.placement.x, s->map.viewport.gba_x);
  EXPECT_EQ(s->map.cached_render.placement.y, s->map.viewport.gba_y);

  // The terrain alone, as the block drew it, against every frame pixel.
  std::vector<uint32_t> terrain(static_cast<size_t>(s->pictures.canvas_w) * static_cast<size_t>(s->pictures.canvas_h));
  ASSERT_TRUE(terrain_render_map(&s->game.reader, &s->map.render_desc, &s->map.viewport, terrain.data(),
                                 s->pictures.canvas_w));
  int differing = 0;
  for (int fy = 0; fy < GBA_SCREEN_H; ++fy)
    for (int fx = 0; fx < GBA_SCREEN_W; ++fx) {
      const int cx = s->map.viewport.gba_x + fx, cy = s->map.viewport.gba_y + fy;
      ASSERT_TRUE(cx >= 0 && cy >= 0 && cx < s->pictures.canvas_w && cy < s->pictures.canvas_h);
      const uint32_t drawn = terrain[static_cast<size_t>(cy * s->pictures.canvas_w + cx)];
      differing += drawn != d.frame[static_cast<size_t>(fy * GBA_SCREEN_W + fx)];
    }
  EXPECT_EQ(differing, 0);
  // And the map goes on beyond the GBA picture: no backdrop anywhere, since
  // the 30×20 map fills the 480×320 canvas.
  EXPECT_EQ(std::count(terrain.begin(), terrain.end(), XMAP_BACKDROP), 0);
}

TEST_F(MapPass, TheViewFollowsTheCameraAsTheCursorIsWalkedAcrossTheMap) {
  // A canvas smaller than the map, so that the GBA box first slides across
  // the canvas and then the map scrolls under it.
  set_canvas(d.s, 400, 240);
  ASSERT_GT(pass_until(&d, "Extended renderer active"), 0) << d.log;
  GameSession* s = d.s;
  const int start_camera = s->game.snapshot.camera_x;
  const int span = s->pictures.canvas_w - GBA_SCREEN_W;
  const int max_left = 16 * s->game.snapshot.map_w - s->pictures.canvas_w;
  int prev_camera = s->game.snapshot.camera_x, prev_left = s->game.snapshot.camera_x - s->map.viewport.gba_x;
  int still_map_moves = 0, scrolling_moves = 0;
  const size_t log_before = d.log.size();
  for (int step = 0; step < 24; ++step) {
    pass(&d, GBA_KEY_RIGHT);
    for (int i = 0; i < 8; ++i) {
      pass(&d);
      ASSERT_EQ(s->map.view_state.state, XMAP_STATE_ACTIVE) << "step " << step;
      // The frame lies exactly where the viewport puts the camera's point.
      EXPECT_EQ(s->map.cached_render.placement.x, s->map.viewport.gba_x) << "step " << step;
      EXPECT_EQ(s->map.cached_render.placement.y, s->map.viewport.gba_y) << "step " << step;
      EXPECT_GE(s->map.cached_render.placement.match, XMAP_MATCH_MAP_LIKE);
      const int camera = s->game.snapshot.camera_x, left = camera - s->map.viewport.gba_x;
      EXPECT_GE(s->map.viewport.gba_x, 0);
      EXPECT_LE(s->map.viewport.gba_x, span);
      EXPECT_GE(left, 0);
      EXPECT_LE(left, max_left);
      if (camera != prev_camera) {
        if (left == prev_left) {
          ++still_map_moves;
        } else {
          ++scrolling_moves;
          EXPECT_EQ(s->map.viewport.gba_x, span) << "the map scrolls only once the box is at the canvas edge";
        }
      }
      prev_camera = camera;
      prev_left = left;
    }
  }
  EXPECT_GT(s->game.snapshot.camera_x, start_camera + span) << "the walk must scroll the camera past the dead zone";
  EXPECT_GT(still_map_moves, 0) << "the box moves over a still map first";
  EXPECT_GT(scrolling_moves, 0) << "then the map scrolls";
  EXPECT_EQ(s->map.viewport.gba_x, span);
  EXPECT_EQ(d.log.find("Extended renderer", log_before), std::string::npos) << d.log.substr(log_before);
}

TEST_F(MapPass, TheMenuFreezesTheViewOnTheLastGoodPictureUntilItCloses) {
  ASSERT_GT(pass_until(&d, "Extended renderer active"), 0) << d.log;
  for (int i = 0; i < 5; ++i) pass(&d);
  GameSession* s = d.s;
  ASSERT_TRUE(press_until(&d, GBA_KEY_START, "Extended renderer frozen")) << d.log;
  ASSERT_EQ(s->map.view_state.state, XMAP_STATE_FROZEN) << d.log;
  ASSERT_TRUE(s->map.cached_render_valid);
  const std::vector<uint32_t> last_good(
      s->map.cached_render.pixels,
      s->map.cached_render.pixels + static_cast<size_t>(s->pictures.canvas_w) * s->pictures.canvas_h);
  const FramePlacement placement = s->map.cached_render.placement;

  // While the menu is up: the last good picture around the GBA box, the
  // frame where it was, and nothing printed.
  const size_t log_before = d.log.size();
  const uint64_t terrain_time = s->pacing.perf.terrain;
  for (int i = 0; i < 20; ++i) {
    pass(&d);
    ASSERT_EQ(s->map.view_state.state, XMAP_STATE_FROZEN);
    EXPECT_EQ(s->pacing.perf.terrain, terrain_time) << "nothing is rendered under the game's windows";
    EXPECT_TRUE(s->map.map_shown);
    EXPECT_FALSE(s->map.last_pass_active);
    int outside_changed = 0, inside_not_frame = 0;
    for (int y = 0; y < s->pictures.canvas_h; ++y)
      for (int x = 0; x < s->pictures.canvas_w; ++x) {
        const uint32_t shown = s->pictures.canvas[y * s->pictures.canvas_w + x];
        if (in_gba_box(placement, x, y))
          inside_not_frame += shown != d.frame[static_cast<size_t>((y - placement.y) * GBA_SCREEN_W + x - placement.x)];
        else
          outside_changed += shown != last_good[static_cast<size_t>(y * s->pictures.canvas_w + x)];
      }
    EXPECT_EQ(outside_changed, 0) << "pass " << i;
    EXPECT_EQ(inside_not_frame, 0) << "pass " << i;
  }
  EXPECT_EQ(d.log.substr(log_before), "");
  EXPECT_EQ(std::memcmp(last_good.data(), s->map.cached_render.pixels, last_good.size() * 4), 0);

  // The menu closes: two map-like passes bring the view back.
  EXPECT_TRUE(press_until(&d, GBA_KEY_START, "Extended renderer active")) << d.log.substr(log_before);
}

TEST_F(MapPass, ACachedPictureOfAnotherSizeIsNeverCopiedIntoTheCanvas) {
  ASSERT_GT(pass_until(&d, "Extended renderer active"), 0) << d.log;
  ASSERT_TRUE(press_until(&d, GBA_KEY_START, "Extended renderer frozen")) << d.log;
  GameSession* s = d.s;
  // A smaller canvas whose change did not drop the cached picture.
  set_canvas(s, 300, 200);
  ASSERT_TRUE(s->map.cached_render_valid);
  pass(&d);
  EXPECT_FALSE(s->map.map_shown);
  EXPECT_FALSE(s->map.cached_render_valid);
  // The backdrop, and the frame centred.
  EXPECT_EQ(s->pictures.canvas[0], XMAP_BACKDROP);
  EXPECT_EQ(s->pictures.canvas[(s->pictures.gba_origin_y + 5) * s->pictures.canvas_w + s->pictures.gba_origin_x + 5],
            d.frame[5 * GBA_SCREEN_W + 5]);
}

TEST_F(MapPass, AnotherMapStartsLearningOverAndNeedsTwoMapLikePassesAgain) {
  ASSERT_GT(pass_until(&d, "Extended renderer active"), 0) << d.log;
  GameSession* s = d.s;
  ASSERT_NE(s->map.learning.learned[0], 0);
  ASSERT_TRUE(s->map.tile_cache->valid[0]);
  const uint8_t map_id = s->game.snapshot.map_id;
  s->core->busWrite8(s->core, CART_CHAPTER_STATE_ADDR + CART_CS_MAP_ID, static_cast<uint8_t>(map_id + 1));
  pass(&d);
  EXPECT_EQ(s->map.map_identity.map_id, map_id + 1);
  EXPECT_EQ(s->map.learning.learned[0], 0);  // this pass only voted
  EXPECT_FALSE(s->map.map_shown);
  EXPECT_FALSE(s->map.last_pass_active);
  EXPECT_EQ(s->pictures.canvas[0], XMAP_BACKDROP);
  pass(&d);
  EXPECT_NE(s->map.view_state.state, XMAP_STATE_ACTIVE);
  pass(&d);
  EXPECT_EQ(s->map.view_state.state, XMAP_STATE_ACTIVE);
}

// The terrain as the session's learning and tile cache draw it now, over the
// whole canvas: off-screen fog cells included, units left out.
std::vector<uint32_t> terrain_picture(GameSession* s) {
  std::vector<uint32_t> picture(static_cast<size_t>(s->pictures.canvas_w) * static_cast<size_t>(s->pictures.canvas_h));
  EXPECT_TRUE(terrain_render_map(&s->game.reader, &s->map.render_desc, &s->map.viewport, picture.data(),
                                 s->pictures.canvas_w));
  return picture;
}

size_t pixels_differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
  return n;
}

// A state load, a settings change or F6 on the same map keeps what was
// learned of it: the cells the GBA screen no longer shows are drawn as
// before. A state of another map, or of the same map in other colours,
// starts over.
TEST_F(MapPass, ResetsOnTheSameMapKeepTheLearnedPaletteAndTheTileCache) {
  GameSession* s = d.s;
  set_canvas(s, 640, 480);
  ASSERT_GT(pass_until(&d, "Extended renderer active"), 0) << d.log;
  // Walk the cursor across the map so that the camera shows fog slots the
  // first screen does not, then back.
  for (uint32_t key : {GBA_KEY_RIGHT, GBA_KEY_DOWN, GBA_KEY_LEFT, GBA_KEY_UP})
    for (int step = 0; step < 24; ++step) {
      pass(&d, key);
      for (int i = 0; i < 8; ++i) pass(&d);
    }
  for (int i = 0; i < 10; ++i) pass(&d);
  ASSERT_EQ(s->map.view_state.state, XMAP_STATE_ACTIVE) << d.log;
  const PaletteLearning learned = s->map.learning;
  const std::vector<uint32_t> before = terrain_picture(s);

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantorin-map-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string same_state = (dir / "same.ss").string(), other_state = (dir / "other.ss").string(),
                    recoloured_state = (dir / "recoloured.ss").string();
  ASSERT_EQ(state_save_file(s->core, same_state.c_str()), 1);
  // The same moment on another map, and on this map with one learned
  // palette's colour changed.
  const uint8_t map_id = s->game.snapshot.map_id;
  const uint32_t colour_addr = TERRAIN_BG_PALETTE_BASE + 32u * learned.bank[0][0] + 2u;
  const uint16_t colour = static_cast<uint16_t>(s->core->busRead16(s->core, colour_addr));
  s->core->busWrite8(s->core, CART_CHAPTER_STATE_ADDR + CART_CS_MAP_ID, static_cast<uint8_t>(map_id + 1));
  ASSERT_EQ(state_save_file(s->core, other_state.c_str()), 1);
  s->core->busWrite8(s->core, CART_CHAPTER_STATE_ADDR + CART_CS_MAP_ID, map_id);
  s->core->busWrite16(s->core, colour_addr, static_cast<uint16_t>(colour ^ 0x001f));
  ASSERT_EQ(state_save_file(s->core, recoloured_state.c_str()), 1);
  s->core->busWrite16(s->core, colour_addr, colour);

  // The runner's own steps for each occasion.
  const auto load = [s](const std::string& path) {
    ASSERT_EQ(state_load_file(s->core, path.c_str()), 1);
    map_pass_forget(&s->map, MAP_CHANGE_STATE_LOADED);
  };
  const auto f6 = [&] {
    map_pass_forget(&s->map, MAP_CHANGE_RENDERER_TOGGLED);
    s->settings.extended = !s->settings.extended;
    map_pass_forget(&s->map, MAP_CHANGE_SETTINGS);
  };
  struct Case {
    const char* name;
    std::function<void()> reset;
    bool kept;
  };
  const Case cases[] = {
      {"settings applied", [&] { map_pass_forget(&s->map, MAP_CHANGE_SETTINGS); }, true},
      {"F6 off and on", [&] {
         f6();
         for (int i = 0; i < 5; ++i) pass(&d);
         f6();
       }, true},
      {"state of the same map", [&] { load(same_state); }, true},
      {"state of another map", [&] { load(other_state); }, false},
      {"state of the same map in other colours", [&] { load(recoloured_state); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(same_state);
    ASSERT_GT(pass_until(&d, "Extended renderer active"), 0) << d.log;
    // After a case that started over, only the screen's slots are known.
    if (c.kept) {
      ASSERT_EQ(pixels_differing(terrain_picture(s), before), 0u);
    }
    const size_t from = d.log.size();
    c.reset();
    pass(&d);
    EXPECT_EQ(s->map.learning.learned[0] == learned.learned[0] && s->map.learning.learned[1] == learned.learned[1],
              c.kept)
        << d.log.substr(from);
    EXPECT_EQ(s->map.tile_cache->valid[0] != 0, c.kept);
    if (!c.kept) continue;
    ASSERT_GT(pass_until(&d, "Extended renderer active"), 0) << d.log.substr(from);
    EXPECT_EQ(d.log.find("Terrain palette: learned", from), std::string::npos) << d.log.substr(from);
    EXPECT_EQ(pixels_differing(terrain_picture(s), before), 0u);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(MapPass, WithTheExtendedRendererOffTheFrameIsCentredOnTheBackdrop) {
  d.s->settings.extended = 0;
  for (int i = 0; i < 60; ++i) pass(&d);
  GameSession* s = d.s;
  EXPECT_EQ(count_of(d.log, "Extended renderer inactive: no validated tactical-map state\n"), 1u);
  EXPECT_EQ(d.log.find("Extended renderer active"), std::string::npos);
  EXPECT_FALSE(s->map.map_shown);
  EXPECT_EQ(s->map.learning.learned[0], 0);
  int wrong = 0;
  for (int y = 0; y < s->pictures.canvas_h; ++y)
    for (int x = 0; x < s->pictures.canvas_w; ++x) {
      const bool inside = x >= 120 && x < 360 && y >= 80 && y < 240;
      const uint32_t want = inside ? d.frame[static_cast<size_t>((y - 80) * GBA_SCREEN_W + x - 120)] : XMAP_BACKDROP;
      wrong += s->pictures.canvas[y * s->pictures.canvas_w + x] != want;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
