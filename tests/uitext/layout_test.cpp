/*
 * Checks uitext_layout against fixed glyph advances by recording every draw call as text, so each
 * case compares the exact pen position and baseline of each glyph. It also checks how
 * uitext_pixel_size turns a float size into a whole pixel size. The table cases run through one
 * parameterised test named after each case's name field, and a separate test puts the box at the
 * top of the 32-bit range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "uitext/layout.h"
#include "uitext/text.h"

namespace {

// A rasteriser with fixed advances: letters 10, space 5, dot 3, tab 20.
int32_t fake_advance(void*, uint32_t code) {
  // Every code not listed, the replacement character included, advances 10, so "ABCDE" measures
  // exactly 50 and fits a 50-wide box.
  switch (code) {
    case ' ': return 5;
    case '.': return 3;
    case '\t': return 20;
    default: return 10;
  }
}

// Writes every draw as "<char>@<pen>,<baseline> "; a space shows as '_'.
void fake_draw(void* context, uint32_t code, int64_t pen_x, int64_t baseline) {
  // The context is the string that layout() passes in TextGlyphs; codes from 0x80 up are written
  // as "U+" and the decimal value, so the replacement character shows as U+65533.
  auto* out = static_cast<std::string*>(context);
  if (code == ' ') {
    *out += '_';
  } else if (code < 0x80) {
    *out += static_cast<char>(code);
  } else {
    *out += "U+" + std::to_string(code);
  }
  *out += "@" + std::to_string(pen_x) + "," + std::to_string(baseline) + " ";
}

// The cases expect a line to be drawn only when its top offset plus px (10) fits the box height: a
// 25-high box takes lines at offsets 0 and 12 but not 24, and a 9-high box takes none.
constexpr TextMetrics FAKE_METRICS{10, 8, 12};  // px, ascent, line height

// Returns the draws in order, or an empty string when nothing was drawn.
std::string layout(const char* text, int32_t w, int32_t h, int wrap) {
  std::string out;
  // The box starts at (5, 3): first baseline 11, then 23, 35, ...
  uitext_layout(TextBox{5, 3, w, h}, text, FAKE_METRICS, wrap, TextGlyphs{&out, fake_advance, fake_draw});
  return out;
}

struct LayoutCase {
  const char* name;
  const char* text;
  int32_t w;
  int32_t h;
  int wrap;
  const char* expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Worked example for the dotted case: seven letters need 70 pixels, more than 50, so letters are
// kept while they and the three 3-pixel dots fit; four letters end at 45 and the dots end at 54,
// inside the right edge at 55.
const LayoutCase LAYOUT_CASES[] = {
    {"fitting_line_has_no_dots_even_touching_the_edge", "ABCDE", 50, 20, 0,
     "A@5,11 B@15,11 C@25,11 D@35,11 E@45,11 "},
    {"wide_line_ends_in_dots_where_they_still_fit", "ABCDEFG", 50, 20, 0,
     "A@5,11 B@15,11 C@25,11 D@35,11 .@45,11 .@48,11 .@51,11 "},
    {"box_narrower_than_the_dots_still_gets_them", "ABC", 5, 20, 0, ".@5,11 .@8,11 .@11,11 "},
    {"line_feed_ends_a_single_line", "A\nB", 50, 40, 0, "A@5,11 "},
    {"line_feed_starts_a_wrapped_line", "A\nB", 50, 40, 1, "A@5,11 B@5,23 "},
    {"crlf_is_one_line_break", "A\r\nB", 50, 40, 1, "A@5,11 B@5,23 "},
    // Measured as one 70-pixel line: a carriage return does not end it.
    {"lone_carriage_return_is_ignored", "ABC\rDEFG", 50, 20, 0,
     "A@5,11 B@15,11 C@25,11 D@35,11 .@45,11 .@48,11 .@51,11 "},
    {"wrap_drops_leading_spaces_on_the_first_line", "  AB", 50, 20, 1, "A@5,11 B@15,11 "},
    {"wrap_drops_a_leading_tab", "\tA", 50, 20, 1, "A@5,11 "},
    {"wrap_moves_a_fitting_word_whole", "AB CD", 40, 40, 1, "A@5,11 B@15,11 _@25,11 C@5,23 D@15,23 "},
    {"wrap_splits_a_word_wider_than_the_box", "ABCDEFGH", 35, 60, 1,
     "A@5,11 B@15,11 C@25,11 D@5,23 E@15,23 F@25,23 G@5,35 H@15,35 "},
    {"wrap_never_starts_a_line_with_a_space", "ABC D", 30, 40, 1, "A@5,11 B@15,11 C@25,11 D@5,23 "},
    {"tab_advances_without_drawing", "A\tB", 100, 20, 0, "A@5,11 B@35,11 "},
    {"box_lower_than_px_draws_nothing", "A", 50, 9, 0, ""},
    {"box_exactly_px_high_draws_the_line", "A", 50, 10, 0, "A@5,11 "},
    {"wrap_stops_at_the_last_line_that_fits", "A\nB\nC", 50, 25, 1, "A@5,11 B@5,23 "},
    {"invalid_utf8_draws_replacement", "A\xC0" "B", 50, 20, 0, "A@5,11 U+65533@15,11 B@25,11 "},
    {"empty_text_draws_nothing", "", 50, 20, 1, ""},
};

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesGlyphs) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(layout(c.text, c.w, c.h, c.wrap), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Layout, testing::ValuesIn(LAYOUT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Pen positions pass INT32_MAX (D at 2147483667), which the int64 pen of fake_draw can hold; the
// second line's baseline, max - 20 + 8 + 12, is exactly INT32_MAX.
TEST(Layout, BoxAtTheEdgeOfTheCoordinateRangeDoesNotOverflow) {
  constexpr int32_t max = std::numeric_limits<int32_t>::max();
  std::string out;
  uitext_layout(TextBox{max - 15, max - 20, max, max}, "AB CD\nEF", FAKE_METRICS, 1,
                TextGlyphs{&out, fake_advance, fake_draw});
  EXPECT_EQ(out, "A@2147483632,2147483635 B@2147483642,2147483635 _@2147483652,2147483635 "
                 "C@2147483657,2147483635 D@2147483667,2147483635 E@2147483632,2147483647 "
                 "F@2147483642,2147483647 ");
}

struct PixelSizeCase {
  float size;
  int32_t px;
};

// Sizes are rounded half up and clamped to 1..256, so 0.4 rounds to 0 and is raised to 1; NaN also
// gives 1 and infinity gives 256.
TEST(PixelSize, RoundsHalfUpWithinOneTo256) {
  const PixelSizeCase cases[] = {
      {0.4f, 1}, {11.5f, 12}, {12.49f, 12}, {256.0f, 256}, {256.4f, 256}, {300.0f, 256},
      {0.0f, 1}, {-5.0f, 1}, {std::numeric_limits<float>::infinity(), 256},
      {std::nanf(""), 1}, {-std::numeric_limits<float>::max(), 1},
  };
  for (const PixelSizeCase& c : cases) EXPECT_EQ(uitext_pixel_size(c.size), c.px) << "size " << c.size;
}

}  // namespace
