// The UI text renderer's process-wide font: the one-time search for a scalable
// font and the binding of a pixel buffer to a text context for one drawing
// pass. Without a usable scalable font the renderer stays in bitmap mode (the
// 8x8 fallback font) for the rest of the process.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// The target of one drawing pass; the caller owns it, binds it with
// uitext_begin and clears it with uitext_end.
struct UiTextContext {
  void* font;         // the FreeType face; this record's own address in bitmap mode; null when unbound
  uint32_t* pixels;   // alpha in the top byte, colour bytes in the target's own order
  int32_t stride;     // pixels from one row to the next
  int32_t width;
  int32_t height;
};

// Scalable fonts tried in order when "FE8_UI_FONT" names none that works.
inline constexpr std::array<const char*, 5> UITEXT_FONT_PATHS = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
};

// Runs the font search once per process: "FE8_UI_FONT" first, then `paths` in
// order. A font is kept only when it is scalable and renders a probe glyph.
// Later calls search nothing. Returns 1 when a scalable face is loaded, 0 in
// bitmap mode.
int uitext_font_search(std::span<const char* const> paths);

// Binds ctx to a pixel buffer, searching UITEXT_FONT_PATHS on the first valid
// call. Returns 0, leaving ctx untouched and searching nothing, unless ctx and
// pixels are non-null, width > 0, height > 0 and stride >= width.
int uitext_begin(UiTextContext* ctx, uint32_t* pixels, int32_t stride, int32_t width, int32_t height);

// Clears ctx after a drawing pass; the font and the glyph cache stay.
void uitext_end(UiTextContext* ctx);

// Frees the glyph cache, the face and the FreeType library; the runner's
// shutdown calls it after the last drawing pass. A later uitext_begin
// searches again, as the first one of the process did.
void uitext_shutdown();
