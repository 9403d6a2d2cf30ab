#include "uitext/layout.h"

#include <string_view>

#include "uitext/utf8.h"

namespace {

constexpr int ELLIPSIS_DOTS = 3;

bool is_blank(uint32_t code) { return code == ' ' || code == '\t'; }

// Sum of the advances from p up to the first of the stop bytes or the end;
// '\r' counts nothing.
int64_t measure(const char* p, std::string_view stops, const TextGlyphs& glyphs) {
  int64_t sum = 0;
  while (*p && sum <= UITEXT_MEASURE_LIMIT) {
    if (stops.find(*p) != std::string_view::npos) break;
    uint32_t code = uitext_next_codepoint(&p);
    if (code != '\r') sum += glyphs.advance(glyphs.context, code);
  }
  return sum;
}

}  // namespace

void uitext_layout(const TextBox& box, const char* text, const TextMetrics& metrics, int wrap,
                   const TextGlyphs& glyphs) {
  if (!text || !*text || box.w <= 0 || box.h <= 0) return;
  // 64-bit coordinates: a box near the edge of the 32-bit range cannot overflow.
  const int64_t x = box.x;
  const int64_t right = x + box.w;
  const int64_t bottom = static_cast<int64_t>(box.y) + box.h;
  const int64_t px = metrics.px;
  const int32_t dot_advance = glyphs.advance(glyphs.context, '.');
  const bool needs_ellipsis = !wrap && measure(text, "\n", glyphs) > box.w;

  int64_t pen = x;
  int64_t line_top = box.y;
  bool after_break = true;
  const char* p = text;
  while (*p && line_top + px <= bottom) {
    if (wrap && after_break && pen > x && *p != ' ' && *p != '\t' && *p != '\n') {
      int64_t word = measure(p, " \t\n\r", glyphs);
      // A word wider than the box stays here and is split where it overflows.
      if (word <= box.w && pen + word > right) {
        line_top += metrics.line_height;
        pen = x;
      }
    }
    uint32_t code = uitext_next_codepoint(&p);
    if (code == '\r') continue;
    if (code == '\n') {
      if (!wrap) break;
      line_top += metrics.line_height;
      pen = x;
      after_break = true;
      continue;
    }
    int32_t advance = glyphs.advance(glyphs.context, code);
    if (wrap && pen > x && pen + advance > right) {
      line_top += metrics.line_height;
      pen = x;
    }
    if (line_top + px > bottom) break;
    if (wrap && is_blank(code) && pen == x) continue;
    const int64_t baseline = line_top + metrics.ascent;
    if (needs_ellipsis && pen + advance + ELLIPSIS_DOTS * dot_advance > right) {
      for (int i = 0; i < ELLIPSIS_DOTS; i++) glyphs.draw(glyphs.context, '.', pen + i * dot_advance, baseline);
      return;
    }
    if (code != '\t') glyphs.draw(glyphs.context, code, pen, baseline);
    pen += advance;
    after_break = is_blank(code);
    if (!wrap && pen >= right) break;
  }
}
