// The large map's terrain: the hardware palettes learned from the GBA
// picture, the description of the map to draw, the per-cell tile cache and
// the renderer that draws the whole map from the game's own data.
#pragma once

#include <cstdint>

#include "game/memory.h"
#include "game/snapshot.h"
#include "mapview/viewport.h"

constexpr int TERRAIN_PALETTE_SETS = 2;  // 0 "normal", 1 "fog"
constexpr int TERRAIN_PALETTE_SLOTS = 16;
constexpr int TERRAIN_BG_PALETTES = 16;
constexpr int TERRAIN_BG_COLOURS = TERRAIN_BG_PALETTES * 16;
constexpr int TERRAIN_CACHE_CELLS = 64 * 64;
constexpr int TERRAIN_CELL_PIXELS = MAP_CELL_PX * MAP_CELL_PX;
constexpr int TERRAIN_MAP_DIM_MAX = 64;

// Where the runner finds the terrain's tiles and palettes.
constexpr uint32_t TERRAIN_BG_TILE_BASE = GBA_VRAM_BASE + 0x8000;
constexpr uint32_t TERRAIN_BG_PALETTE_BASE = GBA_PALETTE_BASE;

// Which hardware BG palette each metatile palette slot is drawn with, as
// learned from the real picture.
struct PaletteLearning {
  uint8_t bank[TERRAIN_PALETTE_SETS][TERRAIN_PALETTE_SLOTS];
  uint16_t learned[TERRAIN_PALETTE_SETS];
  uint8_t candidate[TERRAIN_PALETTE_SETS][TERRAIN_PALETTE_SLOTS];
  uint8_t streak[TERRAIN_PALETTE_SETS][TERRAIN_PALETTE_SLOTS];
};

// The last fully learned decode of every cell, keyed by metatile and fog.
struct TerrainTileCache {
  uint8_t valid[TERRAIN_CACHE_CELLS];
  uint16_t metatile[TERRAIN_CACHE_CELLS];
  uint8_t fog[TERRAIN_CACHE_CELLS];
  uint32_t block[TERRAIN_CACHE_CELLS][TERRAIN_CELL_PIXELS];
};

// The map to draw, rebuilt by the runner on every pass; the renderer never
// changes the caller's record.
struct MapRenderDesc {
  uint16_t map_w, map_h;        // cells, 1..64
  int16_t camera_x, camera_y;   // map pixel at the GBA screen's top-left
  uint32_t metatile_rows;       // table of metatile-row pointers
  uint32_t fog_rows;            // table of fog-row pointers; 0 = no fog
  uint32_t tileset;             // metatile table
  uint32_t bg_tile_base;        // the terrain's 4bpp BG tiles
  uint32_t bg_palette_base;     // BG palette RAM
  uint8_t rotation[TERRAIN_PALETTE_SETS];  // used only without learning
  PaletteLearning* learning;
  TerrainTileCache* cache;
};

// --- Palette learning --------------------------------------------------------

void terrain_reset_learning(PaletteLearning* learning);

// Resolves map pixel (x, y) to its palette set, slot, colour index and the
// cell's metatile (may be null). False (outputs zeroed) outside the map or
// when the cell's row or metatile entries cannot be followed.
bool xmap_sample_map_pixel(const ByteReader* reader, const MapRenderDesc* desc, int32_t x, int32_t y, int* fog,
                           int* slot, int* index, uint16_t* metatile);

// One learning call over a 240×160 frame; returns the slots learned by it.
unsigned terrain_learn_palettes(const ByteReader* reader, const MapRenderDesc* desc, const uint32_t* frame,
                                int stride);

// A digest of the colours in the hardware palettes the learned slots are
// shown with: what the learning and the cached cells were made from. 0 when
// nothing is learned.
uint32_t terrain_learned_palette_digest(const ByteReader* reader, const MapRenderDesc* desc);

// `src` with every set's unlearned slots filled by its rotation, when at
// least two learned slots agree on one.
void xmap_palette_map_complete(const PaletteLearning* src, PaletteLearning* out);

// --- Rendering and the tile cache ------------------------------------------------

// A zeroed cache, or null when memory is short.
TerrainTileCache* terrain_cache_create();
void terrain_cache_free(TerrainTileCache* cache);
// Forgets every cell (keys and pixels stay); null is ignored.
void terrain_cache_invalidate(TerrainTileCache* cache);

// Fills the canvas with the backdrop and draws every visible cell. False,
// canvas untouched, when the arguments fail validation.
bool terrain_render_map(const ByteReader* reader, const MapRenderDesc* desc, const XmapViewport* viewport,
                        uint32_t* canvas, int stride);
// Decodes one 8×8 quarter (quarter_x, quarter_y: 0 or 8) into a 16×16 block.
void terrain_decode_tile(const ByteReader* reader, const MapRenderDesc* desc, uint16_t entry, int fog,
                         int quarter_x, int quarter_y, uint32_t* block);
// Copies a 16×16 block to canvas (x, y), clipped to the viewport's canvas.
void terrain_blit_block(const uint32_t* block, int x, int y, const XmapViewport* viewport, uint32_t* canvas,
                        int stride);

// --- Game-memory steps shared by learning and rendering ----------------------------

// All 256 BG colours as canvas pixels.
void terrain_read_bg_colours(const ByteReader* reader, uint32_t palette_base, uint32_t out[TERRAIN_BG_COLOURS]);
// Address of metatile row ty, or 0 when the table entry or the row (map_w
// cells) does not lie in EWRAM.
uint32_t terrain_metatile_row(const ByteReader* reader, uint32_t metatile_rows, int ty, int map_w);
// Address of fog row ty, or 0 when there is no fog table or the table entry
// or the row (map_w bytes) does not lie in EWRAM.
uint32_t terrain_fog_row(const ByteReader* reader, uint32_t fog_rows, int ty, int map_w);
// The four BG map entries of metatile m (top-left, top-right, bottom-left,
// bottom-right); false, zeroed, when they do not lie in EWRAM.
bool terrain_metatile_entries(const ByteReader* reader, uint32_t tileset, uint16_t m, uint16_t out[4]);
