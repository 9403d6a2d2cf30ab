/*
 * Builds a portrait's palette indices and colours from a ROM portrait record. rom_portrait_load
 * decodes the palette, then tries the full sheet: six rectangles of 4-bit tiles are copied into a
 * work image, and the portrait is cut out of it. If the sheet fails to load or is entirely zero,
 * the mini portrait is doubled into the portrait instead. Palette entry 0 is left as 0.
 */
#include <array>
#include <cstring>

#include "game/rom_data.h"

namespace {

// Portrait record fields; bit 31 of each address is a flag of the game's,
// not part of the address.
constexpr uint32_t PORTRAIT_SHEET = 0;
// Byte offsets of the three address fields within a record.
constexpr uint32_t PORTRAIT_MINI = 4;
constexpr uint32_t PORTRAIT_PALETTE = 8;
constexpr uint32_t PORTRAIT_ADDRESS_MASK = 0x7FFFFFFF;
// Two bytes per BGR555 colour.
constexpr uint32_t PORTRAIT_PALETTE_BYTES = PORTRAIT_PALETTE_SIZE * 2;

// GBA 4-bit tiles (TILE_BYTES each).
constexpr int TILE = 8;
constexpr int SHEET_TILES_WIDE = 32;
constexpr int MINI_TILES_WIDE = 4;
constexpr int MINI_SIZE = MINI_TILES_WIDE * TILE;

// The sheet's pieces are reassembled in a work image a little larger than
// the portrait, then the portrait is cut out of it.
constexpr int WORK_W = 96;
constexpr int WORK_H = 80;
constexpr int CUT_X = 8;
constexpr int CUT_Y = 0;

struct SheetBlock {
  int tile_column, tile_row;  // first sheet tile
  int width, height;          // pixels
  int x, y;                   // place in the work image
};
// The first block, for example, takes 64x32 pixels from sheet tile (0,0) and places them at x
// 16..79, y 0..31 of the work image.
constexpr std::array<SheetBlock, 6> SHEET_BLOCKS = {{
    {0, 0, 64, 32, 16, 0},
    {8, 0, 64, 32, 16, 32},
    {16, 0, 32, 16, 16, 64},
    {16, 2, 32, 16, 48, 64},
    {20, 0, 16, 32, 0, 48},
    {22, 0, 16, 32, 80, 48},
}};

// The mini portrait is doubled and placed here in the portrait.
constexpr int MINI_SCALE = 2;
constexpr int MINI_X = 8;
constexpr int MINI_Y = 4;

// Each tile row is TILE/2 bytes, with the left pixel of each pair in the low nibble. Pixel (3,2)
// of tile 1 is the high nibble of byte TILE_BYTES + 2×4 + 1.
uint8_t tile_pixel(const uint8_t* tiles, int tile, int x, int y) {
  uint8_t pair = tiles[tile * TILE_BYTES + y * (TILE / 2) + x / 2];
  return (x & 1) ? pair >> 4 : pair & 0x0F;
}

// Scales 0..31 to 0..255: 31 gives 255 and 16 gives 131.
uint8_t expand_channel(uint32_t v) { return uint8_t(v * 255 / 31); }

// Portrait palettes keep their own channel expansion, unlike the map's.
uint32_t portrait_colour(uint16_t bgr555) {
  uint32_t r = expand_channel(bgr555 & 0x1F);
  uint32_t g = expand_channel((bgr555 >> 5) & 0x1F);
  uint32_t b = expand_channel((bgr555 >> 10) & 0x1F);
  // The packed value reads 0xFFBBGGRR, with red in the low byte.
  return 0xFF000000u | (b << 16) | (g << 8) | r;
}

}  // namespace

// Returns whether any pixel is nonzero, so a blank sheet counts as a failure.
bool rom_portrait_from_sheet(const uint8_t* sheet, size_t length, uint8_t* pixels) {
  if (!sheet || !pixels || length < PORTRAIT_SHEET_BYTES) return false;
  uint8_t work[WORK_H][WORK_W] = {};
  for (const SheetBlock& block : SHEET_BLOCKS) {
    for (int y = 0; y < block.height; ++y) {
      for (int x = 0; x < block.width; ++x) {
        // For the block at tile (20,0), pixel (9,17) comes from tile (0+2)×32 + 20 + 1 = 85.
        int tile = (block.tile_row + y / TILE) * SHEET_TILES_WIDE + block.tile_column + x / TILE;
        work[block.y + y][block.x + x] = tile_pixel(sheet, tile, x % TILE, y % TILE);
      }
    }
  }
  bool any = false;
  for (int y = 0; y < PORTRAIT_H; ++y) {
    for (int x = 0; x < PORTRAIT_W; ++x) {
      uint8_t p = work[CUT_Y + y][CUT_X + x];
      pixels[y * PORTRAIT_W + x] = p;
      any = any || p != 0;
    }
  }
  return any;
}

// Each mini pixel becomes a MINI_SCALE square offset by MINI_X and MINI_Y. Portrait pixels outside
// that area are not written.
bool rom_portrait_from_mini(const uint8_t* mini, size_t length, uint8_t* pixels) {
  if (!mini || !pixels || length < PORTRAIT_MINI_BYTES) return false;
  bool any = false;
  for (int y = 0; y < MINI_SIZE; ++y) {
    for (int x = 0; x < MINI_SIZE; ++x) {
      uint8_t p = tile_pixel(mini, (y / TILE) * MINI_TILES_WIDE + x / TILE, x % TILE, y % TILE);
      any = any || p != 0;
      for (int dy = 0; dy < MINI_SCALE; ++dy) {
        uint8_t* row = pixels + (MINI_Y + y * MINI_SCALE + dy) * PORTRAIT_W + MINI_X + x * MINI_SCALE;
        std::memset(row, p, MINI_SCALE);
      }
    }
  }
  return any;
}

bool rom_portrait_load(const ByteReader* reader, const RomTextContext* ctx, uint16_t portrait_id, uint8_t* pixels,
                       uint32_t* palette) {
  if (!pixels || !palette) return false;
  std::memset(pixels, 0, PORTRAIT_PIXELS);
  std::memset(palette, 0, PORTRAIT_PALETTE_SIZE * sizeof *palette);
  if (!mem_reader_usable(reader) || !ctx || !ctx->valid || portrait_id == 0) return false;

  uint32_t record = ctx->portrait_table + uint32_t(PORTRAIT_RECORD_SIZE) * portrait_id;
  if (!mem_rom_fits(record, PORTRAIT_RECORD_SIZE)) return false;
  uint32_t sheet = mem_read32(reader, record + PORTRAIT_SHEET) & PORTRAIT_ADDRESS_MASK;
  uint32_t mini = mem_read32(reader, record + PORTRAIT_MINI) & PORTRAIT_ADDRESS_MASK;
  uint32_t colours = mem_read32(reader, record + PORTRAIT_PALETTE) & PORTRAIT_ADDRESS_MASK;
  if (!mem_rom_fits(colours, PORTRAIT_PALETTE_BYTES)) return false;
  // The loop starts at 1, so entry 0 keeps the 0 written above.
  for (int i = 1; i < PORTRAIT_PALETTE_SIZE; ++i) palette[i] = portrait_colour(mem_read16(reader, colours + 2 * i));

  uint8_t data[PORTRAIT_SHEET_BYTES];
  size_t length = 0;
  if (rom_blob_load(reader, sheet, data, PORTRAIT_SHEET_BYTES, &length) &&
      rom_portrait_from_sheet(data, length, pixels))
    return true;
  // The mini path starts from a blank image whatever the sheet attempt wrote.
  std::memset(pixels, 0, PORTRAIT_PIXELS);
  return rom_blob_load(reader, mini, data, PORTRAIT_MINI_BYTES, &length) &&
         rom_portrait_from_mini(data, length, pixels);
}
