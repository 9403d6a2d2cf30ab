// The drawing primitives on a sentinel-filled canvas: exact pixels at
// scales 1, 1.25 and 2, clipping, colour order, and the text calls they make.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/roster.h"
#include "inventory/armory_draw.h"
#include "text_log.h"

namespace {

// Fills every fresh canvas, so any pixel still holding it was never written by the call under
// test.
constexpr uint32_t SENTINEL = 0x5a5a5a5a;
// An input colour in the caller's byte order; the tests compare pixels against
// armory_canvas_colour(RED), because the canvas stores red and blue exchanged.
constexpr uint32_t RED = 0xffff0000;

// Owns a pixel buffer plus an ArmoryCanvas that points into it. The stride may be wider than the
// width, leaving padding columns that no primitive may touch. The vector must not be resized after
// construction, because the canvas keeps its raw data pointer.
struct TestCanvas {
  std::vector<uint32_t> pixels;
  ArmoryCanvas canvas{};

  TestCanvas(int w, int h, float scale, int stride = 0) {
    // A stride of 0 means packed rows, so the buffer is exactly w * h pixels.
    if (stride == 0) stride = w;
    pixels.assign(static_cast<size_t>(stride) * h, SENTINEL);
    canvas = ArmoryCanvas{UiTextContext{}, pixels.data(), stride, w, h, scale};
  }
  // Row-major lookup through the stride, with no bounds check; x may reach stride - 1 to inspect
  // the padding columns.
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * canvas.stride + x]; }
  // Every pixel of [x0, x1) x [y0, y1) holds `inside`, every other one the
  // sentinel.
  void expect_only(int x0, int y0, int x1, int y1, uint32_t inside) const {
    // Counts mismatches but reports only the first three; later mismatches add no messages, yet
    // the test has already failed.
    int wrong = 0;
    // Scans the full stride, so padding columns are checked too. An empty rectangle such as (0, 0,
    // 0, 0) therefore demands that the whole buffer is still sentinel.
    for (int y = 0; y < canvas.height; ++y)
      for (int x = 0; x < canvas.stride; ++x) {
        const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
        if (at(x, y) != (in ? inside : SENTINEL) && wrong++ < 3)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << at(x, y);
      }
  }
};

// The byte checks read the stored word in memory order, so they pin the swapped layout on a
// little-endian host.
TEST(ArmoryPrimitives, ColoursAreWrittenRedBlueSwapped) {
  TestCanvas t(4, 4, 1.0f);
  armory_fill_rect(&t.canvas, 0, 0, 1, 1, ARMORY_COLOUR_ACCENT);
  unsigned char bytes[4];
  std::memcpy(bytes, &t.pixels[0], 4);
  EXPECT_EQ(bytes[0], 0x96);
  EXPECT_EQ(bytes[1], 0xE0);
  EXPECT_EQ(bytes[2], 0xCC);
  EXPECT_EQ(bytes[3], 0xFF);
  // Worked example: in 0xff10151e the low byte 0x1e and the third byte 0x10 trade places, while
  // alpha and the middle byte stay put.
  EXPECT_EQ(armory_canvas_colour(0xff10151e), 0xff1e1510u);
}

// Each case gives a logical rectangle and the pixel rectangle [px0, px1) x [py0, py1) it must
// cover. Each edge is mapped separately. At scale 1.25, x = 3, w = 3 gives p(3) = 3.75 -> 4 and
// p(6) = 7.5 -> 8. The bottom case gives p(10) = 12.5 -> 13, and p(20) = 25 is clipped to 16.
TEST(ArmoryPrimitives, FillsMapEdgesAndClip) {
  const struct {
    const char* name;
    float scale;
    int x, y, w, h;
    int px0, py0, px1, py1;
  } cases[] = {
      {"unit scale", 1.0f, 2, 3, 5, 4, 2, 3, 7, 7},
      {"quarter scale left", 1.25f, 0, 0, 3, 1, 0, 0, 4, 1},
      {"quarter scale right", 1.25f, 3, 0, 3, 1, 4, 0, 8, 1},
      {"quarter scale box", 1.25f, 1, 1, 2, 2, 1, 1, 4, 4},  // p(1) = 1, p(3) = 4
      {"double", 2.0f, 1, 2, 3, 1, 2, 4, 8, 6},
      {"negative x clipped", 1.0f, -3, 0, 5, 2, 0, 0, 2, 2},
      {"past the right edge", 2.0f, 6, 0, 10, 1, 12, 0, 16, 2},
      {"past the bottom", 1.25f, 0, 10, 2, 10, 0, 13, 3, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh 16 by 16 canvas per case, so one case's pixels cannot leak into the next.
    TestCanvas t(16, 16, c.scale);
    armory_fill_rect(&t.canvas, c.x, c.y, c.w, c.h, RED);
    t.expect_only(c.px0, c.py0, c.px1, c.py1, armory_canvas_colour(RED));
  }
}

// Adjacent rectangles meet on p of their shared logical edge, so the row has neither gaps nor
// overlaps. This holds even at 0.8, where three units become 2.4 pixels.
TEST(ArmoryPrimitives, NeighboursShareAPixelEdge) {
  for (float scale : {1.0f, 1.25f, 1.5f, 2.0f, 0.8f}) {
    TestCanvas t(160, 4, scale);
    // Alternating colours over 20 adjacent one-unit rectangles: no gap and
    // no overlap, so every pixel of the row is painted exactly once.
    for (int i = 0; i < 20; ++i) armory_fill_rect(&t.canvas, 3 * i, 0, 3, 1, i % 2 ? RED : ARMORY_COLOUR_TEXT);
    // The right edge of the last rectangle; the loop stops there, since the canvas is wider than
    // the painted span.
    const int end = armory_px(&t.canvas, 60);
    int changes = 0;
    for (int x = 0; x < end; ++x) {
      ASSERT_NE(t.at(x, 0), SENTINEL) << "scale " << scale << " x " << x;
      if (x > 0 && t.at(x, 0) != t.at(x - 1, 0)) ++changes;
    }
    // Twenty alternating runs give exactly 19 colour changes only if every rectangle kept at least
    // one pixel.
    EXPECT_EQ(changes, 19) << scale;
    // Nothing may spill past the last mapped edge.
    EXPECT_EQ(t.at(end, 0), SENTINEL);
  }
}

TEST(ArmoryPrimitives, EmptyAndInvertedFillsDrawNothing) {
  // Width 8 with stride 10 leaves two padding columns per row.
  TestCanvas t(8, 8, 1.25f, 10);
  // Zero width, negative height and a rectangle entirely off the canvas must each draw nothing,
  // for plain and cut fills alike.
  armory_fill_rect(&t.canvas, 2, 2, 0, 3, RED);
  armory_fill_rect(&t.canvas, 2, 2, 3, -1, RED);
  armory_fill_rect(&t.canvas, 20, 20, 3, 3, RED);
  armory_fill_cut_rect(&t.canvas, 0, 0, 0, 5, RED);
  armory_fill_cut_rect(&t.canvas, 0, 0, 5, -2, RED);
  // The stride's padding past the width is never written either.
  armory_fill_rect(&t.canvas, -4, -4, 100, 100, RED);
  // After the oversized fill, every visible pixel is the canvas red and both padding columns still
  // hold the sentinel.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(t.at(x, y), x < 8 ? armory_canvas_colour(RED) : SENTINEL) << x << "," << y;
}

TEST(ArmoryPrimitives, OutlineIsOneUnitThick) {
  // At scale 2 the box (1, 1, 6, 5) spans pixels 2..14 by 2..12. The one-unit border is two pixels
  // thick, so the hole is 4..12 by 4..10.
  TestCanvas t(24, 24, 2.0f);
  armory_draw_rect_outline(&t.canvas, 1, 1, 6, 5, RED);
  const uint32_t red = armory_canvas_colour(RED);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool box = x >= 2 && x < 14 && y >= 2 && y < 12;
      const bool hole = x >= 4 && x < 12 && y >= 4 && y < 10;
      EXPECT_EQ(t.at(x, y), box && !hole ? red : SENTINEL) << x << "," << y;
    }
}

TEST(ArmoryPrimitives, CutRectHasSteppedCorners) {
  TestCanvas t(12, 10, 1.0f);
  armory_fill_cut_rect(&t.canvas, 1, 1, 10, 8, RED);
  const uint32_t red = armory_canvas_colour(RED);
  // Row by row: the first and last start 3 in, the next two and the two
  // before the last 1 in, the rest are full.
  const int inset[8] = {3, 1, 1, 0, 0, 1, 1, 3};
  for (int r = 0; r < 8; ++r)
    for (int x = 0; x < 12; ++x) {
      const bool in = x >= 1 + inset[r] && x < 11 - inset[r];
      EXPECT_EQ(t.at(x, 1 + r), in ? red : SENTINEL) << "row " << r << " x " << x;
    }
  // In a 6 by 6 box the top row stays entirely unpainted, and even a middle row starts one pixel
  // in.
  TestCanvas narrow(8, 8, 1.0f);
  armory_fill_cut_rect(&narrow.canvas, 0, 0, 6, 6, RED);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(narrow.at(x, 0), SENTINEL) << x;
  EXPECT_EQ(narrow.at(0, 3), SENTINEL);
  EXPECT_EQ(narrow.at(1, 3), red);
}

// The text primitive does not rasterise; each request is recorded in log.calls, where the test
// reads the box, size and flags.
TEST(ArmoryPrimitives, TextMapsItsBoxAndScalesItsSize) {
  TextLog log;
  TestCanvas t(64, 64, 1.25f);
  // Bold is passed as 7 but recorded as 1; the size 12 is multiplied by the scale 1.25 to give 15.
  armory_text(&t.canvas, 3, 5, 10, 4, "Hi", ARMORY_COLOUR_GOLD, 12.0f, 7, 1);
  // A zero-width box and a negative-height box both produce no text call, so only the first call
  // is recorded.
  armory_text(&t.canvas, 3, 5, 0, 4, "none", ARMORY_COLOUR_GOLD, 12.0f, 0, 0);
  armory_text(&t.canvas, 3, 5, 4, -1, "none", ARMORY_COLOUR_GOLD, 12.0f, 0, 0);
  ASSERT_EQ(log.calls.size(), 1u);
  const RecordedText& c = log.calls[0];
  EXPECT_EQ(c.text, "Hi");
  EXPECT_EQ(c.x, 4);   // p(3) = 4
  EXPECT_EQ(c.y, 6);   // p(5) = 6
  EXPECT_EQ(c.w, 12);  // p(13) - p(3) = 16 - 4
  EXPECT_EQ(c.h, 5);   // p(9) - p(5) = 11 - 6
  EXPECT_FLOAT_EQ(c.size, 15.0f);
  EXPECT_EQ(c.colour, ARMORY_COLOUR_GOLD);
  EXPECT_EQ(c.bold, 1);
  EXPECT_EQ(c.wrap, 1);
}

// Gives the first unit a banded index image and a palette in which entry k is opaque with k *
// 0x010203. The index changes every 10 columns and every 9 rows, modulo 16, so index 0 recurs in
// blocks that exercise transparency.
RosterUnit* portrait_unit(RosterSnapshot* roster) {
  RosterUnit* unit = &roster->units[0];
  *unit = RosterUnit{};
  for (int i = 0; i < PORTRAIT_PIXELS; ++i) unit->portrait[i] = static_cast<uint8_t>((i % PORTRAIT_W / 10 + i / PORTRAIT_W / 9) % 16);
  for (int k = 0; k < PORTRAIT_PALETTE_SIZE; ++k) unit->palette[k] = 0xff000000u | static_cast<uint32_t>(k * 0x010203);
  unit->portrait_valid = 1;
  return unit;
}

// The portrait is sampled by nearest neighbour: pixel (j, i) of the pw by ph box reads source row
// i * PORTRAIT_H / ph and column j * PORTRAIT_W / pw. Palette colours are stored as they are, not
// passed through armory_canvas_colour.
TEST(ArmoryPrimitives, PortraitSamplesTheImageWithItsOwnPalette) {
  auto roster = std::make_unique<RosterSnapshot>();
  const RosterUnit* unit = portrait_unit(roster.get());
  for (float scale : {1.0f, 1.25f, 2.0f}) {
    TestCanvas t(120, 100, scale);
    armory_draw_portrait(&t.canvas, unit, 4, 2, 40, 36);
    const int left = armory_px(&t.canvas, 4), top = armory_px(&t.canvas, 2);
    // The box spans logical 4..44 by 2..38, so its pixel size is the difference of the mapped
    // edges.
    const int pw = armory_px(&t.canvas, 44) - left, ph = armory_px(&t.canvas, 38) - top;
    int checked = 0;
    for (int i = 0; i < ph; ++i)
      for (int j = 0; j < pw; ++j) {
        const uint8_t index = unit->portrait[(i * PORTRAIT_H / ph) * PORTRAIT_W + j * PORTRAIT_W / pw];
        if (index == 0) continue;  // the cut box shows through
        ASSERT_EQ(t.at(left + j, top + i), unit->palette[index]) << scale << ": " << j << "," << i;
        ++checked;
      }
    // Guards against a mostly transparent sample passing trivially.
    EXPECT_GT(checked, pw * ph / 2);
    // A transparent pixel keeps the box colour (logical 4, 3 samples index
    // 0); outside the box the canvas is untouched.
    EXPECT_EQ(t.at(left + static_cast<int>(4 * scale), top + static_cast<int>(3 * scale)),
              armory_canvas_colour(ARMORY_COLOUR_BUTTON));
    EXPECT_EQ(t.at(left + pw, top), SENTINEL);
    EXPECT_EQ(t.at(left, top + ph), SENTINEL);
  }
}

TEST(ArmoryPrimitives, PortraitClipsAtTheCanvasEdges) {
  auto roster = std::make_unique<RosterSnapshot>();
  const RosterUnit* unit = portrait_unit(roster.get());
  // Width 30 with stride 32 leaves padding columns 30 and 31, which clipping must leave alone.
  TestCanvas t(30, 20, 1.0f, 32);
  armory_draw_portrait(&t.canvas, unit, -10, -8, 80, 72);
  for (int y = 0; y < 20; ++y) {
    EXPECT_EQ(t.at(30, y), SENTINEL);
    EXPECT_EQ(t.at(31, y), SENTINEL);
  }
  // Edges round half away from the box: p(-10) = -9, p(-8) = -7.
  const int left = armory_px(&t.canvas, -10), top = armory_px(&t.canvas, -8);
  const int pw = armory_px(&t.canvas, 70) - left, ph = armory_px(&t.canvas, 64) - top;
  EXPECT_EQ(left, -9);
  EXPECT_EQ(top, -7);
  int painted = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      // Sampling is computed relative to the unclipped box, so clipping trims the image without
      // shifting it.
      const uint8_t index = unit->portrait[((y - top) * PORTRAIT_H / ph) * PORTRAIT_W + (x - left) * PORTRAIT_W / pw];
      if (!index) continue;
      ASSERT_EQ(t.at(x, y), unit->palette[index]) << x << "," << y;
      ++painted;
    }
  EXPECT_GT(painted, 300);
}

// Without a valid portrait, a letter is drawn in a box half the portrait's size: 24 by 20 at (24,
// 18) for a 48 by 40 portrait at (8, 8). The font size is h / 3 times the scale. An empty name or
// a null unit gives "?".
TEST(ArmoryPrimitives, InitialStandsInForAMissingPortrait) {
  auto roster = std::make_unique<RosterSnapshot>();
  RosterUnit* unit = &roster->units[0];
  std::strcpy(unit->name, "Maren");
  const struct {
    const RosterUnit* unit;
    const char* name;
    const char* letter;
  } cases[] = {{unit, "Maren", "M"}, {unit, "", "?"}, {nullptr, nullptr, "?"}};
  for (const auto& c : cases) {
    // The null-unit case has no name, so it leaves the buffer as the previous case set it.
    if (c.name) std::strcpy(unit->name, c.name);
    TextLog log;
    TestCanvas t(100, 100, 1.25f);
    armory_draw_portrait(&t.canvas, c.unit, 8, 8, 48, 40);
    ASSERT_EQ(log.calls.size(), 1u);
    const RecordedText& call = log.calls[0];
    EXPECT_EQ(call.text, c.letter);
    // Box (8 + 16, 8 + 10, 24, 20) in logical units.
    EXPECT_EQ(call.x, armory_px(&t.canvas, 24));
    EXPECT_EQ(call.y, armory_px(&t.canvas, 18));
    EXPECT_EQ(call.w, armory_px(&t.canvas, 48) - armory_px(&t.canvas, 24));
    EXPECT_EQ(call.h, armory_px(&t.canvas, 38) - armory_px(&t.canvas, 18));
    EXPECT_FLOAT_EQ(call.size, 40.0f / 3.0f * 1.25f);
    EXPECT_EQ(call.colour, ARMORY_COLOUR_TEXT_SECONDARY);
    EXPECT_EQ(call.bold, 1);
    EXPECT_EQ(call.wrap, 0);
    // The button-coloured box is still painted behind the letter.
    EXPECT_EQ(t.at(armory_px(&t.canvas, 30), armory_px(&t.canvas, 10)), armory_canvas_colour(ARMORY_COLOUR_BUTTON));
  }
  TextLog log;
  TestCanvas t(10, 10, 1.0f);
  // A width of 1 halves to 0, so no letter box fits and no text call is made.
  armory_draw_portrait(&t.canvas, unit, 0, 0, 1, 8);  // w / 2 < 1: no letter
  EXPECT_TRUE(log.calls.empty());
}

// Thresholds by points: 0 is '-', 1-30 E, 31-70 D, 71-120 C, 121-180 B, 181-250 A, and 251 up is
// S. Each case sits on a boundary.
TEST(ArmoryPrimitives, RankLetters) {
  const struct {
    uint32_t points;
    char letter;
  } cases[] = {{0, '-'},   {1, 'E'},   {30, 'E'},  {31, 'D'},  {70, 'D'},  {71, 'C'},
               {120, 'C'}, {121, 'B'}, {180, 'B'}, {181, 'A'}, {250, 'A'}, {251, 'S'}};
  for (const auto& c : cases) EXPECT_EQ(armory_rank_letter(c.points), c.letter) << c.points;
}

TEST(ArmoryPrimitives, ScrollbarThumbSizeAndPosition) {
  const uint32_t track = armory_canvas_colour(ARMORY_COLOUR_TRACK);
  const uint32_t thumb = armory_canvas_colour(ARMORY_COLOUR_TEXT_SECONDARY);
  // On a 200-pixel track the thumb height is visible / total * 200 with a 12-pixel floor: 100/10
  // gives 20, and 1000/10 gives 2 raised to 12. Its top is first / (total - visible) * (200 -
  // height): 90/90 * 180 = 180, and 990/990 * 188 = 188.
  const struct {
    int total, visible, first;
    int thumb_top, thumb_h;
  } cases[] = {{100, 10, 0, 0, 20}, {100, 10, 90, 180, 20}, {1000, 10, 0, 0, 12}, {1000, 10, 990, 188, 12}};
  for (const auto& c : cases) {
    TestCanvas t(8, 220, 1.0f);
    armory_draw_scrollbar(&t.canvas, 2, 5, 200, c.total, c.visible, c.first);
    for (int y = 0; y < 220; ++y) {
      const bool in_track = y >= 5 && y < 205;
      const bool in_thumb = y >= 5 + c.thumb_top && y < 5 + c.thumb_top + c.thumb_h;
      EXPECT_EQ(t.at(3, y), in_thumb ? thumb : in_track ? track : SENTINEL) << c.total << " y " << y;
      // The bar is narrow enough that column 5 stays untouched.
      EXPECT_EQ(t.at(5, y), SENTINEL);
    }
  }
  // Nothing to scroll, or no room: no bar.
  TestCanvas t(8, 40, 1.0f);
  // Visible equal to total, zero visible, or zero track height: each must draw nothing.
  armory_draw_scrollbar(&t.canvas, 0, 0, 30, 10, 10, 0);
  armory_draw_scrollbar(&t.canvas, 0, 0, 30, 10, 0, 0);
  armory_draw_scrollbar(&t.canvas, 0, 0, 0, 10, 3, 0);
  t.expect_only(0, 0, 0, 0, 0);
}

TEST(ArmoryPrimitives, UsesBarShowsDurability) {
  ItemInfo info{};
  info.max_uses = 20;
  const uint32_t track = armory_canvas_colour(ARMORY_COLOUR_TRACK);
  // The item word packs the id in the low byte and the remaining uses in the high byte. The fill
  // is uses / max_uses of 40 pixels: 5/20 gives 10 in amber, 6/20 gives 12 in the secondary
  // colour, and 40/20 is clamped to the full 40.
  const struct {
    int uses;
    int filled;
    uint32_t colour;
  } cases[] = {{5, 10, ARMORY_COLOUR_AMBER}, {6, 12, ARMORY_COLOUR_TEXT_SECONDARY}, {40, 40, ARMORY_COLOUR_TEXT_SECONDARY}};
  for (const auto& c : cases) {
    TestCanvas t(48, 4, 1.0f);
    armory_draw_uses_bar(&t.canvas, 0, 1, 40, static_cast<uint16_t>(0x01 | c.uses << 8), &info);
    for (int x = 0; x < 48; ++x) {
      const uint32_t expected = x < c.filled ? armory_canvas_colour(c.colour) : x < 40 ? track : SENTINEL;
      EXPECT_EQ(t.at(x, 1), expected) << c.uses << " x " << x;
      EXPECT_EQ(t.at(x, 2), expected);
      // The bar occupies only rows 1 and 2; the rows above and below stay sentinel.
      EXPECT_EQ(t.at(x, 0), SENTINEL);
      EXPECT_EQ(t.at(x, 3), SENTINEL);
    }
  }
  TestCanvas t(48, 4, 1.0f);
  // A null info, a zero item word, an unbreakable item or a zero max_uses each draw no bar.
  armory_draw_uses_bar(&t.canvas, 0, 0, 40, 0x0501, nullptr);
  armory_draw_uses_bar(&t.canvas, 0, 0, 40, 0, &info);
  ItemInfo unbreakable = info;
  unbreakable.attributes = ITEM_ATTR_UNBREAKABLE;
  armory_draw_uses_bar(&t.canvas, 0, 0, 40, 0x0501, &unbreakable);
  ItemInfo no_max{};
  armory_draw_uses_bar(&t.canvas, 0, 0, 40, 0x0501, &no_max);
  t.expect_only(0, 0, 0, 0, 0);
}

// A weapon with no requirement gives the accent. A rank requirement of 31 turns it amber. A
// character lock turns it red even with that requirement. A non-weapon, a null unit or a null item
// give the secondary colour.
TEST(ArmoryPrimitives, RestrictionColours) {
  auto roster = std::make_unique<RosterSnapshot>();
  RosterUnit* unit = &roster->units[0];
  ItemInfo sword{};
  sword.id = 1;
  sword.attributes = ITEM_ATTR_WEAPON;
  sword.weapon_type = WEAPON_TYPE_SWORD;
  EXPECT_EQ(armory_restriction_colour(unit, &sword), ARMORY_COLOUR_ACCENT);
  sword.required_rank = 31;
  EXPECT_EQ(armory_restriction_colour(unit, &sword), ARMORY_COLOUR_AMBER);
  sword.lock_kind = LOCK_KIND_CHARACTER;
  EXPECT_EQ(armory_restriction_colour(unit, &sword), ARMORY_COLOUR_RED);
  ItemInfo vulnerary{};
  vulnerary.id = 2;
  EXPECT_EQ(armory_restriction_colour(unit, &vulnerary), ARMORY_COLOUR_TEXT_SECONDARY);
  EXPECT_EQ(armory_restriction_colour(nullptr, &sword), ARMORY_COLOUR_TEXT_SECONDARY);
  EXPECT_EQ(armory_restriction_colour(unit, nullptr), ARMORY_COLOUR_TEXT_SECONDARY);
}

}  // namespace
