/*
 * Exercises the map-view overlay drawing against fake GBA memory: movement and range squares, unit
 * sprites from the sprite list or from unit handles, the enemy indicator, HP bars, cursor
 * brackets, and the probe that looks for the game's own HP bars in OAM. Each test builds a Scene,
 * which holds the fake memory, a reader over it, a snapshot and a canvas filled with OLD. The test
 * writes tiles and palettes into the fake memory, then calls one drawing function. Results are
 * checked as exact ARGB pixels, as the set of colours in a cell, or as the bounding box of one
 * colour, so the palettes are filled with colours that differ from each other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "fake_memory.h"
#include "game/snapshot.h"
#include "mapview/overlays.h"
#include "mapview/viewport.h"
#include "shared/gba.h"

namespace {

// Tile and palette bases in the GBA memory map. Graphics written here are what the drawing
// functions must pick up for the expected colours to appear.
constexpr uint32_t BG_TILES = 0x06000000;
constexpr uint32_t OBJ_TILES = 0x06010000;
constexpr uint32_t BG_PALETTES = 0x05000000;
constexpr uint32_t OBJ_PALETTES = 0x05000200;
// The BG2 map buffer the snapshot points at. Its 32 rows of 64 bytes from here stay well inside
// EWRAM.
constexpr uint32_t BG2_BUFFER = 0x02010000;
// Any pixel still equal to OLD after a draw was left untouched, which is how clipping and
// transparency are checked.
constexpr uint32_t OLD = 0xff404040;  // the canvas under the overlays

// The canvas is wider and taller than the 16x12-cell map at 16 pixels a cell (256x192), so the
// whole map fits with room around it.
constexpr int CANVAS_W = 320, CANVAS_H = 240;

// Packs 5-bit channels into a BGR555 value with red in the low bits: bgr(31, 0, 0) is 0x001F and
// bgr(0, 0, 31) is 0x7C00.
uint16_t bgr(int r, int g, int b) { return static_cast<uint16_t>(r | g << 5 | b << 10); }

// A 4bpp tile of one colour index, or of two in a left/right split.
void solid_tile(FakeMemory* mem, uint32_t base, uint32_t tile, uint8_t left, uint8_t right) {
  // A 4bpp tile is 32 bytes, 4 per row of 8 pixels, and each byte carries two pixels. Bytes 0 and
  // 1 of a row cover pixels 0 to 3 and bytes 2 and 3 cover pixels 4 to 7. Writing the index into
  // both nibbles makes both pixels of a byte equal.
  for (uint32_t row = 0; row < 8; ++row) {
    for (uint32_t pair = 0; pair < 4; ++pair) {
      const uint8_t index = pair < 2 ? left : right;
      fake_mem_put8(mem, base + 32 * tile + 4 * row + pair, static_cast<uint8_t>(index | index << 4));
    }
  }
}

// Shared fixture: fake memory with its reader, a heap-allocated snapshot, and a canvas whose every
// pixel starts as OLD.
struct Scene {
  FakeMemory mem;
  ByteReader reader;
  std::unique_ptr<MapSnapshot> snap = std::make_unique<MapSnapshot>();
  std::vector<uint32_t> canvas = std::vector<uint32_t>(CANVAS_W * CANVAS_H, OLD);
  XmapViewport viewport{CANVAS_W, CANVAS_H, 40, 20};

  Scene() {
    fake_mem_init(&mem);
    reader = fake_mem_reader(&mem);
    *snap = MapSnapshot{};
    snap->map_w = 16;
    snap->map_h = 12;
    // The range-overlay state bit is on by default, so a test that wants nothing drawn must clear
    // it, as the state-bit case does.
    snap->state_bits = MAP_STATE_RANGE_OVERLAY;
    snap->bg2_buffer = BG2_BUFFER;
    // Layer 2: 0xFF (no movement) everywhere to start with.
    for (auto& b : snap->layers[MAP_LAYER_MOVEMENT]) b = 0xff;
  }
  // Row-major canvas lookup with no bounds check, so callers must stay inside CANVAS_W by
  // CANVAS_H.
  uint32_t at(int x, int y) const { return canvas[static_cast<size_t>(y) * CANVAS_W + x]; }
  // Canvas position of map pixel (mx, my).
  int cx(int mx) const { return viewport.gba_x + mx - snap->camera_x; }
  int cy(int my) const { return viewport.gba_y + my - snap->camera_y; }
  // Layers are row-major with map_w cells a row, so put_cell(L, 2, 1, v) writes index 1 * 16 + 2 =
  // 18.
  void put_cell(int layer, int x, int y, uint8_t v) { snap->layers[layer][y * snap->map_w + x] = v; }
  // A 2x2 range block with first tile t and palette p in the BG2 buffer.
  void bg2_block(int row, int col, uint16_t t, uint16_t p, uint16_t flips = 0) {
    // Each BG2 entry holds the tile number in the low bits, flip bits above it and the palette in
    // the top four bits. The four entries of a block share this top part. Rows are 64 bytes (32
    // entries) apart, with tiles t and t+1 on the top row and t+2 and t+3 below.
    const uint16_t top = static_cast<uint16_t>(p << 12 | flips);
    fake_mem_put16(&mem, BG2_BUFFER + 64 * row + 2 * col, top | t);
    fake_mem_put16(&mem, BG2_BUFFER + 64 * row + 2 * (col + 1), top | (t + 1));
    fake_mem_put16(&mem, BG2_BUFFER + 64 * (row + 1) + 2 * col, top | (t + 2));
    fake_mem_put16(&mem, BG2_BUFFER + 64 * (row + 1) + 2 * (col + 1), top | (t + 3));
  }
  // Collects the distinct colours of a w by h rectangle. A one-element set means the whole
  // rectangle was painted uniformly, or left as OLD.
  std::set<uint32_t> colours_in(int x, int y, int w, int h) const {
    std::set<uint32_t> out;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) out.insert(at(i, j));
    return out;
  }
};

// Expected result of drawing colour over old. Each of the three 8-bit channels mixes 10/16 of the
// overlay with 6/16 of the canvas, and alpha is forced opaque. A converted channel of 0xFF over
// OLD's 0x40 gives (255 * 10 + 64 * 6) >> 4 = 2934 >> 4 = 183.
uint32_t blended(uint16_t colour, uint32_t old) {
  const uint32_t c = bgr555_to_abgr(colour);
  uint32_t out = 0xff000000u;
  for (int s = 0; s < 24; s += 8) out |= ((((c >> s) & 0xff) * 10 + ((old >> s) & 0xff) * 6) >> 4) << s;
  return out;
}

// Range tiles: 640..643 colour 1 (left half) and 2 (right half), 644..647
// colour 3 throughout; palette 4 and 5 give those indices distinct colours.
void range_graphics(Scene* s) {
  // All four tiles of a block get the same pattern, so every 8x8 quarter of a block looks alike.
  for (uint32_t t = 640; t < 644; ++t) solid_tile(&s->mem, BG_TILES, t, 1, 2);
  for (uint32_t t = 644; t < 648; ++t) solid_tile(&s->mem, BG_TILES, t, 3, 3);
  // Palette 4 gives red, green and blue for indices 1 to 3, and palette 5 gives yellow, cyan and
  // magenta. So each palette and index pair the tests look for is a different colour.
  fake_mem_put16(&s->mem, BG_PALETTES + 32 * 4 + 2 * 1, bgr(31, 0, 0));
  fake_mem_put16(&s->mem, BG_PALETTES + 32 * 4 + 2 * 2, bgr(0, 31, 0));
  fake_mem_put16(&s->mem, BG_PALETTES + 32 * 4 + 2 * 3, bgr(0, 0, 31));
  fake_mem_put16(&s->mem, BG_PALETTES + 32 * 5 + 2 * 1, bgr(31, 31, 0));
  fake_mem_put16(&s->mem, BG_PALETTES + 32 * 5 + 2 * 2, bgr(0, 31, 31));
  fake_mem_put16(&s->mem, BG_PALETTES + 32 * 5 + 2 * 3, bgr(31, 0, 31));
}

// Movement squares are expected in palette 4 colour 3, the look of tiles 644..647, even though the
// buffer's block uses palette 5 and tile 640. Range squares take both tile and palette from that
// block. Cells are 16 pixels, so cell (1,1) starts at map pixel (16,16).
TEST(RangeOverlay, MovementBeforeRangeAndTilesFromTheBg2Buffer) {
  Scene s;
  range_graphics(&s);
  s.snap->flags = SNAP_MOVEMENT | SNAP_RANGE;
  s.bg2_block(3, 5, 640, 5);  // range squares drawn with 640; movement keeps 644
  // Movement bytes act as signed: 0x05 and 0x00 draw a movement square, while 0xFF and 0x80
  // (negative) do not. A range value is drawn only where no movement square is.
  s.put_cell(MAP_LAYER_MOVEMENT, 1, 1, 0x05);
  s.put_cell(MAP_LAYER_RANGE, 1, 1, 2);  // movement wins
  s.put_cell(MAP_LAYER_RANGE, 2, 1, 2);  // movement 0xFF (-1): range square
  s.put_cell(MAP_LAYER_MOVEMENT, 3, 1, 0x80);  // -128: no movement, no range
  s.put_cell(MAP_LAYER_MOVEMENT, 4, 1, 0x00);

  // Three squares: movement at cells (1,1) and (4,1), range at (2,1). Cell (3,1) stays OLD.
  EXPECT_EQ(xmap_draw_range_overlay(&s.reader, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W), 3);
  EXPECT_EQ(s.colours_in(s.cx(16), s.cy(16), 16, 16), (std::set<uint32_t>{blended(bgr(0, 0, 31), OLD)}));
  EXPECT_EQ(s.colours_in(s.cx(64), s.cy(16), 16, 16), (std::set<uint32_t>{blended(bgr(0, 0, 31), OLD)}));
  // 640's halves: colour 1 on the left of each 8-pixel tile, 2 on the right.
  EXPECT_EQ(s.at(s.cx(32), s.cy(16)), blended(bgr(31, 31, 0), OLD));
  // Pixel 7 is the last of the left tile's right half, so it carries index 2 (cyan). Pixel 8
  // begins tile 641's left half with index 1 again. Row 15 lies in tile 642 below, which has the
  // same pattern.
  EXPECT_EQ(s.at(s.cx(32) + 7, s.cy(16) + 15), blended(bgr(0, 31, 31), OLD));
  EXPECT_EQ(s.at(s.cx(32) + 8, s.cy(16)), blended(bgr(31, 31, 0), OLD));
  EXPECT_EQ(s.colours_in(s.cx(48), s.cy(16), 16, 16), (std::set<uint32_t>{OLD}));
  // The pixel just left of cell (1,1) belongs to cell (0,1), which has no square.
  EXPECT_EQ(s.at(s.cx(16) - 1, s.cy(16)), OLD);
}

TEST(RangeOverlay, FlagsAndStateDecideWhetherAnythingIsDrawn) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint8_t state_bits;
    int drawn;
  };
  // Cell (0,0) has movement 2 and range 1, and cell (5,5) has range 1 only. With both layers, the
  // movement square hides the range at (0,0), giving 2. With movement alone only (0,0) counts.
  // With range alone both range cells count, giving 2.
  const Case cases[] = {
      {"both layers", SNAP_MOVEMENT | SNAP_RANGE, MAP_STATE_RANGE_OVERLAY, 2},
      {"movement only", SNAP_MOVEMENT, MAP_STATE_RANGE_OVERLAY, 1},
      {"range only: the movement cell counts as range", SNAP_RANGE, MAP_STATE_RANGE_OVERLAY, 2},
      {"state bit clear", SNAP_MOVEMENT | SNAP_RANGE, 0, 0},
      {"no layer captured", SNAP_SPRITES, MAP_STATE_RANGE_OVERLAY, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    range_graphics(&s);
    s.snap->flags = c.flags;
    s.snap->state_bits = c.state_bits;
    s.put_cell(MAP_LAYER_MOVEMENT, 0, 0, 0x02);
    s.put_cell(MAP_LAYER_RANGE, 0, 0, 1);
    s.put_cell(MAP_LAYER_RANGE, 5, 5, 1);
    // The availability check must agree with whether anything gets drawn, so it has to follow the
    // same flags and state bit.
    EXPECT_EQ(xmap_range_overlay_available(s.snap.get()), c.drawn > 0);
    EXPECT_EQ(xmap_draw_range_overlay(&s.reader, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W), c.drawn);
  }
  // A null snapshot is reported as unavailable.
  EXPECT_FALSE(xmap_range_overlay_available(nullptr));
}

// Block origins are scanned up to row and column 30, whose block reaches the 32x32 buffer's last
// row and column. A block needs tiles t..t+3 in order with identical palette and flip bits, t of
// 640 or 644 (648 is refused), and the requested palette. On failure the out tile keeps its
// earlier value, 7 here. The buffer's 0x800 bytes must end by EWRAM's end: 0x0203F800 + 0x800 =
// 0x02040000 fits, while 0x0203F802 overruns by two bytes.
TEST(RangeOverlay, FindRangeTilesNeedsAWholeBlockInEwram) {
  struct Case {
    const char* name;
    uint32_t buffer;
    int row, col;
    uint16_t tile, flips, wrong_neighbour;
    bool found;
  };
  const Case cases[] = {
      {"block of 644", BG2_BUFFER, 2, 2, 644, 0, 0, true},
      {"block of 640 with flips", BG2_BUFFER, 0, 0, 640, 0x0C00, 0, true},
      {"block at the last scanned row and column", BG2_BUFFER, 30, 30, 640, 0, 0, true},
      {"other tile", BG2_BUFFER, 2, 2, 648, 0, 0, false},
      {"neighbour with other flips", BG2_BUFFER, 2, 2, 644, 0, 0x0400, false},
      {"buffer ending past EWRAM", 0x0203F802, 2, 2, 644, 0, 0, false},
      {"buffer at the last place that fits", 0x0203F800, 2, 2, 644, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.snap->bg2_buffer = c.buffer;
    const uint32_t base = c.buffer;
    const uint16_t top = static_cast<uint16_t>(5 << 12 | c.flips);
    fake_mem_put16(&s.mem, base + 64 * c.row + 2 * c.col, top | c.tile);
    // XOR with wrong_neighbour changes only the top-right entry's flip bits, and only in the case
    // that wants a mismatch.
    fake_mem_put16(&s.mem, base + 64 * c.row + 2 * (c.col + 1), (top ^ c.wrong_neighbour) | (c.tile + 1));
    fake_mem_put16(&s.mem, base + 64 * (c.row + 1) + 2 * c.col, top | (c.tile + 2));
    fake_mem_put16(&s.mem, base + 64 * (c.row + 1) + 2 * (c.col + 1), top | (c.tile + 3));
    uint32_t tile = 7;
    // Palette 5 matches what was written. The query with palette 4 below must fail in every case.
    EXPECT_EQ(xmap_find_range_tiles(&s.reader, s.snap.get(), 5, &tile), c.found);
    EXPECT_EQ(tile, c.found ? c.tile : 7u);
    EXPECT_FALSE(xmap_find_range_tiles(&s.reader, s.snap.get(), 4, &tile));
  }
}

// OBJ graphics: tiles 0..127 hold colour 1, tile 16 colour 15 (the
// indicator), and HP-bar tile k of XMAP_HP_BAR_TILES holds colour k + 2 in
// both of its halves. OBJ palette p gives colour i the value obj_colour(p, i).
uint16_t obj_colour(int p, int i) { return static_cast<uint16_t>(p * 2 + i * 64 + 1); }

void obj_graphics(Scene* s) {
  // Tile 16 and the HP-bar tiles are written after the bulk fill, so their colours replace colour
  // 1. Each bar takes two consecutive tiles for its 16-pixel width.
  for (uint32_t t = 0; t < 128; ++t) solid_tile(&s->mem, OBJ_TILES, t, 1, 1);
  solid_tile(&s->mem, OBJ_TILES, 16, 15, 15);
  for (int k = 0; k < 12; ++k) {
    solid_tile(&s->mem, OBJ_TILES, XMAP_HP_BAR_TILES[k], static_cast<uint8_t>(k + 2), static_cast<uint8_t>(k + 2));
    solid_tile(&s->mem, OBJ_TILES, XMAP_HP_BAR_TILES[k] + 1, static_cast<uint8_t>(k + 2),
               static_cast<uint8_t>(k + 2));
  }
  // All 16 OBJ palettes are filled, so whichever palette the code picks yields a colour that
  // identifies it.
  for (int p = 0; p < 16; ++p)
    for (int i = 0; i < 16; ++i) fake_mem_put16(&s->mem, OBJ_PALETTES + 32 * p + 2 * i, obj_colour(p, i));
}

// The bounding box of the canvas pixels of one colour.
struct Box {
  // Starts empty: x1 stays -1 when the colour never appears, which the tests read as "not drawn".
  // In that case w() and h() mean nothing.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int w() const { return x1 - x0 + 1; }
  int h() const { return y1 - y0 + 1; }
};
// Scans the whole canvas, so a stray pixel of the colour anywhere widens the box and fails the
// size checks.
Box box_of(const Scene& s, uint32_t colour) {
  Box b;
  for (int y = 0; y < CANVAS_H; ++y)
    for (int x = 0; x < CANVAS_W; ++x)
      if (s.at(x, y) == colour) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

// The sprite at map pixel (64, 48) uses palette 3 and tile 4, and the tiles it spans hold colour
// 1, so the box of palette 3 colour 1 is its full extent. Classes 0 and 3 give 16x16 at the point,
// and 1 and 4 grow 16 pixels upward. Classes 2 and 5 are 32x32, shifted 8 left and 16 up. 0x42
// moves 2 pixels right on frames with bit 2 set. Class 6 or bit 7 draws nothing.
TEST(UnitSprites, EverySizeClassFromTheSpriteList) {
  struct Case {
    const char* name;
    uint8_t size;
    uint32_t frame;
    bool drawn;
    int dx, dy, w, h;  // box relative to the sprite's map pixel
  };
  const Case cases[] = {
      {"0: 16x16", 0x00, 0, true, 0, 0, 16, 16},
      {"1: 16x32", 0x01, 0, true, 0, -16, 16, 32},
      {"2: 32x32", 0x02, 0, true, -8, -16, 32, 32},
      {"3: 16x16", 0x03, 0, true, 0, 0, 16, 16},
      {"4: 16x32", 0x04, 0, true, 0, -16, 16, 32},
      {"5: 32x32", 0x05, 0, true, -8, -16, 32, 32},
      {"0x42 on a frame with bit 2: shifted right", 0x42, 4, true, -6, -16, 32, 32},
      {"0x42 on a frame without bit 2", 0x42, 3, true, -8, -16, 32, 32},
      {"6: not drawn", 0x06, 0, false, 0, 0, 0, 0},
      {"bit 7: not drawn", 0x80, 0, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    obj_graphics(&s);
    s.snap->camera_x = 16;
    s.snap->camera_y = 8;
    s.snap->cursor_px_x = -100;  // brackets off the canvas
    s.snap->flags = SNAP_SPRITES;
    s.snap->sprite_count = 1;
    s.snap->sprites[0] = MapSprite{64, 48, static_cast<uint16_t>(3 << 12 | 4), c.size};
    EXPECT_EQ(xmap_draw_units(&s.reader, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W, c.frame),
              c.drawn ? 1 : 0);
    const Box b = box_of(s, bgr555_to_abgr(obj_colour(3, 1)));
    if (!c.drawn) {
      EXPECT_EQ(b.x1, -1);
      continue;
    }
    EXPECT_EQ(b.x0, s.cx(64) + c.dx);
    EXPECT_EQ(b.y0, s.cy(48) + c.dy);
    EXPECT_EQ(b.w(), c.w);
    EXPECT_EQ(b.h(), c.h);
  }
}

// Arguments as used here: canvas, stride, clip width and height, top-left corner, size in pixels,
// first tile and OBJ palette. In an 8x16 sprite from tile 100, the lower 8x8 comes from tile 132,
// 32 tiles on. That tile's left half of colour 0 leaves OLD showing.
TEST(UnitSprites, SpriteTilesFollowTheTwoDimensionalLayoutAndSkipColourZero) {
  Scene s;
  obj_graphics(&s);
  solid_tile(&s.mem, OBJ_TILES, 100 + 32, 0, 9);  // the tile below 100: left half transparent
  xmap_blit_obj_tiles(&s.reader, s.canvas.data(), CANVAS_W, CANVAS_W, CANVAS_H, 10, 10, 8, 16, 100, 2);
  EXPECT_EQ(s.at(10, 10), bgr555_to_abgr(obj_colour(2, 1)));
  EXPECT_EQ(s.at(10, 18), OLD);
  EXPECT_EQ(s.at(14, 18), bgr555_to_abgr(obj_colour(2, 9)));
  // Tile numbers wrap at 1024.
  solid_tile(&s.mem, OBJ_TILES, 0, 7, 7);
  // A 16x8 sprite from tile 1023 takes its right half from tile 1024, which wraps to tile 0, so
  // pixel (48, 40) shows colour 7.
  xmap_blit_obj_tiles(&s.reader, s.canvas.data(), CANVAS_W, CANVAS_W, CANVAS_H, 40, 40, 16, 8, 1023, 0);
  EXPECT_EQ(s.at(48, 40), bgr555_to_abgr(obj_colour(0, 7)));
  // Clipped at every edge without touching memory outside the canvas.
  xmap_blit_obj_tiles(&s.reader, s.canvas.data(), CANVAS_W, CANVAS_W, CANVAS_H, -4, CANVAS_H - 4, 8, 8, 1, 1);
  EXPECT_EQ(s.at(0, CANVAS_H - 1), bgr555_to_abgr(obj_colour(1, 1)));
  EXPECT_EQ(s.at(4, CANVAS_H - 1), OLD);
}

// With flags 0 the unit is drawn from sprite_handle: a tile and palette word at handle + 8
// (palette 6, tile 64) and a size byte at handle + 11 (class 0, 16x16). The handle must lie in
// EWRAM. The accepted 0x0203FFF4 and the refused 0x0203FFF8 bracket a limit of handle + 12 <=
// 0x02040000. IWRAM and zero draw nothing.
TEST(UnitSprites, HandlePathReadsTheHandleInsideEwramOnly) {
  struct Case {
    const char* name;
    uint32_t handle;
    int drawn;
  };
  const Case cases[] = {
      {"inside", 0x02001000, 1},
      {"last accepted handle", 0x0203FFF4, 1},
      {"4 bytes beyond", 0x0203FFF8, 0},
      {"IWRAM", 0x03000100, 0},
      {"zero", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    obj_graphics(&s);
    fake_mem_put16(&s.mem, c.handle + 8, 6 << 12 | 64);
    fake_mem_put8(&s.mem, c.handle + 11, 0x00);
    s.snap->flags = 0;
    s.snap->cursor_px_x = -100;
    s.snap->unit_count = 1;
    s.snap->units[0] = MapUnit{};
    s.snap->units[0].x = 3;
    s.snap->units[0].y = 2;
    s.snap->units[0].sprite_handle = c.handle;
    EXPECT_EQ(xmap_draw_units(&s.reader, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W, 0), c.drawn);
    if (c.drawn) {
      // Unit cell (3,2) is map pixel (48,32).
      EXPECT_EQ(s.at(s.cx(48), s.cy(32)), bgr555_to_abgr(obj_colour(6, 1)));
    }
  }
}

// The indicator uses tile 16, the only tile of colour 15, and is expected in palette 0. It shows
// for MAP_FACTION_80 and MAP_FACTION_40 units, but not the player, when attribute bit 0x8000 is
// set and state is not 0x10. It appears only on frames whose value modulo 32 is under 20: frame 19
// shows it, 20 and 31 do not, and 32 shows it again.
TEST(UnitSprites, EnemyIndicatorBlinksTwentyFramesOutOfThirtyTwo) {
  struct Case {
    const char* name;
    uint8_t faction;
    uint32_t attributes, state, frame;
    bool shown;
  };
  const Case cases[] = {
      {"enemy, frame 0", MAP_FACTION_80, 0x8000, 0, 0, true},
      {"enemy, frame 19", MAP_FACTION_80, 0x8000, 0, 19, true},
      {"enemy, frame 20", MAP_FACTION_80, 0x8000, 0, 20, false},
      {"enemy, frame 31", MAP_FACTION_80, 0x8000, 0, 31, false},
      {"enemy, frame 32", MAP_FACTION_80, 0x8000, 0, 32, true},
      {"other faction", MAP_FACTION_40, 0x8000, 0, 5, true},
      {"player", MAP_FACTION_PLAYER, 0x8000, 0, 5, false},
      {"without the attribute", MAP_FACTION_80, 0x4000, 0, 5, false},
      {"state 0x10", MAP_FACTION_80, 0x8000, 0x10, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    obj_graphics(&s);
    s.snap->cursor_px_x = -100;
    s.snap->unit_count = 1;
    s.snap->units[0] = MapUnit{};
    s.snap->units[0].faction = c.faction;
    s.snap->units[0].attributes = c.attributes;
    s.snap->units[0].state = c.state;
    s.snap->units[0].x = 2;
    s.snap->units[0].y = 1;
    xmap_draw_units(&s.reader, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W, c.frame);
    const Box b = box_of(s, bgr555_to_abgr(obj_colour(0, 15)));
    if (!c.shown) {
      EXPECT_EQ(b.x1, -1);
      continue;
    }
    // Placed 9 pixels right and 7 down from the unit's cell (2,1), which is map pixel (32,16), as
    // one 8x8 tile.
    EXPECT_EQ(b.x0, s.cx(32) + 9);
    EXPECT_EQ(b.y0, s.cy(16) + 7);
    EXPECT_EQ(b.w(), 8);
    EXPECT_EQ(b.h(), 8);
  }
}

// Each case runs with and without SNAP_HP_BARS. Only with the flag set, and only when 0 < hp <
// max_hp, is one bar drawn. The index grows as HP falls: 20/19 and 60/55 give 0, 60/54 and 11/10
// give 1, and 20/10 gives 5. 22/2, and a single HP left of 12 or more, give 10.
TEST(UnitSprites, HpBarsAtTheThresholds) {
  struct Case {
    uint8_t max_hp, hp;
    int index;  // -1: no bar
  };
  const Case cases[] = {
      {20, 20, -1}, {20, 0, -1}, {0, 0, -1},  {20, 19, 0}, {11, 10, 1},  {20, 10, 5},
      {22, 2, 10},  {40, 1, 10}, {60, 55, 0}, {60, 54, 1}, {255, 1, 10}, {12, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << int(c.max_hp) << " hp " << int(c.hp));
    for (bool flag : {true, false}) {
      Scene s;
      obj_graphics(&s);
      s.snap->cursor_px_x = -100;
      s.snap->flags = flag ? SNAP_HP_BARS : 0;
      s.snap->unit_count = 1;
      s.snap->units[0] = MapUnit{};
      s.snap->units[0].x = 4;
      s.snap->units[0].y = 3;
      s.snap->units[0].max_hp = c.max_hp;
      s.snap->units[0].hp = c.hp;
      xmap_draw_units(&s.reader, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W, 0);
      std::set<uint32_t> bar_colours;
      for (int k = 0; k < 12; ++k) {
        // Bar k is the only thing in palette 0 colour k + 2, so one colour identifies the index.
        // Each bar must sit 10 pixels below the unit's map pixel (64, 48), 16 wide and 8 tall.
        const Box b = box_of(s, bgr555_to_abgr(obj_colour(0, k + 2)));
        if (b.x1 < 0) continue;
        bar_colours.insert(static_cast<uint32_t>(k));
        EXPECT_EQ(b.x0, s.cx(64));
        EXPECT_EQ(b.y0, s.cy(48) + 10);
        EXPECT_EQ(b.w(), 16);
        EXPECT_EQ(b.h(), 8);
      }
      if (flag && c.index >= 0)
        EXPECT_EQ(bar_colours, (std::set<uint32_t>{static_cast<uint32_t>(c.index)}));
      else
        EXPECT_TRUE(bar_colours.empty());
    }
  }
}

// Lists every pixel of one colour in row order, so both the count and each position can be
// checked.
std::vector<std::pair<int, int>> bracket_pixels(const Scene& s, uint32_t colour) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < CANVAS_H; ++y)
    for (int x = 0; x < CANVAS_W; ++x)
      if (s.at(x, y) == colour) out.emplace_back(x, y);
  return out;
}

// With no sprites or units, only the brackets are drawn, around the 16x16 cell at cursor pixel
// (48,32). The colour is 0xff30d8ff while frame / 12 is even and white while it is odd. So frames
// 0 and 11 match, 12 and 23 switch, and 24 switches back.
TEST(CursorBrackets, FourCornersWithSixPixelArmsAlternatingEveryTwelveFrames) {
  for (uint32_t frame : {0u, 11u, 12u, 23u, 24u}) {
    SCOPED_TRACE(frame);
    Scene s;
    s.snap->cursor_px_x = 48;
    s.snap->cursor_px_y = 32;
    xmap_draw_units(&s.reader, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W, frame);
    const uint32_t colour = (frame / 12) % 2 ? 0xffffffffu : 0xff30d8ffu;
    const auto pixels = bracket_pixels(s, colour);
    EXPECT_EQ(pixels.size(), 4u * 11u);  // each corner: two 6-pixel arms sharing one pixel
    const int x = s.cx(48), y = s.cy(32);
    for (auto [px, py] : pixels) {
      const int rx = px - x, ry = py - y;
      // A pixel is valid only on the 16x16 square's border and within 6 of a corner along both
      // axes. rx or ry of 6 to 9 is the gap between arms.
      const bool on_edge = rx == 0 || rx == 15 || ry == 0 || ry == 15;
      const bool near_corner = (rx < 6 || rx > 9) && (ry < 6 || ry > 9);
      EXPECT_TRUE(on_edge && near_corner) << rx << "," << ry;
    }
    // The other colour must be absent, so a single frame never mixes both.
    EXPECT_TRUE(bracket_pixels(s, colour == 0xffffffffu ? 0xff30d8ffu : 0xffffffffu).empty());
  }
}

TEST(CursorBrackets, ClippedAtTheCanvasEdges) {
  Scene s;
  // Arguments as used: canvas, stride, width, height, top-left corner and frame. Frame 0 selects
  // 0xff30d8ff.
  xmap_draw_cursor_brackets(s.canvas.data(), CANVAS_W, CANVAS_W, CANVAS_H, -3, CANVAS_H - 10, 0);
  const auto pixels = bracket_pixels(s, 0xff30d8ff);
  // Left column cut off; top-right arm and the right column visible.
  EXPECT_EQ(s.at(0, CANVAS_H - 10), 0xff30d8ffu);
  EXPECT_EQ(s.at(12, CANVAS_H - 10), 0xff30d8ffu);
  EXPECT_EQ(s.at(12, CANVAS_H - 5), 0xff30d8ffu);
  // No bracket pixel may land on a row past the canvas.
  for (auto [px, py] : pixels) EXPECT_LT(py, CANVAS_H);
  // Three pixels of the top-left arm and the whole top-right corner; the
  // bottom row lies below the canvas and the bottom-right arm reaches only
  // up to the row below the last.
  EXPECT_EQ(pixels.size(), 3u + 11u);
}

// OAM entry n for the HP bar of a unit at (x, y) on a camera (cx, cy).
void oam_bar(FakeMemory* mem, int n, int x, int y, int cx, int cy, uint32_t tile) {
  // OAM entries are 8 bytes, and only attributes 0, 1 and 2 are written. Y = 16*y - cy + 10 is
  // masked to 8 bits and X = 16*x - cx to 9 bits, so a bar above or left of the camera wraps. For
  // example, unit (1, 0) with camera (48, 32) gives X = -32, stored as 480, and Y = -22, stored as
  // 234.
  const uint32_t entry = GBA_OAM_BASE + 8 * static_cast<uint32_t>(n);
  fake_mem_put16(mem, entry, static_cast<uint16_t>(0x4000 | ((16 * y - cy + 10) & 0xff)));
  fake_mem_put16(mem, entry + 2, static_cast<uint16_t>((16 * x - cx) & 0x1ff));
  fake_mem_put16(mem, entry + 4, static_cast<uint16_t>(tile));
}

// The probe must find a bar only on an exact match of position, shape, size and tile. Flip bit 12
// of attribute 1 does not matter. Unit 0 has full HP, so only unit 1's bar (index 10, tile 116) is
// looked for. The two camera positions test the wrapped coordinates.
TEST(HpBarProbe, FindsTheGamesOwnBarAndNothingOffByOne) {
  struct Case {
    const char* name;
    int dy, dx;
    uint16_t attr0_or, attr1_or, tile_add;
    bool found;
  };
  const Case cases[] = {
      {"right", 0, 0, 0, 0, 0, true},
      {"Y one lower", 1, 0, 0, 0, 0, false},
      {"Y one higher", -1, 0, 0, 0, 0, false},
      {"X one right", 0, 1, 0, 0, 0, false},
      {"X one left", 0, -1, 0, 0, 0, false},
      {"tall shape", 0, 0, 0x8000, 0, 0, false},
      {"size 1 (32x8)", 0, 0, 0, 0x4000, 0, false},
      {"next tile", 0, 0, 0, 0, 1, false},
      {"previous bar tile", 0, 0, 0, 0, static_cast<uint16_t>(-2), false},
      {"flipped (attribute 1 bit 12): still the bar", 0, 0, 0, 0x1000, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto [camera_x, camera_y] : {std::pair{0, 0}, std::pair{48, 32}}) {
      Scene s;
      s.snap->camera_x = static_cast<int16_t>(camera_x);
      s.snap->camera_y = static_cast<int16_t>(camera_y);
      s.snap->unit_count = 2;
      s.snap->units[0] = MapUnit{};  // full HP: no bar is looked for
      s.snap->units[0].max_hp = 30;
      s.snap->units[0].hp = 30;
      s.snap->units[1] = MapUnit{};
      s.snap->units[1].x = 1;  // left of / above the camera: the positions wrap
      s.snap->units[1].y = 0;
      s.snap->units[1].max_hp = 40;
      s.snap->units[1].hp = 1;  // index 10: tile 116
      // Every entry starts with attribute 0 of 0x0200, so entry 127, written next and then altered
      // by each case, is the only candidate.
      for (int n = 0; n < 128; ++n) fake_mem_put16(&s.mem, GBA_OAM_BASE + 8 * n, 0x0200);
      const uint32_t entry = GBA_OAM_BASE + 8 * 127;
      oam_bar(&s.mem, 127, 1, 0, camera_x, camera_y, 116);
      // Adds dy to the 8-bit Y only, keeping the upper byte, then ORs in the shape bits. The next
      // write moves the 9-bit X by dx the same way, and attr1_or adds size or flip bits.
      fake_mem_put16(&s.mem, entry,
                     static_cast<uint16_t>((fake_mem_get16(&s.mem, entry) & 0xff00) |
                                           ((fake_mem_get16(&s.mem, entry) + c.dy) & 0xff)) |
                         c.attr0_or);
      fake_mem_put16(&s.mem, entry + 2,
                     static_cast<uint16_t>(((fake_mem_get16(&s.mem, entry + 2) + c.dx) & 0x1ff) | c.attr1_or));
      fake_mem_put16(&s.mem, entry + 4, static_cast<uint16_t>(116 + c.tile_add));
      EXPECT_EQ(xmap_detect_hp_bars(&s.reader, s.snap.get()), c.found) << "camera " << camera_x;
    }
  }
  Scene s;
  // Either null argument gives false.
  EXPECT_FALSE(xmap_detect_hp_bars(nullptr, s.snap.get()));
  EXPECT_FALSE(xmap_detect_hp_bars(&s.reader, nullptr));
}

// Each call lacks something: a reader with no read function, a stride one below the viewport's
// width, a null snapshot or a null canvas. Every call must return 0, and every pixel must stay
// OLD.
TEST(Overlays, MissingArgumentsDrawNothing) {
  Scene s;
  range_graphics(&s);
  obj_graphics(&s);
  s.snap->flags = SNAP_MOVEMENT;
  s.put_cell(MAP_LAYER_MOVEMENT, 0, 0, 1);
  const ByteReader no_read{&s.mem, nullptr};
  EXPECT_EQ(xmap_draw_range_overlay(&no_read, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W), 0);
  EXPECT_EQ(xmap_draw_range_overlay(&s.reader, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W - 1), 0);
  EXPECT_EQ(xmap_draw_range_overlay(&s.reader, nullptr, &s.viewport, s.canvas.data(), CANVAS_W), 0);
  EXPECT_EQ(xmap_draw_units(&s.reader, s.snap.get(), &s.viewport, nullptr, CANVAS_W, 0), 0);
  EXPECT_EQ(xmap_draw_units(&s.reader, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W - 1, 0), 0);
  EXPECT_EQ(s.colours_in(0, 0, CANVAS_W, CANVAS_H), (std::set<uint32_t>{OLD}));
}

// With a zero bg2_buffer, every movement cell 0xFF and the range layer at its zeroed default,
// nothing is drawn. The fake memory must then count no reads, so no tile or palette is fetched
// before a square is known to be needed.
TEST(Overlays, RangeSquaresReadMemoryOnlyWhenDrawn) {
  Scene s;
  range_graphics(&s);
  s.snap->flags = SNAP_MOVEMENT | SNAP_RANGE;
  s.snap->bg2_buffer = 0;  // no buffer to scan
  fake_mem_reset_counts(&s.mem);
  EXPECT_EQ(xmap_draw_range_overlay(&s.reader, s.snap.get(), &s.viewport, s.canvas.data(), CANVAS_W), 0);
  EXPECT_EQ(fake_mem_total_reads(&s.mem), 0u);
}

}  // namespace
