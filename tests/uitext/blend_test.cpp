/*
 * Checks uitext_blend, which mixes a colour into a destination pixel, weighted by the colour's
 * alpha times a coverage from 0 to 255. There is one table-driven case per behaviour.
 */
#include <gtest/gtest.h>

#include <string>

#include "uitext/blend.h"

namespace {

struct BlendCase {
  const char* name;
  uint32_t dst;
  uint32_t colour;
  uint32_t coverage;
  uint32_t expected;
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

// The colour bytes all differ, so a swapped or shared channel shows.
const BlendCase BLEND_CASES[] = {
    {"opaque_full_coverage_writes_the_colour", 0x80112233, 0xFFAABBCC, 255, 0xFFAABBCC},
    {"zero_coverage_leaves_the_pixel", 0x80112233, 0xFFAABBCC, 0, 0x80112233},
    {"transparent_colour_leaves_the_pixel", 0x80112233, 0x00AABBCC, 255, 0x80112233},
    {"half_coverage_over_opaque_black", 0xFF000000, 0xFFFFFFFF, 128, 0xFF808080},
    {"half_alpha_over_transparent", 0x00000000, 0x80FF0000, 255, 0x80800000},
    {"alpha_and_coverage_combine", 0x40A0B0C0, 0xC0204060, 100, 0x787A8FA4},
};

class Blending : public testing::TestWithParam<BlendCase> {};

// In alpha_and_coverage_combine the weight is 0xC0 × 100 / 255, about 75 of 255. Each colour byte
// moves that share of the way from dst toward the colour, so red goes from 0xA0 toward 0x20 and
// lands on 0x7A. The alpha byte moves toward 0xFF, so 0x40 becomes 0x78. The same alpha rule is
// why half alpha over a transparent pixel gives alpha 0x80.
TEST_P(Blending, MixesEachByteByAlphaTimesCoverage) {
  const BlendCase& c = GetParam();
  EXPECT_EQ(uitext_blend(c.dst, c.colour, c.coverage), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Blending, testing::ValuesIn(BLEND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
