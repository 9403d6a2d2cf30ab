// Direct-mapped cache of glyphs rasterised by the scalable font, one slot per
// (code point, pixel size, boldness) until a colliding glyph replaces it.
#pragma once

#include <cstdint>

constexpr int GLYPH_CACHE_SLOTS = 1024;
constexpr int32_t GLYPH_PX_MIN = 1;
constexpr int32_t GLYPH_PX_MAX = 256;

struct GlyphCacheEntry {
  int32_t code;
  int32_t px;        // 1 to 256; 0 in an untouched slot, so it never matches
  int32_t bold;      // 0 regular, 1 emboldened
  int32_t width;     // bitmap columns
  int32_t rows;      // bitmap rows
  int32_t left;      // pen position to the bitmap's first column
  int32_t top;       // baseline up to the bitmap's first row
  int32_t advance;   // whole pixels
  uint8_t* coverage; // width x rows bytes, top row first; owned; null when empty
};

// A freshly rendered 8-bit coverage bitmap as the rasteriser hands it over.
struct GlyphImage {
  int32_t width;
  int32_t rows;
  int32_t pitch;           // bytes per row; negative for a bottom-up bitmap
  const uint8_t* buffer;
  int32_t left;
  int32_t top;
  int64_t advance_26_6;    // 26.6 fixed point
};

uint32_t uitext_glyph_slot(uint32_t code, int32_t px, int bold);

// Copies image into slot, replacing (and freeing) what the slot held. Returns 0
// and leaves the old glyph in place when the image is malformed or the copy
// cannot be allocated.
int uitext_glyph_store(GlyphCacheEntry* slot, uint32_t code, int32_t px, int bold, const GlyphImage& image);

// Frees the slot's coverage and zeroes it.
void uitext_glyph_entry_reset(GlyphCacheEntry* slot);

// The cached glyph, rendered with the scalable face on a miss; null when there
// is no face, px is outside 1..256 or the glyph cannot be rendered. The pointer
// is valid until the next lookup.
const GlyphCacheEntry* uitext_glyph(uint32_t code, int32_t px, int bold);

// Glyphs rasterised since the process started (cache misses that reached
// the font), for measuring how warm the cache stays.
uint64_t uitext_glyph_render_count();

// Frees every slot of the process-wide cache.
void uitext_glyph_cache_free();
