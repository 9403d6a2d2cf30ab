// Strict UTF-8 decoding for the text renderer.
#pragma once

#include <cstdint>

constexpr uint32_t UITEXT_REPLACEMENT_CHAR = 0xFFFD;

// Decodes one code point at *p and moves *p past the bytes consumed. Every
// fault yields U+FFFD: a stray or invalid lead byte consumes only itself; a
// sequence cut short by a non-continuation byte (the NUL included) consumes
// the bytes before it; an overlong form, a surrogate or a value above U+10FFFF
// consumes the whole sequence.
uint32_t uitext_next_codepoint(const char** p);
