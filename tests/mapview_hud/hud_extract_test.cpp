/*
 * Tests that hud_extract_native_ui lifts the game's on-screen windows out of a core-rendered
 * frame, and that it refuses scenes it cannot reproduce exactly. Each fixture test builds a
 * HudScene, renders it through the core and passes that frame, a ByteReader over video memory and
 * the scene's snapshot to the extractor. It then checks the panels found, the panel image and the
 * stripped frame against renders of the same scene with the windows removed. The same memory is
 * read through several readers, and the results must not change. Lower-level tests check per-layer
 * sampling, sprite rendering and colour blending against the core or fixed values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cut_view.h"
#include "hud_scene.h"
#include "hud_holder.h"
#include "mapview/hud.h"
#include "mapview/hud_extract.h"
#include "shared/gba.h"

namespace {

// Compares only the three low bytes of each packed pixel (shifts 0, 8, 16) and ignores the top
// byte; e.g. 0x102030 against 0x182030 with tolerance 8 passes, because the single difference is
// exactly 8.
bool rgb_within(uint32_t a, uint32_t b, int tolerance) {
  for (int s = 0; s < 24; s += 8) {
    const int d = static_cast<int>((a >> s) & 0xff) - static_cast<int>((b >> s) & 0xff);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// Window fields are in 8-pixel cells and the ranges are half-open: c0 = 10 with cw = 8 covers x
// from 80 up to 143.
bool in_window(int x, int y, const SceneWindow& w) {
  return x >= 8 * w.c0 && x < 8 * (w.c0 + w.cw) && y >= 8 * w.r0 && y < 8 * (w.r0 + w.ch);
}
// True inside any of the three windows of the base scene; only there may the panel image be
// nonzero in the first test.
bool in_base_windows(int x, int y) {
  return in_window(x, y, SCENE_MAIN_WINDOW) || in_window(x, y, SCENE_WIDE_WINDOW) ||
         in_window(x, y, SCENE_SMALL_WINDOW);
}

// Each test starts from the base scene made by scene_init, with core_ supplied by SceneCoreSuite.
class HudExtract : public SceneCoreSuite {
 protected:
  void SetUp() override {
    // Stops SetUp if the base suite failed, so scene_ is never built on a broken core.
    ASSERT_NO_FATAL_FAILURE(SceneCoreSuite::SetUp());
    scene_init(&scene_);
    // Built from the address of scene_.mem. Later tests change scene_ and read through this reader
    // again, and they rely on it following that memory.
    fake_reader_ = fake_mem_reader(&scene_.mem);
  }
  // Whatever scene is rendered last is what the core's memory holds afterwards, which is why tests
  // call this after render_without_windows.
  std::vector<uint32_t> render() { return scene_render(core_, &scene_); }
  // The same scene without its windows: what must show through once they
  // are lifted out.
  std::vector<uint32_t> render_without_windows() {
    HudScene bare;
    scene_init(&bare);
    // Copies memory and registers so the bare scene differs from scene_ only in the two changes
    // below.
    bare.mem = scene_.mem;
    bare.registers = scene_.registers;
    // Clears the BG0 and BG1 enable bits of DISPCNT (bits 8 and 9), the layers the windows are
    // drawn on.
    scene_register(&bare, SCENE_DISPCNT, scene_get_register(&scene_, SCENE_DISPCNT) & ~0x0300);
    // Setting bit 9 of OAM attribute 0 with bit 8 clear hides the portrait sprite, which belongs
    // with the windows.
    scene_oam(&bare, SCENE_OAM_PORTRAIT, 0x0200, 0, 0);
    return scene_render(core_, &bare);
  }

  HudScene scene_;
  // Left empty here and filled in SetUp, once scene_ exists.
  ByteReader fake_reader_{};
};

TEST_F(HudExtract, ThreeWindowsAreLiftedOverBothReaders) {
  // The scene is rendered last, so the core's memory holds it.
  const std::vector<uint32_t> bare = render_without_windows();
  const std::vector<uint32_t> frame = render();
  // Both the fake memory and the core's memory must give identical panels and pixels.
  for (const ByteReader* reader : {&fake_reader_, &core_->reader}) {
    SCOPED_TRACE(reader == &fake_reader_ ? "fake memory" : "core memory");
    HudHolder hud = new_hud();
    // Preset to 1 so the check below shows that lifting these windows clears it.
    hud->anchor_set = 1;
    ASSERT_TRUE(hud_extract_native_ui(hud.get(), reader, scene_.snapshot.get(), frame.data(), GBA_SCREEN_W, 1));
    ASSERT_EQ(hud->panel_count, 3u);
    // Expected kinds follow panel order, not screen order. The rectangles are in pixels: the first
    // window is 12 by 6 cells at the origin, so 96 by 48.
    const int kinds[3] = {0, 2, 1};
    const HudRect src[3] = {{0, 0, 96, 48}, {152, 0, 88, 32}, {184, 112, 56, 48}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(hud->panels[i].kind, kinds[i]);
      EXPECT_EQ(hud->panels[i].src.x, src[i].x);
      EXPECT_EQ(hud->panels[i].src.y, src[i].y);
      EXPECT_EQ(hud->panels[i].src.w, src[i].w);
      EXPECT_EQ(hud->panels[i].src.h, src[i].h);
    }
    EXPECT_EQ(hud->anchor_set, 0);

    // Only RGB is compared; the top byte of the stripped frame is not checked.
    int differences = 0;
    for (int y = 0; y < GBA_SCREEN_H; ++y) {
      for (int x = 0; x < GBA_SCREEN_W; ++x) {
        const size_t i = static_cast<size_t>(y) * GBA_SCREEN_W + x;
        // The stripped frame is the picture without the windows.
        differences += (hud->stripped_frame[i] & 0xffffff) != (bare[i] & 0xffffff);
        // The panel image is the windows alone, opaque, as the core drew them.
        if (in_base_windows(x, y)) {
          EXPECT_EQ(hud->panel_image[i], frame[i]) << x << "," << y;
        } else {
          EXPECT_EQ(hud->panel_image[i], 0u) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

// Video memory read in checked runs of host bytes, byte by byte (a reader
// that is not a memory view), or partly each way (runs crossing a cut between
// regions) lifts the same windows with the same pixels.
TEST_F(HudExtract, RunsOfHostBytesAndByteReadsLiftTheSameWindows) {
  // This reader is the reference. Its panels and layers are the values every other reader below
  // must match byte for byte.
  const ByteReader by_byte{&core_->view, [](void* view, uint32_t address) { return mem_view_read8(view, address); }};
  // Inside a window tile's first row and inside a row of BG1's map (the two
  // regions the view has room for besides the core's six).
  CutView cut;
  // Reads the cut copy of the view, which is rebuilt after each render at 115.
  const ByteReader by_cut_runs{&cut.view, mem_view_read8};
  // The blend registers set in the second round stay set, because scene_ is not reset between
  // rounds.
  for (const bool translucent : {false, true}) {
    SCOPED_TRACE(translucent ? "translucent windows" : "opaque windows");
    if (translucent) {
      scene_register(&scene_, SCENE_BLDCNT, SCENE_BLDCNT_TRANSLUCENT);
      scene_register(&scene_, SCENE_BLDALPHA, SCENE_BLDALPHA_TRANSLUCENT);
    }
    const std::vector<uint32_t> frame = render();
    ASSERT_TRUE(cut_view(core_->view, {0x06000022, 0x0600E88A}, &cut));
    HudHolder want = new_hud();
    ASSERT_TRUE(hud_extract_native_ui(want.get(), &by_byte, scene_.snapshot.get(), frame.data(), GBA_SCREEN_W, 1));
    ASSERT_EQ(want->panel_count, 3u);
    for (const ByteReader* reader : {static_cast<const ByteReader*>(&core_->reader), &by_cut_runs}) {
      SCOPED_TRACE(reader == &core_->reader ? "one region per area" : "areas cut into regions");
      HudHolder hud = new_hud();
      ASSERT_TRUE(hud_extract_native_ui(hud.get(), reader, scene_.snapshot.get(), frame.data(), GBA_SCREEN_W, 1));
      ASSERT_EQ(hud->panel_count, want->panel_count);
      // memcmp covers the whole panels array, so entries past panel_count must match as well.
      EXPECT_EQ(std::memcmp(hud->panels, want->panels, sizeof hud->panels), 0);
      EXPECT_EQ(std::memcmp(hud->panel_image, want->panel_image, sizeof hud->panel_image), 0);
      EXPECT_EQ(std::memcmp(hud->stripped_frame, want->stripped_frame, sizeof hud->stripped_frame), 0);
      EXPECT_EQ(std::memcmp(hud->obj_layer, want->obj_layer, sizeof hud->obj_layer), 0);
      EXPECT_EQ(std::memcmp(hud->panel_obj_layer, want->panel_obj_layer, sizeof hud->panel_obj_layer), 0);
    }
  }
}

TEST_F(HudExtract, TranslucentWindowsGiveTheGbaBlendOverTheMap) {
  scene_register(&scene_, SCENE_BLDCNT, SCENE_BLDCNT_TRANSLUCENT);
  scene_register(&scene_, SCENE_BLDALPHA, SCENE_BLDALPHA_TRANSLUCENT);
  // The scene is rendered last, so the core's memory holds it.
  const std::vector<uint32_t> bare = render_without_windows();
  const std::vector<uint32_t> frame = render();
  HudHolder hud = new_hud();
  ASSERT_TRUE(hud_extract_native_ui(hud.get(), &core_->reader, scene_.snapshot.get(), frame.data(), GBA_SCREEN_W, 1));
  int translucent = 0;
  for (size_t i = 0; i < frame.size(); ++i) {
    // Even with blended windows, the stripped frame is exactly the windowless render in RGB.
    EXPECT_EQ(hud->stripped_frame[i] & 0xffffff, bare[i] & 0xffffff) << i;
    if (!hud->panel_image[i]) continue;
    // The panel image carries its opacity in the top byte.
    const uint32_t alpha = hud->panel_image[i] >> 24;
    EXPECT_TRUE(alpha == 0xff || alpha == 191) << alpha;  // 12/16 of the window over 4/16 of the map
    translucent += alpha == 191;
    // Putting the panel pixel back over the stripped frame must rebuild the core's frame. The
    // tolerance of 8 allows for rounding, since 191 is not exactly 12/16 of 255.
    EXPECT_TRUE(rgb_within(hud_blend_over(hud->panel_image[i], hud->stripped_frame[i]), frame[i], 8)) << i;
  }
  // The three base windows cover 96×48 + 88×32 + 56×48 = 10112 pixels, so more than 5000 means the
  // blend actually reached most of them.
  EXPECT_GT(translucent, 5000);
}

TEST_F(HudExtract, ActionWindowNeedsTheUnitSpriteAndKeepsTheAnchor) {
  // With BG0, BG1 and the portrait cleared, the only window is the one added next.
  scene_clear_bg(&scene_, 1);
  scene_clear_bg(&scene_, 0);
  scene_oam(&scene_, SCENE_OAM_PORTRAIT, 0x0200, 0, 0);
  // Cells (10,6) of size 8×6 are pixels 80–143 by 48–95. The unit sprite at x = 72 pulls the left
  // edge to 72 and the width from 64 to 72.
  scene_window(&scene_, SceneWindow{10, 6, 8, 6, 1});
  // An input lock of 1 together with a nonzero active unit is what makes this the action window of
  // kind 3.
  scene_.snapshot->input_lock = 1;
  scene_.snapshot->active_unit = 0x0202BE4C;
  scene_sprite(&scene_, 0, 72, 56, 0, 1, 0, 0, 0);  // the acting unit, just left of the window

  HudHolder hud = new_hud();
  hud->anchor_set = 1;
  std::vector<uint32_t> frame = render();
  ASSERT_TRUE(hud_extract_native_ui(hud.get(), &fake_reader_, scene_.snapshot.get(), frame.data(), GBA_SCREEN_W, 1));
  ASSERT_EQ(hud->panel_count, 1u);
  EXPECT_EQ(hud->panels[0].kind, 3);
  EXPECT_EQ(hud->panels[0].src.x, 72);  // widened by 8 to the left
  EXPECT_EQ(hud->panels[0].src.y, 48);
  EXPECT_EQ(hud->panels[0].src.w, 72);
  EXPECT_EQ(hud->panels[0].src.h, 48);
  // Unlike the three-window case, lifting the action window leaves the anchor set.
  EXPECT_EQ(hud->anchor_set, 1);
  // The unit sprite is lifted with the window.
  EXPECT_EQ(hud->panel_image[60 * GBA_SCREEN_W + 74], frame[60 * GBA_SCREEN_W + 74]);

  struct Case {
    const char* name;
    std::function<void(HudScene*)> change;
  };
  // Each case must be refused. The refusal must also clear both the panel count and the anchor.
  const Case refusals[] = {
      {"no unit sprite", [](HudScene* s) { scene_oam(s, 0, 0x0200, 0, 0); }},
      {"unit sprite of another tile", [](HudScene* s) { scene_sprite(s, 0, 72, 56, 0, 1, 1, 0, 0); }},
      {"no active unit", [](HudScene* s) { s->snapshot->active_unit = 0; }},
      {"a second window", [](HudScene* s) { scene_window(s, SceneWindow{0, 14, 7, 6, 1}); }},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.name);
    HudScene changed;
    scene_init(&changed);
    // The copy brings over the cleared layers and the unit sprite, so each case changes only one
    // thing.
    changed.mem = scene_.mem;
    *changed.snapshot = *scene_.snapshot;
    c.change(&changed);
    frame = scene_render(core_, &changed);
    ByteReader reader = fake_mem_reader(&changed.mem);
    // Reset before every case, because the same hud is reused and the refusal must be seen to
    // clear it.
    hud->anchor_set = 1;
    EXPECT_FALSE(hud_extract_native_ui(hud.get(), &reader, changed.snapshot.get(), frame.data(), GBA_SCREEN_W, 1));
    EXPECT_EQ(hud->panel_count, 0u);
    EXPECT_EQ(hud->anchor_set, 0);
  }
}

TEST_F(HudExtract, RefusesWhatItCannotProve) {
  struct Case {
    const char* name;
    std::function<void(HudScene*)> change;
    bool lifted;
  };
  // Each case starts from a fresh base scene rather than from scene_. lifted tells whether
  // extraction must succeed.
  const Case cases[] = {
      {"the base scene", [](HudScene*) {}, true},
      {"1-D sprite mapping", [](HudScene* s) { scene_register(s, SCENE_DISPCNT, SCENE_DISPCNT_BASE | 0x40); }, true},
      {"sprites off", [](HudScene* s) { scene_register(s, SCENE_DISPCNT, SCENE_DISPCNT_BASE & ~0x1000); }, true},
      {"BG2 off", [](HudScene* s) { scene_register(s, SCENE_DISPCNT, SCENE_DISPCNT_BASE & ~0x0400); }, true},
      {"BG0 text outside every window", [](HudScene* s) { scene_bg_cell(s, 0, 15, 10, 3 << 12 | 3); }, false},
      {"L-shaped window", [](HudScene* s) { scene_bg_cell(s, 1, 22, 14, 1 << 12 | 1); }, false},
      {"a small window twice", [](HudScene* s) { scene_window(s, SceneWindow{0, 14, 7, 6, 1}); }, false},
      {"five windows",
       [](HudScene* s) {
         // Together with the base three windows, these two make five.
         scene_window(s, SceneWindow{0, 14, 7, 6, 1});
         scene_window(s, SceneWindow{12, 10, 2, 2, 6});
       },
       false},
      {"window of an unknown size", [](HudScene* s) { scene_window(s, SceneWindow{0, 14, 8, 6, 1}); }, false},
      {"window off the screen edges", [](HudScene* s) { scene_window(s, SceneWindow{10, 14, 7, 6, 1}); }, false},
      {"window during an action", [](HudScene* s) { s->snapshot->input_lock = 1; }, false},
      {"priority-0 sprite over a window", [](HudScene* s) { scene_sprite(s, 20, 16, 16, 0, 0, 9, 0, 0); }, false},
      {"the allowed priority-0 sprite over a window", [](HudScene* s) { scene_sprite(s, 20, 16, 16, 0, 0, 2, 0, 0); },
       true},
      {"priority-1 sprite over a window", [](HudScene* s) { scene_sprite(s, 20, 16, 16, 0, 0, 9, 0, 1); }, true},
      {"priority-0 sprite on the map", [](HudScene* s) { scene_sprite(s, 20, 120, 80, 0, 0, 9, 0, 0); }, true},
      {"icon sprite in a window", [](HudScene* s) { scene_sprite(s, 20, 24, 24, 0, 0, 740, 8, 0); }, true},
      {"semi-transparent portrait",
       [](HudScene* s) { fake_mem_put16(&s->mem, GBA_OAM_BASE + 8 * SCENE_OAM_PORTRAIT, 124 | 0x0400); }, false},
      {"affine sprite far from the windows",
       [](HudScene* s) { fake_mem_put16(&s->mem, GBA_OAM_BASE + 8 * SCENE_OAM_UNIT, 70 | 0x0100); }, false},
      {"affine sprite wholly off screen", [](HudScene* s) { scene_oam(s, 30, 0x0100 | 170, 0, 0); }, true},
      {"mosaic sprite", [](HudScene* s) { fake_mem_put16(&s->mem, GBA_OAM_BASE + 8 * SCENE_OAM_UNIT, 70 | 0x1000); },
       false},
      {"window enable", [](HudScene* s) { scene_register(s, SCENE_DISPCNT, SCENE_DISPCNT_BASE | 0x2000); }, false},
      {"mode 1", [](HudScene* s) { scene_register(s, SCENE_DISPCNT, SCENE_DISPCNT_BASE | 0x1); }, false},
      {"BG3 off", [](HudScene* s) { scene_register(s, SCENE_DISPCNT, SCENE_DISPCNT_BASE & ~0x0800); }, false},
      {"BG1 scrolled", [](HudScene* s) { scene_register(s, SCENE_BGHOFS + 4, 1); }, false},
      {"BG2 of 256 colours", [](HudScene* s) { scene_register(s, SCENE_BGCNT + 4, 0x1E86); }, false},
      {"BG2 at priority 1", [](HudScene* s) { scene_register(s, SCENE_BGCNT + 4, 0x1E05); }, false},
      {"brightness fade", [](HudScene* s) { scene_register(s, SCENE_BLDCNT, 0x00BF); }, false},
      {"BG0 blended", [](HudScene* s) { scene_register(s, SCENE_BLDCNT, 0x3C41); }, false},
      {"translucent windows that no alpha can give",
       [](HudScene* s) {
         scene_register(s, SCENE_BLDCNT, SCENE_BLDCNT_TRANSLUCENT);
         scene_register(s, SCENE_BLDALPHA, 0x0A0A);
       },
       false},
      {"game windows up", [](HudScene* s) { s->snapshot->windows_visible = 1; }, false},
      {"chapter byte", [](HudScene* s) { s->snapshot->chapter_byte15 = 1; }, false},
      {"input lock 2", [](HudScene* s) { s->snapshot->input_lock = 2; }, false},
      {"path choice", [](HudScene* s) { s->snapshot->state_bits = MAP_STATE_PATH_CHOICE; }, false},
  };
  // Each case is checked through both the fake reader and the core's reader of the same memory.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudScene changed;
    scene_init(&changed);
    c.change(&changed);
    const std::vector<uint32_t> frame = scene_render(core_, &changed);
    ByteReader reader = fake_mem_reader(&changed.mem);
    HudHolder hud = new_hud();
    EXPECT_EQ(hud_extract_native_ui(hud.get(), &reader, changed.snapshot.get(), frame.data(), GBA_SCREEN_W, 1),
              c.lifted);
    // Only refusals check that the panel count was cleared; a successful lift keeps its own
    // panels.
    if (!c.lifted) {
      EXPECT_EQ(hud->panel_count, 0u);
    }
    // The core's own view of the same memory agrees.
    EXPECT_EQ(hud_extract_native_ui(hud.get(), &core_->reader, changed.snapshot.get(), frame.data(), GBA_SCREEN_W, 1),
              c.lifted);
  }
}

TEST_F(HudExtract, MatchNeedsNinetyEightPercentWithinEightLevels) {
  const std::vector<uint32_t> frame = render();
  HudHolder hud = new_hud();
  ASSERT_TRUE(hud_extract_native_ui(hud.get(), &fake_reader_, scene_.snapshot.get(), frame.data(), GBA_SCREEN_W, 1));
  std::vector<size_t> compared;
  for (size_t i = 0; i < frame.size(); ++i)
    if (hud->panel_image[i]) compared.push_back(i);
  // Rounds down: if 10000 pixels are compared, 200 may differ.
  const size_t allowed = compared.size() * 2 / 100;  // the most that may differ

  struct Case {
    const char* name;
    size_t changed;
    uint32_t delta;
    bool lifted;
  };
  const Case cases[] = {
      {"2 % of the pixels far off", allowed, 0x80, true},
      {"one pixel more", allowed + 1, 0x80, false},
      {"every pixel 8 levels off", compared.size(), 8, true},
      {"every pixel 9 levels off", compared.size(), 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> altered = frame;
    for (size_t k = 0; k < c.changed; ++k) {
      // Spreads the changed pixels evenly over the compared ones. When changed equals the count,
      // k*size/changed is just k, so every pixel is touched.
      uint32_t& p = altered[compared[k * compared.size() / c.changed]];
      const uint32_t green = (p >> 8) & 0xff;
      // Moves green away from the nearer end so it never wraps: with delta 0x80, a green of 200
      // becomes 72 and a green of 10 becomes 138.
      const uint32_t moved = green >= 128 ? green - c.delta : green + c.delta;
      // Only the green byte is replaced, so each altered pixel is off in exactly one channel.
      p = (p & ~0xff00u) | (moved << 8);
    }
    EXPECT_EQ(hud_extract_native_ui(hud.get(), &fake_reader_, scene_.snapshot.get(), altered.data(), GBA_SCREEN_W, 1),
              c.lifted);
  }
  // Pixels outside the windows are never compared.
  std::vector<uint32_t> map_changed = frame;
  // Inverting every RGB bit outside the windows still leaves the lift standing.
  for (size_t i = 0; i < map_changed.size(); ++i)
    if (!hud->panel_image[i]) map_changed[i] ^= 0xffffff;
  EXPECT_TRUE(hud_extract_native_ui(hud.get(), &fake_reader_, scene_.snapshot.get(), map_changed.data(), GBA_SCREEN_W, 1));
}

TEST_F(HudExtract, ArgumentsAndSwitch) {
  const std::vector<uint32_t> frame = render();
  HudHolder hud = new_hud();
  const MapSnapshot* snap = scene_.snapshot.get();
  // A reader with no read function.
  const ByteReader no_read{&scene_.mem, nullptr};
  // Each call makes exactly one argument bad. The last argument 0 turns extraction off, and a
  // stride one short of the screen width is refused.
  EXPECT_FALSE(hud_extract_native_ui(nullptr, &fake_reader_, snap, frame.data(), GBA_SCREEN_W, 1));
  EXPECT_FALSE(hud_extract_native_ui(hud.get(), &fake_reader_, snap, frame.data(), GBA_SCREEN_W, 0));
  EXPECT_FALSE(hud_extract_native_ui(hud.get(), &no_read, snap, frame.data(), GBA_SCREEN_W, 1));
  EXPECT_FALSE(hud_extract_native_ui(hud.get(), &fake_reader_, nullptr, frame.data(), GBA_SCREEN_W, 1));
  EXPECT_FALSE(hud_extract_native_ui(hud.get(), &fake_reader_, snap, nullptr, GBA_SCREEN_W, 1));
  EXPECT_FALSE(hud_extract_native_ui(hud.get(), &fake_reader_, snap, frame.data(), GBA_SCREEN_W - 1, 1));
  // A wider stride is read as such.
  std::vector<uint32_t> wide(static_cast<size_t>(256) * GBA_SCREEN_H, 0xffff00ff);
  for (int y = 0; y < GBA_SCREEN_H; ++y)
    for (int x = 0; x < GBA_SCREEN_W; ++x) wide[y * 256 + x] = frame[y * GBA_SCREEN_W + x];
  EXPECT_TRUE(hud_extract_native_ui(hud.get(), &fake_reader_, snap, wide.data(), 256, 1));
}

// Each layer sampled alone reproduces what the core shows with only that
// layer on: scrolling, flips, tile and screen blocks, palettes.
TEST_F(HudExtract, LayerSamplingMatchesTheCore) {
  for (int bg = 0; bg < 4; ++bg) {
    SCOPED_TRACE(bg);
    // Turns on only this background's enable bit, with mode 0 and sprites off.
    scene_register(&scene_, SCENE_DISPCNT, static_cast<uint16_t>(0x0100 << bg));
    const std::vector<uint32_t> frame = render();
    HudVideoState video;
    hud_read_video_state(&video, &fake_reader_);
    // Where no layer pixel is present, the core shows palette entry 0.
    const uint32_t backdrop = bgr555_to_abgr(video.palette[0]);
    int mismatches = 0, present = 0;
    for (int y = 0; y < GBA_SCREEN_H; ++y) {
      for (int x = 0; x < GBA_SCREEN_W; ++x) {
        const HudLayerPixel p = hud_sample_bg_pixel(&video, bg, x, y);
        present += p != 0;
        if (p) {
          // The layer number sits in three bits at HUD_PIXEL_LAYER_SHIFT. The low bits hold the
          // BGR555 colour used below.
          EXPECT_EQ((p >> HUD_PIXEL_LAYER_SHIFT) & 7, static_cast<uint32_t>(bg));
        }
        const uint32_t want = p ? bgr555_to_abgr(static_cast<uint16_t>(p & HUD_PIXEL_COLOR_MASK)) : backdrop;
        mismatches += want != frame[y * GBA_SCREEN_W + x];
      }
    }
    EXPECT_EQ(mismatches, 0);
    // Requires some pixels, so an empty layer cannot pass by showing only the backdrop.
    EXPECT_GT(present, 0);
  }
  HudVideoState video;
  hud_read_video_state(&video, &fake_reader_);
  // With DISPCNT at zero, no background is enabled, so even BG3 samples as empty.
  video.dispcnt = 0;
  EXPECT_EQ(hud_sample_bg_pixel(&video, 3, 10, 10), 0u);
}

TEST_F(HudExtract, SpriteLayerMatchesTheCoreInBothMappings) {
  // Clearing BG0, BG1 and the portrait leaves the scene's own sprites, with only the sprite layer
  // enabled, to be compared.
  scene_clear_bg(&scene_, 1);
  scene_clear_bg(&scene_, 0);
  scene_oam(&scene_, SCENE_OAM_PORTRAIT, 0x0200, 0, 0);
  // Overlapping sprites of one priority (the lower OAM index wins), flips,
  // a tall one and one wrapping at the top.
  scene_sprite(&scene_, 40, 30, 30, 2, 2, 100, 1, 1);
  // Rewrites attribute 1 of sprite 40: x = 30, size bits 2 in bits 14–15, and the vertical flip
  // bit 13.
  fake_mem_put16(&scene_.mem, GBA_OAM_BASE + 8 * 40 + 2, static_cast<uint16_t>(30 | 2 << 14 | 0x2000));
  scene_sprite(&scene_, 41, 34, 40, 0, 2, 200, 2, 1);
  // A y of 250 starts 6 lines above the top, so this sprite wraps onto the first rows.
  scene_sprite(&scene_, 42, 150, 250, 0, 2, 300, 3, 3);
  HudHolder hud = new_hud();
  // DISPCNT bit 6 chooses between 2-D (0) and 1-D (0x40) sprite tile mapping.
  for (uint16_t mapping : {uint16_t{0}, uint16_t{0x40}}) {
    SCOPED_TRACE(mapping);
    scene_register(&scene_, SCENE_DISPCNT, static_cast<uint16_t>(0x1000 | mapping));
    const std::vector<uint32_t> frame = render();
    HudVideoState video;
    hud_read_video_state(&video, &fake_reader_);
    std::vector<HudLayerPixel> normal(GBA_SCREEN_W * GBA_SCREEN_H), panel(GBA_SCREEN_W * GBA_SCREEN_H);
    ASSERT_TRUE(hud_render_objs(&video, hud.get(), normal.data(), panel.data()));
    int mismatches = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
      // This scene has no windows, so every sprite lands in the normal layer and the panel layer
      // stays empty.
      EXPECT_EQ(panel[i], 0u);
      const uint32_t want = normal[i] ? bgr555_to_abgr(static_cast<uint16_t>(normal[i] & HUD_PIXEL_COLOR_MASK))
                                      : bgr555_to_abgr(video.palette[0]);
      mismatches += want != frame[i];
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(HudBlend, FrontTwoPixelsBlendAsTheGbaDoes) {
  HudVideoState video{};
  // Red on BG1 at depth 10, above blue on BG3 at depth 28. The sprite pixel is green on layer 4
  // and marked semi-transparent.
  const HudLayerPixel bg1 = HUD_PIXEL_PRESENT | 1u << HUD_PIXEL_LAYER_SHIFT | 10u << HUD_PIXEL_DEPTH_SHIFT | 0x001F;
  const HudLayerPixel bg3 = HUD_PIXEL_PRESENT | 3u << HUD_PIXEL_LAYER_SHIFT | 28u << HUD_PIXEL_DEPTH_SHIFT | 0x7C00;
  const HudLayerPixel semi_obj = HUD_PIXEL_PRESENT | HUD_PIXEL_SEMI_TRANSPARENT | 4u << HUD_PIXEL_LAYER_SHIFT |
                                 0x03E0;
  struct Case {
    const char* name;
    uint16_t bldcnt, bldalpha;
    HudLayerPixel top, second;
    uint32_t want;
  };
  // In BLDCNT, bits 0–5 select first targets (0x02 is BG1), 0x40 selects alpha blending, and bits
  // 8–13 select second targets (0x0800 is BG3). Results are ABGR.
  const Case cases[] = {
      {"no blending", 0, 0x0808, bg1, bg3, 0xff0000ff},
      {"alpha, half and half", 0x0842, 0x0808, bg1, bg3, 0xff7f007f},
      {"alpha, BG1 not a first target", 0x0840, 0x0808, bg1, bg3, 0xff0000ff},
      {"alpha, BG3 not a second target", 0x0442, 0x0808, bg1, bg3, 0xff0000ff},
      {"alpha, no second pixel", 0x0842, 0x0808, bg1, 0, 0xff0000ff},
      {"coefficients above 16 count as 16, sums are capped", 0x0842, 0x1F1F, bg1, bg3, 0xffff00ff},
      {"semi-transparent sprite blends without a first target", 0x0800, 0x0808, semi_obj, bg3, 0xff7f7f00},
      {"semi-transparent sprite still needs a second target", 0x0000, 0x0808, semi_obj, bg3, 0xff00ff00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same video state is reused; only the two blend registers change from case to case.
    video.bldcnt = c.bldcnt;
    video.bldalpha = c.bldalpha;
    EXPECT_EQ(hud_bg_color_blend(&video, c.top, c.second), c.want);
  }
}

}  // namespace
