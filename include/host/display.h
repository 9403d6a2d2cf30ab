// The game window and what SDL needs to put a picture in it: a renderer, a
// streaming canvas texture scaled into the window letterboxed, and an
// optional overlay at the output's own resolution blended over it. The scale
// model that decides the canvas size is pure and lives beside it.
#pragma once

#include <cstdint>

#include "shared.h"
#include "shared/display.h"

struct SDL_Renderer;
struct SDL_Texture;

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

struct DisplayTargets {
  SDL_Renderer* renderer;
  SDL_Texture* canvas;
  SDL_Texture* overlay;
  int32_t overlay_w, overlay_h;
};

// Scale model (pure).
void display_scale_init(DisplayScale* model, int base_w, int base_h, int min_w, int min_h);
int display_scale_set_output(DisplayScale* model, int w, int h);
// 1 when the canvas size changed.
int display_scale_update(DisplayScale* model);
// 1 when the zoom factor changed.
int display_scale_zoom(DisplayScale* model, double steps, double sensitivity);
int display_window_to_canvas_math(int window_w, int window_h, int output_w, int output_h, int canvas_w,
                                  int canvas_h, int x, int y, int* out_x, int* out_y);

// SDL side. Every call returns 0 on failure, prints nothing and leaves the
// display usable with its previous canvas; callers report SDL_GetError().
int display_create(Display* display, const char* title, int base_w, int base_h, int vsync);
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
