// A small Huffman encoder for test messages: builds a tree in the game's node
// format from the texts it must code, and codes texts into LSB-first bit
// streams that the message decoder reads back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A leaf's value: the first character in the low byte, an optional second
// character in the high byte. The leaf of value 0 ends a message.
using HuffmanLeaf = uint16_t;

struct HuffmanTree {
  std::vector<uint32_t> nodes;  // node words, index = position
  uint32_t root_index;
  std::map<HuffmanLeaf, std::vector<uint8_t>> codes;  // leaf -> bits, first bit first
};

// Builds a tree from how often each leaf occurs in `texts` (each with its end
// leaf). `pair_leaves` are two-character strings that get a leaf of their own
// and are preferred when a text is split into leaves.
HuffmanTree huffman_tree_build(const std::vector<std::string>& texts,
                               const std::vector<std::string>& pair_leaves = {});

// Splits a text into the tree's leaves (pairs first), with the end leaf.
std::vector<HuffmanLeaf> huffman_leaves_of(const HuffmanTree& tree, std::string_view text);

// Codes a text; false when a character has no leaf.
bool huffman_encode(const HuffmanTree& tree, std::string_view text, std::vector<uint8_t>* stream);

// Packs bits (0 or 1) into bytes, least significant bit first.
std::vector<uint8_t> huffman_pack_bits(const std::vector<uint8_t>& bits);
