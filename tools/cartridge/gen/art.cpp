// Every picture of the test cartridge, drawn from simple shapes: terrain
// metatiles, window frames, a 5x7 font, range squares, the map cursor, HP
// bars, unit sprites and portraits, with their palettes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cart_gen.h"

namespace {

// Packs 5-bit channels into a GBA BGR555 colour: red in bits 0-4, green in bits 5-9 and blue in
// bits 10-14, with bit 15 left clear.
constexpr uint16_t rgb(int r, int g, int b) { return uint16_t(r | (g << 5) | (b << 10)); }

// A 4-bit tile holds 64 pixels at two per byte.
constexpr int TILE_BYTES = 32;
// 1024 tiles of 32 bytes give the 32 KiB OBJ tile buffer built by cart_art_obj_tiles.
constexpr int OBJ_TILES = 1024;
constexpr int OBJ_ROW_TILES = 32;
// These are the flip bits of a BG map entry. cart_art_terrain puts the tile number below them and
// the terrain slot in bits 12-15.
constexpr uint16_t ENTRY_HFLIP = 0x0400;
constexpr uint16_t ENTRY_VFLIP = 0x0800;

// ---- Terrain colour indices, per palette slot.
enum : uint8_t { GRASS_LIGHT = 1, GRASS_MID, GRASS_DARK, LEAF_DARK, LEAF_MID, LEAF_LIGHT, TRUNK, FLOWER_YELLOW,
                 FLOWER_WHITE, GRASS_SHADOW };
enum : uint8_t { ROCK_LIGHT = 1, ROCK_MID, ROCK_DARK, HILL_GRASS, SNOW, BRICK, MORTAR, HILL_GRASS_DARK };
enum : uint8_t { WATER_MID = 1, WATER_LIGHT, WATER_DARK, FOAM };
enum : uint8_t { DIRT_LIGHT = 1, DIRT_MID, DIRT_DARK, PLANK, PLANK_DARK, ROOF, ROOF_DARK, STONE, STONE_DARK, DOOR,
                 VERGE, WINDOW_GLASS, VERGE_DARK };
// Each 8x8 quarter of a metatile names one of these slots. cart_art_bg_palettes places slot k's
// colours in palettes (k + rotation) & 15.
enum TerrainSlot : uint8_t { SLOT_GREEN = 0, SLOT_ROCK = 1, SLOT_WATER = 2, SLOT_BUILT = 3 };

// Colours of each slot; 0 leaves the index to the filler.
constexpr uint16_t SLOT_COLOURS[CART_TERRAIN_SLOTS][16] = {
    {0, rgb(15, 24, 9), rgb(11, 20, 7), rgb(7, 15, 5), rgb(3, 11, 5), rgb(5, 15, 6), rgb(9, 20, 8), rgb(13, 8, 4),
     rgb(30, 27, 8), rgb(30, 30, 27), rgb(6, 13, 5)},
    {0, rgb(25, 23, 19), rgb(19, 17, 14), rgb(11, 9, 8), rgb(13, 21, 8), rgb(30, 30, 31), rgb(21, 11, 8),
     rgb(26, 22, 18), rgb(9, 16, 6)},
    {0, rgb(6, 12, 25), rgb(12, 19, 29), rgb(3, 7, 18), rgb(25, 29, 31)},
    {0, rgb(27, 23, 15), rgb(22, 18, 10), rgb(16, 12, 6), rgb(21, 14, 7), rgb(13, 8, 4), rgb(25, 8, 6),
     rgb(16, 4, 4), rgb(22, 22, 23), rgb(13, 13, 15), rgb(9, 5, 3), rgb(12, 21, 8), rgb(29, 27, 11), rgb(8, 16, 6)},
};

// ---- Window, font and square colours.
enum : uint8_t { FRAME_OUTLINE = 1, FRAME_LIGHT, WINDOW_FILL, FRAME_MID };
enum : uint8_t { TEXT_INK = 1, TEXT_SHADOW };
enum : uint8_t { SQUARE_EDGE = 1, SQUARE_FILL };
// Each of these tables fills one BG palette: window, font, move square and range square, in that
// order.
constexpr uint16_t WINDOW_COLOURS[16] = {0, rgb(2, 3, 8), rgb(22, 25, 31), rgb(4, 8, 18), rgb(11, 15, 27)};
constexpr uint16_t FONT_COLOURS[16] = {0, rgb(31, 31, 31), rgb(3, 3, 7)};
constexpr uint16_t MOVE_COLOURS[16] = {0, rgb(10, 18, 31), rgb(4, 10, 28)};
constexpr uint16_t RANGE_COLOURS[16] = {0, rgb(31, 12, 9), rgb(27, 4, 4)};
// Written to entry 0 of palette 0, the one BG colour index 0 takes.
constexpr uint16_t BACKDROP = rgb(2, 2, 4);

// ---- OBJ colours.
enum : uint8_t { CURSOR_GOLD = 1, CURSOR_DARK, BAR_FILL, BAR_EMPTY, BAR_FRAME, MARK_ORANGE, MARK_WHITE };
// Colour indices of unit sprites. cart_art_obj_palettes fills them in OBJ palettes 1 to 3.
enum : uint8_t { BODY = 1, BODY_DARK, SKIN, OUTLINE, METAL, WOOD, HAIR, WHITE };
// OBJ palette 0, indexed by CURSOR_GOLD through MARK_WHITE.
constexpr uint16_t MARK_COLOURS[16] = {0, rgb(31, 27, 4), rgb(12, 8, 0), rgb(8, 28, 8), rgb(12, 2, 2), rgb(2, 2, 2),
                                       rgb(31, 16, 2), rgb(31, 31, 31)};
// Body and dark body colour for the player, faction 0x80 and faction 0x40 palettes, in that order.
constexpr uint16_t FACTION_BODY[3][2] = {{rgb(6, 12, 30), rgb(3, 6, 18)},
                                         {rgb(28, 6, 6), rgb(16, 3, 3)},
                                         {rgb(6, 24, 8), rgb(3, 14, 4)}};

// A fixed integer hash of position and seed, so every run paints the same pixels. Callers take it
// modulo a small number to scatter speckles: in grass_at, n % 23 == 0 darkens about one pixel in
// 23.
uint32_t noise(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// ---- Terrain.

struct Cell {
  // Colour indices of one 16x16 metatile, indexed [y][x].
  uint8_t px[16][16] = {};
  // Terrain slot of each 8x8 quarter, indexed [row][column].
  uint8_t slot[2][2] = {};
};

void slots(Cell& c, uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br) {
  c.slot[0][0] = tl;
  c.slot[0][1] = tr;
  c.slot[1][0] = bl;
  c.slot[1][1] = br;
}

// An 8x8 pattern mirrored into all four quarters, so the tileset uses flips.
template <typename F>
void mirrored(Cell& c, F quarter) {
  // quarter is sampled only for x and y in 0..7, and each value lands at four mirrored points. The
  // four 8x8 tiles are therefore flips of one another, and cart_art_terrain stores a single tile
  // for them.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint8_t v = quarter(x, y);
      c.px[y][x] = c.px[y][15 - x] = c.px[15 - y][x] = c.px[15 - y][15 - x] = v;
    }
  }
}

uint8_t grass_at(int x, int y, int seed) {
  uint32_t n = noise(x, y, seed) % 23;
  // A remainder of 0 (1 in 23) gives dark grass, 1 to 3 give mid grass, and the rest give light
  // grass.
  return n == 0 ? GRASS_DARK : (n < 4 ? GRASS_MID : GRASS_LIGHT);
}

void paint_grass(Cell& c, int seed) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) c.px[y][x] = grass_at(x, y, seed);
}

void paint_tree(Cell& c, int cx, int cy) {
  // The trunk is two columns wide, at cx and cx + 1, on rows cy + 2 to cy + 5, clipped to row 15.
  // The crown loop below paints over whatever part of the trunk lies inside it.
  for (int y = cy + 2; y <= std::min(cy + 5, 15); ++y) c.px[y][cx] = c.px[y][cx + 1] = TRUNK;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Doubled coordinates centre the crown between columns cx and cx + 1: for cx = 4, dx is -1
      // at x = 4 and +1 at x = 5. A limit of d <= 64 is a radius of four pixels. The outer ring
      // with d > 40 is dark, and a highlight sits at the upper left.
      int dx = 2 * x - (2 * cx + 1), dy = 2 * y - 2 * cy;
      int d = dx * dx + dy * dy;
      if (d > 64) continue;
      uint8_t v = LEAF_MID;
      if (d > 40) v = LEAF_DARK;
      if (dx < -1 && dy < -1 && d < 30) v = LEAF_LIGHT;
      c.px[y][x] = v;
    }
  }
}

void paint_road(Cell& c, bool across, bool down) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The across band is rows 4-11 and the down band is columns 4-11. Everything outside both
      // bands is verge.
      bool in_across = across && y >= 4 && y <= 11;
      bool in_down = down && x >= 4 && x <= 11;
      if (!in_across && !in_down) {
        c.px[y][x] = noise(x, y, 31) % 9 == 0 ? VERGE_DARK : VERGE;
        continue;
      }
      // A band edge is dark only where the other band does not cross it, so a crossing has no dark
      // lines through its middle.
      bool edge = (in_across && !in_down && (y == 4 || y == 11)) || (in_down && !in_across && (x == 4 || x == 11));
      uint32_t n = noise(x, y, 37) % 11;
      c.px[y][x] = edge ? DIRT_DARK : (n == 0 ? DIRT_LIGHT : DIRT_MID);
    }
  }
}

// A default Cell has every pixel at 0 and every quarter on SLOT_GREEN, which is what MT_COUNT
// returns.
Cell paint_metatile(CartMetatile m) {
  Cell c;
  switch (m) {
    case MT_PLAIN:
      slots(c, SLOT_GREEN, SLOT_GREEN, SLOT_GREEN, SLOT_GREEN);
      mirrored(c, [](int x, int y) { return grass_at(x, y, 3); });
      break;
    case MT_FLOWERS: {
      slots(c, SLOT_GREEN, SLOT_GREEN, SLOT_GREEN, SLOT_GREEN);
      paint_grass(c, 5);
      // Each spot gets four petals, above, below, left and right. All spots lie within 3..12, so y
      // ± 1 and x ± 1 stay inside the cell. Even spots have yellow petals around a shadow centre,
      // and odd spots have white petals around a yellow one.
      const int spots[4][2] = {{3, 4}, {11, 3}, {6, 11}, {12, 12}};
      for (int i = 0; i < 4; ++i) {
        int x = spots[i][0], y = spots[i][1];
        uint8_t petal = i % 2 ? FLOWER_WHITE : FLOWER_YELLOW;
        c.px[y - 1][x] = c.px[y + 1][x] = c.px[y][x - 1] = c.px[y][x + 1] = petal;
        c.px[y][x] = i % 2 ? FLOWER_YELLOW : GRASS_SHADOW;
      }
      break;
    }
    case MT_WOODS:
      slots(c, SLOT_GREEN, SLOT_GREEN, SLOT_GREEN, SLOT_GREEN);
      paint_grass(c, 7);
      paint_tree(c, 4, 5);
      paint_tree(c, 10, 9);
      break;
    case MT_HILL:
      slots(c, SLOT_ROCK, SLOT_ROCK, SLOT_ROCK, SLOT_ROCK);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          uint8_t v = noise(x, y, 11) % 7 == 0 ? HILL_GRASS_DARK : HILL_GRASS;
          // The rock widens with the row: half = (y - 3) * 7 / 10 is 0 at y = 4, which leaves no
          // columns, and 7 at y = 14, which gives columns 1-14. The two leftmost rock columns are
          // light and the two rightmost are dark.
          int half = (y - 3) * 7 / 10;
          if (y >= 4 && y <= 14 && x >= 8 - half && x <= 7 + half) {
            v = ROCK_MID;
            if (x <= 8 - half + 1) v = ROCK_LIGHT;
            if (x >= 7 + half - 1) v = ROCK_DARK;
          }
          c.px[y][x] = v;
        }
      }
      break;
    case MT_PEAK:
      slots(c, SLOT_ROCK, SLOT_ROCK, SLOT_ROCK, SLOT_ROCK);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          uint8_t v = noise(x, y, 13) % 5 == 0 ? ROCK_DARK : ROCK_MID;
          // half = y widens the peak one column each side per row: row 1 covers columns 7-8. Rows
          // above 5 inside the peak are snow, and below that the left half is light.
          int half = y;
          if (x >= 8 - half && x <= 7 + half) v = x < 8 ? ROCK_LIGHT : ROCK_MID;
          if (y < 5 && x >= 8 - half && x <= 7 + half) v = SNOW;
          c.px[y][x] = v;
        }
      }
      break;
    case MT_LAKE:
      slots(c, SLOT_WATER, SLOT_WATER, SLOT_WATER, SLOT_WATER);
      mirrored(c, [](int x, int y) -> uint8_t {
        // Two ripple lines in the quarter pattern, which the mirroring repeats in every quarter.
        if ((y == 2 && x >= 2 && x <= 5) || (y == 6 && x >= 5)) return WATER_LIGHT;
        return noise(x, y, 17) % 13 == 0 ? WATER_DARK : WATER_MID;
      });
      break;
    case MT_SHORE_WEST:
    case MT_SHORE_EAST: {
      slots(c, SLOT_GREEN, SLOT_WATER, SLOT_GREEN, SLOT_WATER);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          // Grass fills columns 0-7. Column 8 is foam, with column 9 added every fourth row, and
          // the rest is water.
          if (x < 8) {
            c.px[y][x] = grass_at(x, y, 19);
          } else if (x == 8 || (x == 9 && y % 4 == 1)) {
            c.px[y][x] = FOAM;
          } else {
            c.px[y][x] = (y % 6 == 3 && x >= 11 && x <= 13) ? WATER_LIGHT : WATER_MID;
          }
        }
      }
      if (m == MT_SHORE_EAST) {
        // Reversing each row moves the foam to column 7, with its extra pixels in column 6. The
        // slots are swapped so that the palettes follow the pixels.
        for (int y = 0; y < 16; ++y) std::reverse(c.px[y], c.px[y] + 16);
        slots(c, SLOT_WATER, SLOT_GREEN, SLOT_WATER, SLOT_GREEN);
      }
      break;
    }
    case MT_ROAD_ACROSS:
      slots(c, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT);
      paint_road(c, true, false);
      break;
    case MT_ROAD_DOWN:
      slots(c, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT);
      paint_road(c, false, true);
      break;
    case MT_ROAD_CROSSING:
      slots(c, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT);
      paint_road(c, true, true);
      break;
    case MT_DECK:
      slots(c, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          // Planks have a dark seam every fourth column. Rows 0-1 and 14-15 are a stone rim,
          // darkest on the outermost rows.
          uint8_t v = x % 4 == 3 ? PLANK_DARK : PLANK;
          if (y <= 1 || y >= 14) v = y == 0 || y == 15 ? STONE_DARK : STONE;
          c.px[y][x] = v;
        }
      }
      break;
    case MT_FORT:
      slots(c, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          uint8_t v = STONE;
          // Later tests win: mortar lines on every fourth row with staggered joints, battlements
          // across rows 0-2, then a door from row 9 and a roof band on rows 4-6.
          if (y % 4 == 3 || (x + (y / 4) * 2) % 6 == 0) v = STONE_DARK;
          if (y < 3 && x % 4 >= 2) v = VERGE;
          if (y >= 9 && x >= 6 && x <= 9) v = DOOR;
          if (y >= 4 && y <= 6 && x >= 2 && x <= 13) v = ROOF;
          c.px[y][x] = v;
        }
      }
      break;
    case MT_HOUSE:
      slots(c, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT, SLOT_BUILT);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          uint8_t v = VERGE;
          int half = y;
          // The roof is a triangle on rows 1-7 that widens one column each side per row. Its left
          // half uses ROOF and its right half ROOF_DARK.
          if (y >= 1 && y <= 7 && x >= 8 - half && x <= 7 + half) v = x < 8 ? ROOF : ROOF_DARK;
          if (y >= 8 && y <= 14 && x >= 3 && x <= 12) v = STONE;
          if (y >= 11 && y <= 14 && x >= 7 && x <= 8) v = DOOR;
          if (y >= 9 && y <= 10 && x >= 4 && x <= 5) v = WINDOW_GLASS;
          c.px[y][x] = v;
        }
      }
      break;
    case MT_WALL:
      slots(c, SLOT_ROCK, SLOT_ROCK, SLOT_ROCK, SLOT_ROCK);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) c.px[y][x] = (y % 4 == 3 || (x + (y / 4 % 2) * 4) % 8 == 0) ? MORTAR : BRICK;
      break;
    case MT_COUNT:
      break;
  }
  return c;
}

using TilePixels = std::array<uint8_t, 64>;

// h mirrors columns and v mirrors rows. cart_art_terrain passes flip bit 0 as h and bit 1 as v.
TilePixels flipped(const TilePixels& t, bool h, bool v) {
  TilePixels out{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) out[y * 8 + x] = t[(v ? 7 - y : y) * 8 + (h ? 7 - x : x)];
  return out;
}

void encode_tile(const TilePixels& t, uint8_t* out) {
  // Two pixels per byte, with the left (even) pixel in the low nibble. Values are masked to four
  // bits.
  for (int i = 0; i < 32; ++i) out[i] = uint8_t((t[2 * i] & 15) | ((t[2 * i + 1] & 15) << 4));
}

// Writes a w x h sprite into the 2-D OBJ tile grid from `first_tile` on.
void put_obj(std::vector<uint8_t>& obj, int first_tile, int w, int h, const uint8_t* px) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // In the 2-D layout tile rows lie OBJ_ROW_TILES apart. For a 16x16 sprite at tile 2, pixel
      // (9, 10) lands in tile 2 + 1 + 32 = 35 at byte 35 * 32 + 8 = 1128, high nibble. The other
      // nibble is kept, so neighbouring pixels do not clobber each other.
      int tile = first_tile + x / 8 + OBJ_ROW_TILES * (y / 8);
      size_t at = size_t(tile) * TILE_BYTES + size_t(y % 8) * 4 + size_t(x % 8) / 2;
      uint8_t v = px[y * w + x] & 15;
      obj[at] = uint8_t(x % 2 ? (obj[at] & 0x0F) | (v << 4) : (obj[at] & 0xF0) | v);
    }
  }
}

// Draws `outline` on every empty pixel beside a drawn one.
template <size_t N>
void outline_shape(std::array<uint8_t, N>& px, int w, int h, uint8_t outline) {
  // Drawn pixels are read from a copy, so outline pixels added in this pass do not count as drawn.
  // Only the four direct neighbours are checked, so the outline is one pixel thick and does not
  // fill diagonal corners.
  std::array<uint8_t, N> src = px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (src[y * w + x]) continue;
      bool near = (x > 0 && src[y * w + x - 1]) || (x < w - 1 && src[y * w + x + 1]) ||
                  (y > 0 && src[(y - 1) * w + x]) || (y < h - 1 && src[(y + 1) * w + x]);
      if (near) px[y * w + x] = outline;
    }
  }
}

// ---- Font: 5x7 glyphs of our own.
struct Glyph {
  char ch;
  const char* rows[7];
};

// '#' marks ink. cart_art_bg_tiles stores each glyph at the tile number of its ASCII code, and
// characters not listed keep a blank tile.
const Glyph GLYPHS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'%', {"##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##"}},
};

TilePixels glyph_tile(const Glyph& g) {
  TilePixels t{};
  // The glyph sits one column in from the tile's left edge.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x)
      if (g.rows[y][x] == '#') t[y * 8 + x + 1] = TEXT_INK;
  // The shadow goes one pixel down and one right of each ink pixel. It runs after all ink is
  // placed and only onto empty pixels, so it never covers ink. Row 7 and column 6 are the furthest
  // it reaches.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x)
      if (g.rows[y][x] == '#' && !t[(y + 1) * 8 + x + 2]) t[(y + 1) * 8 + x + 2] = TEXT_SHADOW;
  return t;
}

// ---- Unit sprites.
enum SpriteStyle { STYLE_LORD, STYLE_KNIGHT, STYLE_ARCHER, STYLE_MAGE, STYLE_CLERIC, STYLE_FIGHTER, STYLE_BRIGAND,
                   // cart_art_obj_tiles paints class cls in style cls - 1, so the order of the
                   // styles follows the class numbers from 1.
                   STYLE_WARLORD, STYLE_CITIZEN };

using Sprite = std::array<uint8_t, 256>;

void sprite_rect(Sprite& s, int x0, int y0, int x1, int y1, uint8_t v) {
  // The rectangle includes both corners and is clipped to the 16x16 sprite.
  for (int y = std::max(y0, 0); y <= std::min(y1, 15); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, 15); ++x) s[y * 16 + x] = v;
}

Sprite paint_sprite(SpriteStyle style) {
  Sprite s{};
  // Robed styles get no legs, a skirt that widens below the body and a centre stripe, white for
  // the cleric. Bulky styles get a wider body and a metal band across the chest.
  bool robe = style == STYLE_MAGE || style == STYLE_CLERIC;
  bool bulky = style == STYLE_KNIGHT || style == STYLE_WARLORD;
  // Legs, body, head.
  if (!robe) {
    sprite_rect(s, 6, 12, 7, 14, BODY_DARK);
    sprite_rect(s, 9, 12, 10, 14, BODY_DARK);
  }
  sprite_rect(s, bulky ? 4 : 5, 7, bulky ? 11 : 10, 11, BODY);
  sprite_rect(s, bulky ? 11 : 10, 7, bulky ? 11 : 10, 11, BODY_DARK);
  if (robe) {
    // (y - 11) / 2 widens the skirt by one column each side every two rows: rows 11-12 span 5-10
    // and rows 13-14 span 4-11.
    for (int y = 11; y <= 14; ++y) sprite_rect(s, 5 - (y - 11) / 2, y, 10 + (y - 11) / 2, y, BODY);
    sprite_rect(s, 7, 7, 8, 14, style == STYLE_CLERIC ? WHITE : BODY_DARK);
  }
  if (bulky) sprite_rect(s, 5, 8, 10, 9, METAL);
  sprite_rect(s, 6, 2, 9, 5, SKIN);
  sprite_rect(s, 6, 1, 9, 2, HAIR);
  s[3 * 16 + 7] = s[3 * 16 + 8] = OUTLINE;
  switch (style) {
    case STYLE_LORD:
      // The blade runs down from (11, 4) and steps one column right every two rows.
      for (int i = 0; i < 7; ++i) s[(4 + i) * 16 + 11 + i / 2] = METAL;
      sprite_rect(s, 4, 7, 4, 12, BODY_DARK);
      break;
    case STYLE_KNIGHT:
      sprite_rect(s, 13, 2, 13, 14, WOOD);
      sprite_rect(s, 13, 0, 13, 1, METAL);
      sprite_rect(s, 6, 1, 9, 1, METAL);
      break;
    case STYLE_ARCHER:
      // The bow runs down column 2, with its ends on rows 4 and 12 bent to column 3.
      for (int y = 4; y <= 12; ++y) s[y * 16 + (y == 4 || y == 12 ? 3 : 2)] = WOOD;
      break;
    case STYLE_MAGE:
      sprite_rect(s, 7, 0, 8, 0, BODY);
      sprite_rect(s, 5, 1, 10, 1, BODY);
      break;
    case STYLE_CLERIC:
      sprite_rect(s, 13, 3, 13, 15, WOOD);
      sprite_rect(s, 12, 1, 14, 2, WHITE);
      break;
    case STYLE_FIGHTER:
    case STYLE_BRIGAND:
    case STYLE_WARLORD:
      sprite_rect(s, 12, 5, 12, 14, WOOD);
      sprite_rect(s, 13, 5, 14, 8, METAL);
      if (style == STYLE_BRIGAND) sprite_rect(s, 6, 1, 9, 1, BODY);
      if (style == STYLE_WARLORD) {
        s[1 * 16 + 5] = s[0 * 16 + 4] = WHITE;
        s[1 * 16 + 10] = s[0 * 16 + 11] = WHITE;
      }
      break;
    case STYLE_CITIZEN:
      sprite_rect(s, 5, 7, 10, 8, WHITE);
      break;
  }
  // The outline is drawn last, so it wraps every part, weapons included.
  outline_shape(s, 16, 16, OUTLINE);
  return s;
}

// The second animation frame: the picture moves down one row, the bottom row drops off and row 0
// is left empty.
Sprite bob(const Sprite& s) {
  Sprite out{};
  for (int y = 1; y < 16; ++y)
    for (int x = 0; x < 16; ++x) out[y * 16 + x] = s[(y - 1) * 16 + x];
  return out;
}

// ---- Palette assembly.

constexpr uint16_t filler_colour(int p, int i) {
  // A fixed 15-bit colour made from palette and index, so unused entries differ from one another
  // instead of all being 0. The clash pass in cart_art_bg_palettes may still shift them.
  return uint16_t((uint32_t(p) * 2654435761u + uint32_t(i) * 40503u + 12345u) % 0x8000u);
}

uint16_t fogged(uint16_t c) {
  int r = c & 31, g = (c >> 5) & 31, b = (c >> 10) & 31;
  // Each channel falls to 3/5 and blue gains 4, capped at 31: rgb(15, 24, 9) becomes (9, 14, 9).
  return rgb(r * 3 / 5, g * 3 / 5, std::min(31, b * 3 / 5 + 4));
}

// A 32x32 picture stored as four tiles a row: pixel (20, 9) lies in tile 1 * 4 + 2 = 6.
int mini_index(int x, int y) { return (y / 8) * 4 + x / 8; }

}  // namespace

std::array<uint16_t, 256> cart_art_bg_palettes() {
  std::array<uint16_t, 256> pal{};
  std::array<bool, 256> set{};
  // Index 0 and zero colours are skipped and left unset, so they take filler colours later.
  auto put = [&](int p, const uint16_t* colours, bool fog) {
    for (int i = 1; i < 16; ++i) {
      if (!colours[i]) continue;
      pal[size_t(p * 16 + i)] = fog ? fogged(colours[i]) : colours[i];
      set[size_t(p * 16 + i)] = true;
    }
  };
  // With rotations 6 and 10, slots 0-3 fill palettes 6-9 and their fogged copies fill palettes
  // 10-13.
  for (int k = 0; k < CART_TERRAIN_SLOTS; ++k) {
    put((k + CART_ROTATION_NORMAL) & 15, SLOT_COLOURS[k], false);
    put((k + CART_ROTATION_FOG) & 15, SLOT_COLOURS[k], true);
  }
  put(CART_PAL_WINDOW, WINDOW_COLOURS, false);
  put(CART_PAL_FONT, FONT_COLOURS, false);
  put(CART_PAL_MOVE, MOVE_COLOURS, false);
  put(CART_PAL_RANGE, RANGE_COLOURS, false);
  pal[0] = BACKDROP;
  set[0] = true;
  // Palettes 0, 3, 14 and 15 and every index no table drew get filler colours.
  for (int i = 0; i < 256; ++i)
    if (!set[size_t(i)]) pal[size_t(i)] = filler_colour(i / 16, i % 16);

  // Palette learning tells palettes apart by the colour at one index, so no
  // two palettes may share a colour at any index. Drawn colours win over
  // fillers: the earlier a palette comes here, the less it is nudged.
  const int order[16] = {6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 4, 5, 0, 3, 14, 15};
  for (int n = 0; n < 16; ++n) {
    int p = order[n];
    for (int i = 0; i < 16; ++i) {
      uint16_t& c = pal[size_t(p * 16 + i)];
      for (;;) {
        bool clash = false;
        for (int m = 0; m < n; ++m)
          if ((pal[size_t(order[m] * 16 + i)] & 0x7FFF) == (c & 0x7FFF)) clash = true;
        if (!clash) break;
        // Adding 0x0421 raises red, green and blue by one each, with carries, so rgb(2, 3, 8)
        // becomes (3, 4, 9). The step is odd, so it visits every 15-bit value. At most 15 earlier
        // colours can clash, so the loop always ends.
        c = uint16_t((c + 0x0421) & 0x7FFF);
      }
    }
  }
  return pal;
}

std::array<uint16_t, 256> cart_art_obj_palettes() {
  std::array<uint16_t, 256> pal{};
  // Palettes 1-3 share every colour but the two body shades, and palettes 4-15 stay 0.
  for (int i = 0; i < 16; ++i) pal[size_t(i)] = MARK_COLOURS[i];
  for (int f = 0; f < 3; ++f) {
    uint16_t* p = &pal[size_t((CART_OBJ_PAL_PLAYER + f) * 16)];
    p[BODY] = FACTION_BODY[f][0];
    p[BODY_DARK] = FACTION_BODY[f][1];
    p[SKIN] = rgb(30, 24, 18);
    p[OUTLINE] = rgb(2, 2, 4);
    p[METAL] = rgb(22, 22, 24);
    p[WOOD] = rgb(17, 10, 4);
    p[HAIR] = rgb(26, 18, 6);
    p[WHITE] = rgb(31, 31, 30);
  }
  return pal;
}

CartTerrainArt cart_art_terrain() {
  CartTerrainArt art;
  std::vector<TilePixels> tiles(1);  // tile 0 stays blank
  // Four entries per metatile, so metatile m's entries sit at 4m to 4m + 3, in the order top-left,
  // top-right, bottom-left, bottom-right: bit 0 of q is the column and bit 1 is the row.
  for (int m = 0; m < MT_COUNT; ++m) {
    Cell c = paint_metatile(CartMetatile(m));
    for (int q = 0; q < 4; ++q) {
      int qx = q & 1, qy = q >> 1;
      TilePixels t{};
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) t[y * 8 + x] = c.px[qy * 8 + y][qx * 8 + x];
      uint16_t entry = 0;
      bool found = false;
      // The search starts at 1, so the blank tile 0 is never reused. f = 0 is no flip, 1
      // horizontal, 2 vertical and 3 both. On a mirrored plain, the top-right quarter becomes the
      // first tile with HFLIP set.
      for (size_t k = 1; k < tiles.size() && !found; ++k) {
        for (int f = 0; f < 4 && !found; ++f) {
          if (flipped(tiles[k], f & 1, f & 2) != t) continue;
          entry = uint16_t(k | ((f & 1) ? ENTRY_HFLIP : 0) | ((f & 2) ? ENTRY_VFLIP : 0));
          found = true;
        }
      }
      if (!found) {
        entry = uint16_t(tiles.size());
        tiles.push_back(t);
      }
      // The top four bits carry the quarter's terrain slot, which the rotation turns into a
      // palette.
      art.tileset.push_back(uint16_t(entry | (c.slot[qy][qx] << 12)));
    }
  }
  art.tiles.assign(tiles.size() * TILE_BYTES, 0);
  for (size_t k = 0; k < tiles.size(); ++k) encode_tile(tiles[k], &art.tiles[k * TILE_BYTES]);
  return art;
}

std::vector<uint8_t> cart_art_bg_tiles() {
  std::vector<uint8_t> out(size_t(CART_BG_TILE_COUNT) * TILE_BYTES, 0);
  // Window frame pieces: top-left .. bottom-right, rings of outline, light
  // and mid frame around the fill.
  for (int piece = 0; piece < 9; ++piece) {
    // piece % 3 picks the left, middle or right column and piece / 3 the top, middle or bottom
    // row.
    int h = piece % 3, v = piece / 3;
    TilePixels t{};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // d is the distance to the outer sides this piece has, taking the nearer at a corner. The
        // middle piece has none and keeps 99, so it is all fill.
        int d = 99;
        if (h == 0) d = std::min(d, x);
        if (h == 2) d = std::min(d, 7 - x);
        if (v == 0) d = std::min(d, y);
        if (v == 2) d = std::min(d, 7 - y);
        t[y * 8 + x] = d == 0 ? FRAME_OUTLINE : (d == 1 ? FRAME_LIGHT : (d == 2 ? FRAME_MID : WINDOW_FILL));
      }
    }
    encode_tile(t, &out[size_t(CART_TILE_WINDOW_FIRST + piece) * TILE_BYTES]);
  }
  // The cast keeps the tile number of each glyph's ASCII code non-negative.
  for (const Glyph& g : GLYPHS) encode_tile(glyph_tile(g), &out[size_t(uint8_t(g.ch)) * TILE_BYTES]);
  // Range squares: a 16x16 square with a bright edge, as tiles t..t+3.
  for (int base : {CART_TILE_MOVE_SQUARE, CART_TILE_RANGE_SQUARE}) {
    // Four quarters in the same order as terrain quarters. The edge is drawn only on the 16x16
    // square's outer border, so the seams between tiles carry no line.
    for (int q = 0; q < 4; ++q) {
      TilePixels t{};
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          int sx = (q & 1) * 8 + x, sy = (q >> 1) * 8 + y;
          bool edge = sx == 0 || sy == 0 || sx == 15 || sy == 15;
          t[y * 8 + x] = edge ? SQUARE_EDGE : SQUARE_FILL;
        }
      }
      encode_tile(t, &out[size_t(base + q) * TILE_BYTES]);
    }
  }
  return out;
}

std::vector<uint8_t> cart_art_obj_tiles() {
  std::vector<uint8_t> obj(size_t(OBJ_TILES) * TILE_BYTES, 0);
  // Cursor: four gold corner brackets with a dark rim.
  std::array<uint8_t, 256> cursor{};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Folding coordinates into the top-left quadrant gives every corner the same L bracket, two
      // pixels thick and six long. The dark rim is added afterwards, and the cursor occupies tiles
      // 2, 3, 34 and 35.
      int cx = x < 8 ? x : 15 - x, cy = y < 8 ? y : 15 - y;
      if ((cx <= 1 && cy <= 5) || (cy <= 1 && cx <= 5)) cursor[size_t(y * 16 + x)] = CURSOR_GOLD;
    }
  }
  outline_shape(cursor, 16, 16, CURSOR_DARK);
  put_obj(obj, CART_OBJ_TILE_CURSOR, 16, 16, cursor.data());

  std::array<uint8_t, 64> mark{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Manhattan distance on doubled coordinates centred between pixels 3 and 4: d <= 4 is
      // orange, 5-6 is the frame colour, and the rest is transparent.
      int d = std::abs(2 * x - 7) + std::abs(2 * y - 7);
      mark[size_t(y * 8 + x)] = d <= 4 ? MARK_ORANGE : (d <= 6 ? BAR_FRAME : 0);
    }
  put_obj(obj, CART_OBJ_TILE_INDICATOR, 8, 8, mark.data());

  const int bars[12] = CART_HP_BAR_TILES;
  for (int level = 0; level < 12; ++level) {
    std::array<uint8_t, 128> bar{};
    // The twelve interior columns 2-13 fill by level: level 0 fills 12, level 5 fills 12 * 6 / 11
    // = 6, and level 11 fills 0. Each 16x8 bar takes two tiles from its listed tile.
    int filled = 12 * (11 - level) / 11;
    for (int y = 2; y <= 5; ++y) {
      for (int x = 1; x <= 14; ++x) {
        bool frame = y == 2 || y == 5 || x == 1 || x == 14;
        bar[size_t(y * 16 + x)] = frame ? BAR_FRAME : (x - 2 < filled ? BAR_FILL : BAR_EMPTY);
      }
    }
    put_obj(obj, bars[level], 16, 8, bar.data());
  }

  std::vector<uint8_t> sprites = cart_art_class_sprites();
  for (size_t cls = 1; cls < sprites.size(); ++cls) {
    Sprite frame = paint_sprite(SpriteStyle(cls - 1));
    for (int f = 0; f < 2; ++f) {
      // Each class takes sprite numbers sprites[cls] and sprites[cls] + 1, the second for the
      // bobbed frame. Class 9 has sprite 16, at tile 128 + 0 + 64 = 192.
      int s = sprites[cls] + f;
      Sprite pic = f ? bob(frame) : frame;
      put_obj(obj, CART_OBJ_TILE_UNITS + 2 * (s % 16) + 64 * (s / 16), 16, 16, pic.data());
    }
  }
  return obj;
}

std::vector<uint8_t> cart_art_class_sprites() {
  // One entry per class record. Entry 0 stays 0 and class c gets 2 * (c - 1), leaving two frames
  // for each class.
  std::vector<uint8_t> s(cart_classes().size(), 0);
  for (size_t cls = 1; cls < s.size(); ++cls) s[cls] = uint8_t(2 * (cls - 1));
  return s;
}

CartPortrait cart_art_portrait(const PortraitLook& look) {
  enum : uint8_t { P_OUTLINE = 1, P_SKIN, P_SKIN_SHADE, P_HAIR, P_HAIR_SHADE, P_CLOTHES, P_CLOTHES_SHADE, P_WHITE,
                   P_IRIS, P_MOUTH, P_TRIM };
  CartPortrait p{};
  auto shade = [](uint16_t c, int num) {
    return rgb((c & 31) * num / 10, ((c >> 5) & 31) * num / 10, ((c >> 10) & 31) * num / 10);
  };
  // Entries follow the P_ enum order, with index 0 transparent. Shades scale every channel by num
  // / 10.
  p.palette = {0, rgb(3, 2, 2), look.skin, shade(look.skin, 8), look.hair, shade(look.hair, 6), look.clothes,
               shade(look.clothes, 6), rgb(30, 30, 29), look.eyes, rgb(22, 9, 9), rgb(29, 24, 6)};
  auto at = [&](int x, int y) -> uint8_t& { return p.pixels[size_t(y * CART_PORTRAIT_W + x)]; };
  auto ellipse = [&](int cx, int cy, int rx, int ry, uint8_t v, int y_min) {
    for (int y = std::max(0, cy - ry); y < std::min(CART_PORTRAIT_H, cy + ry + 1); ++y) {
      for (int x = std::max(0, cx - rx); x < std::min(CART_PORTRAIT_W, cx + rx + 1); ++x) {
        int dx = x - cx, dy = y - cy;
        // The integer form of dx^2 / rx^2 + dy^2 / ry^2 <= 1, restricted to rows from y_min down.
        if (y >= y_min && dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) at(x, y) = v;
      }
    }
  };
  // Shoulders and collar.
  ellipse(40, 80, 38, 26, P_CLOTHES, 54);
  // Later layers overwrite earlier ones. Here the clothes from column 56 rightward turn to the
  // shade colour.
  for (int y = 54; y < CART_PORTRAIT_H; ++y)
    for (int x = 56; x < CART_PORTRAIT_W; ++x)
      if (at(x, y) == P_CLOTHES) at(x, y) = P_CLOTHES_SHADE;
  // Two trim lines start at columns 33 and 46 on row 54 and draw one column closer every two rows.
  for (int i = 0; i < 8; ++i) at(33 + i / 2, 54 + i) = at(46 - i / 2, 54 + i) = P_TRIM;
  // Hair behind the head, or a hood.
  if (look.hair_style == 1) ellipse(40, 32, 20, 26, P_HAIR, 0);
  if (look.hair_style == 3) ellipse(40, 30, 21, 26, P_CLOTHES, 0);
  // Neck and head.
  for (int y = 42; y < 56; ++y)
    for (int x = 34; x <= 45; ++x) at(x, y) = P_SKIN_SHADE;
  ellipse(40, 28, 15, 19, P_SKIN, 0);
  // Recolouring the head's right side, columns 47-55, shades the face.
  for (int y = 9; y < 48; ++y)
    for (int x = 47; x < 56; ++x)
      if (at(x, y) == P_SKIN) at(x, y) = P_SKIN_SHADE;
  // Hair on top, or a beard.
  if (look.hair_style == 0 || look.hair_style == 1) {
    ellipse(40, 24, 16, 16, P_HAIR, 0);
    // Below row 18, hair inside columns 31-49 goes back to skin, which opens the face under a
    // fringe.
    for (int y = 8; y < 24; ++y)
      for (int x = 26; x < 55; ++x)
        if (at(x, y) == P_HAIR && y > 18 && (x > 30 && x < 50)) at(x, y) = P_SKIN;
  }
  if (look.hair_style == 2) {
    // For style 2, skin and shaded skin from row 35 down become beard, darker below row 44.
    for (int y = 35; y < 48; ++y)
      for (int x = 25; x < 56; ++x)
        if (at(x, y) == P_SKIN || at(x, y) == P_SKIN_SHADE) at(x, y) = y > 44 ? P_HAIR_SHADE : P_HAIR;
  }
  if (look.hair_style == 3) ellipse(40, 14, 15, 6, P_CLOTHES_SHADE, 0);
  // Eyes, brows, nose and mouth.
  for (int side = 0; side < 2; ++side) {
    // Eye whites cover rows 27-28 in five columns from 32 and from 44. Brows sit on row 24, and
    // the iris is the middle 2x2 of each eye.
    int ex = side ? 44 : 32;
    for (int x = ex; x < ex + 5; ++x) {
      at(x, 27) = at(x, 28) = P_WHITE;
      at(x, 24) = P_HAIR_SHADE;
    }
    at(ex + 2, 27) = at(ex + 3, 27) = at(ex + 2, 28) = at(ex + 3, 28) = P_IRIS;
  }
  for (int y = 30; y < 35; ++y) at(40, y) = P_SKIN_SHADE;
  for (int x = 36; x <= 44; ++x) at(x, 39) = P_MOUTH;
  // Outlining last puts a one-pixel rim around the whole figure.
  outline_shape(p.pixels, CART_PORTRAIT_W, CART_PORTRAIT_H, P_OUTLINE);
  return p;
}

std::vector<uint8_t> cart_portrait_sheet(const CartPortrait& p) {
  // The six blocks of the game's sheet: tile columns and rows of the sheet,
  // size in pixels, and where the block lies in the 96x80 work picture whose
  // columns 8..87 and rows 0..71 are the portrait.
  struct Block {
    int col, row, w, h, wx, wy;
  };
  const Block blocks[6] = {{0, 0, 64, 32, 16, 0},   {8, 0, 64, 32, 16, 32},  {16, 0, 32, 16, 16, 64},
                           {16, 2, 32, 16, 48, 64}, {20, 0, 16, 32, 0, 48}, {22, 0, 16, 32, 80, 48}};
  std::vector<uint8_t> sheet(CART_PORTRAIT_SHEET_BYTES, 0);
  for (const Block& b : blocks) {
    for (int y = 0; y < b.h; ++y) {
      for (int x = 0; x < b.w; ++x) {
        // Work column = portrait column + 8. For the block at tile column 20, ox runs from -8, so
        // its first eight columns stay 0. Rows past the portrait's height, in the blocks at row
        // 64, stay 0 as well.
        int ox = b.wx + x - 8, oy = b.wy + y;
        if (ox < 0 || ox >= CART_PORTRAIT_W || oy >= CART_PORTRAIT_H) continue;
        uint8_t v = p.pixels[size_t(oy * CART_PORTRAIT_W + ox)] & 15;
        // The sheet is 32 tiles a row. For the second block, pixel (0, 0) reads portrait (8, 32)
        // into tile 8.
        int tile = b.col + x / 8 + 32 * (b.row + y / 8);
        size_t at = size_t(tile) * TILE_BYTES + size_t(y % 8) * 4 + size_t(x % 8) / 2;
        sheet[at] = uint8_t(x % 2 ? (sheet[at] & 0x0F) | (v << 4) : (sheet[at] & 0xF0) | v);
      }
    }
  }
  return sheet;
}

std::vector<uint8_t> cart_portrait_mini(const CartPortrait& p) {
  // Every second pixel of the 64x64 area the mini portrait is shown over,
  // at (8, 4) twice as large.
  std::vector<uint8_t> mini(CART_PORTRAIT_MINI_BYTES, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Mini pixel (x, y) reads portrait (8 + 2x, 4 + 2y), so (31, 31) reads (70, 66). The result
      // is packed into 16 tiles laid out by mini_index.
      uint8_t v = p.pixels[size_t((4 + 2 * y) * CART_PORTRAIT_W + 8 + 2 * x)] & 15;
      size_t at = size_t(mini_index(x, y)) * TILE_BYTES + size_t(y % 8) * 4 + size_t(x % 8) / 2;
      mini[at] = uint8_t(x % 2 ? (mini[at] & 0x0F) | (v << 4) : (mini[at] & 0xF0) | v);
    }
  }
  return mini;
}
