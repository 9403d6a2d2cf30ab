/*
 * Builds the HUD test scene: GBA display registers, palettes, 4bpp tiles, BG tile maps and OAM go
 * into a FakeMemory. Each register address is recorded once, in the order of its first write.
 * scene_render then copies the palette, VRAM and OAM with 32-bit bus writes into a real core,
 * replays the recorded registers with 16-bit writes and runs it for a reference frame. scene_init
 * lays the base scene and resets everything, so the cell, window and sprite helpers must run after
 * it. scene_render takes whatever the FakeMemory holds at that moment.
 */
#include "hud_scene.h"

#include "platform/mgba.h"
#include "testrom.h"

namespace {

// The byte sizes of VRAM, palette and OAM that scene_render copies in full.
constexpr uint32_t VRAM_SIZE = 0x18000;
constexpr uint32_t PALETTE_SIZE = 0x400;
constexpr uint32_t OAM_SIZE = 0x400;
// Sprite tile data begins here, 32 bytes per 4bpp tile.
constexpr uint32_t OBJ_TILES = 0x06010000;

// 15-bit colour with 5 bits per channel, red lowest. Each channel is masked, so larger inputs
// wrap: 3 * 15 + 31 = 76 becomes 76 & 31 = 12.
uint16_t bgr(int r, int g, int b) { return static_cast<uint16_t>((r & 31) | (g & 31) << 5 | (b & 31) << 10); }

// Tile blocks are 16 KiB apart, and screen blocks below are 2 KiB apart.
uint32_t char_base(int block) { return GBA_VRAM_BASE + 0x4000u * static_cast<uint32_t>(block); }
uint32_t screen_base(int bg) { return GBA_VRAM_BASE + 0x800u * SCENE_SCREEN_BLOCK[bg]; }

// A 4bpp tile from a function of (x, y) giving the colour index.
template <typename F>
void tile(FakeMemory* mem, uint32_t base, uint32_t n, F index) {
  // A 4bpp tile has 4 bytes per row and two pixels per byte, with the left pixel in the low
  // nibble. index must return 0..15, or the shift spills into the neighbouring pixel's nibble.
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; x += 2)
      fake_mem_put8(mem, base + 32 * n + 4 * y + x / 2, static_cast<uint8_t>(index(x, y) | index(x + 1, y) << 4));
}

}  // namespace

// Writing an address again updates its value but keeps its first place in the replay order.
void scene_register(HudScene* scene, uint32_t address, uint16_t value) {
  fake_mem_put16(&scene->mem, address, value);
  for (uint32_t a : scene->registers)
    if (a == address) return;
  scene->registers.push_back(address);
}

uint16_t scene_get_register(const HudScene* scene, uint32_t address) { return fake_mem_get16(&scene->mem, address); }

// A 32x32 map of 2-byte entries, so each row is 64 bytes.
void scene_bg_cell(HudScene* scene, int bg, int col, int row, uint16_t entry) {
  fake_mem_put16(&scene->mem, screen_base(bg) + 64 * static_cast<uint32_t>(row) + 2 * static_cast<uint32_t>(col),
                 entry);
}

void scene_clear_bg(HudScene* scene, int bg) {
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c) scene_bg_cell(scene, bg, c, r, 0);
}

// Entries take the palette in bits 12..15. The corner tile 2 is flipped with bit 10 (horizontal)
// on the right and bit 11 (vertical) at the bottom, so one tile serves all four corners. Windows
// are always written to BG1.
void scene_window(HudScene* scene, const SceneWindow& w) {
  for (int r = 0; r < w.ch; ++r) {
    for (int c = 0; c < w.cw; ++c) {
      uint16_t entry = static_cast<uint16_t>(w.palette << 12 | 1);
      const bool left = c == 0, right = c == w.cw - 1, top = r == 0, bottom = r == w.ch - 1;
      if ((left || right) && (top || bottom)) {
        entry = static_cast<uint16_t>(w.palette << 12 | 2 | (right ? 0x400 : 0) | (bottom ? 0x800 : 0));
      }
      scene_bg_cell(scene, 1, w.c0 + c, w.r0 + r, entry);
    }
  }
}

// Writes the three attributes of the 8-byte entry and leaves its fourth halfword as it is.
void scene_oam(HudScene* scene, int n, uint16_t attr0, uint16_t attr1, uint16_t attr2) {
  const uint32_t entry = GBA_OAM_BASE + 8 * static_cast<uint32_t>(n);
  fake_mem_put16(&scene->mem, entry, attr0);
  fake_mem_put16(&scene->mem, entry + 2, attr1);
  fake_mem_put16(&scene->mem, entry + 4, attr2);
}

// y keeps 8 bits and x keeps 9, so x -8 wraps to 0x1F8, and shape and size go in bits 14..15.
// Tile, priority at bit 10 and palette at bit 12 share attr2.
void scene_sprite(HudScene* scene, int n, int x, int y, int shape, int size, uint32_t tile_number, uint32_t palette,
                  uint32_t priority) {
  scene_oam(scene, n, static_cast<uint16_t>((y & 0xff) | shape << 14),
            static_cast<uint16_t>((x & 0x1ff) | size << 14),
            static_cast<uint16_t>(tile_number | priority << 10 | palette << 12));
}

// Resets the memory, the register list and the snapshot, so any earlier scene is gone. The cursor
// pixel (64, 48) matches cell (4, 3) at 16 pixels a cell.
void scene_init(HudScene* scene) {
  fake_mem_init(&scene->mem);
  scene->registers.clear();
  scene->snapshot = std::make_unique<MapSnapshot>();
  *scene->snapshot = MapSnapshot{};
  scene->snapshot->map_w = 30;
  scene->snapshot->map_h = 20;
  scene->snapshot->cursor_px_x = 64;
  scene->snapshot->cursor_px_y = 48;
  scene->snapshot->cursor_target_px_x = 64;
  scene->snapshot->cursor_target_px_y = 48;
  scene->snapshot->cursor_x = 4;
  scene->snapshot->cursor_y = 3;

  scene_register(scene, SCENE_DISPCNT, SCENE_DISPCNT_BASE);
  for (int bg = 0; bg < 4; ++bg) {
    // Each BG's priority equals its number, so BG0 is drawn in front. The tile block goes in bits
    // 2..3 and the screen block from bit 8.
    scene_register(scene, SCENE_BGCNT + 2 * static_cast<uint32_t>(bg),
                   static_cast<uint16_t>(bg | SCENE_CHAR_BLOCK[bg] << 2 | SCENE_SCREEN_BLOCK[bg] << 8));
    scene_register(scene, SCENE_BGHOFS + 4 * static_cast<uint32_t>(bg), 0);
    scene_register(scene, SCENE_BGVOFS + 4 * static_cast<uint32_t>(bg), 0);
  }
  // The terrain scrolls; the windows never do.
  scene_register(scene, SCENE_BGHOFS + 12, 5);
  scene_register(scene, SCENE_BGVOFS + 12, 3);
  scene_register(scene, SCENE_BGHOFS + 8, 250);
  // Blending starts off; tests can switch on the translucent values.
  scene_register(scene, SCENE_BLDCNT, 0);
  scene_register(scene, SCENE_BLDALPHA, 0);

  // Palettes: BG 0 terrain, BG 2 trees, BG 1 and 3 windows, BG 0/OBJ text;
  // OBJ 0 units, OBJ 4 portraits.
  FakeMemory* mem = &scene->mem;
  // Fills all 32 palettes of 16 (BG then OBJ) with distinct colours, then replaces entry 0 with
  // the backdrop colour.
  for (int p = 0; p < 32; ++p) {
    for (int i = 0; i < 16; ++i) {
      fake_mem_put16(mem, GBA_PALETTE_BASE + 32 * static_cast<uint32_t>(p) + 2 * static_cast<uint32_t>(i),
                     bgr(3 * i + p, 31 - 2 * i, p * 5 + i));
    }
  }
  fake_mem_put16(mem, GBA_PALETTE_BASE, bgr(4, 6, 9));  // backdrop

  // Window tiles (block 0): 1 fill in a checker of 1 and 2, 2 a corner with a
  // border of 3, 3 a text glyph with holes.
  const uint32_t windows = char_base(0);
  tile(mem, windows, 1, [](uint32_t x, uint32_t y) { return 1 + ((x + y) & 1); });
  tile(mem, windows, 2, [](uint32_t x, uint32_t y) { return (x == 0 || y == 0) ? 3 : 1 + (x > y); });
  tile(mem, windows, 3, [](uint32_t x, uint32_t y) { return (x * y) % 3 == 0 ? 5 : 0; });
  // Terrain tiles (block 1): opaque patterns, and a tree with transparent
  // parts for BG2.
  const uint32_t terrain = char_base(1);
  tile(mem, terrain, 1, [](uint32_t x, uint32_t y) { return (x + 2 * y) % 15 + 1; });
  tile(mem, terrain, 2, [](uint32_t x, uint32_t y) { return ((x ^ y) & 7) + 1; });
  tile(mem, terrain, 3, [](uint32_t x, uint32_t y) { return x < 3 ? 9 : (y < 5 ? 10 : 11); });
  tile(mem, terrain, 4, [](uint32_t x, uint32_t y) { return x < 4 || y == 7 ? 0 : 5 + (y & 3); });

  // BG3 gets tiles 1..3 with flips on every cell, and BG2 gets a tree in palette 2 on every cell
  // where (7r + c) is a multiple of 3, with flips on odd columns.
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 32; ++c) {
      scene_bg_cell(scene, 3, c, r,
                    static_cast<uint16_t>((1 + (r + c) % 3) | ((r + c) % 2 ? 0x400 : 0) | (r % 3 == 0 ? 0x800 : 0)));
      if ((r * 7 + c) % 3 == 0) scene_bg_cell(scene, 2, c, r, static_cast<uint16_t>(2 << 12 | 4 | (c % 2 ? 0x400 : 0)));
    }
  }

  scene_window(scene, SCENE_MAIN_WINDOW);
  scene_window(scene, SCENE_WIDE_WINDOW);
  scene_window(scene, SCENE_SMALL_WINDOW);
  // Text glyphs on BG0: a row inside the main window and one flipped glyph inside the small
  // window.
  for (int c = 1; c < 6; ++c) scene_bg_cell(scene, 0, c, 1, 3 << 12 | 3);
  scene_bg_cell(scene, 0, 25, 17, 3 << 12 | 3 | 0x400);

  // OBJ tiles: every tile a pattern of its own with a transparent diagonal.
  for (uint32_t n = 0; n < 1024; ++n)
    tile(mem, OBJ_TILES, n, [n](uint32_t x, uint32_t y) { return x == y ? 0u : (n + x + 3 * y) % 15 + 1; });

  // Hides all 128 OAM entries before placing the few the scene uses.
  for (int n = 0; n < 128; ++n) scene_oam(scene, n, 0x0200, 0, 0);
  scene_sprite(scene, SCENE_OAM_UNIT, 100, 70, 0, 1, 4, 0, 2);
  // Half off the left edge and the bottom, flipped, 32x16.
  scene_sprite(scene, SCENE_OAM_EDGE_UNIT, -8, 150, 1, 2, 40, 0, 1);
  // Adds bit 12 to attr1, the horizontal flip, after scene_sprite has written the entry.
  fake_mem_put16(mem, GBA_OAM_BASE + 8 * SCENE_OAM_EDGE_UNIT + 2,
                 static_cast<uint16_t>(fake_mem_get16(mem, GBA_OAM_BASE + 8 * SCENE_OAM_EDGE_UNIT + 2) | 0x1000));
  scene_sprite(scene, SCENE_OAM_PORTRAIT, 200, 124, 0, 1, 768, 4, 0);
}

// Boots an idle test ROM and exposes the core's memory through a ByteReader, the same way the
// runner reads it. Returns false if the core fails to start.
bool scene_core_start(SceneCore* core) {
  TestRomSpec spec;
  spec.kind = TESTROM_IDLE;
  const std::vector<uint8_t> image = testrom_build(spec);
  if (!fixture_core_start(&core->fixture, image, 2)) return false;
  mem_view_init_core(&core->view, core->fixture.core);
  core->reader = ByteReader{&core->view, mem_view_read8};
  return true;
}

void scene_core_free(SceneCore* core) { fixture_core_free(&core->fixture); }

// The core shared by one suite; it is set in SetUpTestSuite and cleared in TearDownTestSuite.
SceneCore* SceneCoreSuite::core_ = nullptr;

std::vector<uint32_t> scene_render(SceneCore* core, const HudScene* scene) {
  struct mCore* c = core->fixture.core;
  // Whole areas, so nothing of an earlier scene survives; 8-bit stores would
  // be dropped or doubled by the video memory.
  for (uint32_t a = 0; a < PALETTE_SIZE; a += 4)
    c->busWrite32(c, GBA_PALETTE_BASE + a, fake_mem_get32(&scene->mem, GBA_PALETTE_BASE + a));
  for (uint32_t a = 0; a < VRAM_SIZE; a += 4)
    c->busWrite32(c, GBA_VRAM_BASE + a, fake_mem_get32(&scene->mem, GBA_VRAM_BASE + a));
  for (uint32_t a = 0; a < OAM_SIZE; a += 4)
    c->busWrite32(c, GBA_OAM_BASE + a, fake_mem_get32(&scene->mem, GBA_OAM_BASE + a));
  // Registers go after the memory, in first-write order, and only the recorded ones are written.
  for (uint32_t address : scene->registers) c->busWrite16(c, address, scene_get_register(scene, address));
  fixture_core_run(&core->fixture, 2);
  std::vector<uint32_t> frame(core->fixture.video.size());
  // The core's pixels get alpha forced to 0xFF, so frames compare equal to opaque extracted
  // pixels.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = core->fixture.video[i] | 0xff000000u;
  return frame;
}
