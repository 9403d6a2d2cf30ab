// What each occasion of a changed map forgets, and what it keeps: one table,
// one row per place in the runner that calls the reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "mapview/map_pass.h"
#include "mapview/terrain.h"

namespace {

struct MapViewDeleter {
  void operator()(MapViewSession* map) const {
    if (!map) return;
    map_view_free(map);
    delete map;
  }
};
using SessionHolder = std::unique_ptr<MapViewSession, MapViewDeleter>;

constexpr int32_t CACHED_CELL = 7;

// A session that knows everything the reset may forget: a rendered map, a
// learned palette, a cached cell, an active view, a walk with a queued
// press, a drag and a hovered cell.
SessionHolder knowing_session() {
  SessionHolder s(new MapViewSession{});
  map_view_init(s.get());
  s->map_identity = MapIdentity{3, 30, 20, 0x02000000, 0x08100000};
  s->map_identity_known = 1;
  s->learning.learned[0] = 0x00f0;
  if (s->tile_cache) s->tile_cache->valid[CACHED_CELL] = 1;
  s->view_state = XmapViewState{XMAP_STATE_ACTIVE, 2};
  s->cached_render_valid = 1;
  s->prev_camera_known = 1;
  s->prev_camera_x = 32;
  s->last_pass_active = 1;
  XmapMouseState& m = s->map_mouse;
  m.origin_x = 24;
  m.origin_y = -8;
  m.path.active = 1;
  m.path.hold = 2;
  m.path.key = 1;
  m.panning = 1;
  m.hover_known = 1;
  m.hover_tile_known = 1;
  m.hover_tx = 5;
  return s;
}

TEST(MapForget, EachOccasionForgetsWhatItMakesStale) {
  struct Case {
    const char* name;
    MapChange change;
    bool map;      // identity, learning and tile cache forgotten
    bool recheck;  // the next pass compares the learned palettes' colours
    bool camera;   // previous camera forgotten
    bool active;  // the active flag cleared
    bool mouse;   // walk, queued press, drag and hover dropped
  };
  const Case cases[] = {
      {"state load", MAP_CHANGE_STATE_LOADED, false, true, true, true, false},
      {"settings applied", MAP_CHANGE_SETTINGS, false, true, true, true, true},
      {"extended-renderer hotkey (F6)", MAP_CHANGE_RENDERER_TOGGLED, false, false, false, true, true},
      {"another map", MAP_CHANGE_NEW_MAP, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionHolder s = knowing_session();
    ASSERT_TRUE(s && s->tile_cache);
    map_pass_forget(s.get(), c.change);

    // Every occasion drops the view state and the cached picture.
    EXPECT_EQ(s->view_state.state, XMAP_STATE_INACTIVE);
    EXPECT_EQ(s->view_state.streak, 0u);
    EXPECT_EQ(s->cached_render_valid, 0);

    EXPECT_EQ(s->map_identity_known, c.map ? 0 : 1);
    EXPECT_EQ(s->learning.learned[0], c.map ? 0 : 0x00f0);
    EXPECT_EQ(s->tile_cache->valid[CACHED_CELL], c.map ? 0 : 1);
    EXPECT_EQ(s->map_recheck, c.recheck ? 1 : 0);
    EXPECT_EQ(s->prev_camera_known, c.camera ? 0 : 1);
    EXPECT_EQ(s->last_pass_active, c.active ? 0 : 1);

    const XmapMouseState& m = s->map_mouse;
    EXPECT_EQ(m.path.active, c.mouse ? 0 : 1);
    EXPECT_EQ(m.path.hold, c.mouse ? 0 : 2) << "the queued press";
    EXPECT_EQ(m.panning, c.mouse ? 0 : 1);
    EXPECT_EQ(m.hover_known, c.mouse ? 0 : 1);
    EXPECT_EQ(m.hover_tile_known, c.mouse ? 0 : 1);
    // The view stays where it is: the next pass moves it.
    EXPECT_EQ(m.origin_x, 24);
    EXPECT_EQ(m.origin_y, -8);
  }
}

TEST(MapForget, ANullSessionOrAnUnknownOccasionChangesNothing) {
  map_pass_forget(nullptr, MAP_CHANGE_SETTINGS);
  SessionHolder s = knowing_session();
  ASSERT_TRUE(s);
  map_pass_forget(s.get(), MAP_CHANGE_COUNT);
  EXPECT_EQ(s->view_state.state, XMAP_STATE_ACTIVE);
  EXPECT_EQ(s->cached_render_valid, 1);
}

}  // namespace
