// The display's records, below the host: the map view's HUD reads the output
// size, the canvas size and the fit from them. The display's functions are
// the host's (host/display.h).
#pragma once

#include <cstdint>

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
