// The SDL side of the display: window, renderer, canvas and overlay textures.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/display.h"

namespace {

// The letterbox bars.
constexpr Uint8 LETTERBOX_R = 8, LETTERBOX_G = 10, LETTERBOX_B = 12;
// The window opens at twice the base size.
constexpr int WINDOW_SCALE = 2;

// Both sizes are zeroed first, so a failure leaves 0 in them; success needs a renderer and a
// positive width and height.
int read_output_size(Display* display, int* w, int* h) {
  *w = *h = 0;
  if (!display->targets || !display->targets->renderer) return 0;
  return SDL_GetRendererOutputSize(display->targets->renderer, w, h) == 0 && *w > 0 && *h > 0;
}

}  // namespace

// The new texture is made before the old one is freed, so if creation fails the previous texture
// and canvas_w/canvas_h stay in use. Nearest scaling keeps canvas pixels sharp, and the logical
// size makes the renderer fit the canvas to the output with letterbox bars; once the texture is
// swapped, the result depends only on that last call.
int display_rebuild_canvas(Display* display) {
  if (!display || !display->targets || !display->targets->renderer) return 0;
  DisplayTargets* t = display->targets;
  const int w = display->scale_model.canvas_w, h = display->scale_model.canvas_h;
  if (w <= 0 || h <= 0) return 0;
  SDL_Texture* texture = SDL_CreateTexture(t->renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!texture) return 0;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  if (t->canvas) SDL_DestroyTexture(t->canvas);
  t->canvas = texture;
  display->canvas_w = w;
  display->canvas_h = h;
  return SDL_RenderSetLogicalSize(t->renderer, w, h) == 0;
}

// Each step depends on the one before: the scale model needs the output size, which needs the
// renderer, and the canvas is sized from the model. A 0 return can leave part of this built;
// display_destroy releases whatever exists.
int display_create(Display* display, const char* title, int base_w, int base_h, int vsync) {
  if (!display) return 0;
  std::memset(display, 0, sizeof *display);
  display->window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     base_w * WINDOW_SCALE, base_h * WINDOW_SCALE,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_ALLOW_HIGHDPI);
  display->targets = static_cast<DisplayTargets*>(std::calloc(1, sizeof(DisplayTargets)));
  if (!display->window || !display->targets) return 0;
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  display->targets->renderer = SDL_CreateRenderer(display->window, -1, flags);
  if (!display->targets->renderer) return 0;
  // Fractional scaling is allowed so the canvas fills the output rather than only whole multiples
  // of its size.
  SDL_RenderSetIntegerScale(display->targets->renderer, SDL_FALSE);
  display_scale_init(&display->scale_model, base_w, base_h, DISPLAY_MIN_W, DISPLAY_MIN_H);
  display->base_w = base_w;
  display->base_h = base_h;
  int w = 0, h = 0;
  if (!read_output_size(display, &w, &h)) return 0;
  display_scale_set_output(&display->scale_model, w, h);
  if (!display_rebuild_canvas(display)) return 0;
  // The renderer already got vsync from its flags; this call records it in display->vsync, which
  // the memset left at 0.
  display_set_vsync(display, vsync);
  return 1;
}

// Each resource is freed only if it exists, so this also undoes a display_create that stopped part
// way; zeroing afterwards makes a second call do nothing.
void display_destroy(Display* display) {
  if (!display) return;
  if (DisplayTargets* t = display->targets) {
    if (t->canvas) SDL_DestroyTexture(t->canvas);
    if (t->overlay) SDL_DestroyTexture(t->overlay);
    if (t->renderer) SDL_DestroyRenderer(t->renderer);
    std::free(t);
  }
  if (display->window) SDL_DestroyWindow(display->window);
  std::memset(display, 0, sizeof *display);
}

// mode runs from 0 to DISPLAY_MODE_MAX. Modes above 1 multiply the base size, so mode 3 with a
// base of 240x160 gives 720x480, while modes 0 and 1 keep the base size.
int display_set_mode(Display* display, int mode) {
  if (!display || !display->targets || mode < 0 || mode > DISPLAY_MODE_MAX) return 0;
  DisplayScale* model = &display->scale_model;
  model->native = mode == DISPLAY_MODE_NATIVE;
  const int factor = mode > 1 ? mode : 1;
  model->base_w = factor * display->base_w;
  model->base_h = factor * display->base_h;
  int w = 0, h = 0;
  // When the output size cannot be read, the model is recomputed from the output size it already
  // holds.
  if (read_output_size(display, &w, &h)) {
    display_scale_set_output(model, w, h);
  } else {
    display_scale_update(model);
  }
  return display_rebuild_canvas(display);
}

// Returns 0 both when the size could not be read and when the canvas size is unchanged.
int display_on_resize(Display* display) {
  if (!display || !display->targets) return 0;
  int w = 0, h = 0;
  if (!read_output_size(display, &w, &h)) return 0;
  display_scale_set_output(&display->scale_model, w, h);
  // Compared with the texture in use, so a rebuild that failed is retried at
  // the next size change rather than forgotten.
  if (display->scale_model.canvas_w == display->canvas_w && display->scale_model.canvas_h == display->canvas_h)
    return 0;
  return display_rebuild_canvas(display);
}

// No rebuild happens when the scale model reports that the zoom changed nothing.
int display_zoom(Display* display, double steps, double sensitivity) {
  if (!display || !display->targets) return 0;
  if (!display_scale_zoom(&display->scale_model, steps, sensitivity)) return 0;
  return display_rebuild_canvas(display);
}

// canvas must hold canvas_w by canvas_h pixels in ABGR order, four bytes each, matching the pitch
// below.
int display_present(Display* display, const uint32_t* canvas, const OverlayImage* overlay) {
  if (!display || !display->targets || !display->targets->canvas || !canvas) return 0;
  DisplayTargets* t = display->targets;
  SDL_Renderer* r = t->renderer;
  if (SDL_UpdateTexture(t->canvas, nullptr, canvas, display->canvas_w * 4) != 0) return 0;
  SDL_SetRenderDrawColor(r, LETTERBOX_R, LETTERBOX_G, LETTERBOX_B, 255);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, t->canvas, nullptr, nullptr);
  if (overlay && overlay->pixels && overlay->width > 0 && overlay->height > 0) {
    // The overlay texture is recreated only when the overlay's size changes; otherwise the same
    // texture is refilled each frame.
    if (!t->overlay || t->overlay_w != overlay->width || t->overlay_h != overlay->height) {
      SDL_Texture* texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                               overlay->width, overlay->height);
      if (!texture) return 0;
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
      if (t->overlay) SDL_DestroyTexture(t->overlay);
      t->overlay = texture;
      t->overlay_w = overlay->width;
      t->overlay_h = overlay->height;
    }
    if (SDL_UpdateTexture(t->overlay, nullptr, overlay->pixels, overlay->width * 4) != 0) return 0;
    // The overlay covers the whole output, letterbox bars included, so the
    // logical size is lifted for its copy.
    SDL_RenderSetLogicalSize(r, 0, 0);
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetScale(r, 1.0f, 1.0f);
    int ok = SDL_RenderCopy(r, t->overlay, nullptr, nullptr) == 0;
    // The canvas logical size is restored before the copy's result is checked, so the next frame
    // is laid out correctly even if the overlay copy failed.
    ok = SDL_RenderSetLogicalSize(r, display->canvas_w, display->canvas_h) == 0 && ok;
    if (!ok) return 0;
  }
  SDL_RenderPresent(r);
  return 1;
}

// display->vsync changes only when SDL accepts the new setting.
int display_set_vsync(Display* display, int vsync) {
  if (!display || !display->targets || !display->targets->renderer) return 0;
  if (SDL_RenderSetVSync(display->targets->renderer, vsync ? 1 : 0) != 0) return 0;
  display->vsync = vsync ? 1 : 0;
  return 1;
}

int display_set_filter(Display* display, int index) {
  // Only the plain picture is offered; the CRT presets have no renderer here.
  if (!display || index != 0) return 0;
  display->filter = 0;
  return 1;
}

// On high-DPI displays the window and renderer output sizes differ, so both are passed to the
// math, which maps window coordinates through the output into canvas pixels.
int display_window_to_canvas(const Display* display, int x, int y, int* out_x, int* out_y) {
  if (!display || !display->targets || !display->targets->renderer || !display->window) return 0;
  int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
  SDL_GetWindowSize(display->window, &window_w, &window_h);
  if (SDL_GetRendererOutputSize(display->targets->renderer, &output_w, &output_h) != 0) return 0;
  return display_window_to_canvas_math(window_w, window_h, output_w, output_h, display->canvas_w,
                                       display->canvas_h, x, y, out_x, out_y);
}

// The coordinates are already in canvas pixels; this only checks them against the canvas bounds
// and copies them out unchanged.
int display_canvas_contains(const Display* display, int x, int y, int* out_x, int* out_y) {
  if (!display || !display->targets || !out_x || !out_y) return 0;
  if (x < 0 || y < 0 || x >= display->canvas_w || y >= display->canvas_h) return 0;
  *out_x = x;
  *out_y = y;
  return 1;
}

// A missing window is logged as 0x0 rather than skipped.
void display_log(const Display* display) {
  if (!display) return;
  int window_w = 0, window_h = 0;
  if (display->window) SDL_GetWindowSize(display->window, &window_w, &window_h);
  std::fprintf(stderr, "Display: window=%dx%d output=%dx%d logical=%dx%d scale=%.2fx backend=SDL\n", window_w,
               window_h, display->scale_model.output_w, display->scale_model.output_h, display->canvas_w,
               display->canvas_h, display->scale_model.scale);
}
