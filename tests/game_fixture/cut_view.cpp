/*
 * Splits every region of a memory view at the given cut addresses into separately owned copies,
 * each followed by filler bytes, and gathers them in a new view with the same core and fallback
 * reader. A read that runs past the end of a piece therefore lands on filler instead of the
 * neighbouring bytes. The view holds pointers into the owned pieces, so the pieces vector is
 * reserved before any piece is added.
 */
#include "cut_view.h"

#include <cstddef>
#include <utility>

namespace {

// After each piece: what a read past its end finds.
constexpr size_t FILLER_BYTES = 64;
// Every filler byte holds this value, so a read past a piece's end can be told apart from a read
// of real memory.
constexpr uint8_t FILLER = 0xE7;

// Copies the bytes of the region from `from` up to `end`, then pads the copy with filler. Only the
// original length is registered with the view, so the filler lies just past what the view maps.
// Returns false when the view refuses the region.
bool add_piece(const MemoryRegion& region, uint32_t from, uint64_t end, CutView* out) {
  const uint8_t* first = region.data + (from - region.base);
  std::vector<uint8_t> piece(first, first + (end - from));
  piece.resize(piece.size() + FILLER_BYTES, FILLER);
  out->pieces.push_back(std::move(piece));
  return mem_view_add_region(&out->view, from, out->pieces.back().data(), end - from);
}

}  // namespace

bool cut_view(const MemoryView& whole, const std::vector<uint32_t>& cuts, CutView* out) {
  mem_view_init(&out->view, whole.core, whole.fallback_read8);
  out->pieces.clear();
  // The view keeps pointers into the pieces, which must not move.
  out->pieces.reserve(MEM_VIEW_MAX_REGIONS + 1);
  for (uint64_t r = 0; r < whole.region_count; ++r) {
    const MemoryRegion& region = whole.regions[r];
    const uint64_t end = uint64_t{region.base} + region.size;
    uint32_t from = region.base;
    for (uint32_t cut : cuts) {
      // A cut at or outside a region's edges, or at or below the last cut used, is skipped, so
      // cuts count only in ascending order. For a region 0x100..0x200 with cuts {0x180, 0x140},
      // this makes the piece 0x100..0x180 and then ignores 0x140.
      if (cut <= from || cut >= end) continue;
      if (!add_piece(region, from, cut, out)) return false;
      from = cut;
    }
    // The rest of the region after the last cut, or the whole region when no cut fell inside it.
    if (!add_piece(region, from, end, out)) return false;
  }
  return true;
}
