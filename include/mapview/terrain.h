// The large map's terrain: the hardware palettes learned from the GBA
// picture, the description of the map to draw, and the per-cell tile cache.
#pragma once

#include <cstdint>

constexpr int TERRAIN_PALETTE_SETS = 2;  // 0 "normal", 1 "fog"
constexpr int TERRAIN_PALETTE_SLOTS = 16;
constexpr int TERRAIN_CACHE_CELLS = 64 * 64;
constexpr int TERRAIN_CELL_PIXELS = 16 * 16;

// Which hardware BG palette each metatile palette slot is drawn with, as
// learned from the real picture.
struct PaletteLearning {
  uint8_t bank[TERRAIN_PALETTE_SETS][TERRAIN_PALETTE_SLOTS];
  uint16_t learned[TERRAIN_PALETTE_SETS];
  uint8_t candidate[TERRAIN_PALETTE_SETS][TERRAIN_PALETTE_SLOTS];
  uint8_t streak[TERRAIN_PALETTE_SETS][TERRAIN_PALETTE_SLOTS];
};

struct TerrainTileCache {
  uint8_t valid[TERRAIN_CACHE_CELLS];
  uint16_t metatile[TERRAIN_CACHE_CELLS];
  uint8_t fog[TERRAIN_CACHE_CELLS];
  uint32_t block[TERRAIN_CACHE_CELLS][TERRAIN_CELL_PIXELS];
};

struct MapRenderDesc {
  uint16_t map_w, map_h;
  int16_t camera_x, camera_y;
  uint32_t metatile_rows;
  uint32_t fog_rows;
  uint32_t tileset;
  uint32_t bg_tile_base;
  uint32_t bg_palette_base;
  uint8_t rotation[TERRAIN_PALETTE_SETS];
  PaletteLearning* learning;
  TerrainTileCache* cache;
};

// A zeroed cache, or null when memory is short.
TerrainTileCache* terrain_cache_create();
void terrain_cache_free(TerrainTileCache* cache);
// Forgets every cell (keys and pixels stay); null is ignored.
void terrain_cache_invalidate(TerrainTileCache* cache);
void terrain_reset_learning(PaletteLearning* learning);
