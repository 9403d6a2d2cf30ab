#include "uitext/font.h"

#include <cstdio>
#include <cstdlib>

#include "face.h"
#include "uitext/bitmap_font.h"
#include "uitext/glyph_cache.h"

namespace {

constexpr const char* FONT_ENV_VAR = "FE8_UI_FONT";
// A face must render this glyph at this size before it is trusted: a font that
// loads but cannot be sized or rendered would otherwise leave every text
// invisible for the rest of the process.
constexpr FT_ULong PROBE_CODE = 'A';
constexpr FT_UInt PROBE_PX = 16;

struct FontState {
  FT_Library library;
  FT_Face face;
  int searched;
};

FontState font_state;

int face_renders(FT_Face face) {
  if (!FT_IS_SCALABLE(face)) return 0;
  if (FT_Set_Pixel_Sizes(face, 0, PROBE_PX) != 0) return 0;
  if (FT_Load_Char(face, PROBE_CODE, FT_LOAD_DEFAULT) != 0) return 0;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return 0;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  return bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

FT_Face open_usable_face(FT_Library library, const char* path) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, 0, &face) != 0) return nullptr;
  if (!face_renders(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

}  // namespace

FT_Face uitext_face() { return font_state.face; }

const GlyphCacheEntry* uitext_glyph(uint32_t code, int32_t px, int bold) {
  return uitext_glyph_cache_lookup(font_state.face, code, px, bold);
}

int uitext_font_search(std::span<const char* const> paths) {
  if (font_state.searched) return font_state.face != nullptr;
  font_state.searched = 1;
  if (FT_Init_FreeType(&font_state.library) != 0) {
    font_state.library = nullptr;
    return 0;
  }

  const char* chosen = std::getenv(FONT_ENV_VAR);
  if (chosen && chosen[0]) {
    font_state.face = open_usable_face(font_state.library, chosen);
    if (!font_state.face) std::fprintf(stderr, "Unable to load FE8_UI_FONT '%s'; trying system fonts\n", chosen);
  }
  for (const char* path : paths) {
    if (font_state.face) break;
    if (path) font_state.face = open_usable_face(font_state.library, path);
  }
  if (!font_state.face) {
    std::fprintf(stderr,
                 "No scalable UI font found. Install fonts-dejavu-core or set FE8_UI_FONT. Using bitmap fallback.\n");
    return 0;
  }
  return 1;
}

int uitext_begin(UiTextContext* ctx, uint32_t* pixels, int32_t stride, int32_t width, int32_t height) {
  if (!ctx || !pixels || width <= 0 || height <= 0 || stride < width) return 0;
  uitext_font_search(UITEXT_FONT_PATHS);
  if (!font_state.face) return uitext_begin_bitmap(ctx, pixels, stride, width, height);
  *ctx = UiTextContext{font_state.face, pixels, stride, width, height};
  return 1;
}

void uitext_end(UiTextContext* ctx) {
  if (!ctx) return;
  *ctx = UiTextContext{};
}

void uitext_shutdown() {
  uitext_glyph_cache_free();
  if (font_state.face) FT_Done_Face(font_state.face);
  if (font_state.library) FT_Done_FreeType(font_state.library);
  // Back to the process's first state: a session started after this one
  // searches again rather than drawing in the bitmap font for good.
  font_state = FontState{};
}
