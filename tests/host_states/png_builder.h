// Builds PNG-shaped files chunk by chunk for the state reader's tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// Fills a state with a pattern that shifts every 256 bytes, so a shifted or cut copy will not
// match: byte 300 is (2100 + 1) & 0xFF = 53.
inline std::vector<uint8_t> png_test_state(size_t size) {
  std::vector<uint8_t> state(size);
  for (size_t i = 0; i < size; ++i) state[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0xFF);
  return state;
}

// Compresses into a buffer of zlib's worst-case size, then trims it to the bytes used; a failed
// compress gives an empty vector.
inline std::vector<uint8_t> png_deflate(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> out(size);
  if (compress(out.data(), &size, data.data(), data.size()) != Z_OK) return {};
  out.resize(size);
  return out;
}

// Most significant byte first, so a length of 13 is appended as 00 00 00 0D.
inline void png_put_be32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                         static_cast<uint8_t>(v)});
}

// One chunk: length, type, data, CRC (the real CRC unless one is given).
inline std::vector<uint8_t> png_chunk(std::string_view type, const std::vector<uint8_t>& data, uint32_t crc = 0) {
  std::vector<uint8_t> out;
  png_put_be32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // Zero asks for the real CRC, so zero itself can never be forced as a wrong CRC. The CRC covers
  // the four type bytes and the data, not the length, so type must hold at least four characters.
  if (crc == 0) {
    uLong c = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    c = crc32(c, data.data(), static_cast<uInt>(data.size()));
    crc = static_cast<uint32_t>(c);
  }
  png_put_be32(out, crc);
  return out;
}

// Only the signature goes before the chunks; no header or end chunk is added, so an empty list
// yields the signature alone.
inline std::vector<uint8_t> png_file(std::initializer_list<std::vector<uint8_t>> chunks) {
  std::vector<uint8_t> out = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
  return out;
}
