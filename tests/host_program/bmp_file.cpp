/*
 * Reads a 32-bit BMP from disk into a BmpImage with red in the low byte and alpha in the high
 * byte, top row first, so tests can compare it with canvas buffers. Any other depth, a
 * non-positive width, a zero height or a file too short for its pixel data gives 0.
 */
#include "bmp_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Moves the channel selected by `mask` to bit position `shift`.
uint32_t channel(uint32_t value, uint32_t mask, int shift) {
  // A zero mask yields 0 for its channel and keeps the bit search below from running forever.
  if (!mask) return 0;
  int low = 0;
  while (!(mask >> low & 1)) ++low;
  // Example: mask 0x00ff0000 gives low 16, so value 0x11223344 yields 0x22, then moved to bit
  // shift.
  return ((value & mask) >> low & 0xff) << shift;
}

}  // namespace

int bmp_read(const std::string& path, BmpImage* out) {
  *out = BmpImage{};
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return 0;
  const uint32_t offset = le32(d, 10), header = le32(d, 14);
  const int32_t w = static_cast<int32_t>(le32(d, 18)), h = static_cast<int32_t>(le32(d, 22));
  const int bpp = d[28] | d[29] << 8;
  if (bpp != 32 || w <= 0 || h == 0) return 0;
  // Without colour masks a 32-bit BMP is B, G, R, A in memory.
  uint32_t rm = 0x00ff0000, gm = 0x0000ff00, bm = 0x000000ff, am = 0xff000000;
  if (header >= 56) {
    rm = le32(d, 54);
    gm = le32(d, 58);
    bm = le32(d, 62);
    am = le32(d, 66);
  }
  const int rows = h < 0 ? -h : h;
  if (d.size() < offset + static_cast<size_t>(w) * rows * 4) return 0;
  out->width = w;
  out->height = rows;
  out->pixels.resize(static_cast<size_t>(w) * rows);
  for (int y = 0; y < rows; ++y) {
    // A positive height means the file stores rows bottom-up, so image row 0 reads the last file
    // row; a negative height is already top-down.
    const int file_row = h > 0 ? rows - 1 - y : y;
    for (int x = 0; x < w; ++x) {
      const uint32_t v = le32(d, offset + (static_cast<size_t>(file_row) * w + x) * 4);
      out->pixels[static_cast<size_t>(y) * w + x] =
          channel(v, rm, 0) | channel(v, gm, 8) | channel(v, bm, 16) | channel(v, am, 24);
    }
  }
  return 1;
}
