// The game window and what SDL needs to put a picture in it: a renderer, a
// streaming canvas texture scaled into the window letterboxed, and an
// optional overlay at the output's own resolution blended over it. The scale
// model that decides the canvas size is pure and lives beside it.
#pragma once

#include <cstdint>

#include "shared/letterbox.h"
#include "shared/overlay_image.h"
#include "shared/overlay_rects.h"

struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_Window;
struct DisplayTargets;

struct DisplayScale {
  int32_t base_w, base_h;
  int32_t min_w, min_h;
  int32_t output_w, output_h;
  int32_t native;
  double zoom;
  double fit;    // output pixels per logical pixel at zoom 1
  double scale;  // output pixels per canvas pixel
  int32_t canvas_w, canvas_h;
};

struct Display {
  SDL_Window* window;
  DisplayTargets* targets;
  // Size of the canvas texture in use; the runner's pixel buffer matches it.
  int32_t canvas_w, canvas_h;
  int32_t base_w, base_h;
  DisplayScale scale_model;
  int32_t vsync;
  int32_t filter;
  // Height in window units of the menu strip drawn above the canvas; 0 when
  // the window has none. The scale model's output is the area below it.
  int32_t inset;
};

// The logical area shown at zoom 1, and the smallest the zoom may reach.
constexpr int DISPLAY_BASE_W = 480;
constexpr int DISPLAY_BASE_H = 320;
constexpr int DISPLAY_MIN_W = 240;
constexpr int DISPLAY_MIN_H = 160;

enum DisplayMode : int {
  DISPLAY_MODE_NATIVE = 0,
  DISPLAY_MODE_SCALED = 1,
};
constexpr int DISPLAY_MODE_MAX = 3;

// An image placed on the output above everything else (a menu popup), in
// output pixels, canvas pixel order with alpha.
struct DisplayLayer {
  const uint32_t* pixels;
  int32_t x, y, w, h;
};
constexpr int DISPLAY_LAYER_MAX = 4;

// Where the canvas lies when a strip is drawn above it: the window, the whole
// output and the strip in output pixels.
struct DisplayInsetGeometry {
  int32_t window_w, window_h;
  int32_t output_w, output_h;
  int32_t strip;
  int32_t canvas_w, canvas_h;
};

struct DisplayTargets {
  SDL_Renderer* renderer;
  SDL_Texture* canvas;
  SDL_Texture* overlay;
  int32_t overlay_w, overlay_h;
  int32_t overlay_shown;  // the last picture blended the overlay
  // The overlay image last uploaded said what it holds: only these
  // rectangles of it are blended.
  int32_t overlay_by_rects;
  OverlayRects overlay_drawn;
  // An upload into the overlay texture failed part way: the next one takes
  // the whole image.
  int32_t overlay_stale;
  // The menu strip above the canvas and the popups over it.
  SDL_Texture* strip;
  int32_t strip_w, strip_h;
  SDL_Texture* layers[DISPLAY_LAYER_MAX];
  int32_t layer_w[DISPLAY_LAYER_MAX], layer_h[DISPLAY_LAYER_MAX];
  // How the last picture below a strip was laid out; all zero before one.
  DisplayInsetGeometry shown;
};

struct DisplayRect {
  int32_t x, y, w, h;
};

// Scale model (pure).
void display_scale_init(DisplayScale* model, int base_w, int base_h, int min_w, int min_h);
int display_scale_set_output(DisplayScale* model, int w, int h);
// 1 when the canvas size changed.
int display_scale_update(DisplayScale* model);
// 1 when the zoom factor changed.
int display_scale_zoom(DisplayScale* model, double steps, double sensitivity);
// The output (below the strip) and the canvas in use, which the HUD lays its
// panels out for.
LetterboxFrame display_letterbox_frame(const Display* display);
int display_window_to_canvas_math(int window_w, int window_h, int output_w, int output_h, int canvas_w,
                                  int canvas_h, int x, int y, int* out_x, int* out_y);
// The strip's height in output pixels for an inset in window units.
int display_inset_pixels(int inset, int window_h, int output_h);
// The canvas letterboxed into the output below the strip; all zero when
// there is no room.
DisplayRect display_inset_canvas_rect(const DisplayInsetGeometry& g);
// A window point in canvas coordinates, the mapping continued past the
// canvas's edges (a point on the strip lies above it). 1 when the point is
// inside the canvas; 0 with the outputs untouched when a size is not positive.
int display_inset_point(const DisplayInsetGeometry& g, double x, double y, int* out_x, int* out_y);

// SDL side. Every call returns 0 on failure, prints nothing and leaves the
// display usable with its previous canvas; callers report SDL_GetError().
int display_create(Display* display, const char* title, int base_w, int base_h, int vsync);
// The same with the window not yet shown, for a caller that sets what the
// window manager should know at its first mapping (the least size) before
// display_show shows it: on X11 a least size set on the shown, maximised
// window makes SDL wait for a size change that never comes.
int display_create_unshown(Display* display, const char* title, int base_w, int base_h, int vsync);
void display_show(Display* display);
// The same around a window the caller made; the display owns it from here,
// on failure too.
int display_create_in(Display* display, SDL_Window* window, int base_w, int base_h, int vsync);
void display_destroy(Display* display);
int display_set_mode(Display* display, int mode);
// 1 when the canvas size changed (and the new texture exists).
int display_on_resize(Display* display);
int display_zoom(Display* display, double steps, double sensitivity);
int display_present(Display* display, const uint32_t* canvas, const OverlayImage* overlay);
int display_set_vsync(Display* display, int vsync);
int display_set_filter(Display* display, int index);
int display_window_to_canvas(const Display* display, int x, int y, int* out_x, int* out_y);
int display_canvas_contains(const Display* display, int x, int y, int* out_x, int* out_y);
void display_log(const Display* display);
int display_rebuild_canvas(Display* display);

// The menu strip. An inset resizes the canvas area at the next
// display_on_resize, as a frame change would; the minimum window size grows
// by it, and its width to at least `min_width`, in one change.
int display_set_inset(Display* display, int inset, int min_width = 0);
// The strip's picture, drawn across the top at every present.
int display_set_strip(Display* display, const uint32_t* pixels, int w, int h);
// The geometry of the strip and canvas now; 0 without a renderer.
int display_inset_geometry(const Display* display, DisplayInsetGeometry* g);
// With a strip, SDL no longer maps mouse events to the canvas: this rewrites
// the point (and motion) of a mouse event of the window into canvas pixels.
void display_map_mouse_event(const Display* display, union SDL_Event* event);
// The minimum size of the area below the strip; SDL's counts the strip too.
int display_set_minimum_size(Display* display, int w, int h);
void display_minimum_size(const Display* display, int* w, int* h);
// Shows the last presented picture again with these layers over it. Below
// a strip the picture keeps the layout it was presented with: in a window
// resized since (while a dialog holds the game), it is shown at its own
// size on a cleared window, never stretched.
int display_present_layers(Display* display, const DisplayLayer* layers, int count);
// The display made in a window, for whoever holds only the window (a
// dialog's wait shows the picture again when the window is uncovered);
// null for any other window.
Display* display_of_window(SDL_Window* window);
