// A small tactical map in fake game memory for the terrain tests and
// benchmarks: metatile rows, fog rows, a metatile table, 4bpp tiles and BG
// palettes, plus the picture the GBA would show of it, worked out from the
// world's own arrays rather than from memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fake_memory.h"
#include "mapview/terrain.h"

constexpr uint32_t WORLD_ROW_TABLE = 0x02001000;
constexpr uint32_t WORLD_ROWS = 0x02001100;  // row ty at + 128·ty
constexpr uint32_t WORLD_FOG_TABLE = 0x02004000;
constexpr uint32_t WORLD_FOG_ROWS = 0x02004100;  // row ty at + 64·ty
constexpr uint32_t WORLD_TILESET = 0x02030B8C;
// A frame pixel that no BG colour can equal (its red byte is not of the form
// v<<3 | v>>2).
constexpr uint32_t WORLD_NO_COLOUR = 0xff123456;

using TilePixels = std::array<uint8_t, 64>;  // colour index at column c, row r: [8r + c]

struct TerrainWorld {
  FakeMemory mem;
  int w = 0, h = 0;
  std::vector<uint16_t> cells;  // metatile per cell, row-major
  std::vector<uint8_t> fog;     // per cell
  std::vector<std::array<uint16_t, 4>> metatile_entries;  // by metatile / 4
  std::vector<TilePixels> tiles;
  std::array<uint16_t, TERRAIN_BG_COLOURS> colours{};  // BGR555
  bool has_fog = false;
};

// The colour a test gives index i of palette p: unique over all 256, and
// colour 0 differs between palettes.
uint16_t world_colour(int p, int i);

// An empty w × h map (every cell metatile 0), the test colours, no fog.
void world_init(TerrainWorld* w, int width, int height);
void world_set_tile(TerrainWorld* w, uint32_t tile, const TilePixels& pixels);
// Metatile m (a multiple of 4) with its four BG entries.
void world_set_metatile(TerrainWorld* w, uint16_t m, const std::array<uint16_t, 4>& entries);
void world_set_cell(TerrainWorld* w, int tx, int ty, uint16_t m);
// Writes the fog table and rows (every later cell change included).
void world_set_fog(TerrainWorld* w, int tx, int ty, bool fogged);
void world_set_colour(TerrainWorld* w, int p, int i, uint16_t bgr555);

// A map that uses four slots, flips and colour index 0: eight asymmetric
// tiles, sixteen metatiles spread over the cells, fog over a block of cells
// when `fogged`.
void world_standard(TerrainWorld* w, int width, int height, bool fogged);

ByteReader world_reader(TerrainWorld* w);
// The desc of the world, camera at (0, 0), no learning and no cache.
MapRenderDesc world_desc(const TerrainWorld* w);

// What the GBA shows at map pixel (x, y) when slot k of set s is shown with
// palette (k + rotation[s]) mod 16.
uint32_t world_hardware_pixel(const TerrainWorld* w, int x, int y, const int rotation[2]);
// The 240×160 frame with the camera at (camera_x, camera_y); pixels off the
// map are WORLD_NO_COLOUR.
std::vector<uint32_t> world_frame(const TerrainWorld* w, int camera_x, int camera_y, const int rotation[2]);

// A learning record with every slot of both sets learned at the rotations.
PaletteLearning world_learned(const int rotation[2]);

// The EWRAM, VRAM and palette bytes as flat host buffers under a view, for
// measuring the real fast path.
struct WorldBuffers {
  std::vector<uint8_t> ewram, vram, palette;
};
void world_memory_view(const TerrainWorld* w, WorldBuffers* buffers, MemoryView* view);
