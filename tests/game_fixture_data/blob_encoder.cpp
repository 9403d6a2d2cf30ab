/*
 * Builds test byte blobs in the GBA BIOS container layout: a type byte and a 24-bit little-endian
 * size, then either the raw payload or an LZ77 stream. blob_lz77 finds greedy longest matches and
 * turns the input into a token list. It hands that list to blob_lz77_tokens, which packs the
 * tokens eight per flag byte. Hand-made token lists can go straight to the writer, with any header
 * size they need.
 */
#include "blob_encoder.h"

#include <algorithm>

namespace {

constexpr size_t LZ77_WINDOW = 4096;
constexpr size_t LZ77_MIN = 3;
constexpr size_t LZ77_MAX = 18;

// Only the low 24 bits of the size are kept; e.g. size 0x012345 gives the bytes type, 0x45, 0x23,
// 0x01.
void put_header(std::vector<uint8_t>& out, uint8_t type, uint32_t size) {
  out.push_back(type);
  out.push_back(uint8_t(size));
  out.push_back(uint8_t(size >> 8));
  out.push_back(uint8_t(size >> 16));
}

}  // namespace

std::vector<uint8_t> blob_raw(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out;
  // The header counts the payload plus 4, so a 10-byte payload declares 14.
  put_header(out, 0x00, uint32_t(payload.size() + 4));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::vector<uint8_t> blob_lz77_tokens(uint32_t size, const std::vector<Lz77Token>& tokens) {
  std::vector<uint8_t> out;
  put_header(out, 0x10, size);
  for (size_t t = 0; t < tokens.size(); t += 8) {
    size_t flag_at = out.size();
    out.push_back(0);
    for (size_t k = 0; k < 8 && t + k < tokens.size(); ++k) {
      const Lz77Token& token = tokens[t + k];
      if (!token.reference) {
        out.push_back(token.literal);
        continue;
      }
      // Flag bits run from the most significant bit, so token k of a group sets bit 7 - k; a clear
      // bit means a literal byte.
      out[flag_at] |= uint8_t(0x80 >> k);
      // The distance is stored minus 1 in 12 bits and the count minus 3 in the high nibble; e.g.
      // distance 5 and count 4 give the bytes 0x10 and 0x04.
      uint32_t d = token.distance - 1u;
      out.push_back(uint8_t((token.count - 3) << 4 | (d >> 8 & 0x0F)));
      out.push_back(uint8_t(d & 0xFF));
    }
  }
  return out;
}

std::vector<uint8_t> blob_lz77(const std::vector<uint8_t>& data) {
  std::vector<Lz77Token> tokens;
  for (size_t i = 0; i < data.size();) {
    size_t best = 0, best_distance = 0;
    // The distance reaches back only over bytes already emitted (at most LZ77_WINDOW). Because i +
    // n - d may pass i, a match can copy bytes it is itself producing; e.g. after one 'a', "aaaa"
    // becomes one reference of distance 1.
    for (size_t d = 1; d <= std::min(i, LZ77_WINDOW); ++d) {
      size_t n = 0;
      while (n < LZ77_MAX && i + n < data.size() && data[i + n - d] == data[i + n]) ++n;
      // The strict comparison keeps the shortest distance among equally long matches.
      if (n > best) {
        best = n;
        best_distance = d;
        if (best == LZ77_MAX) break;
      }
    }
    if (best >= LZ77_MIN) {
      tokens.push_back({true, 0, uint16_t(best_distance), uint8_t(best)});
      i += best;
    } else {
      tokens.push_back({false, data[i], 0, 0});
      ++i;
    }
  }
  return blob_lz77_tokens(uint32_t(data.size()), tokens);
}
