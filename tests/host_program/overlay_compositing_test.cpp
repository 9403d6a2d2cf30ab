// The overlay composited by what it holds presents the same picture as the
// whole overlay blended over the whole output: two displays on SDL's dummy
// driver go through the same passes, one given the HUD's image with its
// rectangles, the other the same image whole, and their presented outputs
// are read back and compared pixel for pixel. The HUD's image, kept up from
// pass to pass by redrawing only what changed, is compared with one drawn
// afresh for the pass. After a pass whose overlay upload failed, the next
// must bring the whole texture up to the image again.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "hud_holder.h"
#include "mapview/hud.h"
#include "mapview/hud_pointer.h"

namespace {

// The texture whose uploads fail, or none. SDL_UpdateTexture is wrapped at
// link time for this test program (see CMakeLists.txt).
SDL_Texture* refusing_texture = nullptr;

}  // namespace

extern "C" int __real_SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
extern "C" int __wrap_SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  if (texture && texture == refusing_texture) return SDL_SetError("the test refuses this upload");
  return __real_SDL_UpdateTexture(texture, rect, pixels, pitch);
}

namespace {

constexpr int MENU_STRIP_HEIGHT = 24;
constexpr uint32_t KIND_MASK_ALL_CORNERS = 1u << HUD_KIND_MAIN | 1u << HUD_KIND_SMALL | 1u << HUD_KIND_WIDE;
constexpr uint32_t KIND_MASK_ALL = KIND_MASK_ALL_CORNERS | 1u << HUD_KIND_ACTION;

// The game's windows in the GBA picture, by kind.
constexpr HudRect WINDOW_SRC[4] = {{0, 0, 96, 48}, {184, 112, 56, 48}, {152, 0, 88, 32}, {64, 56, 96, 48}};

struct Pass {
  const char* name;
  uint32_t kinds;      // bit k: a window of kind k is up
  int32_t percent;     // HUD size
  uint32_t text;       // changes what the windows show
  int pointer;         // the pointer is over the canvas
  int px, py;          // its canvas point
  int window_w, window_h;
  int upload_fails = 0;  // the overlay's texture refuses every upload of this pass
};

const Pass PASSES[] = {
    {"panels and the pointer", KIND_MASK_ALL_CORNERS, 150, 1, 1, 100, 100, 960, 640},
    {"the pointer moves onto a panel", KIND_MASK_ALL_CORNERS, 150, 1, 1, 450, 290, 960, 640},
    {"nothing changes", KIND_MASK_ALL_CORNERS, 150, 1, 1, 450, 290, 960, 640},
    {"a window's text changes under the pointer", KIND_MASK_ALL_CORNERS, 150, 2, 1, 450, 290, 960, 640},
    {"the panels go from under a still pointer", 0, 150, 2, 1, 450, 290, 960, 640},
    {"the panels shrink", KIND_MASK_ALL_CORNERS, 80, 2, 1, 300, 200, 960, 640},
    {"a panel goes and the pointer leaves", 1u << HUD_KIND_MAIN | 1u << HUD_KIND_SMALL, 80, 2, 0, 0, 0, 960, 640},
    {"the action window beside the cursor", 1u << HUD_KIND_ACTION, 150, 3, 1, 200, 150, 960, 640},
    {"no panels: the pointer alone", 0, 150, 3, 1, 50, 60, 960, 640},
    {"the pointer moves alone", 0, 150, 3, 1, 52, 61, 960, 640},
    {"nothing at all", 0, 150, 3, 0, 0, 0, 960, 640},
    {"panels come back under a still pointer", KIND_MASK_ALL_CORNERS, 200, 4, 1, 52, 61, 960, 640},
    {"the window grows", KIND_MASK_ALL_CORNERS, 200, 4, 1, 120, 90, 1100, 700},
    {"the pointer leaves the window", KIND_MASK_ALL_CORNERS, 200, 4, 0, 0, 0, 1100, 700},
    // Four changing panels and a moving pointer ask for more rectangles
    // than the list holds.
    {"all four panel kinds under the pointer", KIND_MASK_ALL, 150, 5, 1, 100, 60, 960, 640},
    {"all four shrink as the pointer moves", KIND_MASK_ALL, 130, 6, 1, 131, 91, 960, 640},
    {"all four shrink again", KIND_MASK_ALL, 110, 7, 1, 162, 122, 960, 640},
    {"all four at the smallest", KIND_MASK_ALL, 80, 8, 1, 193, 153, 960, 640},
    {"all four vanish as the pointer moves", 0, 80, 8, 1, 224, 184, 960, 640},
    // A failed upload leaves the texture behind the image: the pass after
    // it, which changes only the pointer, must upload the whole image.
    {"all four come back and the upload fails", KIND_MASK_ALL, 150, 9, 1, 255, 215, 960, 640, 1},
    {"the pointer moves after the failed upload", KIND_MASK_ALL, 150, 9, 1, 286, 246, 960, 640},
};

// A window pixel: mostly opaque, some translucent, some empty, the corner
// always opaque.
uint32_t window_pixel(int x, int y, uint32_t text) {
  const uint32_t colour = (static_cast<uint32_t>(x) * 37u + static_cast<uint32_t>(y) * 11u + text * 101u) & 0xffffffu;
  const uint32_t pick = (static_cast<uint32_t>(x + 2 * y) + text) % 7u;
  if (pick == 5) return 0;
  return (pick == 3 ? 0x80000000u : 0xff000000u) | colour;
}

void set_windows(HudOverlay* hud, const Pass& pass) {
  std::fill_n(hud->panel_image, GBA_SCREEN_W * GBA_SCREEN_H, 0u);
  hud->panel_count = 0;
  for (int kind = 0; kind < 4; ++kind) {
    if (!(pass.kinds & (1u << kind))) continue;
    const HudRect& s = WINDOW_SRC[kind];
    hud->panels[hud->panel_count++] = HudPanel{kind, s, HudRect{0, 0, 0, 0}};
    for (int y = s.y; y < s.y + s.h; ++y)
      for (int x = s.x; x < s.x + s.w; ++x)
        hud->panel_image[y * GBA_SCREEN_W + x] = x == s.x && y == s.y ? 0xff2040c0u : window_pixel(x, y, pass.text);
  }
  hud->hud_percent = pass.percent;
  if (!(pass.kinds & (1u << HUD_KIND_ACTION))) hud->anchor_set = 0;
}

class OverlayCompositing : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (Display* d : {&by_rects_, &whole_}) {
      ASSERT_EQ(display_create(d, "test", DISPLAY_BASE_W, DISPLAY_BASE_H, 0), 1) << SDL_GetError();
      ASSERT_EQ(display_set_inset(d, GetParam()), 1);
      display_on_resize(d);
    }
    hud_ = new_hud();
    ASSERT_NE(hud_, nullptr);
  }
  void TearDown() override {
    hud_.reset();
    display_destroy(&by_rects_);
    display_destroy(&whole_);
    SDL_Quit();
  }

  void resize(int w, int h) {
    for (Display* d : {&by_rects_, &whole_}) {
      SDL_SetWindowSize(d->window, w, h);
      SDL_PumpEvents();
      display_on_resize(d);
    }
  }

  static std::vector<uint32_t> shot(const Display& d) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(d.targets->renderer, &w, &h);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (SDL_RenderReadPixels(d.targets->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4) != 0)
      pixels.clear();
    return pixels;
  }

  Display by_rects_{}, whole_{};
  HudHolder hud_;
};

TEST_P(OverlayCompositing, PresentsWhatTheWholeOverlayPresents) {
  const int strip = GetParam();
  int index = 0;
  for (const Pass& pass : PASSES) {
    SCOPED_TRACE(std::to_string(index++) + ": " + pass.name);
    resize(pass.window_w, pass.window_h);
    ASSERT_EQ(by_rects_.canvas_w, whole_.canvas_w);
    // A picture that differs from pass to pass.
    std::vector<uint32_t> canvas(static_cast<size_t>(by_rects_.canvas_w) * by_rects_.canvas_h);
    for (size_t i = 0; i < canvas.size(); ++i) canvas[i] = 0xff000000u | ((i * 2654435761u + index * 977u) & 0xffffffu);

    // The pass as the runner makes it, into the HUD kept from pass to pass
    // and into a fresh one.
    HudHolder fresh = new_hud();
    ASSERT_NE(fresh, nullptr);
    fresh->anchor_set = hud_->anchor_set;
    fresh->anchor_x = hud_->anchor_x;
    fresh->anchor_y = hud_->anchor_y;
    for (HudOverlay* hud : {hud_.get(), fresh.get()}) {
      hud->published = OverlayImage{nullptr, 0, 0};
      set_windows(hud, pass);
      if (hud->panel_count > 0) {
        int ax = 0, ay = 0;
        hud_letterbox_point(&by_rects_, 240, 160, &ax, &ay);
        ASSERT_TRUE(hud_publish_panels(hud, &by_rects_, ax, ay));
      }
      if (pass.pointer) hud_draw_pointer(hud, &by_rects_, pass.px, pass.py);
      hud_finish_overlay(hud);
    }

    const OverlayImage& image = hud_->published;
    ASSERT_EQ(image.pixels == nullptr, fresh->published.pixels == nullptr);
    if (image.pixels) {
      ASSERT_EQ(image.width, fresh->published.width);
      ASSERT_EQ(image.height, fresh->published.height);
      const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
      EXPECT_TRUE(std::equal(image.pixels, image.pixels + n, fresh->published.pixels)) << "the kept image went wrong";
    }
    OverlayImage whole = image;
    whole.by_rects = 0;
    if (pass.upload_fails) {
      ASSERT_NE(by_rects_.targets->overlay, nullptr);
      refusing_texture = by_rects_.targets->overlay;
      EXPECT_EQ(display_present(&by_rects_, canvas.data(), &image), 0) << "the upload failed";
      refusing_texture = nullptr;
      continue;
    }
    ASSERT_EQ(display_present(&by_rects_, canvas.data(), &image), 1) << SDL_GetError();
    ASSERT_EQ(display_present(&whole_, canvas.data(), &whole), 1) << SDL_GetError();
    const std::vector<uint32_t> a = shot(by_rects_), b = shot(whole_);
    ASSERT_FALSE(a.empty()) << SDL_GetError();
    ASSERT_EQ(a.size(), b.size());
    size_t differences = 0, first = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i] && differences++ == 0) first = i;
    }
    EXPECT_EQ(differences, 0u) << "first at pixel " << first;

    if (!image.pixels) {
      EXPECT_EQ(by_rects_.targets->overlay_shown, 0) << "nothing held, nothing drawn";
      continue;
    }
    EXPECT_EQ(image.by_rects, 1);
    const int output_w = image.width;
    // What the overlay holds shows: the arrow's tip, and each panel's
    // opaque corner unless the arrow lies on it.
    int tip_x = 0, tip_y = 0;
    hud_letterbox_point(&by_rects_, pass.px, pass.py, &tip_x, &tip_y);
    if (pass.pointer) {
      EXPECT_EQ(a[static_cast<size_t>(tip_y + strip) * output_w + tip_x], POINTER_OUTLINE);
    }
    for (uint32_t i = 0; i < hud_->panel_count && !hud_->pointer_only; ++i) {
      const HudRect& d = hud_->panels[i].dst;
      const HudRect& arrow = hud_->pointer_rect;
      const bool covered = pass.pointer && d.x >= arrow.x && d.x < arrow.x + arrow.w && d.y >= arrow.y &&
                           d.y < arrow.y + arrow.h;
      if (!covered) {
        EXPECT_EQ(a[static_cast<size_t>(d.y + strip) * output_w + d.x], 0xff2040c0u) << "panel " << i;
      }
    }
    if (std::string(pass.name) == "nothing changes") {
      EXPECT_EQ(image.changed.count, 0) << "nothing to upload";
      EXPECT_GT(image.drawn.count, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Strip, OverlayCompositing, testing::Values(0, MENU_STRIP_HEIGHT),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param ? std::string("below_a_menu_strip") : std::string("whole_window");
                         });

// An image that says it holds nothing has nothing uploaded or blended: the
// picture is the canvas alone, and the texture keeps what it had.
TEST(OverlayCompositingEdge, AnImageHoldingNothingIsNeitherUploadedNorDrawn) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Display d{};
  ASSERT_EQ(display_create(&d, "test", DISPLAY_BASE_W, DISPLAY_BASE_H, 0), 1) << SDL_GetError();
  std::vector<uint32_t> canvas(static_cast<size_t>(d.canvas_w) * d.canvas_h, 0xff336699u);
  std::vector<uint32_t> overlay(960 * 640, 0xffffffffu);
  OverlayImage image{overlay.data(), 960, 640};
  image.by_rects = 1;  // claims to hold nothing: every pixel ought to be 0, and none is drawn
  ASSERT_EQ(display_present(&d, canvas.data(), &image), 1);
  EXPECT_EQ(d.targets->overlay_shown, 0);
  std::vector<uint32_t> pixels(960 * 640);
  ASSERT_EQ(SDL_RenderReadPixels(d.targets->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), 960 * 4), 0);
  EXPECT_EQ(pixels[320 * 960 + 480], 0xff336699u);
  // Held but unchanged: blended from what the texture already has (the
  // whole image went up when the texture was made).
  image.drawn.rect[0] = OverlayRect{470, 310, 20, 20};
  image.drawn.count = 1;
  ASSERT_EQ(display_present(&d, canvas.data(), &image), 1);
  ASSERT_EQ(SDL_RenderReadPixels(d.targets->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), 960 * 4), 0);
  EXPECT_EQ(pixels[320 * 960 + 480], 0xffffffffu);
  EXPECT_EQ(pixels[300 * 960 + 480], 0xff336699u);
  display_destroy(&d);
  SDL_Quit();
}

}  // namespace
