// The process-wide FreeType face, shared by the renderer's own sources only.
// The font owns the face and the glyph cache; the cache renders with the face
// it is handed and knows nothing of the font.
#pragma once

#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

struct GlyphCacheEntry;

// The scalable face, or null in bitmap mode and before the font search.
FT_Face uitext_face();

// Sets the face's pixel size (FT_Set_Pixel_Sizes, width as the height) unless
// it is already px. Setting a TrueType face's size throws its hinting state
// away, even for the same size, and the next glyph then reruns the font's
// setup program; the text draws alternate between a few sizes, so the skip
// saves that work without changing a pixel. 0 on success, else FreeType's
// error.
FT_Error uitext_face_set_pixel_size(FT_Face face, int32_t px);

// The cached glyph of face, rendered with it on a miss (see uitext_glyph).
const GlyphCacheEntry* uitext_glyph_cache_lookup(FT_Face face, uint32_t code, int32_t px, int bold);
