// The ROM's two encodings: GBA BIOS LZ77 for pictures and the game's
// Huffman coding for messages.
#include <algorithm>

#include "cart_gen.h"

namespace {

// Distances run from 1 to 4096, so the stored value `dist - 1` fits the 12 bits split over the two
// bytes of a match token.
constexpr size_t LZ77_WINDOW = 4096;
// Match lengths 3 to 18 are stored as `len - 3`, which fills the 4-bit high nibble of the first
// token byte from 0 to 15.
constexpr size_t LZ77_MIN_MATCH = 3;
constexpr size_t LZ77_MAX_MATCH = 18;
constexpr uint8_t LZ77_TYPE = 0x10;
// A node word with this bit set is a leaf whose low byte is its symbol; any other word holds the
// 0-child index in its low 16 bits and the 1-child index in its high 16 bits.
constexpr uint32_t HUFFMAN_LEAF = 0x80000000u;

// Depth-first walk that appends '0' going to the low child and '1' going to the high child, so a
// leaf reached low-then-high gets the code "01".
void collect_codes(const CartHuffman& tree, size_t node, const std::string& prefix, CartHuffman* out) {
  uint32_t v = tree.nodes[node];
  if (v & HUFFMAN_LEAF) {
    out->codes[v & 0xFF] = prefix;
    return;
  }
  collect_codes(tree, v & 0xFFFF, prefix + "0", out);
  collect_codes(tree, v >> 16, prefix + "1", out);
}

}  // namespace

std::vector<uint8_t> cart_lz77_compress(std::span<const uint8_t> data) {
  size_t n = data.size();
  // The header is the type byte, then the uncompressed size as 24 bits, little-endian.
  std::vector<uint8_t> out = {LZ77_TYPE, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16)};
  size_t i = 0;
  while (i < n) {
    // Each group is one flag byte followed by up to eight tokens; bit 7 of the flag byte describes
    // the first token.
    size_t flags_at = out.size();
    out.push_back(0);
    for (int bit = 0; bit < 8 && i < n; ++bit) {
      size_t best_len = 0, best_dist = 0;
      // Distances only back into what is already written: the decoder
      // refuses anything before the start of its output.
      for (size_t dist = 1; dist <= std::min(i, LZ77_WINDOW); ++dist) {
        size_t len = 0;
        while (len < LZ77_MAX_MATCH && i + len < n && data[i + len - dist] == data[i + len]) ++len;
        // A strict `>` keeps the smallest distance among matches of equal length.
        if (len > best_len) {
          best_len = len;
          best_dist = dist;
          if (len == LZ77_MAX_MATCH) break;
        }
      }
      if (best_len >= LZ77_MIN_MATCH) {
        size_t d = best_dist - 1;
        out[flags_at] = uint8_t(out[flags_at] | (0x80 >> bit));
        // Example: len 5 at dist 1 gives d = 0, so the bytes are 0x20 and 0x00.
        out.push_back(uint8_t(((best_len - LZ77_MIN_MATCH) << 4) | (d >> 8)));
        out.push_back(uint8_t(d & 0xFF));
        i += best_len;
      } else {
        out.push_back(data[i++]);
      }
    }
  }
  while (out.size() % 4) out.push_back(0);
  return out;
}

int cart_huffman_build(std::span<const std::string> messages, CartHuffman* out) {
  std::array<uint32_t, 256> weight{};
  for (const std::string& m : messages) {
    // Each message also counts one terminator byte 0, which matches the `emit(0)` that ends every
    // encoded message.
    for (char c : m) ++weight[uint8_t(c)];
    ++weight[0];
  }
  CartHuffman tree;
  struct Pending {
    uint32_t weight;
    uint32_t order;
    uint32_t node;
  };
  std::vector<Pending> pending;
  for (int s = 0; s < 256; ++s) {
    if (!weight[size_t(s)]) continue;
    // Leaves are made first, so each leaf's order equals its node index.
    pending.push_back({weight[size_t(s)], uint32_t(tree.nodes.size()), uint32_t(tree.nodes.size())});
    tree.nodes.push_back(HUFFMAN_LEAF | uint32_t(s));
  }
  // Fewer than two distinct symbols gives no tree; the function returns 0 and leaves `*out`
  // unchanged.
  if (pending.size() < 2) return 0;
  // Lightest first; equal weights in the order the nodes were made, so the
  // tree is the same on every run.
  auto lighter = [](const Pending& a, const Pending& b) {
    return a.weight != b.weight ? a.weight < b.weight : a.order < b.order;
  };
  uint32_t order = uint32_t(tree.nodes.size());
  while (pending.size() > 1) {
    // The list is sorted again every round; with at most 256 leaves it stays small.
    std::sort(pending.begin(), pending.end(), lighter);
    Pending a = pending[0], b = pending[1];
    pending.erase(pending.begin(), pending.begin() + 2);
    uint32_t node = uint32_t(tree.nodes.size());
    // The lighter entry becomes the 0 child and the heavier one the 1 child.
    tree.nodes.push_back(a.node | (b.node << 16));
    pending.push_back({a.weight + b.weight, order++, node});
  }
  tree.root = pending[0].node;
  if (tree.nodes.size() >= 0x8000) return 0;
  collect_codes(tree, tree.root, "", &tree);
  *out = std::move(tree);
  return 1;
}

std::vector<uint8_t> cart_huffman_encode(const CartHuffman& tree, const std::string& text) {
  std::vector<uint8_t> out;
  // `bit` counts the bits written so far; each byte fills from bit 0 upward, and a new byte is
  // appended at every multiple of 8.
  size_t bit = 0;
  auto emit = [&](uint8_t symbol) {
    for (char b : tree.codes[symbol]) {
      if (bit % 8 == 0) out.push_back(0);
      if (b == '1') out.back() = uint8_t(out.back() | (1u << (bit % 8)));
      ++bit;
    }
  };
  for (char c : text) emit(uint8_t(c));
  // A terminator symbol 0 always follows the text.
  emit(0);
  return out;
}
