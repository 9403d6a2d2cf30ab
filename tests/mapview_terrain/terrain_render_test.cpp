// Drawing the whole map from game memory, and the per-cell cache.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cut_view.h"
#include "mapview/terrain.h"
#include "terrain_world.h"
#include "shared/gba.h"

namespace {

// Canvases start filled with this value, so any pixel the renderer did not write, padding
// included, still holds it afterwards.
constexpr uint32_t SENTINEL = 0xdeadbeef;
// Per-set rotation, index 0 for cells without fog and 1 for cells under fog, shared by the learned
// palettes and the expected hardware picture.
constexpr int ROTATION[2] = {5, 11};

// The stride can exceed the width, so the padding columns can be checked for stray writes.
struct Canvas {
  XmapViewport viewport{};
  int stride = 0;
  std::vector<uint32_t> pixels;

  Canvas(int w, int h, int gba_x, int gba_y, int extra_stride = 0)
      : viewport{w, h, gba_x, gba_y}, stride(w + extra_stride),
        pixels(static_cast<size_t>(stride) * static_cast<size_t>(h), SENTINEL) {}
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * stride + x)]; }
};

bool render(TerrainWorld* w, const MapRenderDesc& desc, Canvas* canvas) {
  ByteReader reader = world_reader(w);
  return terrain_render_map(&reader, &desc, &canvas->viewport, canvas->pixels.data(), canvas->stride);
}

// What the canvas must show at (cx, cy): the hardware's picture of the map
// pixel there, or the backdrop off the map.
uint32_t expected_pixel(const TerrainWorld& w, const MapRenderDesc& desc, const Canvas& c, int cx, int cy) {
  // gba_x and gba_y place the GBA screen on the canvas: camera 40, gba_x 200 and canvas x 160 give
  // map x 0, anything left of that is backdrop.
  const int mx = desc.camera_x - c.viewport.gba_x + cx, my = desc.camera_y - c.viewport.gba_y + cy;
  if (mx < 0 || my < 0 || mx >= 16 * w.w || my >= 16 * w.h) return XMAP_BACKDROP;
  return world_hardware_pixel(&w, mx, my, ROTATION);
}

// Every pixel of the canvas area, and nothing of the stride's padding.
testing::AssertionResult canvas_shows_map(const TerrainWorld& w, const MapRenderDesc& desc, const Canvas& c) {
  // Counts every mismatch but records only the first one's position for the failure message.
  int wrong = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < c.viewport.canvas_h; ++y) {
    for (int x = 0; x < c.stride; ++x) {
      // Columns from canvas_w up to the stride are padding and must still hold the sentinel.
      const uint32_t want = x < c.viewport.canvas_w ? expected_pixel(w, desc, c, x, y) : SENTINEL;
      if (c.at(x, y) != want && wrong++ == 0) {
        first_x = x;
        first_y = y;
      }
    }
  }
  if (wrong == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << " wrong pixels, first at " << first_x << "," << first_y;
}

struct ViewCase {
  const char* name;
  int map_w, map_h;
  int canvas_w, canvas_h, gba_x, gba_y;
  int16_t camera_x, camera_y;
  int extra_stride;
};

// Each view is drawn without and with a cache, then once more after refilling the canvas, so the
// second picture through a cache must match the one decoded from memory.
TEST(TerrainRender, EveryVisibleCellShowsWhatTheHardwareShowsWithBackdropAround) {
  const ViewCase cases[] = {
      {"map narrower than the canvas: backdrop on both sides", 10, 6, 480, 320, 120, 80, 0, 0, 0},
      {"map start right of the canvas edge", 40, 30, 480, 320, 200, 100, 40, 24, 0},
      {"scrolled into a large map", 40, 30, 480, 320, -36, -52, 320, 200, 0},
      {"camera in a cell's middle, odd canvas, padded stride", 64, 64, 569, 321, 163, 81, 333, 517, 7},
      {"canvas larger than the whole map", 12, 9, 569, 320, 164, 80, 8, 8, 0},
  };
  for (const ViewCase& v : cases) {
    for (bool with_cache : {false, true}) {
      TerrainWorld w;
      world_standard(&w, v.map_w, v.map_h, true);
      PaletteLearning learning = world_learned(ROTATION);
      // The cache is freed by terrain_cache_free when the pointer goes out of scope, each loop
      // round starting with a fresh one.
      std::unique_ptr<TerrainTileCache, void (*)(TerrainTileCache*)> cache(terrain_cache_create(), terrain_cache_free);
      MapRenderDesc desc = world_desc(&w);
      desc.camera_x = v.camera_x;
      desc.camera_y = v.camera_y;
      desc.learning = &learning;
      desc.cache = with_cache ? cache.get() : nullptr;
      Canvas c(v.canvas_w, v.canvas_h, v.gba_x, v.gba_y, v.extra_stride);
      ASSERT_TRUE(render(&w, desc, &c)) << v.name;
      EXPECT_TRUE(canvas_shows_map(w, desc, c)) << v.name << (with_cache ? " (cache)" : "");
      // The same picture a second time, now partly from decodes of the
      // cells already seen.
      std::fill(c.pixels.begin(), c.pixels.end(), SENTINEL);
      ASSERT_TRUE(render(&w, desc, &c));
      EXPECT_TRUE(canvas_shows_map(w, desc, c)) << v.name << " again";
    }
  }
}

// No learning is attached here, so the two rotations written into desc must select the palettes,
// and the picture must equal the one drawn from learned palettes.
TEST(TerrainRender, WithoutLearningTheDescsRotationsChooseThePalettes) {
  TerrainWorld w;
  world_standard(&w, 20, 12, true);
  MapRenderDesc desc = world_desc(&w);
  desc.rotation[0] = ROTATION[0];
  desc.rotation[1] = ROTATION[1];
  Canvas c(480, 320, 120, 80);
  ASSERT_TRUE(render(&w, desc, &c));
  EXPECT_TRUE(canvas_shows_map(w, desc, c));
}

struct InvalidCase {
  const char* name;
  std::function<void(MapRenderDesc*, Canvas*, int* stride, ByteReader* reader)> spoil;
};

// Map sides must be 1–64 and each base must lie in its GBA area (metatile rows and tileset in
// EWRAM, tiles in the 96 KB of VRAM, palette within palette RAM); any failure returns false before
// a pixel is written.
TEST(TerrainRender, ArgumentsThatFailValidationLeaveTheCanvasUntouched) {
  const InvalidCase cases[] = {
      {"no reader function", [](MapRenderDesc*, Canvas*, int*, ByteReader* r) { r->read8 = nullptr; }},
      {"map width 0", [](MapRenderDesc* d, Canvas*, int*, ByteReader*) { d->map_w = 0; }},
      {"map width 65", [](MapRenderDesc* d, Canvas*, int*, ByteReader*) { d->map_w = 65; }},
      {"map height 65", [](MapRenderDesc* d, Canvas*, int*, ByteReader*) { d->map_h = 65; }},
      {"metatile rows in IWRAM", [](MapRenderDesc* d, Canvas*, int*, ByteReader*) { d->metatile_rows = 0x03000100; }},
      {"metatile rows past EWRAM", [](MapRenderDesc* d, Canvas*, int*, ByteReader*) { d->metatile_rows = 0x02040000; }},
      {"tileset in ROM", [](MapRenderDesc* d, Canvas*, int*, ByteReader*) { d->tileset = 0x08000000; }},
      {"tiles past VRAM", [](MapRenderDesc* d, Canvas*, int*, ByteReader*) { d->bg_tile_base = 0x06018000; }},
      {"tiles before VRAM", [](MapRenderDesc* d, Canvas*, int*, ByteReader*) { d->bg_tile_base = 0x05FFFFFF; }},
      {"palette past palette RAM",
       [](MapRenderDesc* d, Canvas*, int*, ByteReader*) { d->bg_palette_base = 0x05000400; }},
      {"canvas width 0", [](MapRenderDesc*, Canvas* c, int*, ByteReader*) { c->viewport.canvas_w = 0; }},
      {"canvas height 0", [](MapRenderDesc*, Canvas* c, int*, ByteReader*) { c->viewport.canvas_h = 0; }},
      {"stride below the width", [](MapRenderDesc*, Canvas*, int* stride, ByteReader*) { *stride = 63; }},
  };
  for (const InvalidCase& v : cases) {
    TerrainWorld w;
    world_standard(&w, 8, 8, false);
    MapRenderDesc desc = world_desc(&w);
    Canvas c(64, 48, 8, 8);
    int stride = c.stride;
    ByteReader reader = world_reader(&w);
    // Each case spoils a copy of one argument; the canvas buffer itself keeps its size so the
    // sentinel count below still covers all of it.
    v.spoil(&desc, &c, &stride, &reader);
    EXPECT_FALSE(terrain_render_map(&reader, &desc, &c.viewport, c.pixels.data(), stride)) << v.name;
    EXPECT_EQ(std::count(c.pixels.begin(), c.pixels.end(), SENTINEL), static_cast<long>(c.pixels.size())) << v.name;
  }
  TerrainWorld w;
  world_standard(&w, 8, 8, false);
  MapRenderDesc desc = world_desc(&w);
  Canvas c(64, 48, 8, 8);
  ByteReader reader = world_reader(&w);
  // Each null pointer is rejected the same way, with the canvas untouched.
  EXPECT_FALSE(terrain_render_map(nullptr, &desc, &c.viewport, c.pixels.data(), c.stride));
  EXPECT_FALSE(terrain_render_map(&reader, nullptr, &c.viewport, c.pixels.data(), c.stride));
  EXPECT_FALSE(terrain_render_map(&reader, &desc, nullptr, c.pixels.data(), c.stride));
  EXPECT_FALSE(terrain_render_map(&reader, &desc, &c.viewport, nullptr, c.stride));
  EXPECT_EQ(std::count(c.pixels.begin(), c.pixels.end(), SENTINEL), static_cast<long>(c.pixels.size()));
}

// A bad row pointer blanks only its own row: map rows 0 and 1 (canvas y below 32) are drawn, rows
// 2 and 3 stay backdrop, and the call still succeeds.
TEST(TerrainRender, ARowWhosePointerIsNotInEwramStaysBackdrop) {
  TerrainWorld w;
  world_standard(&w, 6, 4, false);
  fake_mem_put32(&w.mem, WORLD_ROW_TABLE + 4 * 2, 0x03000000);  // row 2 in IWRAM
  fake_mem_put32(&w.mem, WORLD_ROW_TABLE + 4 * 3, 0x0203FFF8);  // row 3 would run past EWRAM
  PaletteLearning learning = world_learned(ROTATION);
  MapRenderDesc desc = world_desc(&w);
  desc.learning = &learning;
  Canvas c(96, 64, 0, 0);
  ASSERT_TRUE(render(&w, desc, &c));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x)
      ASSERT_EQ(c.at(x, y), y < 32 ? world_hardware_pixel(&w, x, y, ROTATION) : XMAP_BACKDROP) << x << "," << y;
}

struct FlipCase {
  const char* name;
  uint16_t flips;
  int quarter_x, quarter_y;
};

// Bit 0x400 mirrors a quarter's columns and 0x800 its rows; the decode writes only its own 8×8
// quarter of the 16×16 block, the rest keeping the sentinel.
TEST(TerrainRender, QuartersAreMirroredByTheirEntrysFlipBits) {
  const FlipCase cases[] = {
      {"no flip, top-left", 0x000, 0, 0},
      {"horizontal, top-right", 0x400, 8, 0},
      {"vertical, bottom-left", 0x800, 0, 8},
      {"both, bottom-right", 0xC00, 8, 8},
  };
  TerrainWorld w;
  world_init(&w, 1, 1);
  TilePixels asymmetric{};
  // Values run from 1 to 15 and never 0, so no pixel falls back to the backdrop, and the pattern
  // differs under either mirror: index 0 holds 1, index 1 holds 8.
  for (int i = 0; i < 64; ++i) asymmetric[static_cast<size_t>(i)] = static_cast<uint8_t>(1 + (i * 7 + i / 8) % 15);
  world_set_tile(&w, 37, asymmetric);
  const int rotation[2] = {4, 9};
  PaletteLearning learning = world_learned(rotation);
  MapRenderDesc desc = world_desc(&w);
  desc.learning = &learning;
  ByteReader reader = world_reader(&w);
  for (const FlipCase& f : cases) {
    for (int fog = 0; fog < 2; ++fog) {
      std::vector<uint32_t> block(TERRAIN_CELL_PIXELS, SENTINEL);
      const uint16_t slot = 6;
      terrain_decode_tile(&reader, &desc, static_cast<uint16_t>(37 | f.flips | slot << 12), fog, f.quarter_x,
                          f.quarter_y, block.data());
      // Slot 6 with rotation 4 gives palette 10 outside fog, with rotation 9 palette 15 under fog.
      const int palette = (slot + rotation[fog]) % 16;
      for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
          const bool inside = r >= f.quarter_y && r < f.quarter_y + 8 && c >= f.quarter_x && c < f.quarter_x + 8;
          uint32_t want = SENTINEL;
          if (inside) {
            int tc = c - f.quarter_x, tr = r - f.quarter_y;
            if (f.flips & 0x400) tc = 7 - tc;
            if (f.flips & 0x800) tr = 7 - tr;
            want = bgr555_to_abgr(world_colour(palette, asymmetric[static_cast<size_t>(8 * tr + tc)]));
          }
          ASSERT_EQ(block[static_cast<size_t>(16 * r + c)], want)
              << f.name << " fog " << fog << " at " << c << "," << r;
        }
      }
    }
  }
}

TEST(TerrainRender, ColourIndexZeroShowsTheBackdropColourOfPaletteZero) {
  // The hardware shows BG palette 0's colour 0 through a transparent terrain
  // pixel, not colour 0 of the tile's own palette.
  TerrainWorld w;
  // Cell (1, 0) uses metatile 4 with tile 1 in slot 3, so rotation 6 shows palette 9; cell (0, 0)
  // is left to tile 0.
  world_init(&w, 2, 1);
  TilePixels half{};  // left half index 0, right half index 3
  for (int r = 0; r < 8; ++r)
    for (int c = 4; c < 8; ++c) half[static_cast<size_t>(8 * r + c)] = 3;
  world_set_tile(&w, 1, half);
  world_set_metatile(&w, 4, {0x3001, 0x3001, 0x3001, 0x3001});
  world_set_cell(&w, 1, 0, 4);
  // The two colours must differ, or showing palette 9's colour 0 would pass as well.
  ASSERT_NE(world_colour(9, 0), world_colour(0, 0));
  PaletteLearning learning = world_learned(std::array<int, 2>{6, 6}.data());
  MapRenderDesc desc = world_desc(&w);
  desc.learning = &learning;
  Canvas c(32, 16, 0, 0);
  ASSERT_TRUE(render(&w, desc, &c));
  EXPECT_EQ(c.at(16, 0), bgr555_to_abgr(world_colour(0, 0)));
  EXPECT_EQ(c.at(20, 5), bgr555_to_abgr(world_colour(9, 3)));
  EXPECT_EQ(c.at(0, 0), bgr555_to_abgr(world_colour(0, 0)));  // tile 0 is all index 0

  std::vector<uint32_t> block(TERRAIN_CELL_PIXELS, SENTINEL);
  ByteReader reader = world_reader(&w);
  // The decode on its own behaves the same: column 0 has index 0 and shows palette 0's colour 0,
  // column 4 has index 3 of palette 9.
  terrain_decode_tile(&reader, &desc, 0x3001, 0, 0, 0, block.data());
  EXPECT_EQ(block[0], bgr555_to_abgr(world_colour(0, 0)));
  EXPECT_EQ(block[4], bgr555_to_abgr(world_colour(9, 3)));
}

// A 4×1 map whose cells all use metatile 4 (slot 1 everywhere), fog over the
// two right cells; the fog set shows slot 1 with palette 12, the normal set
// with palette 2.
struct FogWorld {
  TerrainWorld w;
  PaletteLearning learning{};
  MapRenderDesc desc{};
};

// Every pixel has index 5 in slot 1: rotation 1 gives palette 2 outside fog, rotation 11 gives 12
// under it.
void fog_world(FogWorld* f) {
  world_init(&f->w, 4, 1);
  TilePixels solid{};
  solid.fill(5);
  world_set_tile(&f->w, 1, solid);
  world_set_metatile(&f->w, 4, {0x1001, 0x1001, 0x1001, 0x1001});
  for (int tx = 0; tx < 4; ++tx) world_set_cell(&f->w, tx, 0, 4);
  world_set_fog(&f->w, 2, 0, true);
  world_set_fog(&f->w, 3, 0, true);
  const int rotation[2] = {1, 11};
  f->learning = world_learned(rotation);
  f->desc = world_desc(&f->w);
  f->desc.learning = &f->learning;
}

TEST(TerrainRender, CellsUnderFogUseTheFogSetsPalettes) {
  FogWorld f;
  fog_world(&f);
  Canvas c(64, 16, 0, 0);
  ASSERT_TRUE(render(&f.w, f.desc, &c));
  // x = 5 and 21 fall in cells 0 and 1 without fog, x = 37 and 63 in cells 2 and 3 under fog.
  EXPECT_EQ(c.at(5, 5), bgr555_to_abgr(world_colour(2, 5)));
  EXPECT_EQ(c.at(21, 5), bgr555_to_abgr(world_colour(2, 5)));
  EXPECT_EQ(c.at(37, 5), bgr555_to_abgr(world_colour(12, 5)));
  EXPECT_EQ(c.at(63, 15), bgr555_to_abgr(world_colour(12, 5)));
}

struct FogTableCase {
  const char* name;
  uint32_t fog_rows;
};

// The last address leaves too few bytes for a 4-byte entry before EWRAM's end, so it must be
// rejected like the others; rendering still succeeds, shows no fog, and reads nothing outside
// EWRAM, VRAM and palette RAM.
TEST(TerrainRender, AFogTableOutsideEwramIsNeverFollowed) {
  const FogTableCase cases[] = {
      {"table in ROM", 0x08001000},
      {"table in IWRAM", 0x03000100},
      {"table entry running past EWRAM", 0x0203FFFE},
  };
  for (const FogTableCase& v : cases) {
    FogWorld f;
    fog_world(&f);
    // Behind the bad table lie pointers to the real fog rows: following
    // them would draw fog.
    fake_mem_put32(&f.w.mem, v.fog_rows, WORLD_FOG_ROWS);
    f.desc.fog_rows = v.fog_rows;
    // Cleared after the table is written so only the render's reads are counted.
    fake_mem_reset_counts(&f.w.mem);
    Canvas c(64, 16, 0, 0);
    ASSERT_TRUE(render(&f.w, f.desc, &c)) << v.name;
    EXPECT_EQ(c.at(37, 5), bgr555_to_abgr(world_colour(2, 5))) << v.name;
    EXPECT_EQ(fake_mem_reads_outside(&f.w.mem, {FAKE_AREA_EWRAM, FAKE_AREA_VRAM, FAKE_AREA_PALETTE}), 0u) << v.name;
  }
}

// The table's first row pointer goes into ROM, where a fog byte is planted for cell 2; that byte
// is never read and cell 2 shows the normal palette 2.
TEST(TerrainRender, AFogRowPointerOutsideEwramCountsAsNoFog) {
  FogWorld f;
  fog_world(&f);
  fake_mem_put32(&f.w.mem, WORLD_FOG_TABLE, 0x08002000);
  fake_mem_put8(&f.w.mem, 0x08002002, 1);
  Canvas c(64, 16, 0, 0);
  ASSERT_TRUE(render(&f.w, f.desc, &c));
  EXPECT_EQ(c.at(37, 5), bgr555_to_abgr(world_colour(2, 5)));
  EXPECT_EQ(f.w.mem.reads[FAKE_AREA_ROM], 0u);
}

// The cache: the cell (1, 0) of a 2×1 map uses metatile 4, whose quarters
// use slots 1, 1, 2 and 3.
struct CacheWorld {
  TerrainWorld w;
  PaletteLearning learning{};
  std::unique_ptr<TerrainTileCache, void (*)(TerrainTileCache*)> cache{terrain_cache_create(), terrain_cache_free};
  MapRenderDesc desc{};
};

constexpr int CACHED_CELL = 1;

// Cell (1, 0)'s quarters use slots 1, 1, 2 and 3, all with solid index 7.
void cache_world(CacheWorld* cw) {
  world_init(&cw->w, 2, 1);
  TilePixels solid{};
  solid.fill(7);
  world_set_tile(&cw->w, 1, solid);
  world_set_metatile(&cw->w, 4, {0x1001, 0x1001, 0x2001, 0x3001});
  world_set_cell(&cw->w, 1, 0, 4);
  cw->desc = world_desc(&cw->w);
  cw->desc.learning = &cw->learning;
  cw->desc.cache = cw->cache.get();
}

// Marks each slot as learned in set 0 with palette (slot + rotation) & 15, so the slots agree on
// one rotation.
void learn_slots(PaletteLearning* l, std::initializer_list<int> slots, int rotation) {
  for (int k : slots) {
    l->bank[0][k] = static_cast<uint8_t>((k + rotation) & 15);
    l->learned[0] = static_cast<uint16_t>(l->learned[0] | 1u << k);
  }
}

// At rotation 4, slot 1 shows palette 5 at (16, 0) and the completed slot 3 shows palette 7 at
// (31, 15).
TEST(TerrainRender, ACellIsCachedOnlyWhenAllFourSlotsAreLearned) {
  // Slots 1 and 2 learned at rotation 4: completion covers slot 3, so the
  // cell is drawn, but from palettes that were guessed: not cached.
  CacheWorld cw;
  cache_world(&cw);
  learn_slots(&cw.learning, {1, 2}, 4);
  Canvas c(32, 16, 0, 0);
  ASSERT_TRUE(render(&cw.w, cw.desc, &c));
  EXPECT_EQ(c.at(16, 0), bgr555_to_abgr(world_colour(5, 7)));
  EXPECT_EQ(c.at(31, 15), bgr555_to_abgr(world_colour(7, 7)));
  EXPECT_EQ(cw.cache->valid[CACHED_CELL], 0);

  // A single learned slot gives no rotation: the cell stays backdrop.
  CacheWorld single;
  cache_world(&single);
  learn_slots(&single.learning, {1}, 4);
  Canvas s(32, 16, 0, 0);
  ASSERT_TRUE(render(&single.w, single.desc, &s));
  EXPECT_EQ(s.at(16, 0), XMAP_BACKDROP);
  EXPECT_EQ(s.at(31, 15), XMAP_BACKDROP);

  // All four learned: cached with its key.
  learn_slots(&cw.learning, {3}, 4);
  ASSERT_TRUE(render(&cw.w, cw.desc, &c));
  EXPECT_EQ(cw.cache->valid[CACHED_CELL], 1);
  // The key is the metatile and the fog flag; entry 255 is the bottom-right pixel, slot 3 with
  // palette 7, index 7.
  EXPECT_EQ(cw.cache->metatile[CACHED_CELL], 4);
  EXPECT_EQ(cw.cache->fog[CACHED_CELL], 0);
  EXPECT_EQ(cw.cache->block[CACHED_CELL][255], bgr555_to_abgr(world_colour(7, 7)));
}

// A learned cell is read from memory on every call even with a valid entry, and the new decode
// replaces the cached block.
TEST(TerrainRender, ALearnedCellIsDecodedAfreshOnEveryCall) {
  CacheWorld cw;
  cache_world(&cw);
  learn_slots(&cw.learning, {0, 1, 2, 3}, 4);
  Canvas c(32, 16, 0, 0);
  ASSERT_TRUE(render(&cw.w, cw.desc, &c));
  ASSERT_EQ(cw.cache->valid[CACHED_CELL], 1);
  // The game animates the tile and changes a colour.
  TilePixels other{};
  other.fill(8);
  world_set_tile(&cw.w, 1, other);
  world_set_colour(&cw.w, 5, 8, 0x1234);
  ASSERT_TRUE(render(&cw.w, cw.desc, &c));
  // The new tile has index 8 everywhere and slot 1 maps to palette 5, the colour just changed.
  EXPECT_EQ(c.at(16, 0), bgr555_to_abgr(0x1234));
  EXPECT_EQ(cw.cache->block[CACHED_CELL][0], bgr555_to_abgr(0x1234));
}

// When the learning cannot supply the palettes, the cache stands in only while the cell's metatile
// still equals the stored key.
TEST(TerrainRender, AnUnlearnedCellShowsItsCachedDecodeWhileTheKeyHolds) {
  CacheWorld cw;
  cache_world(&cw);
  learn_slots(&cw.learning, {0, 1, 2, 3}, 4);
  Canvas c(32, 16, 0, 0);
  ASSERT_TRUE(render(&cw.w, cw.desc, &c));
  const uint32_t cached = c.at(16, 0);

  // Learning starts over (slot 1 only), and the palettes change: the cell
  // keeps its cached picture, untouched.
  terrain_reset_learning(&cw.learning);
  // One learned slot gives no rotation, so without the cache this cell would be backdrop, as in
  // the single case above.
  learn_slots(&cw.learning, {1}, 4);
  world_set_colour(&cw.w, 5, 7, 0x0ABC);
  ASSERT_TRUE(render(&cw.w, cw.desc, &c));
  EXPECT_EQ(c.at(16, 0), cached);

  // Another metatile in the cell no longer matches the key: backdrop.
  world_set_metatile(&cw.w, 8, {0x1001, 0x1001, 0x2001, 0x3001});
  world_set_cell(&cw.w, 1, 0, 8);
  ASSERT_TRUE(render(&cw.w, cw.desc, &c));
  EXPECT_EQ(c.at(16, 0), XMAP_BACKDROP);

  // An invalidated cache is a miss as well.
  world_set_cell(&cw.w, 1, 0, 4);
  // After invalidation the key no longer counts even with the original metatile back; the null
  // call only has to return.
  terrain_cache_invalidate(cw.cache.get());
  ASSERT_TRUE(render(&cw.w, cw.desc, &c));
  EXPECT_EQ(c.at(16, 0), XMAP_BACKDROP);
  terrain_cache_invalidate(nullptr);
}

// Stride 4 leaves three padding pixels; with gba at 0, 0 canvas (0, 0) is map pixel (37, 21),
// inside a cell rather than on its corner.
TEST(TerrainRender, AOnePixelCanvasShowsOnePixelOfOneCell) {
  TerrainWorld w;
  world_standard(&w, 8, 8, false);
  PaletteLearning learning = world_learned(ROTATION);
  MapRenderDesc desc = world_desc(&w);
  desc.learning = &learning;
  desc.camera_x = 37;
  desc.camera_y = 21;
  Canvas c(1, 1, 0, 0, 3);
  ASSERT_TRUE(render(&w, desc, &c));
  EXPECT_EQ(c.at(0, 0), world_hardware_pixel(&w, 37, 21, ROTATION));
  EXPECT_EQ(c.at(1, 0), SENTINEL);
}

// Each block pixel holds its own index, so the check can tell which source pixel landed where; the
// first block is cut on the left (columns 3–15 at x 0–12, rows 0–5 at y 4–9), the second on the
// top (rows 14–15 at y 0–1, columns 0–7 at x 12–19).
TEST(TerrainRender, ABlockIsClippedToTheCanvas) {
  std::vector<uint32_t> block(TERRAIN_CELL_PIXELS);
  for (int i = 0; i < TERRAIN_CELL_PIXELS; ++i) block[static_cast<size_t>(i)] = 0xff000000u | static_cast<uint32_t>(i);
  const XmapViewport viewport{20, 10, 0, 0};
  std::vector<uint32_t> canvas(20 * 10, SENTINEL);
  terrain_blit_block(block.data(), -3, 4, &viewport, canvas.data(), 20);
  terrain_blit_block(block.data(), 12, -14, &viewport, canvas.data(), 20);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      uint32_t want = SENTINEL;
      // Canvas (0, 4) must hold block index 16 × 0 + 0 + 3 = 3.
      if (x < 13 && y >= 4) want = 0xff000000u | static_cast<uint32_t>(16 * (y - 4) + x + 3);
      if (x >= 12 && y < 2) want = 0xff000000u | static_cast<uint32_t>(16 * (y + 14) + x - 12);
      EXPECT_EQ(canvas[static_cast<size_t>(20 * y + x)], want) << x << "," << y;
    }
  }
}

}  // namespace

// The same picture whether the memory is read in checked runs of host bytes,
// byte by byte (a reader that is not a memory view), or partly each way
// (runs that cross from one region into the next).
TEST(TerrainRender, RunsOfHostBytesAndByteReadsDrawTheSamePicture) {
  // The byte-by-byte picture from world_reader is the reference, and is first checked against the
  // hardware picture.
  TerrainWorld w;
  world_standard(&w, 12, 10, true);
  PaletteLearning learning = world_learned(ROTATION);
  MapRenderDesc desc = world_desc(&w);
  desc.learning = &learning;
  desc.camera_x = 21;
  desc.camera_y = 9;

  Canvas by_byte(200, 150, 3, 5);
  ASSERT_TRUE(render(&w, desc, &by_byte));
  ASSERT_TRUE(canvas_shows_map(w, desc, by_byte));

  // Cut inside row 2's metatiles, row 3's fog flags, the metatile table and
  // the tiles the map uses.
  const std::vector<std::vector<uint32_t>> cut_sets = {
      {},
      {WORLD_ROWS + 128 * 2 + 7, WORLD_FOG_ROWS + 64 * 3 + 2, WORLD_TILESET + 13, TERRAIN_BG_TILE_BASE + 32 * 1 + 13,
       TERRAIN_BG_TILE_BASE + 32 * 3 + 2},
  };
  for (const auto& cuts : cut_sets) {
    SCOPED_TRACE(cuts.empty() ? "one region per area" : "areas cut into regions");
    // Both runs draw the same world and desc, so they differ only in how the memory view is split
    // into regions.
    WorldBuffers buffers;
    MemoryView whole{};
    world_memory_view(&w, &buffers, &whole);
    CutView cut;
    ASSERT_TRUE(cut_view(whole, cuts, &cut));
    // Reads go through the cut view with mem_view_read8, so runs and byte reads meet at the cut
    // addresses.
    const ByteReader reader{&cut.view, mem_view_read8};
    Canvas by_run(200, 150, 3, 5);
    ASSERT_TRUE(terrain_render_map(&reader, &desc, &by_run.viewport, by_run.pixels.data(), by_run.stride));
    // Every pixel, padding included, must equal the byte-by-byte render.
    EXPECT_EQ(by_run.pixels, by_byte.pixels);
  }
}
