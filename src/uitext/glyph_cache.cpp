/*
 * Keeps a fixed, direct-mapped cache of FreeType glyph coverage bitmaps, keyed by code, pixel size
 * and bold. A lookup hashes the key to one slot and returns that slot on a match. On a miss it
 * sizes the face, loads, optionally emboldens and renders the glyph, then copies the bitmap into
 * the slot, evicting whatever was there. glyph_renders counts every miss, including renders that
 * fail.
 */
#include "uitext/glyph_cache.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "face.h"
#include FT_SYNTHESIS_H

namespace {

std::array<GlyphCacheEntry, GLYPH_CACHE_SLOTS> glyph_cache;
uint64_t glyph_renders = 0;

}  // namespace

FT_Error uitext_face_set_pixel_size(FT_Face face, int32_t px) {
  const FT_Size_Metrics& now = face->size->metrics;
  // A px of zero or below always goes to FreeType. The skip applies only to a positive size
  // already set on both axes.
  if (px > 0 && now.x_ppem == px && now.y_ppem == px) return 0;
  return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
}

// The final mask acts as a modulo only when GLYPH_CACHE_SLOTS is a power of two.
uint32_t uitext_glyph_slot(uint32_t code, int32_t px, int bold) {
  return (static_cast<uint32_t>(px) * 137u + static_cast<uint32_t>(bold) * 503u + code * 31u) &
         (GLYPH_CACHE_SLOTS - 1);
}

int uitext_glyph_store(GlyphCacheEntry* slot, uint32_t code, int32_t px, int bold, const GlyphImage& image) {
  if (!slot || image.width < 0 || image.rows < 0) return 0;
  size_t width = static_cast<size_t>(image.width);
  size_t rows = static_cast<size_t>(image.rows);
  size_t bytes = width * rows;
  uint8_t* coverage = nullptr;
  if (bytes > 0) {
    // A negative pitch means FreeType stored the rows bottom-up. The copy flips them, so coverage
    // is always top-down with rows exactly width bytes apart.
    size_t row_bytes = static_cast<size_t>(image.pitch < 0 ? -static_cast<int64_t>(image.pitch) : image.pitch);
    if (!image.buffer || row_bytes < width) return 0;
    coverage = static_cast<uint8_t*>(std::malloc(bytes));
    if (!coverage) return 0;
    for (size_t i = 0; i < rows; i++) {
      size_t source_row = image.pitch >= 0 ? i : rows - 1 - i;
      std::memcpy(coverage + i * width, image.buffer + source_row * row_bytes, width);
    }
  }
  // The old bitmap is freed only after the new one is allocated, so a failed store leaves the
  // slot's previous entry intact. Example advance: 600 in 26.6 is 9.375 pixels, and (600 + 32) >>
  // 6 gives 9.
  std::free(slot->coverage);
  // Rounds the 26.6 advance half up; the shift is arithmetic, so negative
  // advances round the same way.
  int32_t advance = static_cast<int32_t>((image.advance_26_6 + 32) >> 6);
  *slot = GlyphCacheEntry{static_cast<int32_t>(code), px, bold ? 1 : 0, image.width, image.rows,
                          image.left, image.top, advance, coverage};
  return 1;
}

void uitext_glyph_entry_reset(GlyphCacheEntry* slot) {
  if (!slot) return;
  std::free(slot->coverage);
  *slot = GlyphCacheEntry{};
}

const GlyphCacheEntry* uitext_glyph_cache_lookup(FT_Face face, uint32_t code, int32_t px, int bold) {
  if (!face || px < GLYPH_PX_MIN || px > GLYPH_PX_MAX) return nullptr;
  bold = bold ? 1 : 0;
  GlyphCacheEntry& slot = glyph_cache[uitext_glyph_slot(code, px, bold)];
  if (slot.px == px && slot.code == static_cast<int32_t>(code) && slot.bold == bold) return &slot;

  ++glyph_renders;
  if (uitext_face_set_pixel_size(face, px) != 0) return nullptr;
  if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) return nullptr;
  if (bold) FT_GlyphSlot_Embolden(face->glyph);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
  const FT_GlyphSlot glyph = face->glyph;
  const FT_Bitmap& bitmap = glyph->bitmap;
  // Only 8-bit grey bitmaps are stored. An empty bitmap, as for a space, is stored with no
  // coverage but keeps its advance.
  if (bitmap.width != 0 && bitmap.rows != 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return nullptr;
  GlyphImage image{static_cast<int32_t>(bitmap.width), static_cast<int32_t>(bitmap.rows), bitmap.pitch,
                   bitmap.buffer, glyph->bitmap_left, glyph->bitmap_top, glyph->advance.x};
  if (!uitext_glyph_store(&slot, code, px, bold, image)) return nullptr;
  return &slot;
}

void uitext_glyph_cache_free() {
  for (GlyphCacheEntry& slot : glyph_cache) uitext_glyph_entry_reset(&slot);
}

uint64_t uitext_glyph_render_count() { return glyph_renders; }
