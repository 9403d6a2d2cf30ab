// Canvas pictures written as 8-bit RGB PNG files.
#pragma once

#include <cstdint>

// pixels hold bytes R, G, B, A in memory; alpha is dropped. 1 on success.
int png_write_canvas(const char* path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride);
