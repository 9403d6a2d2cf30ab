// Builds ROM blobs for tests: raw blobs and GBA BIOS LZ77 streams (a greedy
// compressor, plus a token writer for hand-made streams).
#pragma once

#include <cstdint>
#include <vector>

// Raw blob: header 0x00 | (payload length + 4) << 8, then the payload.
std::vector<uint8_t> blob_raw(const std::vector<uint8_t>& payload);

// LZ77 blob of `data`, using back-references wherever they are 3 bytes or
// longer (overlapping ones included).
std::vector<uint8_t> blob_lz77(const std::vector<uint8_t>& data);

// A token of a hand-made LZ77 stream.
struct Lz77Token {
  bool reference;    // false: a literal byte
  uint8_t literal;
  uint16_t distance;  // 1..4096
  uint8_t count;      // 3..18
};
// LZ77 blob with header size `size` and exactly these tokens, 8 per flag byte.
std::vector<uint8_t> blob_lz77_tokens(uint32_t size, const std::vector<Lz77Token>& tokens);
