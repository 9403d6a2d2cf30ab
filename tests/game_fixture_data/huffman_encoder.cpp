/*
 * Builds a Huffman tree from leaf frequencies in sample texts and codes texts into LSB-first bit
 * streams. split turns a text into leaves, greedily preferring two-character pair leaves, and
 * always appends the end leaf 0. huffman_tree_build counts those leaves and merges them through a
 * min-priority queue into a flat array of node words. It then walks the tree once with
 * collect_codes to fill the map from leaf to code. huffman_encode re-derives the pair set from the
 * tree's codes, so that texts split the same way they did during the build.
 */
#include "huffman_encoder.h"

#include <algorithm>
#include <cstddef>
#include <queue>
#include <tuple>

namespace {

// A node word with this bit set is a leaf whose value is in its low 16 bits; otherwise the low
// half is child 0's index and the high half is child 1's.
constexpr uint32_t LEAF_BIT = 0x80000000u;
// A filler leaf, so that a tree always has two leaves at least.
constexpr HuffmanLeaf FILLER_LEAF = '~';

// E.g. 'a' and 'b' give 0x6261; a lone 'a' gives 0x0061.
HuffmanLeaf leaf_of(unsigned char first, unsigned char second = 0) { return HuffmanLeaf(first | second << 8); }

std::vector<HuffmanLeaf> split(const std::map<HuffmanLeaf, bool>& pairs, std::string_view text) {
  std::vector<HuffmanLeaf> leaves;
  for (size_t i = 0; i < text.size();) {
    if (i + 1 < text.size()) {
      HuffmanLeaf pair = leaf_of(uint8_t(text[i]), uint8_t(text[i + 1]));
      // Pairs win greedily from left to right; with the pair "ab", "abc" splits into 0x6261,
      // 0x0063 and the end leaf 0.
      if (pairs.count(pair)) {
        leaves.push_back(pair);
        i += 2;
        continue;
      }
    }
    leaves.push_back(leaf_of(uint8_t(text[i])));
    ++i;
  }
  leaves.push_back(0);
  return leaves;
}

void collect_codes(const HuffmanTree& tree, uint32_t index, std::vector<uint8_t>& path,
                   std::map<HuffmanLeaf, std::vector<uint8_t>>& codes) {
  uint32_t word = tree.nodes[index];
  if (word & LEAF_BIT) {
    // The path so far is this leaf's code, with bit 0 meaning the low-half child.
    codes[HuffmanLeaf(word & 0xFFFF)] = path;
    return;
  }
  for (uint8_t bit = 0; bit < 2; ++bit) {
    path.push_back(bit);
    collect_codes(tree, (word >> (16 * bit)) & 0xFFFF, path, codes);
    path.pop_back();
  }
}

// Pair leaves are exactly the codes whose high byte is nonzero, so a pair given to the build that
// never occurred in its texts is split into single characters later.
std::map<HuffmanLeaf, bool> pair_set(const HuffmanTree& tree) {
  std::map<HuffmanLeaf, bool> pairs;
  for (const auto& [leaf, code] : tree.codes)
    if (leaf >> 8) pairs[leaf] = true;
  return pairs;
}

}  // namespace

HuffmanTree huffman_tree_build(const std::vector<std::string>& texts, const std::vector<std::string>& pair_leaves) {
  std::map<HuffmanLeaf, bool> pairs;
  for (const std::string& p : pair_leaves)
    if (p.size() == 2) pairs[leaf_of(uint8_t(p[0]), uint8_t(p[1]))] = true;
  std::map<HuffmanLeaf, uint64_t> counts;
  for (const std::string& text : texts)
    for (HuffmanLeaf leaf : split(pairs, text)) ++counts[leaf];
  // When fewer than two distinct leaves were counted, this adds the filler with weight 1, or leaf
  // 0 when the filler is the leaf already present.
  if (counts.size() < 2) counts[counts.count(FILLER_LEAF) ? HuffmanLeaf(0) : FILLER_LEAF] += 1;

  HuffmanTree tree;
  // (weight, order of creation, node index): the order keeps ties
  // deterministic.
  using Entry = std::tuple<uint64_t, uint32_t, uint32_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  uint32_t order = 0;
  // std::map iterates in ascending leaf value, so the leaves take node indices 0, 1, ... in value
  // order.
  for (const auto& [leaf, count] : counts) {
    tree.nodes.push_back(LEAF_BIT | leaf);
    queue.push({count, order++, uint32_t(tree.nodes.size() - 1)});
  }
  while (queue.size() > 1) {
    // The two lightest entries are popped, and the first becomes child 0. Ties in weight go to the
    // entry created earlier, so the same texts always give the same tree.
    auto [w0, o0, i0] = queue.top();
    queue.pop();
    auto [w1, o1, i1] = queue.top();
    queue.pop();
    tree.nodes.push_back(i0 | i1 << 16);
    queue.push({w0 + w1, order++, uint32_t(tree.nodes.size() - 1)});
  }
  // The single entry left is the root; after any merge it is the last node pushed.
  tree.root_index = std::get<2>(queue.top());
  std::vector<uint8_t> path;
  collect_codes(tree, tree.root_index, path, tree.codes);
  return tree;
}

std::vector<HuffmanLeaf> huffman_leaves_of(const HuffmanTree& tree, std::string_view text) {
  return split(pair_set(tree), text);
}

std::vector<uint8_t> huffman_pack_bits(const std::vector<uint8_t>& bits) {
  // E.g. 10 bits give 2 bytes, and bit 9 sets bit 1 of byte 1.
  std::vector<uint8_t> bytes((bits.size() + 7) / 8, 0);
  for (size_t b = 0; b < bits.size(); ++b)
    if (bits[b]) bytes[b / 8] |= uint8_t(1u << (b % 8));
  return bytes;
}

bool huffman_encode(const HuffmanTree& tree, std::string_view text, std::vector<uint8_t>* stream) {
  std::vector<uint8_t> bits;
  for (HuffmanLeaf leaf : huffman_leaves_of(tree, text)) {
    auto it = tree.codes.find(leaf);
    // One leaf without a code fails the whole call and leaves *stream untouched.
    if (it == tree.codes.end()) return false;
    bits.insert(bits.end(), it->second.begin(), it->second.end());
  }
  *stream = huffman_pack_bits(bits);
  return true;
}
