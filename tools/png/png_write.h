// A minimal PNG writer for the tools' pictures: 8-bit RGB, no filter, one
// zlib stream.
#pragma once

#include <cstdint>

// Writes width x height canvas pixels (bytes R, G, B, A in memory; alpha
// dropped), stride in pixels, each enlarged scale times in both directions.
// 1 on success.
int png_write_rgb(const char* path, const uint32_t* pixels, int width, int height, int stride, int scale);
