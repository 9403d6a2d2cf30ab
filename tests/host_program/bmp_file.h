// Reads back the 32-bit BMP files the program writes, as canvas pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BmpImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // canvas order: bytes R, G, B, A; top row first

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// 1 when the file is a 32-bit BMP that could be read.
int bmp_read(const std::string& path, BmpImage* out);
