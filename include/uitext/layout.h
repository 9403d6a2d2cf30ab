// Line layout of the scalable font: one line cut with an ellipsis, or word
// wrap. Kept apart from the rasteriser so that any source of advances and any
// way of drawing can drive it.
#pragma once

#include <cstdint>

// Past this sum a measured line or word is known to be too wide; measuring
// stops there so a huge string costs no more than a wide one.
constexpr int64_t UITEXT_MEASURE_LIMIT = 1000000;

struct TextBox {
  int32_t x;
  int32_t y;
  int32_t w;
  int32_t h;
};

struct TextMetrics {
  int32_t px;           // pixel size: a line is drawn only when its top plus px fits in the box
  int32_t ascent;       // line top to baseline
  int32_t line_height;
};

// How the layout measures and draws one code point.
struct TextGlyphs {
  void* context;
  int32_t (*advance)(void* context, uint32_t code);
  void (*draw)(void* context, uint32_t code, int64_t pen_x, int64_t baseline);
};

// Lays out the NUL-terminated UTF-8 text inside box, calling glyphs.draw for
// every glyph to show (tabs are never drawn); the caller clips what it draws
// to the box.
void uitext_layout(const TextBox& box, const char* text, const TextMetrics& metrics, int wrap,
                   const TextGlyphs& glyphs);
