/*
 * Builds a whole PNG in memory. Each row becomes a filter byte followed by the R, G and B bytes
 * taken from the low three bytes of every pixel. All rows are compressed as one zlib stream and
 * wrapped as the signature, an IHDR, one IDAT and an IEND chunk. The file is written in one call,
 * and 1 is returned only if both the write and the close succeed.
 */
#include "png_file.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace {

void append_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The CRC covers the type and data but not the length, so `start` is taken after the length is
// appended.
void append_chunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
  append_be32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  append_be32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

int png_write_canvas(const char* path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride) {
  if (!path || !pixels || width <= 0 || height <= 0 || stride < width) return 0;
  std::vector<uint8_t> scanlines;
  // Each row is 3 bytes per pixel plus one filter byte, so 480x320 reserves 320 × 1441 = 461,120
  // bytes.
  scanlines.reserve(size_t(height) * (size_t(width) * 3 + 1));
  for (int32_t y = 0; y < height; ++y) {
    scanlines.push_back(0);  // filter: none
    // `stride` is in pixels, so rows may be wider than the written width.
    const uint32_t* row = pixels + size_t(y) * size_t(stride);
    for (int32_t x = 0; x < width; ++x) {
      scanlines.push_back(uint8_t(row[x]));
      scanlines.push_back(uint8_t(row[x] >> 8));
      scanlines.push_back(uint8_t(row[x] >> 16));
    }
  }
  // compressBound gives the worst case; compress then lowers packed_size to the real length.
  uLongf packed_size = compressBound(uLong(scanlines.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress(packed.data(), &packed_size, scanlines.data(), uLong(scanlines.size())) != Z_OK) return 0;
  packed.resize(packed_size);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  append_be32(header, uint32_t(width));
  append_be32(header, uint32_t(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  append_chunk(file, "IHDR", header);
  append_chunk(file, "IDAT", packed);
  append_chunk(file, "IEND", {});
  FILE* f = std::fopen(path, "wb");
  if (!f) return 0;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && written ? 1 : 0;
}
