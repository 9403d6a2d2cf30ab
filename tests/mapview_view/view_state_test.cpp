// The viewport, camera follow, centring, the canvas-to-cell mapping, frame
// placement and the view state machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/snapshot.h"
#include "mapview/terrain.h"
#include "mapview/view_state.h"
#include "shared/gba.h"

namespace {

// Sets only the map size in cells and the camera in map pixels; every other header field is
// zero-initialised.
MapHeader header(int map_w, int map_h, int camera_x, int camera_y) {
  MapHeader h{};
  h.map_w = static_cast<uint16_t>(map_w);
  h.map_h = static_cast<uint16_t>(map_h);
  h.camera_x = static_cast<int16_t>(camera_x);
  h.camera_y = static_cast<int16_t>(camera_y);
  return h;
}

// Canvas offset of the GBA screen box when centred on one axis; division truncates toward zero, so
// against a 240-pixel screen, 241 gives 0 and 200 gives -20.
int centred(int canvas, int screen) { return (canvas - screen) / 2; }

// One axis of a viewport case; the other axis is the same numbers scaled to
// the GBA screen's other side, checked in a second pass.
struct AxisCase {
  const char* name;
  // Cells are 16 map pixels in these numbers; camera is the map pixel under the box's left or top
  // edge, origin_in the origin before the clamp.
  int map_cells, canvas, camera, origin_in;
  // origin_out is the clamped origin and gba_out the box's canvas position; in every case origin
  // equals the centred offset minus the box position.
  int origin_out, gba_out;
};

TEST(Viewport, ClampKeepsTheMapWindowOnTheMapAndCentresASmallMap) {
  const AxisCase x_cases[] = {
      {"a map exactly as wide as the canvas is centred, not clamped", 30, 480, 100, 37, 20, 100},
      {"a 10-cell map on 480 starts at canvas x 160", 10, 480, 0, 55, -40, 160},
      {"the left edge holds", 64, 480, 0, -50, 120, 0},
      {"the right edge holds", 64, 480, 784, 100, -120, 240},
      {"inside the map the origin stays", 64, 480, 300, 10, 10, 110},
      {"halves truncate toward zero", 15, 569, 0, 3, 0, 164},
  };
  // Right-edge case traced: origin 100 puts the box at 120 - 100 = 20, so canvas x 0 shows map
  // pixel 784 - 20 = 764, past the largest allowed 1024 - 480 = 544; the box moves to 784 - 544 =
  // 240 and the origin to 120 - 240 = -120.
  for (const AxisCase& c : x_cases) {
    XmapViewport v{c.canvas, 320, 0, 0};
    int32_t ox = c.origin_in, oy = 0;
    const MapHeader h = header(c.map_cells, 64, c.camera, 0);
    xmap_viewport_clamp(&ox, &oy, &h, &v, centred(c.canvas, GBA_SCREEN_W), centred(320, GBA_SCREEN_H));
    EXPECT_EQ(ox, c.origin_out) << c.name;
    EXPECT_EQ(v.gba_x, c.gba_out) << c.name;
  }
  const AxisCase y_cases[] = {
      {"a map exactly as tall as the canvas", 20, 320, 60, 9, 20, 60},
      {"a 6-cell map on 320 starts at canvas y 112", 6, 320, 0, 0, -32, 112},
      {"the bottom edge holds", 64, 320, 864, 0, -80, 160},
  };
  // The 6-cell map is 96 pixels tall, so it is centred at (320 - 96) / 2 = 112 and the origin
  // becomes 80 - 112 = -32.
  for (const AxisCase& c : y_cases) {
    XmapViewport v{480, c.canvas, 0, 0};
    int32_t ox = 0, oy = c.origin_in;
    const MapHeader h = header(64, c.map_cells, 0, c.camera);
    xmap_viewport_clamp(&ox, &oy, &h, &v, centred(480, GBA_SCREEN_W), centred(c.canvas, GBA_SCREEN_H));
    EXPECT_EQ(oy, c.origin_out) << c.name;
    EXPECT_EQ(v.gba_y, c.gba_out) << c.name;
  }
}

struct FollowCase {
  const char* name;
  // gba_in is the box's canvas x before the move; the camera moves from prev_camera to camera, so
  // their difference is the step.
  int canvas, gba_in, prev_camera, camera;
  int gba_out;
  int view_left;  // map pixel at canvas x 0 afterwards
};

TEST(Viewport, FollowSlidesTheGbaBoxOverAStillMapUntilTheCanvasEdge) {
  const FollowCase cases[] = {
      {"inside the dead zone the box moves", 480, 120, 300, 316, 136, 180},
      {"at the right edge the map scrolls instead", 480, 240, 400, 416, 240, 176},
      {"left of the zone, moving left, the box stays", 480, -20, 500, 484, -20, 504},
      {"left of the zone, moving right, it comes back", 480, -20, 500, 508, -12, 520},
      {"right of the zone, moving right, it stays", 480, 260, 500, 508, 260, 248},
      {"right of the zone, moving left, it comes back", 480, 260, 500, 484, 244, 240},
      {"a canvas narrower than the screen centres the box", 200, 77, 300, 400, -20, 420},
      {"the clamp still applies at the map's left edge", 480, 0, 16, 0, 0, 0},
  };
  // Inside the zone from 0 to canvas - screen the box follows the camera step and the map stands
  // still (120 + 16 = 136, left edge still 180); at the edge or beyond, an outward move scrolls
  // the map and an inward one slides the box back (260 - 16 = 244).
  for (const FollowCase& c : cases) {
    const int gba_origin_x = centred(c.canvas, GBA_SCREEN_W), gba_origin_y = centred(320, GBA_SCREEN_H);
    XmapViewport v{c.canvas, 320, c.gba_in, gba_origin_y};
    // Starts with origin = centred offset - box position, the relation the call must still hold
    // afterwards.
    int32_t ox = gba_origin_x - c.gba_in, oy = 0;
    const MapHeader h = header(64, 64, c.camera, 0);
    xmap_viewport_follow(&ox, &oy, &h, &v, gba_origin_x, gba_origin_y, c.prev_camera, 0);
    EXPECT_EQ(v.gba_x, c.gba_out) << c.name;
    // camera - box position is the map pixel at canvas x 0; comparing it with prev_camera - gba_in
    // shows whether the map scrolled.
    EXPECT_EQ(c.camera - v.gba_x, c.view_left) << c.name;
    EXPECT_EQ(ox, gba_origin_x - v.gba_x) << c.name;
  }
  // Vertically the box meets the bottom at canvas_h − 160.
  XmapViewport v{480, 320, 120, 160};
  int32_t ox = 0, oy = -80;
  const MapHeader h = header(64, 64, 0, 416);
  // Camera y moves from 400 to 416 with the box at 160, the zone's bottom for a 320 canvas, so the
  // box stays and oy keeps 80 - 160.
  xmap_viewport_follow(&ox, &oy, &h, &v, 120, 80, 0, 400);
  EXPECT_EQ(v.gba_y, 160);
  EXPECT_EQ(oy, -80);
}

struct CentreCase {
  const char* name;
  int tx, ty;
  int gba_x, gba_y;
};

TEST(Viewport, CentringPutsTheCellsMiddleAtTheCanvasCentreWithinTheMap) {
  const CentreCase cases[] = {
      {"a cell in the middle of the map", 20, 15, 112, 12},
      {"a cell at the map's corner stops at the map's edge", 0, 0, 200, 100},
      {"a cell at the far corner", 63, 63, 200 - (1024 - 480), 100 - (1024 - 320)},
  };
  // Cell (20, 15) traced: its middle is map pixel (328, 248); putting it at canvas centre (240,
  // 160) needs top-left map pixel (88, 88), so the box lands at (200 - 88, 100 - 88) = (112, 12);
  // corner cells are clamped to 0 and 1024 - 480 instead.
  for (const CentreCase& c : cases) {
    XmapViewport v{480, 320, 120, 80};
    int32_t ox = 0, oy = 0;
    const MapHeader h = header(64, 64, 200, 100);
    xmap_viewport_center_tile(&ox, &oy, &h, &v, 120, 80, c.tx, c.ty);
    EXPECT_EQ(v.gba_x, c.gba_x) << c.name;
    EXPECT_EQ(v.gba_y, c.gba_y) << c.name;
    EXPECT_EQ(ox, 120 - c.gba_x) << c.name;
    EXPECT_EQ(oy, 80 - c.gba_y) << c.name;
  }
}

struct CellCase {
  const char* name;
  int canvas_x, canvas_y;
  bool inside;
  int tx, ty;
};

TEST(Viewport, ACanvasPointMapsToTheCellUnderItWithFloorDivision) {
  // Map 30×20, camera (37, 21), GBA screen at canvas (100, 50): map pixel
  // (mx, my) lies at canvas (mx + 63, my + 29).
  const CellCase cases[] = {
      {"one pixel left of the map is cell −1", 62, 40, false, 0, 0},
      {"one pixel above the map is cell −1", 70, 28, false, 0, 0},
      {"the map's first pixel", 63, 29, true, 0, 0},
      {"the last pixel of cell 0", 78, 44, true, 0, 0},
      {"the first pixel of cell (1, 1)", 79, 45, true, 1, 1},
      {"the map's last pixel", 63 + 479, 29 + 319, true, 29, 19},
      {"one past the right edge", 63 + 480, 40, false, 0, 0},
      {"one past the bottom edge", 70, 29 + 320, false, 0, 0},
  };
  // Floor division matters left of or above the map: canvas x 62 is map pixel -1, which truncation
  // would put in cell 0 and flooring puts in cell -1, outside.
  MapRenderDesc d{};
  d.map_w = 30;
  d.map_h = 20;
  d.camera_x = 37;
  d.camera_y = 21;
  const XmapViewport v{480, 320, 100, 50};
  for (const CellCase& c : cases) {
    // Seeded with 99 so the outside cases show a miss writes (0, 0) rather than leaving the
    // outputs as they were.
    int tx = 99, ty = 99;
    EXPECT_EQ(xmap_canvas_to_tile(&d, &v, c.canvas_x, c.canvas_y, &tx, &ty), c.inside) << c.name;
    EXPECT_EQ(tx, c.tx) << c.name;
    EXPECT_EQ(ty, c.ty) << c.name;
  }
  int tx = 0, ty = 0;
  // A null map description or a null output pointer is refused with false.
  EXPECT_FALSE(xmap_canvas_to_tile(nullptr, &v, 70, 40, &tx, &ty));
  EXPECT_FALSE(xmap_canvas_to_tile(&d, &v, 70, 40, nullptr, &ty));
  // With the camera at 0, canvas gba_x − 1 is map pixel −1: no cell.
  d.camera_x = 0;
  EXPECT_FALSE(xmap_canvas_to_tile(&d, &v, v.gba_x - 1, 60, &tx, &ty));
  // With camera 0, map pixel 0 sits at the box's canvas x, 100, which is cell 0.
  EXPECT_TRUE(xmap_canvas_to_tile(&d, &v, v.gba_x, 60, &tx, &ty));
  EXPECT_EQ(tx, 0);
}

struct PlacementCase {
  const char* name;
  int shown, canvas_w, canvas_h;
  FramePlacement want;
};

TEST(Viewport, TheFrameIsPlacedWhereItAlignedOnlyWhileTheMapIsShown) {
  // Arbitrary values, a negative y among them, which the shown case must get back unchanged, match
  // included.
  const FramePlacement aligned{17, -3, 88};
  const PlacementCase cases[] = {
      {"shown: the alignment", 1, 480, 320, aligned},
      {"not shown: centred", 0, 480, 320, {120, 80, 0}},
      {"241×161 rounds down to (0, 0)", 0, 241, 161, {0, 0, 0}},
      {"242×162 gives (1, 1)", 0, 242, 162, {1, 1, 0}},
      {"a canvas smaller than the screen", 0, 200, 100, {-20, -30, 0}},
  };
  for (const PlacementCase& c : cases) {
    // When not shown the alignment is ignored: the frame is centred with truncating halves and
    // match is 0.
    const FramePlacement p = xmap_frame_placement(c.shown, c.canvas_w, c.canvas_h, &aligned);
    EXPECT_EQ(p.x, c.want.x) << c.name;
    EXPECT_EQ(p.y, c.want.y) << c.name;
    EXPECT_EQ(p.match, c.want.match) << c.name;
  }
}

// A pass of the state machine: 'M' map-like, 'W' windows, 'B' both, '-'
// neither, 'X' not rendered (map-like and windows ignored).
struct StateCase {
  const char* name;
  XmapViewState start;
  const char* passes;
  std::vector<XmapViewState> after;  // state and streak after each pass
};

TEST(ViewState, PassSequencesDriveActivationFreezingAndDropping) {
  // The cases pin these rules: from inactive or frozen, two map-like passes in a row activate and
  // reset the streak; a windowed pass clears the count; active freezes under windows; a rendered
  // pass that is neither, or any unrendered pass, drops to inactive with streak 0.
  constexpr int32_t I = XMAP_STATE_INACTIVE, A = XMAP_STATE_ACTIVE, F = XMAP_STATE_FROZEN;
  const StateCase cases[] = {
      {"two map-like passes activate", {I, 0}, "MM", {{I, 1}, {A, 0}}},
      {"windows in between start the count again", {I, 0}, "MWM", {{I, 1}, {I, 0}, {I, 1}}},
      {"an active map freezes under windows", {A, 0}, "W", {{F, 0}}},
      {"windows with a map-like frame still freeze", {A, 0}, "B", {{F, 0}}},
      {"windows hold a frozen map", {F, 0}, "WWW", {{F, 0}, {F, 0}, {F, 0}}},
      {"a frozen map needs two map-like passes back", {F, 0}, "MM", {{F, 1}, {A, 0}}},
      {"from frozen, neither drops straight to inactive", {F, 1}, "-", {{I, 0}}},
      {"an active map drops when the picture is not the map", {A, 0}, "M-", {{A, 0}, {I, 0}}},
      {"an unrendered pass drops even with windows", {A, 0}, "X", {{I, 0}}},
      {"an unrendered pass drops a frozen map", {F, 0}, "X", {{I, 0}}},
      {"active stays active on map-like passes", {A, 0}, "MMM", {{A, 0}, {A, 0}, {A, 0}}},
      {"the active streak is left as it was", {A, 1}, "M", {{A, 1}}},
      {"inactive with windows stays inactive", {I, 1}, "W", {{I, 0}}},
  };
  for (const StateCase& c : cases) {
    XmapViewState v = c.start;
    const std::string passes = c.passes;
    // Stops a case whose table has fewer expectations than passes before after is indexed past its
    // end.
    ASSERT_EQ(passes.size(), c.after.size()) << c.name;
    for (size_t i = 0; i < passes.size(); ++i) {
      const char p = passes[i];
      // 'X' also sets windows, so its cases show an unrendered pass drops the view whatever the
      // windows say.
      const int rendered = p != 'X', map_like = p == 'M' || p == 'B', windows = p == 'W' || p == 'B' || p == 'X';
      const int32_t returned = xmap_view_state_update(&v, rendered, map_like, windows);
      // The call returns the new state, the same value it leaves in v.state.
      EXPECT_EQ(returned, v.state) << c.name << " pass " << i;
      EXPECT_EQ(v.state, c.after[i].state) << c.name << " pass " << i;
      EXPECT_EQ(v.streak, c.after[i].streak) << c.name << " pass " << i;
    }
  }
  // With no state to update, the call reports inactive.
  EXPECT_EQ(xmap_view_state_update(nullptr, 1, 1, 0), XMAP_STATE_INACTIVE);
  XmapViewState v{F, 1};
  xmap_view_state_reset(&v);
  EXPECT_EQ(v.state, I);
  EXPECT_EQ(v.streak, 0u);
  // Must return without effect for null.
  xmap_view_state_reset(nullptr);
  EXPECT_STREQ(xmap_view_state_name(A), "active");
  EXPECT_STREQ(xmap_view_state_name(F), "frozen");
  EXPECT_STREQ(xmap_view_state_name(I), "inactive");
}

}  // namespace
