// The map's mouse rules end to end: headless runs of the runner on the test
// cartridge, pass by pass as the main loop runs them (without its pacing
// wait), with synthetic mouse and key events pushed onto SDL's queue. The
// cartridge records the last cell confirmed with A, and whether its menu is
// up, where these tests read it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cartridge_layout.h"
#include "host/runner.h"
#include "host/session.h"
#include "host/state_files.h"
#include "sdl_events.h"
#include "test_core.h"
#include "test_session.h"

namespace {

constexpr uint32_t KEYINPUT = 0x04000130;  // a 0 bit is a pressed button
constexpr uint32_t KEYS_RELEASED = 0x3FF;
constexpr int PASS_LIMIT = 240;
// A cell no unit stands on, in the first screen, clear of the windows.
constexpr int EMPTY_X = 8, EMPTY_Y = 4;
constexpr int OTHER_EMPTY_X = 6, OTHER_EMPTY_Y = 2;
// A cell far from where the cursor starts.
constexpr int FAR_X = 22, FAR_Y = 14;

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct Point {
  int x, y;
};

class MouseOnCartridge : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(test_cartridge_path())) GTEST_SKIP() << "no test cartridge at " << test_cartridge_path();
    SDL_SetModState(KMOD_NONE);
  }
  void TearDown() override {
    SDL_SetModState(KMOD_NONE);
    session.stop();
  }

  void start(std::vector<std::string> extra = {}) {
    std::vector<std::string> options = {"--rom", test_cartridge_path()};
    options.insert(options.end(), extra.begin(), extra.end());
    ASSERT_EQ(session.start(options), 1) << log;
  }
  std::string pass() { return session.pass(); }
  // Passes until `done` holds after one; the number run, or -1.
  int run_until(const std::function<bool()>& done, int limit = PASS_LIMIT) { return session.run_until(done, limit); }
  void start_on_active_map(std::vector<std::string> extra = {}) {
    start(std::move(extra));
    if (HasFatalFailure()) return;
    ASSERT_GT(run_until([&] { return s->game.snapshot_ok && s->map.last_pass_active; }), 0) << log;
  }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void motion(Point p) {
    push(test_motion_event(p.x, p.y));
  }
  void button(Uint32 type, Uint8 which, Point p) {
    push(test_button_event(type, p.x, p.y, which));
  }
  void click(Uint8 which, Point p) {
    button(SDL_MOUSEBUTTONDOWN, which, p);
    button(SDL_MOUSEBUTTONUP, which, p);
  }
  void key(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    push(test_key_event(type, scancode, mod));
  }

  // The canvas point at the middle of a map cell, as the last pass placed
  // the map.
  Point cell_point(int tx, int ty) const {
    return Point{s->map.viewport.gba_x + 16 * tx + 8 - s->game.snapshot.camera_x,
                 s->map.viewport.gba_y + 16 * ty + 8 - s->game.snapshot.camera_y};
  }
  // The canvas point shown at the middle of a panel.
  Point panel_point(const HudPanel& panel) const {
    const HudRect r = hud_letterbox_rect(&s->display);
    const int ox = panel.dst.x + panel.dst.w / 2, oy = panel.dst.y + panel.dst.h / 2;
    return Point{(ox - r.x) * s->pictures.canvas_w / r.w, (oy - r.y) * s->pictures.canvas_h / r.h};
  }
  const HudPanel* panel_of_kind(int kind) const {
    for (uint32_t i = 0; i < s->map.hud->panel_count; ++i)
      if (s->map.hud->panels[i].kind == kind) return &s->map.hud->panels[i];
    return nullptr;
  }
  bool unit_at(int tx, int ty) const {
    for (int i = 0; i < s->game.snapshot.unit_count; ++i)
      if (s->game.snapshot.units[i].x == tx && s->game.snapshot.units[i].y == ty) return true;
    return false;
  }
  bool cursor_rests_at(int tx, int ty) const {
    return s->game.snapshot.cursor_x == tx && s->game.snapshot.cursor_y == ty &&
           s->game.snapshot.cursor_px_x == 16 * tx && s->game.snapshot.cursor_px_y == 16 * ty;
  }
  // The map pixel at the canvas's top-left.
  Point view_corner() const {
    return Point{s->game.snapshot.camera_x - s->map.viewport.gba_x, s->game.snapshot.camera_y - s->map.viewport.gba_y};
  }

  uint32_t keys_of_last_frame() const {
    return ~s->core->busRead16(s->core, KEYINPUT) & KEYS_RELEASED;
  }
  uint32_t confirm_count() const {
    return s->core->busRead32(s->core, CART_STATUS_ADDR + offsetof(CartStatus, confirm_count));
  }
  Point confirmed_cell() const {
    return Point{static_cast<int>(s->core->busRead8(s->core, CART_STATUS_ADDR + offsetof(CartStatus, confirm_x))),
                 static_cast<int>(s->core->busRead8(s->core, CART_STATUS_ADDR + offsetof(CartStatus, confirm_y)))};
  }
  bool menu_open() const { return s->core->busRead8(s->core, CART_STATUS_ADDR + offsetof(CartStatus, menu_open)); }

  TestSession session;
  GameSession*& s = session.s;
  std::string& log = session.log;
};

TEST_F(MouseOnCartridge, AClickOnAnEmptyCellWalksTheCursorThereAndConfirmsItWithA) {
  ASSERT_NO_FATAL_FAILURE(start_on_active_map());
  ASSERT_FALSE(unit_at(EMPTY_X, EMPTY_Y));
  const Point p = cell_point(EMPTY_X, EMPTY_Y);
  ASSERT_FALSE(hud_hit_canvas_point(s->map.hud, &s->display, p.x, p.y));
  const unsigned start_x = s->game.snapshot.cursor_x, start_y = s->game.snapshot.cursor_y;
  ASSERT_NE(start_x, unsigned(EMPTY_X));
  const uint32_t confirms = confirm_count();

  click(SDL_BUTTON_LEFT, p);
  char line[160];
  std::snprintf(line, sizeof line, "Mouse click: window=%d,%d canvas=%d,%d tile=%d,%d cursor=%u,%u mode=idle\n", p.x,
                p.y, p.x, p.y, EMPTY_X, EMPTY_Y, start_x, start_y);
  const std::string first = pass();
  EXPECT_NE(first.find(line), std::string::npos) << first;
  EXPECT_TRUE(s->map.map_mouse.path.active && s->map.map_mouse.path.confirm);

  // The cursor walks one cell at a time with B held; A comes only on arrival.
  int a_frames = 0, walking_frames = 0;
  const int passes = run_until([&] {
    const uint32_t keys = keys_of_last_frame();
    a_frames += (keys & GBA_KEY_A) != 0;
    walking_frames += (keys & GBA_KEY_B) != 0;
    return confirm_count() != confirms;
  });
  ASSERT_GT(passes, 0) << log;
  EXPECT_EQ(confirm_count(), confirms + 1);
  EXPECT_EQ(confirmed_cell().x, EMPTY_X);
  EXPECT_EQ(confirmed_cell().y, EMPTY_Y);
  EXPECT_EQ(a_frames, 1);
  EXPECT_GT(walking_frames, 4);
  char confirm_line[64];
  std::snprintf(confirm_line, sizeof confirm_line, "Mouse confirm: A at %d,%d\n", EMPTY_X, EMPTY_Y);
  EXPECT_EQ(count_of(log, confirm_line), 1u) << log;

  // The walk is over: the pointer still rests on the cell, and nothing more
  // is pressed.
  for (int i = 0; i < 20; ++i) pass();
  EXPECT_TRUE(cursor_rests_at(EMPTY_X, EMPTY_Y));
  EXPECT_FALSE(s->map.map_mouse.path.active);
  EXPECT_EQ(confirm_count(), confirms + 1);
  EXPECT_EQ(keys_of_last_frame(), 0u);
}

TEST_F(MouseOnCartridge, HoveringACellWalksTheCursorThereWithoutConfirming) {
  ASSERT_NO_FATAL_FAILURE(start_on_active_map());
  const uint32_t confirms = confirm_count();
  const Point p = cell_point(OTHER_EMPTY_X, OTHER_EMPTY_Y);
  motion(p);
  motion(Point{p.x + 3, p.y - 2});  // the same cell again
  pass();
  EXPECT_EQ(count_of(log, "Mouse move: "), 1u) << log;
  char tile[32];
  std::snprintf(tile, sizeof tile, "tile=%d,%d ", OTHER_EMPTY_X, OTHER_EMPTY_Y);
  EXPECT_NE(log.find(tile), std::string::npos) << log;
  ASSERT_GT(run_until([&] { return cursor_rests_at(OTHER_EMPTY_X, OTHER_EMPTY_Y) && !s->map.map_mouse.path.active; }),
            0)
      << log;
  for (int i = 0; i < 10; ++i) pass();
  EXPECT_EQ(confirm_count(), confirms);
  EXPECT_EQ(log.find("Mouse confirm"), std::string::npos) << log;
  EXPECT_TRUE(cursor_rests_at(OTHER_EMPTY_X, OTHER_EMPTY_Y));
}

// Under Speed Up a pass runs several frames, and each frame's step sees
// where the last one left the cursor: the walk goes on within the pass (a
// step takes three frames) and does not wait for the next pass to look
// again, which would make it a step a pass at most.
TEST_F(MouseOnCartridge, UnderSpeedUpAWalkTakesMoreThanOneStepAPass) {
  ASSERT_NO_FATAL_FAILURE(start_on_active_map());
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  pass();
  ASSERT_EQ(s->input.speedup_active, 1);
  ASSERT_EQ(settings_speed_factor(s->settings.speed), 4);
  const int steps = std::abs(FAR_X - int(s->game.snapshot.cursor_x)) + std::abs(FAR_Y - int(s->game.snapshot.cursor_y));
  ASSERT_GE(steps, 20);
  mouse_path_set_target(&s->map.map_mouse.path, FAR_X, FAR_Y, 0);
  const int passes = run_until([&] { return cursor_rests_at(FAR_X, FAR_Y) && !s->map.map_mouse.path.active; });
  ASSERT_GT(passes, 0) << log;
  EXPECT_LT(passes, steps);
  key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  pass();
}

TEST_F(MouseOnCartridge, TheRetargetStepWalksToThePointerItWasLeftWith) {
  // A pointer point known without a motion event (a wheel zoom leaves one):
  // the pass before the events turns it into a walk.
  ASSERT_NO_FATAL_FAILURE(start_on_active_map());
  const Point p = cell_point(OTHER_EMPTY_X, OTHER_EMPTY_Y);
  s->map.map_mouse.hover_x = p.x;
  s->map.map_mouse.hover_y = p.y;
  s->map.map_mouse.hover_known = 1;
  pass();
  EXPECT_TRUE(s->map.map_mouse.hover_tile_known);
  EXPECT_EQ(s->map.map_mouse.hover_tx, OTHER_EMPTY_X);
  EXPECT_EQ(s->map.map_mouse.hover_ty, OTHER_EMPTY_Y);
  ASSERT_GT(run_until([&] { return cursor_rests_at(OTHER_EMPTY_X, OTHER_EMPTY_Y) && !s->map.map_mouse.path.active; }),
            0)
      << log;
  EXPECT_EQ(log.find("Mouse move"), std::string::npos) << log;
  EXPECT_EQ(log.find("Mouse confirm"), std::string::npos) << log;
}

TEST_F(MouseOnCartridge, AStalledWalkIsDroppedUntilThePointerMovesAgain) {
  ASSERT_NO_FATAL_FAILURE(start_on_active_map());
  s->map.map_mouse.path.active = 1;
  s->map.map_mouse.path.stalled = 1;
  s->map.map_mouse.path.target_x = OTHER_EMPTY_X;
  s->map.map_mouse.path.target_y = OTHER_EMPTY_Y;
  s->map.map_mouse.hover_known = 1;
  const Point p = cell_point(OTHER_EMPTY_X, OTHER_EMPTY_Y);
  s->map.map_mouse.hover_x = p.x;
  s->map.map_mouse.hover_y = p.y;
  const unsigned x = s->game.snapshot.cursor_x, y = s->game.snapshot.cursor_y;
  const std::string printed = pass();
  EXPECT_EQ(count_of(printed, "Mouse path cancelled after rejected native input; move the pointer to retry\n"), 1u)
      << printed;
  EXPECT_FALSE(s->map.map_mouse.path.active);
  EXPECT_FALSE(s->map.map_mouse.path.stalled);
  EXPECT_FALSE(s->map.map_mouse.hover_known);
  for (int i = 0; i < 30; ++i) pass();
  EXPECT_EQ(s->game.snapshot.cursor_x, x);
  EXPECT_EQ(s->game.snapshot.cursor_y, y);
}

TEST_F(MouseOnCartridge, ARightClickPressesBTwoFramesLaterAndCancelsTheSelection) {
  ASSERT_NO_FATAL_FAILURE(start_on_active_map());
  // The cursor starts on a player unit: a click on it selects the unit.
  const int ux = s->game.snapshot.cursor_x, uy = s->game.snapshot.cursor_y;
  ASSERT_TRUE(unit_at(ux, uy));
  click(SDL_BUTTON_LEFT, cell_point(ux, uy));
  ASSERT_GT(run_until([&] { return s->game.snapshot.active_unit != 0; }, 20), 0) << log;

  click(SDL_BUTTON_RIGHT, cell_point(EMPTY_X, EMPTY_Y));
  std::vector<uint32_t> keys;
  for (int i = 0; i < 6; ++i) {
    pass();
    keys.push_back(keys_of_last_frame());
  }
  EXPECT_EQ(count_of(log, "Mouse right-click: B queued\n"), 1u) << log;
  EXPECT_EQ(keys, (std::vector<uint32_t>{0, 0, GBA_KEY_B, GBA_KEY_B, 0, 0}));
  EXPECT_EQ(s->game.snapshot.active_unit, 0u) << "B alone cancels the selection";
  EXPECT_EQ(s->game.snapshot.cursor_x, ux) << "the right click walks nowhere";
  EXPECT_EQ(s->game.snapshot.cursor_y, uy);
}

TEST_F(MouseOnCartridge, ALeftClickWhileTheMenuIsUpPressesA) {
  ASSERT_NO_FATAL_FAILURE(start_on_active_map());
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);  // Start
  key(SDL_KEYUP, SDL_SCANCODE_RETURN);
  ASSERT_GT(run_until([&] { return menu_open() && s->game.snapshot.input_lock != 0; }, 20), 0) << log;
  pass();
  const uint32_t confirms = confirm_count();

  click(SDL_BUTTON_LEFT, cell_point(EMPTY_X, EMPTY_Y));
  const std::string printed = pass();
  EXPECT_NE(printed.find("Mouse left-click: A queued for native UI\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Mouse click:"), std::string::npos) << printed;
  EXPECT_EQ(keys_of_last_frame(), GBA_KEY_A);
  ASSERT_GT(run_until([&] { return !menu_open(); }, 10), 0) << log;
  EXPECT_EQ(confirm_count(), confirms) << "the A closed the menu and confirmed no cell";
}

TEST_F(MouseOnCartridge, TheMapWindowsAreLiftedAsPanelsAndAClickOnOneOnlyStopsTheWalk) {
  ASSERT_NO_FATAL_FAILURE(start_on_active_map());
  pass();
  // The cursor starts on a unit: the terrain window and the unit window.
  ASSERT_NE(s->map.hud->published.pixels, nullptr);
  EXPECT_FALSE(s->map.hud->pointer_only);
  std::multiset<int> kinds;
  for (uint32_t i = 0; i < s->map.hud->panel_count; ++i) kinds.insert(s->map.hud->panels[i].kind);
  EXPECT_EQ(kinds, (std::multiset<int>{HUD_KIND_SMALL, HUD_KIND_WIDE}));
  const HudPanel* terrain = panel_of_kind(HUD_KIND_SMALL);
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->src.w, CART_TERRAIN_WINDOW_W * 8);
  EXPECT_EQ(terrain->src.h, CART_TERRAIN_WINDOW_H * 8);

  const unsigned x = s->game.snapshot.cursor_x, y = s->game.snapshot.cursor_y;
  // A hover starts a walk; the pointer then moves onto the panel and clicks.
  motion(cell_point(EMPTY_X, EMPTY_Y));
  const Point on_panel = panel_point(*terrain);
  motion(on_panel);
  click(SDL_BUTTON_LEFT, on_panel);
  const std::string printed = pass();
  EXPECT_EQ(printed.find("Mouse click:"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Mouse left-click"), std::string::npos) << printed;
  EXPECT_FALSE(s->map.map_mouse.path.active);
  EXPECT_EQ(s->map.map_mouse.path.hold, 0) << "no button was queued";
  EXPECT_FALSE(s->map.map_mouse.hover_known);
  for (int i = 0; i < 30; ++i) pass();
  EXPECT_EQ(s->game.snapshot.cursor_x, x);
  EXPECT_EQ(s->game.snapshot.cursor_y, y);
  EXPECT_EQ(s->game.snapshot.active_unit, 0u);
}

TEST_F(MouseOnCartridge, TheHudSizeKeysResizeThePanelsUnlessBoundOrHeldWithCtrl) {
  ASSERT_NO_FATAL_FAILURE(start_on_active_map());
  pass();
  const HudPanel* terrain = panel_of_kind(HUD_KIND_SMALL);
  ASSERT_NE(terrain, nullptr);
  ASSERT_EQ(s->map.hud->hud_percent, 150);
  const int width_at_150 = terrain->dst.w;
  const int right = terrain->dst.x + terrain->dst.w, bottom = terrain->dst.y + terrain->dst.h;

  key(SDL_KEYDOWN, SDL_SCANCODE_EQUALS, KMOD_LSHIFT);  // '+' on a US keyboard
  key(SDL_KEYUP, SDL_SCANCODE_EQUALS, KMOD_LSHIFT);
  std::string printed = pass();
  EXPECT_EQ(printed, "Map HUD size: 160% (independent of map zoom)\n");
  EXPECT_EQ(s->map.hud->hud_percent, 160);
  EXPECT_GT(terrain->dst.w, width_at_150);
  EXPECT_EQ(terrain->dst.x + terrain->dst.w, right) << "the panel keeps to the bottom-right corner";
  EXPECT_EQ(terrain->dst.y + terrain->dst.h, bottom);

  key(SDL_KEYDOWN, SDL_SCANCODE_MINUS, KMOD_LCTRL);
  pass();
  EXPECT_EQ(s->map.hud->hud_percent, 160) << "Ctrl leaves the key alone";

  key(SDL_KEYDOWN, SDL_SCANCODE_0);
  pass();
  EXPECT_EQ(s->map.hud->hud_percent, 150);
  EXPECT_EQ(terrain->dst.w, width_at_150);

  // Bound to the A button, the key is the game's.
  s->settings.binding[0] = SDL_SCANCODE_MINUS;
  key(SDL_KEYDOWN, SDL_SCANCODE_MINUS);
  printed = pass();
  EXPECT_EQ(printed.find("Map HUD size"), std::string::npos) << printed;
  EXPECT_EQ(s->map.hud->hud_percent, 150);
  EXPECT_EQ(s->input.held_buttons, GBA_KEY_A);
  key(SDL_KEYUP, SDL_SCANCODE_MINUS);
  pass();
}

TEST_F(MouseOnCartridge, WithoutPanelsTheSizeKeysAreNotTaken) {
  ASSERT_NO_FATAL_FAILURE(start_on_active_map({"--native-ui"}));
  pass();
  EXPECT_EQ(s->map.hud->panel_count, 0u);
  key(SDL_KEYDOWN, SDL_SCANCODE_EQUALS);
  const std::string printed = pass();
  EXPECT_EQ(printed.find("Map HUD size"), std::string::npos) << printed;
  EXPECT_EQ(s->map.hud->hud_percent, 150);
}

class MouseOnZoomedMap : public MouseOnCartridge {
 protected:
  // Zoomed in so that the 30×20 map is larger than the canvas and can be
  // dragged.
  void SetUp() override {
    MouseOnCartridge::SetUp();
    if (IsSkipped()) return;
    start_on_active_map();
    if (HasFatalFailure()) return;
    s->settings.zoom_sensitivity = 0.5;
    push(test_wheel_event(1.0f));
    pass();
    // The zoom leaves the pointer's point as the hover; nothing may walk the
    // cursor during these tests.
    s->map.map_mouse.hover_known = 0;
    mouse_path_cancel(&s->map.map_mouse.path);
    ASSERT_LT(s->pictures.canvas_w, 16 * s->game.snapshot.map_w) << log;
    ASSERT_LT(s->pictures.canvas_h, 16 * s->game.snapshot.map_h) << log;
    ASSERT_GT(run_until([&] { return s->map.last_pass_active; }, 10), 0) << log;
    pass();
    SDL_SetModState(KMOD_LSHIFT);
  }

  // A Shift drag from `from` to `to` and back up, in one pass.
  void drag(Point from, Point to) {
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, from);
    motion(to);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, to);
  }
  int max_left() const { return 16 * s->game.snapshot.map_w - s->pictures.canvas_w; }
  int max_top() const { return 16 * s->game.snapshot.map_h - s->pictures.canvas_h; }
};

TEST_F(MouseOnZoomedMap, AShiftDragOfTwoPixelsPansTheMapAndTheViewStaysThere) {
  const Point before = view_corner();
  const Point from{s->pictures.canvas_w / 2, s->pictures.canvas_h / 2};
  ASSERT_FALSE(hud_hit_canvas_point(s->map.hud, &s->display, from.x, from.y));
  // The pointer moves left and up: the map follows it, so the view shows
  // more of the right and bottom.
  drag(from, Point{from.x - 2, from.y - 2});
  const std::string printed = pass();
  const Point after{std::min(before.x + 2, max_left()), std::min(before.y + 2, max_top())};
  ASSERT_NE(after.x, before.x) << "the view must have room to pan";
  char line[64];
  std::snprintf(line, sizeof line, "Mouse pan: map origin=%d,%d\n", after.x, after.y);
  EXPECT_NE(printed.find(line), std::string::npos) << printed;
  EXPECT_EQ(view_corner().x, after.x);
  EXPECT_EQ(view_corner().y, after.y);
  EXPECT_FALSE(s->map.map_mouse.panning);
  EXPECT_FALSE(s->map.map_mouse.path.active) << "a drag walks no cursor";
  for (int i = 0; i < 5; ++i) pass();
  EXPECT_EQ(view_corner().x, after.x) << "the pan outlasts the passes";
  EXPECT_EQ(view_corner().y, after.y);
  EXPECT_TRUE(s->map.last_pass_active) << "the frame still lines up with the panned map";

  // A drag across the whole canvas is held at the map's edge.
  const Point edge{s->pictures.canvas_w - 1, s->pictures.canvas_h / 2};
  ASSERT_FALSE(hud_hit_canvas_point(s->map.hud, &s->display, edge.x, edge.y));
  drag(edge, Point{0, edge.y});
  pass();
  EXPECT_EQ(view_corner().x, max_left());
}

TEST_F(MouseOnZoomedMap, AShiftClickThatMovesOnePixelCentresTheViewOnTheReleasedCell) {
  const Point press{s->pictures.canvas_w * 2 / 3, s->pictures.canvas_h * 2 / 3};
  const Point release{press.x + 1, press.y};
  ASSERT_FALSE(hud_hit_canvas_point(s->map.hud, &s->display, press.x, press.y));
  const Point corner = view_corner();
  const int tx = (corner.x + release.x) / 16, ty = (corner.y + release.y) / 16;
  const Point centred{std::clamp(16 * tx + 8 - s->pictures.canvas_w / 2, 0, max_left()),
                      std::clamp(16 * ty + 8 - s->pictures.canvas_h / 2, 0, max_top())};
  ASSERT_NE(centred.x, corner.x);
  const unsigned x = s->game.snapshot.cursor_x, y = s->game.snapshot.cursor_y;

  drag(press, release);
  pass();
  EXPECT_EQ(view_corner().x, centred.x);
  EXPECT_EQ(view_corner().y, centred.y);
  EXPECT_EQ(log.find("Mouse click:"), std::string::npos) << "a Shift-click walks no cursor";
  for (int i = 0; i < 10; ++i) pass();
  EXPECT_EQ(s->game.snapshot.cursor_x, x);
  EXPECT_EQ(s->game.snapshot.cursor_y, y);
}

// A state loaded while the large map is up: everything derived from the old
// game memory is dropped, so the view needs map-like passes again before it
// shows the large map, and a walk under way stops.
TEST_F(MouseOnCartridge, AStateLoadStartsTheLargeMapOver) {
  ASSERT_NO_FATAL_FAILURE(start_on_active_map());
  ASSERT_GT(run_until([&] { return s->map.cached_render_valid != 0; }), 0) << log;
  const std::string state = std::string(VANTORIN_BINARY_DIR) + "/mouse-session-" + std::to_string(getpid()) + ".ss";
  testing::internal::CaptureStderr();
  ASSERT_EQ(state_save_file(s->core, state.c_str()), 1);
  ASSERT_EQ(state_load_announced(s->core, state.c_str()), 1);
  testing::internal::GetCapturedStderr();
  std::remove(state.c_str());

  const std::string printed = pass();
  EXPECT_EQ(s->pacing.last_state_generation, state_generation);
  EXPECT_EQ(s->map.last_pass_active, 0) << printed;
  EXPECT_NE(s->map.view_state.state, XMAP_STATE_ACTIVE) << printed;
  // The view needs its two map-like passes again; what was learned of the
  // same map is kept, so nothing has to be learned first.
  EXPECT_EQ(run_until([&] { return s->map.last_pass_active != 0; }), 1) << log;
}

}  // namespace
