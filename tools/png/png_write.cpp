/*
 * Writes canvas pixels as an 8-bit RGB PNG, enlarging each pixel into a scale × scale block by
 * mapping every output row and column back to its source through integer division. The raw rows,
 * each with a leading no-filter byte, are compressed as one zlib stream and framed as IHDR, IDAT
 * and IEND chunks after the signature. Returns 1 only when both fwrite and fclose succeed.
 */
#include "png_write.h"

#include <cstdio>
#include <vector>

#include <zlib.h>

namespace {

void put32be(std::vector<unsigned char>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  put32be(out, static_cast<uint32_t>(data.size()));
  // Type and data are joined in `body` so the CRC is taken over exactly those bytes.
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32be(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

}  // namespace

int png_write_rgb(const char* path, const uint32_t* pixels, int width, int height, int stride, int scale) {
  if (!path || !pixels || width <= 0 || height <= 0 || stride < width || scale < 1) return 0;
  // Output dimensions, e.g. width 480 at scale 2 gives 960 columns.
  const int ow = width * scale, oh = height * scale;
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<size_t>(oh) * (static_cast<size_t>(ow) * 3 + 1));
  for (int y = 0; y < oh; ++y) {
    raw.push_back(0);  // no filter
    // With scale 3, output rows 0 to 2 all read source row 0.
    const uint32_t* row = pixels + static_cast<size_t>(y / scale) * static_cast<size_t>(stride);
    for (int x = 0; x < ow; ++x) {
      // Columns repeat in the same way: x / scale picks the source pixel.
      const uint32_t p = row[x / scale];
      raw.push_back(static_cast<unsigned char>(p));
      raw.push_back(static_cast<unsigned char>(p >> 8));
      raw.push_back(static_cast<unsigned char>(p >> 16));
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packed_size);
  if (compress(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) return 0;
  packed.resize(packed_size);
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> ihdr;
  put32be(ihdr, static_cast<uint32_t>(ow));
  put32be(ihdr, static_cast<uint32_t>(oh));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  FILE* f = std::fopen(path, "wb");
  if (!f) return 0;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok ? 1 : 0;
}
