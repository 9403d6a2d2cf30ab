// Portraits: the main sheet's block mapping, the mini-portrait fallback, the
// palette, and the records and blobs they are loaded from.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "game/rom_data.h"
#include "rom_data_fixture.h"

namespace {

// Checks the pixel layout produced by rom_portrait_from_sheet and rom_portrait_from_mini on
// synthetic tile images, then tests rom_portrait_load end to end. The load tests use records
// written with romfx_portrait, sheets stored raw or as LZ77, the fallback to the mini portrait
// when the sheet is missing, short or blank, and the palette conversion. Each layout check marks
// one pixel in an otherwise blank image and expects exactly one match in a buffer pre-filled with
// 0xEE, so misplaced pixels and unwritten pixels both show. Load refusals must leave an all-zero
// image and palette.
constexpr uint16_t PORTRAIT_ID = 3;

// Row-major lookup into a portrait PORTRAIT_W pixels wide.
uint8_t pixel(const std::vector<uint8_t>& image, int x, int y) { return image[size_t(y * PORTRAIT_W + x)]; }

// Where each sheet block's first pixel lands in the portrait: the work image
// position less the cut's 8 columns. Blocks 5 and 6 lie partly outside the
// cut (work columns 0-7 and 88-95).
struct BlockProbe {
  const char* name;
  int sheet_x, sheet_y;  // a pixel of the sheet grid
  int out_x, out_y;      // where it must appear; -1 when cut away
};
// Blocks 1 and 2 take 64x32 sheet areas to output rows 0 and 32 at column 8. Blocks 3 and 4 take
// 32-wide areas from sheet rows 0 and 16 to output row 64, side by side, keeping 8 rows. Blocks 5
// and 6 take 16x24 areas to rows 48 to 71 at the left and right edges, each losing 8 columns to
// the cut.
const BlockProbe BLOCK_PROBES[] = {
    {"block 1 first pixel", 0, 0, 8, 0},
    {"block 1 last pixel", 63, 31, 71, 31},
    {"block 2 first pixel", 64, 0, 8, 32},
    {"block 2 last pixel", 127, 31, 71, 63},
    {"block 3 first pixel", 128, 0, 8, 64},
    {"block 3 last row kept", 159, 7, 39, 71},
    {"block 3 row past the cut", 128, 8, -1, -1},
    {"block 4 first pixel", 128, 16, 40, 64},
    {"block 4 right edge", 159, 23, 71, 71},
    {"block 5 cut column", 160, 0, -1, -1},
    {"block 5 first kept column", 168, 0, 0, 48},
    {"block 5 last kept pixel", 175, 23, 7, 71},
    {"block 6 first pixel", 176, 0, 72, 48},
    {"block 6 last kept column", 183, 0, 79, 48},
    {"block 6 cut column", 184, 0, -1, -1},
    {"sheet column 24 unused", 192, 0, -1, -1},
};

// A mark that is cut away leaves an all-zero image and a false return, so an image with no visible
// pixel counts as a refusal. Every other pixel must be 0, so the whole buffer is written.
TEST(PortraitSheet, BlocksLandWhereTheGameDrawsThem) {
  for (const BlockProbe& p : BLOCK_PROBES) {
    TileImage sheet = romfx_blank_sheet();
    romfx_tile_pixel(&sheet, p.sheet_x, p.sheet_y, 0xB);
    std::vector<uint8_t> out(PORTRAIT_PIXELS, 0xEE);
    bool ok = rom_portrait_from_sheet(sheet.bytes.data(), sheet.bytes.size(), out.data());
    int count = 0;
    for (uint8_t v : out) count += v == 0xB;
    if (p.out_x < 0) {
      EXPECT_FALSE(ok) << p.name;
      EXPECT_EQ(count, 0) << p.name;
    } else {
      EXPECT_TRUE(ok) << p.name;
      EXPECT_EQ(count, 1) << p.name;
      EXPECT_EQ(pixel(out, p.out_x, p.out_y), 0xB) << p.name;
    }
    for (uint8_t v : out) ASSERT_TRUE(v == 0 || v == 0xB) << p.name << ": every pixel is written";
  }
}

TEST(PortraitSheet, NibbleOrderIsLowThenHigh) {
  TileImage sheet = romfx_blank_sheet();
  sheet.bytes[0] = 0x21;  // tile 0, row 0: pixel 0 = 1, pixel 1 = 2
  std::vector<uint8_t> out(PORTRAIT_PIXELS, 0);
  ASSERT_TRUE(rom_portrait_from_sheet(sheet.bytes.data(), sheet.bytes.size(), out.data()));
  // Tile 0's first two pixels land at (8, 0) and (9, 0), block 1's offset.
  EXPECT_EQ(pixel(out, 8, 0), 1);
  EXPECT_EQ(pixel(out, 9, 0), 2);
}

TEST(PortraitSheet, ShortSheetIsRefused) {
  TileImage sheet = romfx_blank_sheet();
  romfx_tile_pixel(&sheet, 0, 0, 1);
  std::vector<uint8_t> out(PORTRAIT_PIXELS, 0xEE);
  // 4095 bytes, one short of a full sheet, is refused even though the marked pixel lies in the
  // first bytes.
  EXPECT_FALSE(rom_portrait_from_sheet(sheet.bytes.data(), 4095, out.data()));
}

// Each mini pixel (x, y) becomes a 2x2 square at (8 + 2x, 4 + 2y). For example, (9, 2) covers (26,
// 8) to (27, 9), and (31, 31) covers (70, 66) to (71, 67); the neighbouring pixels stay 0.
TEST(PortraitMini, DoubledAndPlacedAtEightFour) {
  TileImage mini = romfx_blank_mini();
  romfx_tile_pixel(&mini, 0, 0, 4);
  romfx_tile_pixel(&mini, 31, 31, 5);
  romfx_tile_pixel(&mini, 9, 2, 6);  // tile 1, inside
  std::vector<uint8_t> out(PORTRAIT_PIXELS, 0);
  ASSERT_TRUE(rom_portrait_from_mini(mini.bytes.data(), mini.bytes.size(), out.data()));
  for (auto [x, y, v] : {std::array<int, 3>{8, 4, 4}, {9, 5, 4}, {70, 66, 5}, {71, 67, 5}, {26, 8, 6}, {27, 9, 6},
                         {10, 4, 0}, {7, 4, 0}, {72, 67, 0}, {71, 68, 0}})
    EXPECT_EQ(pixel(out, x, y), v) << x << "," << y;
  // 511 bytes is too short, and an all-transparent mini is refused just like a blank sheet.
  EXPECT_FALSE(rom_portrait_from_mini(mini.bytes.data(), 511, out.data()));
  TileImage blank = romfx_blank_mini();
  EXPECT_FALSE(rom_portrait_from_mini(blank.bytes.data(), blank.bytes.size(), out.data()));
}

// pixels starts at 0xEE and make_portrait_fixture fills palette with 0xDEADBEEF, so every check
// shows whether the load wrote a value.
struct PortraitFixture {
  Fe8Fixture f;
  ByteReader reader;
  RomTextContext ctx;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(PORTRAIT_PIXELS, 0xEE);
  std::array<uint32_t, PORTRAIT_PALETTE_SIZE> palette;
};

// GBA 15-bit colours; the expectations below put red in the low 5 bits and blue in bits 10 to 14,
// with bit 15 ignored.
const std::array<uint16_t, 16> COLOURS = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x0421, 0x7FFF, 0x8010,
                                          0x0000, 0x294A, 0x5294, 0x7BDE, 0x0001, 0x0002, 0x0003,
                                          0x0004, 0x0005};

void make_portrait_fixture(PortraitFixture* t) {
  fixture_init(&t->f);
  romfx_text_tables(&t->f);
  t->reader = fixture_reader(&t->f);
  ASSERT_TRUE(rom_text_ctx_init(&t->reader, t->f.profile, &t->ctx));
  t->palette.fill(0xDEADBEEF);
}

// Loads into the fixture's own buffers; id defaults to PORTRAIT_ID.
bool load(PortraitFixture* t, uint16_t id = PORTRAIT_ID) {
  return rom_portrait_load(&t->reader, &t->ctx, id, t->pixels.data(), t->palette.data());
}

// One mark in each of blocks 1, 6 and 2, each with a distinct index so the expected image can find
// them.
TileImage marked_sheet() {
  TileImage sheet = romfx_blank_sheet();
  romfx_tile_pixel(&sheet, 0, 0, 7);       // block 1 -> (8, 0)
  romfx_tile_pixel(&sheet, 176, 0, 9);     // block 6 -> (72, 48)
  romfx_tile_pixel(&sheet, 100, 20, 12);   // block 2 -> (44, 52)
  return sheet;
}

TileImage marked_mini() {
  TileImage mini = romfx_blank_mini();
  romfx_tile_pixel(&mini, 3, 3, 2);  // -> (14, 10) doubled
  return mini;
}

// Each 5-bit channel expands as c * 255 / 31 rounded down (1 gives 8, 10 gives 82, 16 gives 131),
// with alpha 0xFF except for entry 0.
TEST(PortraitLoad, PaletteExpandsEachChannel) {
  PortraitFixture t;
  make_portrait_fixture(&t);
  // Bit 31 is set on the palette address here, and the palette still loads.
  romfx_portrait(&t.f, PORTRAIT_ID, romfx_rom_bytes(&t.f, blob_lz77(marked_sheet().bytes)), 0,
                 romfx_palette(&t.f, COLOURS) | 0x80000000u);
  ASSERT_TRUE(load(&t));
  EXPECT_EQ(t.palette[0], 0u) << "entry 0 is transparent";
  EXPECT_EQ(t.palette[1], 0xFF0000FFu) << "red";
  EXPECT_EQ(t.palette[2], 0xFF00FF00u) << "green";
  EXPECT_EQ(t.palette[3], 0xFFFF0000u) << "blue";
  EXPECT_EQ(t.palette[4], 0xFF080808u) << "1 of 31 is 8, not 8 | 0";
  EXPECT_EQ(t.palette[6], 0xFF000083u) << "bit 15 ignored, 16 of 31 is 131";
  EXPECT_EQ(t.palette[7], 0xFF000000u);
  EXPECT_EQ(t.palette[8], 0xFF525252u) << "10 of 31 is 82";
}

struct LoadCase {
  const char* name;
  bool sheet_lz77;
  bool sheet_blank;    // the main sheet decodes but is all transparent
  bool sheet_short;    // the main sheet decodes to fewer than 4096 bytes
  bool sheet_missing;  // the sheet address is 0
  bool mini_present;
  bool ok;
  int expect;  // 1: the sheet's marks, 2: the mini's, 0: blank
};

// Test names show the case's name rather than its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class PortraitLoadCases : public testing::TestWithParam<LoadCase> {};

TEST_P(PortraitLoadCases, SheetOrMiniOrBlank) {
  const LoadCase& c = GetParam();
  PortraitFixture t;
  make_portrait_fixture(&t);
  std::vector<uint8_t> sheet_bytes = c.sheet_blank ? romfx_blank_sheet().bytes : marked_sheet().bytes;
  // The sheet is cut to 4000 bytes before encoding, so it decodes but is too short.
  if (c.sheet_short) sheet_bytes.resize(4000);
  std::vector<uint8_t> sheet_blob = c.sheet_lz77 ? blob_lz77(sheet_bytes) : blob_raw(sheet_bytes);
  // The sheet address carries bit 31; the mini's does not.
  uint32_t sheet = c.sheet_missing ? 0 : romfx_rom_bytes(&t.f, sheet_blob) | 0x80000000u;
  uint32_t mini = c.mini_present ? romfx_rom_bytes(&t.f, blob_lz77(marked_mini().bytes)) : 0;
  romfx_portrait(&t.f, PORTRAIT_ID, sheet, mini, romfx_palette(&t.f, COLOURS));
  EXPECT_EQ(load(&t), c.ok);
  EXPECT_EQ(t.palette[1], 0xFF0000FFu) << "the palette is filled either way";
  // The sheet's three marks at their mapped positions, or the mini's single pixel doubled to (14,
  // 10) to (15, 11).
  std::vector<uint8_t> expected(PORTRAIT_PIXELS, 0);
  if (c.expect == 1) {
    expected[8] = 7;
    expected[48 * PORTRAIT_W + 72] = 9;
    expected[52 * PORTRAIT_W + 44] = 12;
  } else if (c.expect == 2) {
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) expected[size_t((10 + dy) * PORTRAIT_W + 14 + dx)] = 2;
  }
  EXPECT_EQ(t.pixels, expected);
}

// Only NeitherLeavesBlank, with a blank sheet and no mini, returns false, and its palette is still
// filled.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortraitLoadCases,
    testing::Values(LoadCase{"Lz77Sheet", true, false, false, false, true, true, 1},
                    LoadCase{"RawSheet", false, false, false, false, true, true, 1},
                    LoadCase{"BlankSheetFallsBackToMini", true, true, false, false, true, true, 2},
                    LoadCase{"ShortSheetFallsBackToMini", true, false, true, false, true, true, 2},
                    LoadCase{"MissingSheetFallsBackToMini", true, false, false, true, true, true, 2},
                    LoadCase{"NeitherLeavesBlank", true, true, false, false, false, false, 0}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Each case breaks one input and requires the 0xEE pixels and the 0xDEADBEEF palette to be cleared
// to 0.
TEST(PortraitLoad, RefusalsLeaveBlankImageAndPalette) {
  struct Case {
    const char* name;
    uint16_t id;
    bool valid_context;
    bool palette_outside;
    bool table_at_end;
  };
  const Case cases[] = {
      {"portrait 0", 0, true, false, false},
      {"context not valid", PORTRAIT_ID, false, false, false},
      {"palette in EWRAM", PORTRAIT_ID, true, true, false},
      {"record past the ROM space", PORTRAIT_ID, true, false, true},
  };
  for (const Case& c : cases) {
    PortraitFixture t;
    make_portrait_fixture(&t);
    uint32_t sheet = romfx_rom_bytes(&t.f, blob_lz77(marked_sheet().bytes));
    // 0x0203FF00 lies in EWRAM, outside the ROM space.
    romfx_portrait(&t.f, PORTRAIT_ID, sheet, 0, c.palette_outside ? 0x0203FF00 : romfx_palette(&t.f, COLOURS));
    t.ctx.valid = c.valid_context;
    // With 28-byte records, record 3 then starts 27 bytes before the end and would end one byte
    // past it.
    if (c.table_at_end) t.ctx.portrait_table = 0x0A000000 - 28 * PORTRAIT_ID - 27;
    EXPECT_FALSE(load(&t, c.id)) << c.name;
    EXPECT_EQ(t.pixels, std::vector<uint8_t>(PORTRAIT_PIXELS, 0)) << c.name;
    for (uint32_t colour : t.palette) EXPECT_EQ(colour, 0u) << c.name;
  }
}

}  // namespace
