/*
 * Decodes one UTF-8 sequence at *p into a code point and moves *p past the bytes it consumed. Bad
 * leads, sequences cut short, overlong forms, surrogates and values above U+10FFFF all give
 * UITEXT_REPLACEMENT_CHAR. Every path advances *p by at least one byte.
 */
#include "uitext/utf8.h"

namespace {

constexpr uint32_t UNICODE_MAX = 0x10FFFF;
constexpr uint32_t SURROGATE_FIRST = 0xD800;
constexpr uint32_t SURROGATE_LAST = 0xDFFF;

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

uint32_t uitext_next_codepoint(const char** p) {
  const auto* s = reinterpret_cast<const uint8_t*>(*p);
  uint8_t lead = s[0];
  if (lead < 0x80) {
    *p += 1;
    return lead;
  }
  int length = 0;
  uint32_t value = 0;
  uint32_t smallest = 0;
  // Leads 0xC0, 0xC1 and 0xF5 upward never begin a valid sequence, so they fall to the else branch
  // and consume one byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    *p += 1;
    return UITEXT_REPLACEMENT_CHAR;
  }
  for (int i = 1; i < length; i++) {
    // Stops at the NUL too, so a sequence cut short never reads past the end.
    if (!is_continuation(s[i])) {
      *p += i;
      return UITEXT_REPLACEMENT_CHAR;
    }
    value = (value << 6) | (s[i] & 0x3F);
  }
  *p += length;
  // E0 80 80 decodes to 0, below smallest 0x800, so all three bytes are consumed and the result is
  // the replacement; E2 82 AC decodes to 0x20AC and passes.
  if (value < smallest || (value >= SURROGATE_FIRST && value <= SURROGATE_LAST) || value > UNICODE_MAX) {
    return UITEXT_REPLACEMENT_CHAR;
  }
  return value;
}
