// The SDL side of the display: window, renderer, canvas and overlay textures.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "shared/overlay_rects.h"

namespace {

// The letterbox bars.
constexpr Uint8 LETTERBOX_R = 8, LETTERBOX_G = 10, LETTERBOX_B = 12;
// The window opens at twice the base size.
constexpr int WINDOW_SCALE = 2;
// The name under which a window holds its display.
constexpr const char* DISPLAY_WINDOW_DATA = "vantorin-display";

// Zeroes both sizes first, so a failure leaves 0x0. It reports the renderer's output in pixels,
// which can differ from the window size on a high-DPI screen, and gives 1 only when both sides are
// positive.
int read_full_output_size(const Display* display, int* w, int* h) {
  *w = *h = 0;
  if (!display->targets || !display->targets->renderer) return 0;
  return SDL_GetRendererOutputSize(display->targets->renderer, w, h) == 0 && *w > 0 && *h > 0;
}

// The area the canvas is fitted into: the output less the menu strip.
int read_output_size(const Display* display, int* w, int* h) {
  if (!read_full_output_size(display, w, h)) return 0;
  // Without a strip the whole output is the canvas area.
  if (display->inset <= 0) return 1;
  int window_w = 0, window_h = 0;
  SDL_GetWindowSize(display->window, &window_w, &window_h);
  *h -= display_inset_pixels(display->inset, window_h, *h);
  return *h > 0;
}

// A streaming texture of the given size in `texture`, kept when its size is
// already right; 0 when it cannot be made. *made_new tells a new texture.
int ensure_texture(SDL_Renderer* r, SDL_Texture** texture, int32_t* tw, int32_t* th, int w, int h,
                   int* made_new = nullptr) {
  // Cleared up front so a caller never sees a stale 1 from an earlier call.
  if (made_new) *made_new = 0;
  // A texture of the right size is reused as it is, contents included.
  if (*texture && *tw == w && *th == h) return 1;
  SDL_Texture* made = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  // The new texture is made before the old one is destroyed, so a failure leaves the previous
  // texture and its recorded size in place.
  if (!made) return 0;
  // Blending lets transparent pixels of an overlay, strip or layer show what lies below.
  SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
  if (*texture) SDL_DestroyTexture(*texture);
  *texture = made;
  *tw = w;
  *th = h;
  // Tells the caller that this texture holds no pixels yet, so a partial upload would leave
  // garbage.
  if (made_new) *made_new = 1;
  return 1;
}

// Brings the overlay texture up to the image: the whole image into a new
// texture, into one whose last upload failed, or for an image that does not
// say what changed; otherwise only its changed rectangles.
int upload_overlay(DisplayTargets* t, const OverlayImage* overlay, int whole) {
  // The row pitch of the whole image in bytes. A rectangle upload uses it too, because the
  // rectangle's rows sit inside the full image rows.
  const int pitch = overlay->width * 4;
  // A whole upload is needed for a new texture, for a texture whose last upload failed, or for an
  // image without a change list.
  const int all = whole || t->overlay_stale || !overlay->by_rects;
  // Set before any upload, so a failure partway marks the texture for a whole upload next time.
  t->overlay_stale = 1;  // until every upload below went through
  if (all) {
    if (SDL_UpdateTexture(t->overlay, nullptr, overlay->pixels, pitch) != 0) return 0;
  } else {
    for (int i = 0; i < overlay->changed.count; ++i) {
      const OverlayRect r = overlay_rect_clip(overlay->changed.rect[i], overlay->width, overlay->height);
      if (overlay_rect_empty(r)) continue;
      const SDL_Rect area{r.x, r.y, r.w, r.h};
      // The rectangle's first pixel inside the image. For example, a rectangle at (10, 5) in a
      // 240-wide image starts at pixels + 5*240 + 10. The size_t casts keep the product from
      // overflowing int.
      const uint32_t* first = overlay->pixels + static_cast<size_t>(r.y) * static_cast<size_t>(overlay->width) + r.x;
      if (SDL_UpdateTexture(t->overlay, &area, first, pitch) != 0) return 0;
    }
  }
  // Cleared only once every upload above went through.
  t->overlay_stale = 0;
  return 1;
}

// The overlay over `area` of the output. An image that says what it holds
// and lies on the area pixel for pixel has only its drawn rectangles
// blended (everything else of it is transparent); otherwise the whole
// texture is stretched over the area.
int copy_overlay(const DisplayTargets* t, const SDL_Rect& area) {
  SDL_Renderer* r = t->renderer;
  // Rectangle copies are only right when the texture maps one to one onto the area. Any other size
  // falls back to stretching the whole texture.
  if (!t->overlay_by_rects || t->overlay_w != area.w || t->overlay_h != area.h)
    return SDL_RenderCopy(r, t->overlay, nullptr, &area) == 0;
  int ok = 1;
  for (int i = 0; i < t->overlay_drawn.count; ++i) {
    // Drawn rectangles are clipped to the texture first, so one reaching past the image copies
    // only its inside part.
    const OverlayRect d = overlay_rect_clip(t->overlay_drawn.rect[i], t->overlay_w, t->overlay_h);
    if (overlay_rect_empty(d)) continue;
    const SDL_Rect from{d.x, d.y, d.w, d.h};
    const SDL_Rect to{area.x + d.x, area.y + d.y, d.w, d.h};
    // The copy runs before the && with ok, so a failed rectangle does not stop the rest from being
    // drawn. Only the result records the failure.
    ok = SDL_RenderCopy(r, t->overlay, &from, &to) == 0 && ok;
  }
  return ok;
}

// The picture below a strip: logical size stays off, every copy is placed
// in output pixels as g lays them out.
int render_with_strip(const DisplayTargets* t, const DisplayInsetGeometry& g) {
  SDL_Renderer* r = t->renderer;
  int ok = 1;
  if (t->strip) {
    // The strip spans the full output width at the top, with height g.strip in output pixels.
    const SDL_Rect strip{0, 0, g.output_w, g.strip};
    ok = SDL_RenderCopy(r, t->strip, nullptr, &strip) == 0;
  }
  const DisplayRect rect = display_inset_canvas_rect(g);
  const SDL_Rect canvas{rect.x, rect.y, rect.w, rect.h};
  ok = SDL_RenderCopy(r, t->canvas, nullptr, &canvas) == 0 && ok;
  // The overlay covers only the area below the strip, in output pixels.
  if (t->overlay_shown) ok = copy_overlay(t, SDL_Rect{0, g.strip, g.output_w, g.output_h - g.strip}) && ok;
  return ok;
}

// The last uploaded canvas and overlay, composed again: for the output as it
// is now, or (again) as the last picture was laid out.
int render_picture(Display* display, int again) {
  DisplayTargets* t = display->targets;
  SDL_Renderer* r = t->renderer;
  SDL_SetRenderDrawColor(r, LETTERBOX_R, LETTERBOX_G, LETTERBOX_B, 255);
  SDL_RenderClear(r);
  if (display->inset > 0) {
    DisplayInsetGeometry g{};
    if (!display_inset_geometry(display, &g)) return 0;
    // A repeat render (for popups) keeps the layout of the last presented picture, even if the
    // window has been resized since. If nothing has been shown yet, output_w is 0 and the current
    // layout is used.
    if (again && t->shown.output_w > 0) {
      g.output_w = t->shown.output_w;
      g.output_h = t->shown.output_h;
      g.strip = t->shown.strip;
    } else {
      // Only a fresh render records its layout as the one shown.
      t->shown = g;
    }
    return render_with_strip(t, g);
  }
  // Without a strip, the logical size set by display_rebuild_canvas letterboxes the canvas.
  SDL_RenderCopy(r, t->canvas, nullptr, nullptr);
  if (!t->overlay_shown) return 1;
  // The overlay covers the whole output, letterbox bars included, so the
  // logical size is lifted for its copy.
  SDL_RenderSetLogicalSize(r, 0, 0);
  SDL_RenderSetViewport(r, nullptr);
  SDL_RenderSetScale(r, 1.0f, 1.0f);
  int output_w = 0, output_h = 0;
  // The overlay is placed in real output pixels, from the top-left of the whole output.
  int ok = read_full_output_size(display, &output_w, &output_h) && copy_overlay(t, SDL_Rect{0, 0, output_w, output_h});
  // Restores the canvas's logical size for the next frame's canvas copy.
  ok = SDL_RenderSetLogicalSize(r, display->canvas_w, display->canvas_h) == 0 && ok;
  return ok;
}

}  // namespace

// Sizes the canvas texture from the scale model, not from the output.
int display_rebuild_canvas(Display* display) {
  if (!display || !display->targets || !display->targets->renderer) return 0;
  DisplayTargets* t = display->targets;
  const int w = display->scale_model.canvas_w, h = display->scale_model.canvas_h;
  if (w <= 0 || h <= 0) return 0;
  // The canvas gets no blend mode, so its copy is opaque. The new texture is made before the old
  // one is freed, so a failure keeps the old canvas and its recorded size.
  SDL_Texture* texture = SDL_CreateTexture(t->renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!texture) return 0;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  if (t->canvas) SDL_DestroyTexture(t->canvas);
  t->canvas = texture;
  display->canvas_w = w;
  display->canvas_h = h;
  // Below a strip every copy is placed by hand.
  if (display->inset > 0) return 1;
  return SDL_RenderSetLogicalSize(t->renderer, w, h) == 0;
}

int display_create(Display* display, const char* title, int base_w, int base_h, int vsync) {
  // The window is created hidden and shown only after the renderer and canvas are ready.
  if (!display_create_unshown(display, title, base_w, base_h, vsync)) return 0;
  display_show(display);
  return 1;
}

int display_create_unshown(Display* display, const char* title, int base_w, int base_h, int vsync) {
  if (!display) return 0;
  // A null title becomes empty. The window opens centred at WINDOW_SCALE times the base size,
  // maximised and hidden.
  SDL_Window* window = SDL_CreateWindow(
      title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, base_w * WINDOW_SCALE, base_h * WINDOW_SCALE,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  return display_create_in(display, window, base_w, base_h, vsync);
}

void display_show(Display* display) {
  if (display && display->window) SDL_ShowWindow(display->window);
}

int display_create_in(Display* display, SDL_Window* window, int base_w, int base_h, int vsync) {
  // Takes ownership of the window: with nowhere to put it, the window is destroyed here.
  if (!display) {
    if (window) SDL_DestroyWindow(window);
    return 0;
  }
  // Zeroed before anything else, so every later failure leaves null fields that display_destroy
  // can handle.
  std::memset(display, 0, sizeof *display);
  display->window = window;
  display->targets = static_cast<DisplayTargets*>(std::calloc(1, sizeof(DisplayTargets)));
  if (!display->window || !display->targets) return 0;
  // Lets display_of_window find this display from the window.
  SDL_SetWindowData(display->window, DISPLAY_WINDOW_DATA, display);
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  display->targets->renderer = SDL_CreateRenderer(display->window, -1, flags);
  if (!display->targets->renderer) return 0;
  SDL_RenderSetIntegerScale(display->targets->renderer, SDL_FALSE);
  // The scale model needs its base and minimum sizes before the output size is given to it, and
  // the canvas is built only after that.
  display_scale_init(&display->scale_model, base_w, base_h, DISPLAY_MIN_W, DISPLAY_MIN_H);
  display->base_w = base_w;
  display->base_h = base_h;
  int w = 0, h = 0;
  if (!read_output_size(display, &w, &h)) return 0;
  display_scale_set_output(&display->scale_model, w, h);
  if (!display_rebuild_canvas(display)) return 0;
  // Also records display->vsync once the renderer accepts it.
  display_set_vsync(display, vsync);
  return 1;
}

void display_destroy(Display* display) {
  if (!display) return;
  // Textures are freed before the renderer that made them, and the window last.
  if (DisplayTargets* t = display->targets) {
    if (t->canvas) SDL_DestroyTexture(t->canvas);
    if (t->overlay) SDL_DestroyTexture(t->overlay);
    if (t->strip) SDL_DestroyTexture(t->strip);
    for (SDL_Texture* layer : t->layers)
      if (layer) SDL_DestroyTexture(layer);
    if (t->renderer) SDL_DestroyRenderer(t->renderer);
    std::free(t);
  }
  if (display->window) SDL_DestroyWindow(display->window);
  // After zeroing, a second call finds nothing to free.
  std::memset(display, 0, sizeof *display);
}

int display_set_mode(Display* display, int mode) {
  // Accepts modes 0 to DISPLAY_MODE_MAX; anything else changes nothing.
  if (!display || !display->targets || mode < 0 || mode > DISPLAY_MODE_MAX) return 0;
  DisplayScale* model = &display->scale_model;
  model->native = mode == DISPLAY_MODE_NATIVE;
  // Modes above 1 multiply the base size. For example, mode 3 with a 240x160 base asks the scale
  // model for 720x480. Modes 0 and 1 keep the base size.
  const int factor = mode > 1 ? mode : 1;
  model->base_w = factor * display->base_w;
  model->base_h = factor * display->base_h;
  int w = 0, h = 0;
  if (read_output_size(display, &w, &h)) {
    display_scale_set_output(model, w, h);
  } else {
    // If the output size cannot be read, the model recomputes from what it already holds.
    display_scale_update(model);
  }
  return display_rebuild_canvas(display);
}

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

int display_zoom(Display* display, double steps, double sensitivity) {
  if (!display || !display->targets) return 0;
  // A zoom that changes nothing leaves the canvas alone.
  if (!display_scale_zoom(&display->scale_model, steps, sensitivity)) return 0;
  return display_rebuild_canvas(display);
}

int display_present(Display* display, const uint32_t* canvas, const OverlayImage* overlay) {
  if (!display || !display->targets || !display->targets->canvas || !canvas) return 0;
  DisplayTargets* t = display->targets;
  SDL_Renderer* r = t->renderer;
  // The canvas buffer must be canvas_w x canvas_h pixels, four bytes each.
  if (SDL_UpdateTexture(t->canvas, nullptr, canvas, display->canvas_w * 4) != 0) return 0;
  // Reset on every present, so a frame without an overlay hides the previous one.
  t->overlay_shown = 0;
  if (overlay && overlay->pixels && overlay->width > 0 && overlay->height > 0) {
    int made_new = 0;
    if (!ensure_texture(r, &t->overlay, &t->overlay_w, &t->overlay_h, overlay->width, overlay->height, &made_new))
      return 0;
    // A new texture forces a whole upload, since it holds nothing yet.
    if (!upload_overlay(t, overlay, made_new)) return 0;
    t->overlay_by_rects = overlay->by_rects;
    t->overlay_drawn = overlay->drawn;
    // When it says it holds nothing, there is nothing to blend.
    t->overlay_shown = !overlay->by_rects || overlay->drawn.count > 0;
  }
  if (!render_picture(display, 0)) return 0;
  SDL_RenderPresent(r);
  return 1;
}

int display_set_vsync(Display* display, int vsync) {
  if (!display || !display->targets || !display->targets->renderer) return 0;
  // display->vsync changes only when the renderer accepts the setting.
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

int display_window_to_canvas(const Display* display, int x, int y, int* out_x, int* out_y) {
  if (!display || !display->targets || !display->targets->renderer || !display->window) return 0;
  if (display->inset > 0) {
    DisplayInsetGeometry g{};
    int cx = 0, cy = 0;
    // Below a strip the point is mapped through the strip layout. The outputs are written only
    // when the point lies on the canvas.
    if (!display_inset_geometry(display, &g) || !display_inset_point(g, x, y, &cx, &cy) || !out_x || !out_y)
      return 0;
    *out_x = cx;
    *out_y = cy;
    return 1;
  }
  int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
  SDL_GetWindowSize(display->window, &window_w, &window_h);
  if (SDL_GetRendererOutputSize(display->targets->renderer, &output_w, &output_h) != 0) return 0;
  // Without a strip the mapping needs both window and output sizes to undo high-DPI scaling and
  // letterboxing.
  return display_window_to_canvas_math(window_w, window_h, output_w, output_h, display->canvas_w,
                                       display->canvas_h, x, y, out_x, out_y);
}

int display_canvas_contains(const Display* display, int x, int y, int* out_x, int* out_y) {
  if (!display || !display->targets || !out_x || !out_y) return 0;
  // Only checks canvas bounds: x and y are taken as canvas coordinates already.
  if (x < 0 || y < 0 || x >= display->canvas_w || y >= display->canvas_h) return 0;
  *out_x = x;
  *out_y = y;
  return 1;
}

void display_log(const Display* display) {
  if (!display) return;
  int window_w = 0, window_h = 0;
  if (display->window) SDL_GetWindowSize(display->window, &window_w, &window_h);
  std::fprintf(stderr, "Display: window=%dx%d output=%dx%d logical=%dx%d scale=%.2fx backend=SDL\n", window_w,
               window_h, display->scale_model.output_w, display->scale_model.output_h, display->canvas_w,
               display->canvas_h, display->scale_model.scale);
}

int display_set_inset(Display* display, int inset, int min_width) {
  if (!display || !display->targets || !display->targets->renderer || !display->window || inset < 0) return 0;
  int min_w = 0, min_h = 0;
  // Read before the inset changes, because display_minimum_size removes the current inset. For
  // example, a window minimum height of 230 with inset 30 reads as 200, and with the new inset 40
  // it is set to 240.
  display_minimum_size(display, &min_w, &min_h);
  const bool changed = inset != display->inset;
  display->inset = inset;
  display_set_minimum_size(display, std::max(min_w, min_width), min_h);
  if (!changed) return 1;
  SDL_Renderer* r = display->targets->renderer;
  // A strip takes the logical size off, since every copy is then placed by hand. Removing the
  // strip gives it back.
  if (inset > 0) return SDL_RenderSetLogicalSize(r, 0, 0) == 0;
  return SDL_RenderSetLogicalSize(r, display->canvas_w, display->canvas_h) == 0;
}

int display_set_strip(Display* display, const uint32_t* pixels, int w, int h) {
  if (!display || !display->targets || !display->targets->renderer || !pixels || w <= 0 || h <= 0) return 0;
  DisplayTargets* t = display->targets;
  // Reuses the strip texture while the size holds, so resending a same-sized strip is only an
  // upload.
  if (!ensure_texture(t->renderer, &t->strip, &t->strip_w, &t->strip_h, w, h)) return 0;
  return SDL_UpdateTexture(t->strip, nullptr, pixels, w * 4) == 0;
}

int display_inset_geometry(const Display* display, DisplayInsetGeometry* g) {
  if (!display || !g || !display->window) return 0;
  *g = DisplayInsetGeometry{};
  // Fails with the geometry zeroed when the output size cannot be read.
  if (!read_full_output_size(display, &g->output_w, &g->output_h)) return 0;
  SDL_GetWindowSize(display->window, &g->window_w, &g->window_h);
  g->strip = display_inset_pixels(display->inset, g->window_h, g->output_h);
  g->canvas_w = display->canvas_w;
  g->canvas_h = display->canvas_h;
  // Fails when the window reports a zero side.
  return g->window_w > 0 && g->window_h > 0;
}

void display_map_mouse_event(const Display* display, SDL_Event* event) {
  // Only events of this display's window are rewritten, and only when a strip is showing. Other
  // events pass through unchanged.
  if (!display || !event || display->inset <= 0 || !display->window) return;
  const Uint32 id = SDL_GetWindowID(display->window);
  DisplayInsetGeometry g{};
  int x = 0, y = 0;
  if (event->type == SDL_MOUSEMOTION && event->motion.windowID == id) {
    if (!display_inset_geometry(display, &g)) return;
    int x0 = 0, y0 = 0;
    display_inset_point(g, event->motion.x, event->motion.y, &x, &y);
    // Mapping both the current point and the previous point (current less rel) gives relative
    // motion in canvas units as well.
    display_inset_point(g, event->motion.x - event->motion.xrel, event->motion.y - event->motion.yrel, &x0, &y0);
    event->motion.x = x;
    event->motion.y = y;
    event->motion.xrel = x - x0;
    event->motion.yrel = y - y0;
  } else if ((event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP) &&
             event->button.windowID == id) {
    if (!display_inset_geometry(display, &g)) return;
    display_inset_point(g, event->button.x, event->button.y, &x, &y);
    event->button.x = x;
    event->button.y = y;
  } else if (event->type == SDL_MOUSEWHEEL && event->wheel.windowID == id) {
    if (!display_inset_geometry(display, &g)) return;
    display_inset_point(g, event->wheel.mouseX, event->wheel.mouseY, &x, &y);
    event->wheel.mouseX = x;
    event->wheel.mouseY = y;
  }
}

int display_set_minimum_size(Display* display, int w, int h) {
  if (!display || !display->window) return 0;
  // SDL refuses a zero side, which is what a window without a minimum reports.
  const int want_w = w > 0 ? w : 1, want_h = (h > 0 ? h : 1) + display->inset;
  // Under a window manager that keeps a maximised window's size, each change
  // waits out SDL's X11 timeout: only a real change is sent.
  int have_w = 0, have_h = 0;
  SDL_GetWindowMinimumSize(display->window, &have_w, &have_h);
  // SDL is told only when the wanted minimum differs from what the window has.
  if (have_w != want_w || have_h != want_h) SDL_SetWindowMinimumSize(display->window, want_w, want_h);
  return 1;
}

void display_minimum_size(const Display* display, int* w, int* h) {
  int min_w = 0, min_h = 0;
  if (display && display->window) SDL_GetWindowMinimumSize(display->window, &min_w, &min_h);
  if (w) *w = min_w;
  // Reports the height without the strip, never below 0.
  if (h) *h = display ? std::max(0, min_h - display->inset) : 0;
}

Display* display_of_window(SDL_Window* window) {
  // Null for a window no display was created in.
  return window ? static_cast<Display*>(SDL_GetWindowData(window, DISPLAY_WINDOW_DATA)) : nullptr;
}

int display_present_layers(Display* display, const DisplayLayer* layers, int count) {
  // Each layer has its own texture slot, so at most DISPLAY_LAYER_MAX layers fit.
  if (!display || !display->targets || !display->targets->canvas || count < 0 || count > DISPLAY_LAYER_MAX)
    return 0;
  DisplayTargets* t = display->targets;
  SDL_Renderer* r = t->renderer;
  // Redraws the last picture as it was laid out, so popups lie over what the user last saw.
  if (!render_picture(display, 1)) return 0;
  // Popups lie over the whole output, strip included.
  if (display->inset <= 0) {
    SDL_RenderSetLogicalSize(r, 0, 0);
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetScale(r, 1.0f, 1.0f);
  }
  int ok = 1;
  for (int i = 0; i < count && ok; ++i) {
    const DisplayLayer& layer = layers[i];
    // A layer without pixels or size is skipped, and its slot keeps its texture.
    if (!layer.pixels || layer.w <= 0 || layer.h <= 0) continue;
    ok = ensure_texture(r, &t->layers[i], &t->layer_w[i], &t->layer_h[i], layer.w, layer.h) &&
         SDL_UpdateTexture(t->layers[i], nullptr, layer.pixels, layer.w * 4) == 0;
    // Layers are placed in output pixels, strip included.
    const SDL_Rect to{layer.x, layer.y, layer.w, layer.h};
    ok = ok && SDL_RenderCopy(r, t->layers[i], nullptr, &to) == 0;
  }
  // Restores the canvas's logical size for the next present.
  if (display->inset <= 0) SDL_RenderSetLogicalSize(r, display->canvas_w, display->canvas_h);
  // Nothing is shown when any layer failed, and the loop stops at the first failure.
  if (!ok) return 0;
  SDL_RenderPresent(r);
  return 1;
}
