/*
 * Tests two byte decoders that each read one character from a NUL-terminated buffer and move the
 * pointer past it: uitext_next_codepoint, which returns a Unicode code point or the replacement
 * character, and uitext_bitmap_next_char, which maps text to the bitmap font's characters. Each
 * table case is decoded until the terminator, and the test also requires the pointer to stop
 * exactly there, so every byte is consumed once and none past the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uitext/bitmap_font.h"
#include "uitext/utf8.h"

namespace {

constexpr uint32_t BAD = UITEXT_REPLACEMENT_CHAR;

// Holds exactly the bytes and a NUL, so that AddressSanitizer catches a
// decoder that reads past the end of the string.
std::vector<char> terminated(const std::string& bytes) {
  std::vector<char> buffer(bytes.begin(), bytes.end());
  buffer.push_back('\0');
  return buffer;
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::vector<uint32_t> codes;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

// Rejected input follows fixed rules here: an overlong, surrogate or out-of-range sequence of
// valid shape is consumed whole as one BAD, a lead such as C0 or F5 is consumed alone so its
// continuation becomes a second BAD, and a truncated sequence ends before the byte that cut it
// short.
const Utf8Case UTF8_CASES[] = {
    {"ascii", "Az", {'A', 'z'}},
    {"two_byte", "\xC3\xA9", {0xE9}},
    {"smallest_two_byte", "\xC2\x80", {0x80}},
    {"three_byte", "\xE2\x82\xAC", {0x20AC}},
    {"four_byte", "\xF0\x9F\x98\x80", {0x1F600}},
    {"largest_code_point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    {"overlong_c0_lead_and_its_continuation", "\xC0\x80", {BAD, BAD}},
    {"overlong_three_byte_consumes_all", "\xE0\x80\x80" "A", {BAD, 'A'}},
    {"overlong_four_byte_consumes_all", "\xF0\x8F\xBF\xBF" "A", {BAD, 'A'}},
    {"truncated_by_ascii_keeps_the_ascii", "\xE2\x82" "A", {BAD, 'A'}},
    {"truncated_by_end_of_string", "\xE2\x82", {BAD}},
    {"truncated_by_another_lead", "\xC3\xC3\xA9", {BAD, 0xE9}},
    {"surrogate", "\xED\xA0\x80" "A", {BAD, 'A'}},
    {"above_u10ffff", "\xF4\x90\x80\x80" "A", {BAD, 'A'}},
    {"lead_f5_is_invalid", "\xF5\x80", {BAD, BAD}},
    {"byte_ff", "\xFF" "A", {BAD, 'A'}},
    {"stray_continuation", "\x80" "A", {BAD, 'A'}},
};

class Utf8Decoding : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, YieldsCodePointsAndStopsAtTheEnd) {
  const Utf8Case& c = GetParam();
  std::vector<char> buffer = terminated(c.bytes);
  const char* p = buffer.data();
  std::vector<uint32_t> codes;
  while (*p) codes.push_back(uitext_next_codepoint(&p));
  EXPECT_EQ(codes, c.codes);
  EXPECT_EQ(p, buffer.data() + c.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Decoding, testing::ValuesIn(UTF8_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct BitmapCharCase {
  const char* name;
  std::string bytes;
  std::string chars;
};

void PrintTo(const BitmapCharCase& c, std::ostream* os) { *os << c.name; }

// Any non-ASCII lead byte together with its continuation bytes, or any run of stray continuations,
// becomes a single '?', while each lead with no continuations gives its own '?'.
const BitmapCharCase BITMAP_CHAR_CASES[] = {
    {"ascii", "Ab", "Ab"},
    {"two_byte_is_one_question_mark", "\xC3\xA9!", "?!"},
    {"stray_continuation_is_one_question_mark", "\xA9" "A", "?A"},
    {"run_of_continuations_is_one_question_mark", "\xA9\xA9\xA9" "A", "?A"},
    {"three_byte_is_one_question_mark", "\xE2\x82\xAC" "x", "?x"},
    {"two_leads_are_two_question_marks", "\xC3\xC3", "??"},
};

class BitmapCharMapping : public testing::TestWithParam<BitmapCharCase> {};

TEST_P(BitmapCharMapping, MapsBytesToFontCharacters) {
  const BitmapCharCase& c = GetParam();
  std::vector<char> buffer = terminated(c.bytes);
  const char* p = buffer.data();
  std::string chars;
  while (*p) chars.push_back(static_cast<char>(uitext_bitmap_next_char(&p)));
  EXPECT_EQ(chars, c.chars);
  EXPECT_EQ(p, buffer.data() + c.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Table, BitmapCharMapping, testing::ValuesIn(BITMAP_CHAR_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
