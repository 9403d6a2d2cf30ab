// The map as the large map view reads it: a valid snapshot with the map's
// size, units and sprites; terrain on BG3 exactly as the tileset says; the
// picture, palettes, registers and OAM within what the view can reproduce.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "cart_gen.h"
#include "cartridge_core.h"

namespace {

constexpr uint32_t IO_DISPCNT = 0x04000000;
constexpr uint32_t IO_BGCNT = 0x04000008;
constexpr uint32_t IO_BGHOFS = 0x04000010;
constexpr uint32_t IO_BLDCNT = 0x04000050;
constexpr uint32_t SCREEN_BLOCK_BYTES = 0x800;

uint16_t screen_entry(const CartridgeCore& c, int bg, int col, int row) {
  uint32_t cnt = cart16(c, IO_BGCNT + 2 * uint32_t(bg));
  uint32_t block = GBA_VRAM_BASE + SCREEN_BLOCK_BYTES * ((cnt >> 8) & 31);
  return cart16(c, block + 2 * uint32_t((row & 31) * 32 + (col & 31)));
}

// The colour a 4bpp BG entry shows at pixel (px, py) of its tile, or -1 for
// colour index 0.
int bg_colour(const CartridgeCore& c, int bg, uint16_t entry, int px, int py) {
  uint32_t char_base = GBA_VRAM_BASE + 0x4000u * ((cart16(c, IO_BGCNT + 2 * uint32_t(bg)) >> 2) & 3);
  if (entry & 0x400) px = 7 - px;
  if (entry & 0x800) py = 7 - py;
  uint8_t b = cart8(c, char_base + 32u * (entry & 0x3FF) + 4u * uint32_t(py) + uint32_t(px) / 2);
  int index = px % 2 ? b >> 4 : b & 15;
  if (index == 0) return -1;
  return cart16(c, GBA_PALETTE_BASE + 32u * (entry >> 12) + 2u * uint32_t(index));
}

struct Obj {
  int x, y, w, h;
  uint16_t a0, a1, a2;
};

std::vector<Obj> visible_objs(const CartridgeCore& c) {
  static const int SIZES[3][4][2] = {{{8, 8}, {16, 16}, {32, 32}, {64, 64}},
                                     {{16, 8}, {32, 8}, {32, 16}, {64, 32}},
                                     {{8, 16}, {8, 32}, {16, 32}, {32, 64}}};
  std::vector<Obj> objs;
  for (uint32_t n = 0; n < 128; ++n) {
    uint16_t a0 = cart16(c, GBA_OAM_BASE + 8 * n), a1 = cart16(c, GBA_OAM_BASE + 8 * n + 2),
             a2 = cart16(c, GBA_OAM_BASE + 8 * n + 4);
    if ((a0 & 0x0300) == 0x0200) continue;
    int shape = a0 >> 14, size = a1 >> 14;
    int x = a1 & 0x1FF, y = a0 & 0xFF;
    if (x > 255) x -= 512;
    if (y > 159) y -= 256;
    objs.push_back({x, y, SIZES[shape][size][0], SIZES[shape][size][1], a0, a1, a2});
  }
  return objs;
}

TEST_F(CartridgeTest, SnapshotHoldsTheMapItsUnitsAndSprites) {
  auto s = snapshot();
  EXPECT_EQ(s->map_w, CART_MAP_W);
  EXPECT_EQ(s->map_h, CART_MAP_H);
  EXPECT_EQ(s->map_id, CART_MAP_ID);
  EXPECT_EQ(s->input_lock, 0);
  EXPECT_EQ(s->chapter_byte15, 0);
  EXPECT_EQ(s->active_unit, 0u);
  uint32_t layers = SNAP_LAYER0 | SNAP_LAYER1 | SNAP_MOVEMENT | SNAP_RANGE | SNAP_FOG | SNAP_LAYER5 | SNAP_LAYER6;
  EXPECT_EQ(s->flags & layers, layers);
  EXPECT_TRUE(s->flags & SNAP_UNITS);
  EXPECT_TRUE(s->flags & SNAP_SPRITES);
  EXPECT_EQ(s->metatile_rows, CART_METATILE_ROW_TABLE_ADDR);
  EXPECT_EQ(s->fog_rows, CART_LAYER_STORE_ADDR + CART_LAYER_SLOT_FOG * CART_LAYER_STRIDE);

  const CartUnitDef& start = cart_units()[size_t(cart_start_unit())];
  EXPECT_EQ(s->cursor_x, start.x);
  EXPECT_EQ(s->cursor_y, start.y);
  EXPECT_EQ(s->cursor_px_x, 16 * start.x);
  EXPECT_EQ(s->cursor_target_px_y, 16 * start.y);

  // Every unit on the map, with its faction, tile and HP; the one that fell
  // earlier is not.
  std::multiset<std::tuple<int, int, int, int, int>> expected, seen;
  const uint8_t faction[3] = {0x00, 0x80, 0x40};
  for (const CartUnitDef& u : cart_units())
    if (!(u.state & CART_UNIT_STATE_OFF_MAP)) expected.insert({faction[u.array], u.x, u.y, u.max_hp, u.hp});
  for (int i = 0; i < s->unit_count; ++i) {
    const MapUnit& u = s->units[i];
    seen.insert({u.faction, u.x, u.y, u.max_hp, u.hp});
    // The sprite handle is where the large map finds the unit's OBJ tiles.
    ASSERT_TRUE(mem_ewram_fits(u.sprite_handle, CART_HANDLE_SIZE));
    EXPECT_EQ(cart8(cart, u.sprite_handle + CART_HANDLE_SIZE_BYTE), 0) << "16x16, drawn";
    uint16_t attr = cart16(cart, u.sprite_handle + CART_HANDLE_ATTR);
    EXPECT_EQ(attr >> 12, u.faction == 0 ? CART_OBJ_PAL_PLAYER : u.faction == 0x80 ? CART_OBJ_PAL_ENEMY
                                                                                      : CART_OBJ_PAL_OTHER);
    // The sprite list holds one sprite per unit, at the unit's tile.
    bool listed = false;
    for (int k = 0; k < s->sprite_count; ++k)
      listed |= s->sprites[k].x == 16 * u.x && s->sprites[k].y == 16 * u.y && s->sprites[k].attr == attr &&
                s->sprites[k].size_class == 0;
    EXPECT_TRUE(listed) << "unit at " << int(u.x) << "," << int(u.y);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(s->sprite_count, s->unit_count);
  // The boss carries the attribute that gets the blinking indicator.
  bool indicator = false;
  for (int i = 0; i < s->unit_count; ++i) indicator |= s->units[i].faction && (s->units[i].attributes & 0x8000);
  EXPECT_TRUE(indicator);
}

// Each BG3 entry is the tileset's entry for its map cell and quarter, with
// the palette slot mapped by one rotation for the open map and another
// under fog; the picture is BG3 at the camera wherever nothing covers it.
void expect_terrain_matches(const CartridgeCore& c, const MapSnapshot& s) {
  EXPECT_EQ(cart16(c, IO_BGHOFS + 12), uint16_t(s.camera_x)) << "BG3 scroll is the camera";
  EXPECT_EQ(cart16(c, IO_BGHOFS + 14), uint16_t(s.camera_y));
  int x0 = s.camera_x / 16, x1 = (s.camera_x + 239) / 16, y0 = s.camera_y / 16, y1 = (s.camera_y + 159) / 16;
  for (int y = y0; y <= y1; ++y) {
    uint32_t row = cart32(c, s.metatile_rows + 4u * uint32_t(y));
    for (int x = x0; x <= x1; ++x) {
      uint16_t m = cart16(c, row + 2u * uint32_t(x));
      bool fog = s.layers[MAP_LAYER_FOG][y * s.map_w + x] != 0;
      int rotation = fog ? CART_ROTATION_FOG : CART_ROTATION_NORMAL;
      for (int q = 0; q < 4; ++q) {
        uint16_t want = cart16(c, CART_TILESET_ADDR + 2u * m + 2u * uint32_t(q));
        want = uint16_t((want & 0x0FFF) | ((((want >> 12) + rotation) & 15) << 12));
        ASSERT_EQ(screen_entry(c, 3, 2 * x + (q & 1), 2 * y + (q >> 1)), want)
            << "cell " << x << "," << y << " quarter " << q;
      }
    }
  }
  std::vector<Obj> objs = visible_objs(c);
  int compared = 0;
  for (int py = 0; py < 160; ++py) {
    for (int px = 0; px < 240; ++px) {
      bool covered = false;
      for (int bg = 0; bg < 3 && !covered; ++bg) covered = screen_entry(c, bg, px / 8, py / 8) != 0 && bg != 2;
      covered |= screen_entry(c, 2, (px + s.camera_x) / 8, (py + s.camera_y) / 8) != 0;
      for (const Obj& o : objs) covered |= px >= o.x && px < o.x + o.w && py >= o.y && py < o.y + o.h;
      if (covered) continue;
      int mx = px + s.camera_x, my = py + s.camera_y;
      int colour = bg_colour(c, 3, screen_entry(c, 3, mx / 8, my / 8), mx % 8, my % 8);
      ASSERT_GE(colour, 0) << "terrain pixel with colour index 0 at " << px << "," << py;
      // The core leaves the alpha byte of its pictures unset.
      ASSERT_EQ(c.video[size_t(py * 240 + px)] & 0xFFFFFF, bgr555_to_abgr(uint16_t(colour)) & 0xFFFFFF)
          << "pixel " << px << "," << py;
      ++compared;
    }
  }
  EXPECT_GT(compared, 240 * 160 / 2);
}

TEST_F(CartridgeTest, TerrainIsTheTilesetWithOneRotationPerSet) {
  auto s = snapshot();
  expect_terrain_matches(cart, *s);
  // While the camera scrolls to the far corner (where more fog is), every
  // frame shows the streamed cells at the camera the game memory names.
  int checked = 0;
  for (int guard = 0; guard < 100 && (s->cursor_x != 28 || s->cursor_y != 18); ++guard) {
    uint32_t key = s->cursor_x < 28 ? GBA_KEY_RIGHT : GBA_KEY_DOWN;
    for (int f = 0; f < 4; ++f) {
      int16_t cx = s->camera_x, cy = s->camera_y;
      cartridge_run(&cart, 1, f == 0 ? key : 0);
      s = snapshot();
      if ((s->camera_x != cx || s->camera_y != cy) && ++checked % 3 == 0) {
        SCOPED_TRACE("camera " + std::to_string(s->camera_x) + "," + std::to_string(s->camera_y));
        expect_terrain_matches(cart, *s);
        if (HasFatalFailure()) return;
      }
    }
  }
  EXPECT_GT(checked, 20);
  cartridge_run(&cart, 60);
  s = snapshot();
  EXPECT_EQ(s->camera_x, 16 * CART_MAP_W - 240);
  EXPECT_EQ(s->camera_y, 16 * CART_MAP_H - 160);
  expect_terrain_matches(cart, *s);
}

TEST_F(CartridgeTest, PalettesCanBeLearnedAndTerrainAvoidsColourZero) {
  // At every colour index, no two BG palettes share a colour (bit 15 aside):
  // a tie would never be learned.
  for (uint32_t i = 0; i < 16; ++i) {
    std::set<uint16_t> colours;
    for (uint32_t p = 0; p < 16; ++p) colours.insert(cart16(cart, GBA_PALETTE_BASE + 32 * p + 2 * i) & 0x7FFF);
    EXPECT_EQ(colours.size(), 16u) << "colour index " << i;
  }
  // The first picture teaches every slot of the open map and at least two
  // of the fog set: sampled on a 2-pixel grid, each such slot has at least
  // 24 samples with a nonzero colour index, and the palette of its set's
  // rotation reproduces them far better than any other palette.
  auto s = snapshot();
  int samples[2][16] = {}, votes[2][16][16] = {};
  for (int fy = 0; fy < 160; fy += 2) {
    for (int fx = 0; fx < 240; fx += 2) {
      int mx = s->camera_x + fx, my = s->camera_y + fy;
      uint32_t row = cart32(cart, s->metatile_rows + 4u * uint32_t(my / 16));
      uint16_t m = cart16(cart, row + 2u * uint32_t(mx / 16));
      uint16_t e = cart16(cart, CART_TILESET_ADDR + 2u * (m + uint32_t((mx % 16) / 8 + 2 * ((my % 16) / 8))));
      int set = s->layers[MAP_LAYER_FOG][(my / 16) * s->map_w + mx / 16] ? 1 : 0;
      int px = (e & 0x400) ? 7 - mx % 8 : mx % 8, py = (e & 0x800) ? 7 - my % 8 : my % 8;
      uint8_t b = cart8(cart, GBA_VRAM_BASE + 0x8000 + 32u * (e & 0x3FF) + 4u * uint32_t(py) + uint32_t(px / 2));
      int index = px % 2 ? b >> 4 : b & 15;
      ASSERT_NE(index, 0) << "terrain uses colour index 0 at " << mx << "," << my;
      int slot = e >> 12;
      ++samples[set][slot];
      for (uint32_t p = 0; p < 16; ++p) {
        uint16_t colour = cart16(cart, GBA_PALETTE_BASE + 32 * p + 2 * uint32_t(index));
        if ((bgr555_to_abgr(colour) & 0xFFFFFF) == (cart.video[size_t(fy * 240 + fx)] & 0xFFFFFF)) ++votes[set][slot][p];
      }
    }
  }
  int learnable[2] = {0, 0};
  const int rotation[2] = {CART_ROTATION_NORMAL, CART_ROTATION_FOG};
  for (int set = 0; set < 2; ++set) {
    for (int slot = 0; slot < 16; ++slot) {
      int n = samples[set][slot];
      if (n < 24) continue;
      int right = (slot + rotation[set]) & 15, runner_up = 0;
      for (int p = 0; p < 16; ++p)
        if (p != right) runner_up = std::max(runner_up, votes[set][slot][p]);
      bool clear = votes[set][slot][right] * 100 >= n * 35 && (votes[set][slot][right] - runner_up) * 100 >= n * 10;
      EXPECT_TRUE(clear) << "set " << set << " slot " << slot;
      learnable[set] += clear;
    }
  }
  EXPECT_EQ(learnable[0], CART_TERRAIN_SLOTS);
  EXPECT_GE(learnable[1], 2);
}

TEST_F(CartridgeTest, VideoSetupIsWhatTheViewReproduces) {
  EXPECT_EQ(cart16(cart, IO_DISPCNT), CART_DISPCNT) << "mode 0, BG0-BG3 and OBJ, 2-D OBJ tiles, no windows";
  for (uint32_t bg = 0; bg < 4; ++bg) {
    uint16_t cnt = cart16(cart, IO_BGCNT + 2 * bg);
    EXPECT_EQ(cnt & 3u, bg) << "priority of BG" << bg;
    EXPECT_EQ(cnt & 0xC0C0u, 0u) << "BG" << bg << " is 4bpp, 256x256, no mosaic";
  }
  EXPECT_EQ((cart16(cart, IO_BGCNT + 6) >> 2) & 3, CART_BG3_CHAR_BASE);
  for (uint32_t r = 0; r < 4; ++r) EXPECT_EQ(cart16(cart, IO_BGHOFS + 2 * r), 0) << "BG0 and BG1 never scroll";
  EXPECT_EQ(cart16(cart, IO_BLDCNT) & 0x81u, 0u) << "no brightness, BG0 not blended";

  // Unused OAM entries are hidden; the rest are plain 4bpp sprites behind the
  // windows' priority.
  int shown = 0;
  for (uint32_t n = 0; n < 128; ++n) {
    uint16_t a0 = cart16(cart, GBA_OAM_BASE + 8 * n), a2 = cart16(cart, GBA_OAM_BASE + 8 * n + 4);
    if (a0 == 0x0200) continue;
    ++shown;
    EXPECT_EQ(a0 & 0x3F00u, 0u) << "entry " << n << " is regular, not blended, not mosaic, 4bpp";
    EXPECT_GE((a2 >> 10) & 3, 1) << "entry " << n << " priority";
  }
  auto s = snapshot();
  int on_screen = 0, bars = 0;
  for (int i = 0; i < s->unit_count; ++i) {
    const MapUnit& u = s->units[i];
    int sx = 16 * u.x - s->camera_x, sy = 16 * u.y - s->camera_y;
    if (sx <= -16 || sx >= 240 || sy <= -16 || sy >= 160) continue;
    ++on_screen;
    bars += u.hp > 0 && u.hp < u.max_hp;
  }
  EXPECT_GT(bars, 0) << "a damaged unit is on the first screen";
  EXPECT_GE(shown, 1 + on_screen + bars);
}

// The windows on BG1: solid rectangles of one palette at the screen's
// corners, of the sizes the HUD knows, with BG0 text only inside them; and
// the game's BG1 buffer holds what VRAM shows.
TEST_F(CartridgeTest, MapWindowsSitInCornersWithTextInside) {
  struct Rect {
    int c0, r0, c1, r1;
  };
  std::vector<Rect> windows;
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 30; ++c) {
      uint16_t e = screen_entry(cart, 1, c, r);
      ASSERT_EQ(e, cart16(cart, CART_BG1_BUFFER_ADDR + 2u * uint32_t(r * 32 + c)));
      if (!(e & 0x3FF)) continue;
      EXPECT_EQ(e >> 12, CART_PAL_WINDOW);
      bool known = false;
      for (const Rect& w : windows) known |= c >= w.c0 && c <= w.c1 && r >= w.r0 && r <= w.r1;
      if (known) continue;
      Rect w{c, r, c, r};
      while (w.c1 + 1 < 30 && (screen_entry(cart, 1, w.c1 + 1, r) & 0x3FF)) ++w.c1;
      while (w.r1 + 1 < 20 && (screen_entry(cart, 1, c, w.r1 + 1) & 0x3FF)) ++w.r1;
      for (int y = w.r0; y <= w.r1; ++y)
        for (int x = w.c0; x <= w.c1; ++x) ASSERT_NE(screen_entry(cart, 1, x, y) & 0x3FF, 0) << "hole";
      windows.push_back(w);
    }
  }
  // The cursor starts on a unit: terrain window (7x6) and unit window
  // (11x6), both palette 1, on the side away from the cursor.
  ASSERT_EQ(windows.size(), 2u);
  std::set<std::pair<int, int>> sizes;
  for (const Rect& w : windows) {
    sizes.insert({w.c1 - w.c0 + 1, w.r1 - w.r0 + 1});
    EXPECT_TRUE(w.c0 == 0 || w.c1 == 29) << "touches the left or right edge";
    EXPECT_TRUE(w.r0 == 0 || w.r1 == 19) << "touches the top or bottom edge";
  }
  std::set<std::pair<int, int>> want = {{CART_TERRAIN_WINDOW_W, CART_TERRAIN_WINDOW_H},
                                        {CART_UNIT_WINDOW_W, CART_UNIT_WINDOW_H}};
  EXPECT_EQ(sizes, want);
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 30; ++c) {
      if (!screen_entry(cart, 0, c, r)) continue;
      bool inside = false;
      for (const Rect& w : windows) inside |= c >= w.c0 && c <= w.c1 && r >= w.r0 && r <= w.r1;
      EXPECT_TRUE(inside) << "BG0 text outside the windows at " << c << "," << r;
    }
  }
  // Tile 0 of the char block BG0 and BG1 share is blank.
  for (uint32_t b = 0; b < 32; ++b) EXPECT_EQ(cart8(cart, GBA_VRAM_BASE + b), 0);
}

}  // namespace
