// A memory view holding a copy of another's bytes, its regions cut into
// pieces at given GBA addresses and each piece kept in a buffer of its own
// (followed by filler bytes): a run of bytes that crosses a cut is no longer
// one region's, so the readers must fall back to reading it byte by byte,
// and one that reads on past a piece's end reads the filler, not the next
// piece.
#pragma once

#include <cstdint>
#include <vector>

#include "game/memory.h"

struct CutView {
  MemoryView view;
  std::vector<std::vector<uint8_t>> pieces;
};

// Copies `whole` (its core and fallback as well) cut at `cuts` (ascending).
// False when the pieces do not fit a view.
bool cut_view(const MemoryView& whole, const std::vector<uint32_t>& cuts, CutView* out);
