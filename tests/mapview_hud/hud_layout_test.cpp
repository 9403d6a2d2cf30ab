/*
 * Tests the map-view HUD: laying out extracted panels along the output edges at a user HUD size,
 * anchoring the action window, scaled blitting, hit tests in output pixels, the letterbox
 * rectangle that the HUD and the display share, the size keys, screenshot composition and whole
 * overlay passes against a real core. The helpers build a Display with only the canvas size, the
 * output size and the fit set, and append panels with a source rectangle and a zeroed destination.
 * The build tests share one core through SceneCoreSuite and render HudScene pictures for the
 * extraction to read.
 */
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "host/keyboard.h"
#include "hud_holder.h"
#include "hud_scene.h"
#include "mapview/hud.h"
#include "mapview/hud_extract.h"
#include "shared/gba.h"
#include "shared/letterbox.h"
#include "shared/overlay_image.h"

namespace {

// Fit is the smaller output-to-480x320 ratio. For example, 1920x1080 gives min(4, 3.375) = 3.375,
// which is the "unit" the layout cases below name. Every other Display field stays
// value-initialised.
Display display_of(int canvas_w, int canvas_h, int output_w, int output_h) {
  Display d{};
  d.canvas_w = canvas_w;
  d.canvas_h = canvas_h;
  d.scale_model.output_w = output_w;
  d.scale_model.output_h = output_h;
  d.scale_model.fit = std::min(output_w / 480.0, output_h / 320.0);
  return d;
}

void add_panel(HudOverlay* hud, int kind, int x, int y, int w, int h) {
  // Takes the slot at panel_count and advances the count. The destination starts at zero, so a
  // test can see whether layout wrote it.
  HudPanel& p = hud->panels[hud->panel_count++];
  p.kind = kind;
  p.src = HudRect{x, y, w, h};
  p.dst = HudRect{0, 0, 0, 0};
}

void expect_rect(const HudRect& r, int x, int y, int w, int h) {
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.w, w);
  EXPECT_EQ(r.h, h);
}

TEST(HudLayout, PanelsAlongTheOutputEdgesAtTheHudSize) {
  struct Case {
    const char* name;
    int w, h, percent, kind, src_w, src_h;
    HudRect want;
  };
  // The first case traced: f = 3.375 * 150 / 100 = 5.0625, so 56x48 becomes 283.5 -> 284 by 243,
  // and x = 1920 - 20 - 284 = 1616, y = 1080 - 20 - 243 = 817. At 400 the size counts as 200, so f
  // = 6.75, giving 378x324 at (1522, 736).
  const Case cases[] = {
      // unit 3.375, margin 20, f = 5.0625
      {"small window, 1920x1080 at 150 %", 1920, 1080, 150, 1, 56, 48, {1616, 817, 284, 243}},
      {"main window, 1920x1080 at 150 %", 1920, 1080, 150, 0, 96, 48, {20, 20, 486, 243}},
      {"wide window, 1920x1080 at 150 %", 1920, 1080, 150, 2, 88, 32, {1454, 20, 446, 162}},
      {"HUD size above 200 counts as 200", 1920, 1080, 400, 1, 56, 48, {1522, 736, 378, 324}},
      {"HUD size below 80 counts as 80", 1920, 1080, 10, 1, 56, 48, {1749, 930, 151, 130}},
      // unit 1, margin 6, f = 1
      {"480x320 at 100 %", 480, 320, 100, 1, 56, 48, {418, 266, 56, 48}},
      // unit 0.1875, margin 4, f = 0.28125
      {"small output", 100, 60, 150, 1, 56, 48, {80, 42, 16, 14}},
      // unit 1/32, margin 4: the height leaves 2 pixels, f = 2 / 48
      {"tiny output: shrunk to the height", 48, 10, 200, 1, 56, 48, {42, 4, 2, 2}},
  };
  // Each case gets a fresh HUD, so no panel or anchor from an earlier case takes part.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudHolder hud = new_hud();
    add_panel(hud.get(), c.kind, 0, 0, c.src_w, c.src_h);
    // The arguments after the output size are the anchor position and the HUD size in percent.
    hud_layout_panels(hud.get(), c.w, c.h, 0, 0, c.percent);
    expect_rect(hud->panels[0].dst, c.want.x, c.want.y, c.want.w, c.want.h);
  }
}

TEST(HudLayout, TopWindowsShrinkToShareTheTopEdge) {
  HudHolder hud = new_hud();
  add_panel(hud.get(), 0, 0, 0, 88, 48);
  add_panel(hud.get(), 2, 80, 0, 160, 32);
  // At 200 % on 640x480, f = 8/3 would make the windows about 235 and 427 wide, more than the 616
  // left after three margins. They are expected to shrink in proportion to fit.
  hud_layout_panels(hud.get(), 640, 480, 0, 0, 200);
  const HudRect a = hud->panels[0].dst, b = hud->panels[1].dst;
  const int margin = 8;  // unit 4/3
  EXPECT_EQ(a.x, margin);
  EXPECT_EQ(b.x + b.w, 640 - margin);
  EXPECT_GE(b.x - (a.x + a.w), margin);
  // Both widths together fill the width less the left, middle and right margins, within one pixel
  // of rounding.
  EXPECT_NEAR(a.w + b.w, 640 - 3 * margin, 1);
  EXPECT_NEAR(static_cast<double>(b.w) / a.w, 160.0 / 88.0, 0.01);
}

TEST(HudLayout, ActionWindowBesideTheAnchorWhereItFirstAppeared) {
  // 960x640: unit 2, margin 12, gap 24, f = 3 at 150 %: a 72x48 window is 216x144.
  HudHolder hud = new_hud();
  // Kind 3 is the action window; its source is a 72x48 rectangle at (72, 48).
  add_panel(hud.get(), 3, 72, 48, 72, 48);
  // With the anchor at (400, 300): x = 400 + 24 gap = 424, and y = 300 - 144 / 2 = 228, centred on
  // the anchor.
  hud_layout_panels(hud.get(), 960, 640, 400, 300, 150);
  expect_rect(hud->panels[0].dst, 424, 228, 216, 144);
  // The anchor is fixed on the first layout that sees the window. Later calls ignore the position
  // passed in until hud_reset_panels clears it.
  EXPECT_EQ(hud->anchor_set, 1);

  // The cursor moves on: the window stays.
  hud_layout_panels(hud.get(), 960, 640, 100, 100, 150);
  expect_rect(hud->panels[0].dst, 424, 228, 216, 144);

  struct Case {
    const char* name;
    double ax, ay;
    HudRect want;
  };
  // Traces: at 800, 800 + 24 + 216 = 1040 overruns 960, so x = 800 - 24 - 216 = 560. At y 630, 630
  // - 72 = 558 would end at 702, so it is clamped to 640 - 144 = 496, the output edge rather than
  // the margin. At y 10 it is clamped to 0.
  const Case cases[] = {
      {"near the right edge: to the left", 800, 300, {560, 228, 216, 144}},
      {"near the bottom: clamped", 400, 630, {424, 496, 216, 144}},
      {"near the top: clamped", 400, 10, {424, 0, 216, 144}},
      {"right edge and left clamp", 959, 300, {719, 228, 216, 144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset drops the panels and the anchor, so the next layout anchors the new window afresh.
    hud_reset_panels(hud.get());
    EXPECT_EQ(hud->anchor_set, 0);
    add_panel(hud.get(), 3, 72, 48, 72, 48);
    hud_layout_panels(hud.get(), 960, 640, c.ax, c.ay, 150);
    expect_rect(hud->panels[0].dst, c.want.x, c.want.y, c.want.w, c.want.h);
  }
}

// Layout with no panels sets no anchor, a zero output width leaves the destination at zero, and a
// null HUD is accepted without a crash.
TEST(HudLayout, NothingWithoutPanelsOrOutput) {
  HudHolder hud = new_hud();
  hud_layout_panels(hud.get(), 960, 640, 0, 0, 150);
  EXPECT_EQ(hud->anchor_set, 0);
  add_panel(hud.get(), 1, 0, 0, 56, 48);
  hud_layout_panels(hud.get(), 0, 640, 0, 0, 150);
  expect_rect(hud->panels[0].dst, 0, 0, 0, 0);
  hud_layout_panels(nullptr, 960, 640, 0, 0, 150);
}

TEST(HudPanels, ScaledNearestNeighbourWithAlphaKept) {
  HudHolder hud = new_hud();
  // Each source pixel carries its own row and column in its low bytes under alpha 0x80, so every
  // output pixel shows which source pixel it came from and that alpha passes through.
  for (int y = 0; y < GBA_SCREEN_H; ++y)
    for (int x = 0; x < GBA_SCREEN_W; ++x)
      hud->panel_image[y * GBA_SCREEN_W + x] = static_cast<uint32_t>(0x80000000u | y << 8 | x);
  add_panel(hud.get(), 1, 10, 20, 4, 3);
  // The 4x3 source goes into 8x9, so each source column covers 2 output columns and each row
  // covers 3.
  hud->panels[0].dst = HudRect{5, 6, 8, 9};  // 2x wide, 3x high
  add_panel(hud.get(), 0, 0, 0, 4, 4);
  hud->panels[1].dst = HudRect{30, 30, 8, 8};  // partly outside the 32x32 area
  std::vector<uint32_t> out(40 * 32, 0xdeadbeef);
  // The row pitch is 40 but only a 32x32 area is drawn. Inside that area, pixels outside every
  // panel are expected to become 0, not keep 0xdeadbeef.
  hud_blit_panels(hud.get(), out.data(), 40, 32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      uint32_t want = 0;
      // For example, output (7, 10) reads source (10 + 2 / 2, 20 + 4 / 3) = (11, 21).
      if (x >= 5 && x < 13 && y >= 6 && y < 15) want = 0x80000000u | (20 + (y - 6) / 3) << 8 | (10 + (x - 5) / 2);
      // The second panel starts at (30, 30), so only its top-left 2x2 output pixels, from source
      // (0, 0), land in the area.
      if (x >= 30 && y >= 30) want = 0x80000000u | (y - 30) / 2 << 8 | (x - 30) / 2;
      EXPECT_EQ(out[y * 40 + x], want) << x << "," << y;
    }
    for (int x = 32; x < 40; ++x) EXPECT_EQ(out[y * 40 + x], 0xdeadbeefu);  // beyond the width: untouched
  }
}

TEST(HudPanels, HitTestsInOutputPixels) {
  HudHolder hud = new_hud();
  add_panel(hud.get(), 1, 0, 0, 56, 48);
  hud->panels[0].dst = HudRect{100, 50, 20, 10};
  // Panel rectangles are half-open: x 100..119 and y 50..59 hit, and x 120 does not.
  EXPECT_TRUE(hud_point_in_panel(hud.get(), 100, 50));
  EXPECT_TRUE(hud_point_in_panel(hud.get(), 119, 59));
  EXPECT_FALSE(hud_point_in_panel(hud.get(), 120, 59));
  EXPECT_FALSE(hud_point_in_panel(hud.get(), 99, 55));

  // Canvas 480x320 shown 1:2 in 960x640: canvas (55, 27) is output (110, 54).
  const Display d = display_of(480, 320, 960, 640);
  std::vector<uint32_t> pixels(960 * 640);
  // Without a published image the canvas hit test reports no hit, even over a panel's rectangle.
  EXPECT_FALSE(hud_hit_canvas_point(hud.get(), &d, 55, 27));  // nothing published
  hud->published = OverlayImage{pixels.data(), 960, 640};
  EXPECT_TRUE(hud_hit_canvas_point(hud.get(), &d, 55, 27));
  // Canvas x 60 becomes output 120, one past the panel's right edge.
  EXPECT_FALSE(hud_hit_canvas_point(hud.get(), &d, 60, 27));
  hud->pointer_only = 1;
  // An image holding only the pointer counts as no panels, so nothing is hit.
  EXPECT_FALSE(hud_hit_canvas_point(hud.get(), &d, 55, 27));
  // Detaches the borrowed buffer before the vector is destroyed.
  hud->published = OverlayImage{nullptr, 0, 0};
}

TEST(HudLetterbox, RectAndPointRoundTripThroughTheDisplayMapping) {
  struct Case {
    int cw, ch, ow, oh;
    HudRect want;
  };
  // The 800x1000 case traced: fit 800 / 480, height 320 * 1.667 = 533.3 -> 533, y = (1000 - 533) /
  // 2 = 233. Sizes and offsets round down.
  const Case cases[] = {
      {480, 320, 1920, 1080, {150, 0, 1620, 1080}},
      {480, 320, 960, 640, {0, 0, 960, 640}},
      {480, 320, 800, 1000, {0, 233, 800, 533}},
      {733, 451, 1366, 768, {59, 0, 1248, 768}},
      {240, 160, 241, 1601, {0, 720, 241, 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cw << "x" << c.ch << " in " << c.ow << "x" << c.oh);
    const Display d = display_of(c.cw, c.ch, c.ow, c.oh);
    const HudRect r = hud_letterbox_rect(&d);
    expect_rect(r, c.want.x, c.want.y, c.want.w, c.want.h);
    // Samples every 5th column and 7th row, maps each point to output pixels and back with window
    // and output of one size, and allows one pixel of rounding either way.
    for (int y = 0; y < c.ch; y += 7) {
      for (int x = 0; x < c.cw; x += 5) {
        int ox = -1, oy = -1, bx = -1, by = -1;
        hud_letterbox_point(&d, x, y, &ox, &oy);
        ASSERT_TRUE(display_window_to_canvas_math(c.ow, c.oh, c.ow, c.oh, c.cw, c.ch, ox, oy, &bx, &by))
            << x << "," << y << " -> " << ox << "," << oy;
        EXPECT_LE(std::abs(bx - x), 1) << x << "," << y;
        EXPECT_LE(std::abs(by - y), 1) << x << "," << y;
      }
    }
  }
  // Zero sizes give an empty rectangle rather than dividing by a zero fit.
  const Display empty = display_of(0, 0, 0, 0);
  expect_rect(hud_letterbox_rect(&empty), 0, 0, 0, 0);
}

// The one letterbox rectangle, on the display's and the HUD's earlier cases:
// the HUD draws into exactly the rectangle the display maps pointer positions
// from, edge pixel for edge pixel.
TEST(Letterbox, DisplayAndHudShareOneRectangle) {
  struct Case {
    const char* name;
    int cw, ch, ow, oh;
    LetterboxRect want;
  };
  // The high-DPI case traced: fit = min(1920 / 569, 1080 / 320) = 3.3743, and the height 320 *
  // 3.3743 = 1079.8 rounds down to 1079. The 1200x640 case: fit 2, width 960, x = (1200 - 960) / 2
  // = 120.
  const Case cases[] = {
      {"pillarbox, 1080p", 480, 320, 1920, 1080, {150, 0, 1620, 1080}},
      {"exact fit", 480, 320, 960, 640, {0, 0, 960, 640}},
      {"letterbox, tall output", 480, 320, 800, 1000, {0, 233, 800, 533}},
      {"odd sizes", 733, 451, 1366, 768, {59, 0, 1248, 768}},
      {"one spare column", 240, 160, 241, 1601, {0, 720, 241, 160}},
      {"high-DPI canvas one row short", 569, 320, 1920, 1080, {0, 0, 1920, 1079}},
      {"pillarbox, 1200x640", 480, 320, 1200, 640, {120, 0, 960, 640}},
      {"letterbox, 960x800", 480, 320, 960, 800, {0, 80, 960, 640}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LetterboxRect r{-1, -1, -1, -1};
    // The arguments are the output size first, then the canvas size.
    ASSERT_TRUE(letterbox_fit(c.ow, c.oh, c.cw, c.ch, &r));
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);

    const Display d = display_of(c.cw, c.ch, c.ow, c.oh);
    expect_rect(hud_letterbox_rect(&d), r.x, r.y, r.w, r.h);
    int ox = -1, oy = -1;
    hud_letterbox_point(&d, 0, 0, &ox, &oy);
    EXPECT_EQ(ox, r.x);
    EXPECT_EQ(oy, r.y);

    // With window and output of one size, the display's first and last
    // pixels of the rectangle are the canvas's corners, and the pixels just
    // outside it are off the canvas.
    int cx = -1, cy = -1;
    // The display's inverse maps exactly the rectangle's first and last pixels to the canvas
    // corners, so the HUD and the display agree to the edge pixel.
    ASSERT_TRUE(display_window_to_canvas_math(c.ow, c.oh, c.ow, c.oh, c.cw, c.ch, r.x, r.y, &cx, &cy));
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
    ASSERT_TRUE(
        display_window_to_canvas_math(c.ow, c.oh, c.ow, c.oh, c.cw, c.ch, r.x + r.w - 1, r.y + r.h - 1, &cx, &cy));
    EXPECT_EQ(cx, c.cw - 1);
    EXPECT_EQ(cy, c.ch - 1);
    EXPECT_FALSE(display_window_to_canvas_math(c.ow, c.oh, c.ow, c.oh, c.cw, c.ch, r.x - 1, r.y, &cx, &cy));
    EXPECT_FALSE(display_window_to_canvas_math(c.ow, c.oh, c.ow, c.oh, c.cw, c.ch, r.x, r.y - 1, &cx, &cy));
    EXPECT_FALSE(display_window_to_canvas_math(c.ow, c.oh, c.ow, c.oh, c.cw, c.ch, r.x + r.w, r.y, &cx, &cy));
    EXPECT_FALSE(display_window_to_canvas_math(c.ow, c.oh, c.ow, c.oh, c.cw, c.ch, r.x, r.y + r.h, &cx, &cy));
  }
}

TEST(Letterbox, SizesThatLeaveNoRectangle) {
  LetterboxRect r{-1, -1, -1, -1};
  // A failing call still writes the rectangle; the test reads w as 0 after a zero-width output.
  EXPECT_FALSE(letterbox_fit(0, 640, 480, 320, &r));
  EXPECT_EQ(r.w, 0);
  // A negative canvas height and a null result pointer also fail.
  EXPECT_FALSE(letterbox_fit(960, 640, 480, -1, &r));
  EXPECT_FALSE(letterbox_fit(960, 640, 480, 320, nullptr));
  // A one-pixel-wide output shows a 480x320 canvas 0 rows high: the HUD keeps
  // the empty rectangle and the display maps no point into it.
  ASSERT_TRUE(letterbox_fit(1, 1000, 480, 320, &r));
  EXPECT_EQ(r.w, 1);
  EXPECT_EQ(r.h, 0);
  int cx = -1, cy = -1;
  EXPECT_FALSE(display_window_to_canvas_math(1, 1000, 1, 1000, 480, 320, 0, 500, &cx, &cy));
}

TEST(HudSizeKeys, StepsClampAndTheKeysThatAreNotOurs) {
  struct Case {
    const char* name;
    int32_t start, keycode;
    uint16_t mod;
    int key_down, bound, pointer_only;
    bool handled;
    int32_t want;
  };
  // Steps are 10 within 80..200, and 0 resets the size to 150. Shift and Num Lock do not block a
  // key, but Ctrl, Alt or GUI do. So do a key bound to a GBA button, a release, and an image that
  // holds only the pointer.
  const Case cases[] = {
      {"+", 150, SDLK_PLUS, 0, 1, 0, 0, true, 160},
      {"= with Shift", 150, SDLK_EQUALS, KMOD_LSHIFT, 1, 0, 0, true, 160},
      {"keypad +", 150, SDLK_KP_PLUS, KMOD_NUM, 1, 0, 0, true, 160},
      {"-", 150, SDLK_MINUS, 0, 1, 0, 0, true, 140},
      {"keypad -", 150, SDLK_KP_MINUS, 0, 1, 0, 0, true, 140},
      {"0", 90, SDLK_0, 0, 1, 0, 0, true, 150},
      {"keypad 0", 200, SDLK_KP_0, 0, 1, 0, 0, true, 150},
      {"+ at 200 stays 200", 200, SDLK_PLUS, 0, 1, 0, 0, true, 200},
      {"- at 80 stays 80", 80, SDLK_MINUS, 0, 1, 0, 0, true, 80},
      {"+ with Ctrl", 150, SDLK_PLUS, KMOD_LCTRL, 1, 0, 0, false, 150},
      {"+ with Alt", 150, SDLK_PLUS, KMOD_RALT, 1, 0, 0, false, 150},
      {"+ with GUI", 150, SDLK_PLUS, KMOD_LGUI, 1, 0, 0, false, 150},
      {"+ bound to a GBA button", 150, SDLK_PLUS, 0, 1, 1, 0, false, 150},
      {"+ released", 150, SDLK_PLUS, 0, 0, 0, 0, false, 150},
      {"+ over the pointer alone", 150, SDLK_PLUS, 0, 1, 0, 1, false, 150},
      {"another key", 150, SDLK_a, 0, 1, 0, 0, false, 150},
  };
  std::vector<uint32_t> pixels(16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudHolder hud = new_hud(c.start);
    // A published image with panels counts as panels on screen, which the size keys require.
    hud->published = OverlayImage{pixels.data(), 4, 4};
    hud->pointer_only = static_cast<uint8_t>(c.pointer_only);
    // A handled key logs the new size to stderr once; an unhandled one logs nothing.
    testing::internal::CaptureStderr();
    EXPECT_EQ(hud_apply_size_action(hud.get(), keyboard_hud_size_action(c.key_down, c.keycode, c.mod, c.bound)),
              c.handled);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(hud->hud_percent, c.want);
    EXPECT_EQ(log, c.handled ? "Map HUD size: " + std::to_string(c.want) + "% (independent of map zoom)\n" : "");
    hud->published = OverlayImage{nullptr, 0, 0};
  }
  HudHolder hud = new_hud();
  // A new HUD has nothing published, so growing is refused.
  EXPECT_FALSE(hud_apply_size_action(hud.get(), HUD_SIZE_GROW));  // no panels on screen
}

TEST(HudCapture, LetterboxedCanvasUnderTheOverlay) {
  HudHolder hud = new_hud();
  // Scale 2 shows the 2x1 canvas as 4x2 at rows 1 and 2. Rows 0 and 3 get the capture backdrop.
  const Display d = display_of(2, 1, 4, 4);  // shown as 4x2 at (0, 1)
  const uint32_t canvas[2] = {0xff0000ff, 0xff00ff00};
  std::vector<uint32_t> overlay(16, 0);
  overlay[1 * 4 + 3] = 0xffffffff;  // opaque white over the second canvas pixel
  overlay[2 * 4 + 0] = 0x80ff0000;  // half blue over the first
  EXPECT_EQ(hud_compose_capture(hud.get(), &d, canvas), nullptr);  // nothing published
  hud->published = OverlayImage{overlay.data(), 4, 4};
  uint32_t* image = hud_compose_capture(hud.get(), &d, canvas);
  ASSERT_NE(image, nullptr);
  // The blended pixel per channel: the overlay's 0xff at 0x80 / 0xff gives 0x80, and the canvas's
  // 0xff at the remaining 0x7f / 0xff gives 0x7f. The result is opaque.
  const uint32_t want[16] = {
      HUD_BACKDROP_CAPTURE, HUD_BACKDROP_CAPTURE, HUD_BACKDROP_CAPTURE, HUD_BACKDROP_CAPTURE,
      0xff0000ff,           0xff0000ff,           0xff00ff00,           0xffffffff,
      0xff80007f,           0xff0000ff,           0xff00ff00,           0xff00ff00,
      HUD_BACKDROP_CAPTURE, HUD_BACKDROP_CAPTURE, HUD_BACKDROP_CAPTURE, HUD_BACKDROP_CAPTURE,
  };
  for (int i = 0; i < 16; ++i) EXPECT_EQ(image[i], want[i]) << i;
  // The composed image is released with std::free.
  std::free(image);
  hud->pointer_only = 1;
  // An image holding only the pointer has no panels, so there is nothing to capture.
  EXPECT_EQ(hud_compose_capture(hud.get(), &d, canvas), nullptr);
  hud->published = OverlayImage{nullptr, 0, 0};
  // The first argument is drawn over the second: alpha 0 leaves the second, and alpha 0xFF gives
  // the first.
  EXPECT_EQ(hud_blend_over(0x00123456, 0xff654321), 0xff654321u);
  EXPECT_EQ(hud_blend_over(0xff123456, 0x00654321), 0xff123456u);
}

// A pass with the real core's frame of the scene: the panels go into the
// output-sized overlay, and the software pointer joins them in the same
// image; the next pass without panels leaves nothing of them behind.
class HudBuild : public SceneCoreSuite {};

TEST_F(HudBuild, PanelsAndPointerShareTheOverlay) {
  HudScene scene;
  scene_init(&scene);
  // The core renders the base scene, with its three windows, as the frame the extraction must take
  // apart.
  const std::vector<uint32_t> frame = scene_render(core_, &scene);
  const Display d = display_of(480, 320, 1920, 1080);
  const LetterboxFrame out = display_letterbox_frame(&d);
  HudHolder hud = new_hud(150);

  // The last two arguments are where the 240x160 picture sits on the 480x320 canvas: (480 - 240) /
  // 2 and (320 - 160) / 2.
  const uint32_t* picture =
      hud_build_overlay(hud.get(), &out, &core_->reader, scene.snapshot.get(), frame.data(), 1, 120, 80);
  // When panels are extracted, the pass returns the HUD's stripped frame instead of the input
  // frame.
  ASSERT_EQ(picture, hud->stripped_frame);
  ASSERT_EQ(hud->published.pixels, hud->overlay_pixels);
  EXPECT_EQ(hud->published.width, 1920);
  EXPECT_EQ(hud->published.height, 1080);
  EXPECT_EQ(hud->pointer_only, 0);
  ASSERT_EQ(hud->panel_count, 3u);
  // The same rectangle as the first layout case, since the small window's source is 56x48 at 150
  // %.
  expect_rect(hud->panels[2].dst, 1616, 817, 284, 243);  // the small window, bottom right
  const uint32_t* overlay = hud->published.pixels;
  // The small window's corner pixel is the frame's, and the output between
  // the panels is clear.
  EXPECT_EQ(overlay[817 * 1920 + 1616], frame[112 * GBA_SCREEN_W + 184]);
  EXPECT_EQ(overlay[540 * 1920 + 960], 0u);
  // Canvas (470, 310) is output (150 + 470 * 3.375, 310 * 3.375) = (1736, 1046), inside the small
  // window. Canvas (240, 160) is the output centre (960, 540), between the panels.
  EXPECT_TRUE(hud_hit_canvas_point(hud.get(), &d, 470, 310));
  EXPECT_FALSE(hud_hit_canvas_point(hud.get(), &d, 240, 160));

  // The pointer draws into the published panel image.
  hud_draw_pointer(hud.get(), &d, 240, 160);
  EXPECT_EQ(hud->published.pixels, overlay);
  EXPECT_EQ(hud->pointer_only, 0);
  EXPECT_NE(overlay[541 * 1920 + 961], 0u);

  // Next pass: the extraction is off, so the frame goes out as it is and
  // nothing is published until the pointer makes an image of its own.
  picture = hud_build_overlay(hud.get(), &out, &core_->reader, scene.snapshot.get(), frame.data(), 0, 120, 80);
  EXPECT_EQ(picture, frame.data());
  EXPECT_EQ(hud->published.pixels, nullptr);
  EXPECT_EQ(hud->panel_count, 0u);
  // With no panels, the pointer gets a fresh, cleared image of its own and marks it pointer_only.
  hud_draw_pointer(hud.get(), &d, 10, 10);
  ASSERT_NE(hud->published.pixels, nullptr);
  EXPECT_EQ(hud->pointer_only, 1);
  EXPECT_EQ(hud->published.pixels[817 * 1920 + 1616], 0u);  // no panel left behind
  EXPECT_EQ(hud->published.pixels[541 * 1920 + 961], 0u);   // nor the old arrow
  EXPECT_FALSE(hud_hit_canvas_point(hud.get(), &d, 470, 310));
  EXPECT_EQ(hud_compose_capture(hud.get(), &d, std::vector<uint32_t>(480 * 320).data()), nullptr);
}

TEST_F(HudBuild, FramePassesThroughWhenNoPanelsCanBeShown) {
  HudScene scene;
  scene_init(&scene);
  const std::vector<uint32_t> frame = scene_render(core_, &scene);
  struct Case {
    const char* name;
    int output_w, output_h, enabled, extraction;
  };
  const Case cases[] = {
      {"extraction switched off (--native-ui)", 1920, 1080, 1, 0},
      {"pass not enabled", 1920, 1080, 0, 1},
      {"no output size", 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Display d = display_of(480, 320, c.output_w, c.output_h);
    const LetterboxFrame out = display_letterbox_frame(&d);
    HudHolder hud = new_hud();
    hud->extraction_enabled = static_cast<uint8_t>(c.extraction);
    // The anchor is set beforehand, so each case also checks that a pass showing no panels clears
    // it.
    hud->anchor_set = 1;
    EXPECT_EQ(hud_build_overlay(hud.get(), &out, &core_->reader, scene.snapshot.get(), frame.data(), c.enabled, 0, 0),
              frame.data());
    EXPECT_EQ(hud->published.pixels, nullptr);
    EXPECT_EQ(hud->panel_count, 0u);
    EXPECT_EQ(hud->anchor_set, 0);
  }
  // A null HUD, output, reader and snapshot still return the frame untouched.
  EXPECT_EQ(hud_build_overlay(nullptr, nullptr, nullptr, nullptr, frame.data(), 1, 0, 0), frame.data());
}

TEST_F(HudBuild, ActionWindowIsAnchoredAtTheCursorCell) {
  HudScene scene;
  scene_init(&scene);
  // Clearing BG1 and BG0 removes the base windows and their text, and hiding the portrait leaves
  // only the new window to extract.
  scene_clear_bg(&scene, 1);
  scene_clear_bg(&scene, 0);
  scene_oam(&scene, SCENE_OAM_PORTRAIT, 0x0200, 0, 0);
  scene_window(&scene, SceneWindow{10, 6, 8, 6, 1});
  scene_sprite(&scene, 0, 72, 56, 0, 1, 0, 0, 0);
  // The lock, the active unit and the camera offset set up the snapshot for the action window,
  // which is anchored at the cursor cell.
  scene.snapshot->input_lock = 1;
  scene.snapshot->active_unit = 0x0202BE4C;
  scene.snapshot->camera_x = 16;
  const std::vector<uint32_t> frame = scene_render(core_, &scene);
  const Display d = display_of(480, 320, 1920, 1080);
  const LetterboxFrame out = display_letterbox_frame(&d);
  HudHolder hud = new_hud();
  ASSERT_EQ(hud_build_overlay(hud.get(), &out, &core_->reader, scene.snapshot.get(), frame.data(), 1, 120, 80),
            hud->stripped_frame);
  // Cursor cell centre on the canvas: (120 + 64 - 16 + 8, 80 + 48 + 8) =
  // (176, 136); in the 1620x1080 letterbox at x 150: (744, 459).
  EXPECT_EQ(hud->anchor_set, 1);
  // The anchor is stored as a fraction of the output size, so it is scaled back to pixels here.
  EXPECT_NEAR(hud->anchor_x * 1920, 744, 1e-6);
  EXPECT_NEAR(hud->anchor_y * 1080, 459, 1e-6);
}

}  // namespace
