// The pixel buffers the shell draws its own windows into (the menu strip and
// popups, the library window), in the canvas's channel order: bytes R, G, B,
// A in memory, so a colour is 0xAABBGGRR.
#pragma once

#include <cstdint>

struct ShellSurface {
  uint32_t* pixels;
  int32_t w, h;  // the stride is w
};

constexpr uint32_t shell_rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xff000000u | b << 16 | g << 8 | r; }

// Both clip to the surface.
void shell_fill(const ShellSurface& s, int x, int y, int w, int h, uint32_t colour);
void shell_frame(const ShellSurface& s, int x, int y, int w, int h, uint32_t colour, int thickness);
