/*
 * Builds a small test map in fake GBA memory and keeps host-side copies of the same data, so the
 * expected picture can be worked out without reading memory back. Each setter updates both the
 * struct's vectors and the memory image: rows of cell halfwords with a pointer table,
 * byte-per-cell fog rows, the metatile table, 4bpp tiles in BG VRAM and palette colours.
 * world_init must run first, because it resets memory and sizes the vectors the other setters
 * index. world_hardware_pixel and world_frame read only the host copies, while world_memory_view
 * flattens the memory pages into contiguous buffers.
 */
#include "terrain_world.h"
#include "shared/gba.h"

#include <algorithm>
#include <cstring>

namespace {

// A row holds 64 halfword cells and a fog row 64 byte cells, so rows of up to 64 cells fit without
// reaching the next row.
constexpr uint32_t ROW_STRIDE = 128;
constexpr uint32_t FOG_ROW_STRIDE = 64;
constexpr uint32_t VRAM_SIZE = 0x18000;
constexpr uint32_t PALETTE_SIZE = 0x400;

// Writes the row's address into the pointer table, then every cell of the row; for ty 2 the row
// lands at WORLD_ROWS + 256 and its pointer at WORLD_ROW_TABLE + 8.
void write_row(TerrainWorld* w, int ty) {
  const uint32_t row = WORLD_ROWS + ROW_STRIDE * static_cast<uint32_t>(ty);
  fake_mem_put32(&w->mem, WORLD_ROW_TABLE + 4u * static_cast<uint32_t>(ty), row);
  for (int tx = 0; tx < w->w; ++tx)
    fake_mem_put16(&w->mem, row + 2u * static_cast<uint32_t>(tx), w->cells[static_cast<size_t>(ty * w->w + tx)]);
}

void write_fog_row(TerrainWorld* w, int ty) {
  const uint32_t row = WORLD_FOG_ROWS + FOG_ROW_STRIDE * static_cast<uint32_t>(ty);
  fake_mem_put32(&w->mem, WORLD_FOG_TABLE + 4u * static_cast<uint32_t>(ty), row);
  for (int tx = 0; tx < w->w; ++tx)
    fake_mem_put8(&w->mem, row + static_cast<uint32_t>(tx), w->fog[static_cast<size_t>(ty * w->w + tx)]);
}

// Fills the area with the memory's fill byte, then copies each page that starts inside [base, base
// + size), trimming a page that runs past the end.
void copy_area(const FakeMemory& mem, uint32_t base, std::vector<uint8_t>* out, uint32_t size) {
  out->assign(size, mem.fill);
  for (const auto& [page, bytes] : mem.pages) {
    if (page < base || page - base >= size) continue;
    std::memcpy(out->data() + (page - base), bytes.data(), std::min<uint32_t>(FAKE_PAGE_SIZE, size - (page - base)));
  }
}

}  // namespace

uint16_t world_colour(int p, int i) {
  // Palette goes in bits 10–14, index in bits 5–9 and a mix of both in bits 0–4; p 1, i 2 gives
  // 0x400 | 0x40 | 13 = 0x44D.
  return static_cast<uint16_t>((p << 10) | (i << 5) | ((p * 7 + i * 3) & 31));
}

void world_init(TerrainWorld* w, int width, int height) {
  fake_mem_init(&w->mem);
  w->w = width;
  w->h = height;
  w->cells.assign(static_cast<size_t>(width * height), 0);
  w->fog.assign(static_cast<size_t>(width * height), 0);
  // One blank metatile and one blank tile, so cells of metatile 0 resolve before any setter runs.
  w->metatile_entries.assign(1, std::array<uint16_t, 4>{});
  w->tiles.assign(1, TilePixels{});
  w->has_fog = false;
  // Writes every row pointer, so the table is complete even for an all-zero map.
  for (int ty = 0; ty < height; ++ty) write_row(w, ty);
  world_set_metatile(w, 0, {0, 0, 0, 0});
  world_set_tile(w, 0, TilePixels{});
  for (int p = 0; p < TERRAIN_BG_PALETTES; ++p)
    for (int i = 0; i < 16; ++i) world_set_colour(w, p, i, world_colour(p, i));
}

void world_set_tile(TerrainWorld* w, uint32_t tile, const TilePixels& pixels) {
  if (w->tiles.size() <= tile) w->tiles.resize(tile + 1, TilePixels{});
  w->tiles[tile] = pixels;
  const uint32_t base = TERRAIN_BG_TILE_BASE + 32u * tile;
  for (uint32_t r = 0; r < 8; ++r) {
    for (uint32_t b = 0; b < 4; ++b) {
      // Two pixels per byte with the left pixel in the low nibble; indices 3 and 10 pack to 0xA3.
      const uint8_t lo = pixels[8 * r + 2 * b], hi = pixels[8 * r + 2 * b + 1];
      fake_mem_put8(&w->mem, base + 4 * r + b, static_cast<uint8_t>((lo & 15) | (hi & 15) << 4));
    }
  }
}

void world_set_metatile(TerrainWorld* w, uint16_t m, const std::array<uint16_t, 4>& entries) {
  // Host slot is m / 4 but the memory offset is 2·m, so metatile 4 starts at WORLD_TILESET + 8,
  // right after metatile 0's four entries.
  const size_t k = m / 4;
  if (w->metatile_entries.size() <= k) w->metatile_entries.resize(k + 1, std::array<uint16_t, 4>{});
  w->metatile_entries[k] = entries;
  for (uint32_t q = 0; q < 4; ++q) fake_mem_put16(&w->mem, WORLD_TILESET + 2u * m + 2 * q, entries[q]);
}

void world_set_cell(TerrainWorld* w, int tx, int ty, uint16_t m) {
  w->cells[static_cast<size_t>(ty * w->w + tx)] = m;
  write_row(w, ty);
}

void world_set_fog(TerrainWorld* w, int tx, int ty, bool fogged) {
  w->fog[static_cast<size_t>(ty * w->w + tx)] = fogged ? 1 : 0;
  // The first call writes every fog row so the table is whole; later calls rewrite only row ty.
  // Clearing fog also sets has_fog.
  if (!w->has_fog) {
    w->has_fog = true;
    for (int y = 0; y < w->h; ++y) write_fog_row(w, y);
  }
  write_fog_row(w, ty);
}

void world_set_colour(TerrainWorld* w, int p, int i, uint16_t bgr555) {
  w->colours[static_cast<size_t>(16 * p + i)] = bgr555;
  fake_mem_put16(&w->mem, TERRAIN_BG_PALETTE_BASE + 32u * static_cast<uint32_t>(p) + 2u * static_cast<uint32_t>(i),
                 bgr555);
}

void world_standard(TerrainWorld* w, int width, int height, bool fogged) {
  world_init(w, width, height);
  for (uint32_t t = 0; t < 8; ++t) {
    TilePixels pixels{};
    for (uint32_t r = 0; r < 8; ++r)
      for (uint32_t c = 0; c < 8; ++c)
        pixels[8 * r + c] = static_cast<uint8_t>((t * 5 + c * 3 + r * 7 + (c * r) % 4) % 16);
    world_set_tile(w, t, pixels);
  }
  for (uint16_t k = 0; k < 16; ++k) {
    std::array<uint16_t, 4> entries{};
    for (uint16_t q = 0; q < 4; ++q) {
      // Entry layout: tile in the low 10 bits, 0x400 flips horizontally, 0x800 vertically, slot in
      // the top four bits. For k 3, q 1 this gives tile 4, no flips and slot 0.
      const uint16_t tile = (k + q) % 8;
      const uint16_t hflip = ((k + q) & 1) ? 0x400 : 0;
      const uint16_t vflip = (((k >> 1) + q) & 1) ? 0x800 : 0;
      const uint16_t slot = (k + q) % 4;
      entries[q] = static_cast<uint16_t>(tile | hflip | vflip | slot << 12);
    }
    world_set_metatile(w, static_cast<uint16_t>(4 * k), entries);
  }
  for (int ty = 0; ty < height; ++ty) {
    for (int tx = 0; tx < width; ++tx)
      w->cells[static_cast<size_t>(ty * width + tx)] = static_cast<uint16_t>(4 * ((tx * 3 + ty * 5 + tx * ty) % 16));
    write_row(w, ty);
  }
  if (fogged) {
    for (int ty = 1; ty < 4 && ty < height; ++ty)
      for (int tx = 2; tx < 6 && tx < width; ++tx) world_set_fog(w, tx, ty, true);
  }
}

ByteReader world_reader(TerrainWorld* w) { return fake_mem_reader(&w->mem); }

MapRenderDesc world_desc(const TerrainWorld* w) {
  MapRenderDesc d{};
  d.map_w = static_cast<uint16_t>(w->w);
  d.map_h = static_cast<uint16_t>(w->h);
  d.metatile_rows = WORLD_ROW_TABLE;
  // A fog table address of 0 means no fog has been set.
  d.fog_rows = w->has_fog ? WORLD_FOG_TABLE : 0;
  d.tileset = WORLD_TILESET;
  d.bg_tile_base = TERRAIN_BG_TILE_BASE;
  d.bg_palette_base = TERRAIN_BG_PALETTE_BASE;
  return d;
}

uint32_t world_hardware_pixel(const TerrainWorld* w, int x, int y, const int rotation[2]) {
  if (x < 0 || y < 0 || x >= 16 * w->w || y >= 16 * w->h) return WORLD_NO_COLOUR;
  const size_t cell = static_cast<size_t>((y / 16) * w->w + x / 16);
  const std::array<uint16_t, 4>& entries = w->metatile_entries[w->cells[cell] / 4];
  // Bit 3 of x picks left or right and bit 3 of y top or bottom; x & 15 = 9 with y & 15 = 4 picks
  // entry 1, the top right.
  const uint16_t entry = entries[static_cast<size_t>(((x & 15) >> 3) + 2 * ((y & 15) >> 3))];
  int c = x & 7, r = y & 7;
  if (entry & 0x400) c = 7 - c;
  if (entry & 0x800) r = 7 - r;
  const uint8_t index = w->tiles[entry & 0x3FF][static_cast<size_t>(8 * r + c)];
  // Index 0 is transparent: the backdrop colour shows through.
  if (index == 0) return bgr555_to_abgr(w->colours[0]);
  // rotation[0] applies to clear cells and rotation[1] to fogged ones, wrapping mod 16.
  const int palette = ((entry >> 12) + rotation[w->fog[cell]]) & 15;
  return bgr555_to_abgr(w->colours[static_cast<size_t>(16 * palette + index)]);
}

std::vector<uint32_t> world_frame(const TerrainWorld* w, int camera_x, int camera_y, const int rotation[2]) {
  std::vector<uint32_t> frame(static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H);
  for (int fy = 0; fy < GBA_SCREEN_H; ++fy)
    for (int fx = 0; fx < GBA_SCREEN_W; ++fx)
      frame[static_cast<size_t>(fy * GBA_SCREEN_W + fx)] =
          world_hardware_pixel(w, camera_x + fx, camera_y + fy, rotation);
  return frame;
}

PaletteLearning world_learned(const int rotation[2]) {
  PaletteLearning l{};
  for (int s = 0; s < TERRAIN_PALETTE_SETS; ++s) {
    // Slot k of set s maps to (k + rotation[s]) mod 16, the same rule world_hardware_pixel
    // applies.
    l.learned[s] = 0xFFFF;
    for (int k = 0; k < TERRAIN_PALETTE_SLOTS; ++k) l.bank[s][k] = static_cast<uint8_t>((k + rotation[s]) & 15);
  }
  return l;
}

void world_memory_view(const TerrainWorld* w, WorldBuffers* buffers, MemoryView* view) {
  copy_area(w->mem, GBA_EWRAM_BASE, &buffers->ewram, GBA_EWRAM_SIZE);
  copy_area(w->mem, GBA_VRAM_BASE, &buffers->vram, VRAM_SIZE);
  copy_area(w->mem, GBA_PALETTE_BASE, &buffers->palette, PALETTE_SIZE);
  // The regions point into the buffers' storage, so the buffers must outlive the view and must not
  // be resized while it is in use.
  mem_view_init(view, nullptr, nullptr);
  mem_view_add_region(view, GBA_EWRAM_BASE, buffers->ewram.data(), buffers->ewram.size());
  mem_view_add_region(view, GBA_PALETTE_BASE, buffers->palette.data(), buffers->palette.size());
  mem_view_add_region(view, GBA_VRAM_BASE, buffers->vram.data(), buffers->vram.size());
}
