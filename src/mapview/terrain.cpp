// Drawing the whole tactical map, cell by cell, from the game's metatile
// rows, metatile table, BG tiles and palettes, with the learned palettes; and
// the per-cell cache that keeps the last fully learned decode of each cell.
#include "mapview/terrain.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shared/gba.h"

namespace {


// Cells of one metatile and fog set decode alike within a call, so each
// (metatile, fog) pair is decoded once and copied to the others. Open
// addressing; a full table just stops remembering.
constexpr uint32_t MEMO_SLOTS = 2048;
constexpr uint32_t MEMO_FILL_MAX = MEMO_SLOTS * 3 / 4;

struct DecodeMemo {
  uint32_t key[MEMO_SLOTS];  // 0 = empty
  uint16_t cell[MEMO_SLOTS];
  uint32_t count;
};

uint32_t memo_key(uint16_t metatile, int fog) { return 1u + (metatile | static_cast<uint32_t>(fog) << 16); }
uint32_t memo_home(uint32_t key) { return (key * 2654435761u) >> 21; }  // top 11 bits

// The cell whose block already holds this decode, or -1.
int memo_find(const DecodeMemo& memo, uint32_t key) {
  for (uint32_t at = memo_home(key);; at = (at + 1) & (MEMO_SLOTS - 1)) {
    if (memo.key[at] == key) return memo.cell[at];
    if (memo.key[at] == 0) return -1;
  }
}

void memo_add(DecodeMemo* memo, uint32_t key, int cell) {
  if (memo->count >= MEMO_FILL_MAX) return;
  uint32_t at = memo_home(key);
  while (memo->key[at] != 0) at = (at + 1) & (MEMO_SLOTS - 1);
  memo->key[at] = key;
  memo->cell[at] = static_cast<uint16_t>(cell);
  ++memo->count;
}

int floor_div16(int32_t v) { return v >= 0 ? v / 16 : -((15 - v) / 16); }

// The hardware palette a slot is drawn with.
int hardware_palette(const MapRenderDesc* desc, const PaletteLearning* learning, int fog, int slot) {
  if (!learning) return (slot + desc->rotation[fog]) & 15;
  return (learning->learned[fog] >> slot) & 1u ? learning->bank[fog][slot] : 0;
}

bool slots_learned(const PaletteLearning* learning, int fog, const uint16_t entry[4]) {
  for (int q = 0; q < 4; ++q) {
    if (!((learning->learned[fog] >> (entry[q] >> 12)) & 1u)) return false;
  }
  return true;
}

// The tile graphics a render reads: the host bytes of every tile the base
// can name, or null (then each tile is read on its own).
struct TileSource {
  const ByteReader* reader;
  uint32_t base;
  const uint8_t* all;
};

TileSource tile_source(const ByteReader* reader, uint32_t base) {
  return TileSource{reader, base, mem_span(reader, base, TILE_AREA_BYTES)};
}

// One 8×8 quarter. Colour index 0 is transparent on the GBA: the terrain is
// the lowest layer, so the hardware shows the backdrop colour (colour 0 of
// BG palette 0) there, whatever palette the tile uses.
void decode_quarter(const TileSource& tiles, uint16_t entry, const uint32_t colours[16], uint32_t transparent,
                    int quarter_x, int quarter_y, uint32_t* block) {
  const uint32_t offset = TILE_BYTES * (entry & 0x3FFu);
  uint8_t scratch[TILE_BYTES];
  const uint8_t* tile =
      tiles.all ? tiles.all + offset : mem_read_bytes(tiles.reader, tiles.base + offset, TILE_BYTES, scratch);
  const bool hflip = entry & 0x400, vflip = entry & 0x800;
  for (int r = 0; r < 8; ++r) {
    const uint8_t* bytes = tile + TILE_ROW_BYTES * static_cast<uint32_t>(vflip ? 7 - r : r);
    uint32_t* out = block + (quarter_y + r) * MAP_CELL_PX + quarter_x;
    for (int c = 0; c < 8; ++c) {
      const int cc = hflip ? 7 - c : c;
      const uint8_t byte = bytes[cc >> 1];
      const int index = (cc & 1) ? byte >> 4 : byte & 0x0F;
      out[c] = index ? colours[index] : transparent;
    }
  }
}

void decode_cell(const TileSource& tiles, const MapRenderDesc* desc, const PaletteLearning* learning, int fog,
                 const uint16_t entry[4], const uint32_t colours[TERRAIN_BG_COLOURS], uint32_t* block) {
  for (int q = 0; q < 4; ++q) {
    const int palette = hardware_palette(desc, learning, fog, entry[q] >> 12);
    decode_quarter(tiles, entry[q], colours + 16 * palette, colours[0], 8 * (q & 1),
                   8 * (q >> 1), block);
  }
}

bool render_args_valid(const ByteReader* reader, const MapRenderDesc* desc, const XmapViewport* viewport,
                       const uint32_t* canvas, int stride) {
  if (!reader || !reader->read8 || !canvas || !desc || !viewport) return false;
  if (desc->map_w < 1 || desc->map_w > TERRAIN_MAP_DIM_MAX || desc->map_h < 1 || desc->map_h > TERRAIN_MAP_DIM_MAX)
    return false;
  if (!mem_ewram_fits(desc->metatile_rows, 1) || !mem_ewram_fits(desc->tileset, 1)) return false;
  if (desc->bg_tile_base < GBA_VRAM_BASE || desc->bg_tile_base >= GBA_VRAM_END) return false;
  if (desc->bg_palette_base < GBA_PALETTE_BASE || desc->bg_palette_base >= GBA_PALETTE_END) return false;
  if (viewport->canvas_w <= 0 || viewport->canvas_h <= 0) return false;
  return stride >= viewport->canvas_w;
}

}  // namespace

TerrainTileCache* terrain_cache_create() {
  return static_cast<TerrainTileCache*>(std::calloc(1, sizeof(TerrainTileCache)));
}

void terrain_cache_free(TerrainTileCache* cache) { std::free(cache); }

void terrain_cache_invalidate(TerrainTileCache* cache) {
  if (cache) std::memset(cache->valid, 0, sizeof cache->valid);
}

void terrain_decode_tile(const ByteReader* reader, const MapRenderDesc* desc, uint16_t entry, int fog,
                         int quarter_x, int quarter_y, uint32_t* block) {
  if (!reader || !reader->read8 || !desc || !block) return;
  if ((quarter_x != 0 && quarter_x != 8) || (quarter_y != 0 && quarter_y != 8)) return;
  const int set = fog ? 1 : 0;
  const int palette = hardware_palette(desc, desc->learning, set, entry >> 12);
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = bgr555_to_abgr(mem_read16(reader, desc->bg_palette_base + 32u * static_cast<uint32_t>(palette) +
                                                       2u * static_cast<uint32_t>(i)));
  const uint32_t transparent = bgr555_to_abgr(mem_read16(reader, desc->bg_palette_base));
  decode_quarter(TileSource{reader, desc->bg_tile_base, nullptr}, entry, colours, transparent, quarter_x, quarter_y,
                 block);
}

void terrain_blit_block(const uint32_t* block, int x, int y, const XmapViewport* viewport, uint32_t* canvas,
                        int stride) {
  if (!block || !viewport || !canvas) return;
  if (x >= 0 && y >= 0 && x + MAP_CELL_PX <= viewport->canvas_w && y + MAP_CELL_PX <= viewport->canvas_h) {
    // Nearly every cell lies wholly inside: whole rows of a fixed size copy
    // fastest.
    uint32_t* out = canvas + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x);
    for (int j = 0; j < MAP_CELL_PX; ++j)
      std::memcpy(out + static_cast<size_t>(j) * static_cast<size_t>(stride), block + j * MAP_CELL_PX,
                  MAP_CELL_PX * sizeof(uint32_t));
    return;
  }
  const int k0 = std::max(0, -x), k1 = std::min(MAP_CELL_PX, viewport->canvas_w - x);
  const int j0 = std::max(0, -y), j1 = std::min(MAP_CELL_PX, viewport->canvas_h - y);
  if (k0 >= k1) return;
  for (int j = j0; j < j1; ++j) {
    std::memcpy(canvas + static_cast<size_t>(y + j) * static_cast<size_t>(stride) + static_cast<size_t>(x + k0),
                block + j * MAP_CELL_PX + k0, static_cast<size_t>(k1 - k0) * sizeof(uint32_t));
  }
}

namespace {

// What one render call reads once and every cell shares.
struct CellDecoder {
  TileSource tiles;
  const MapRenderDesc* desc;
  const PaletteLearning* record;  // the learning, or null
  PaletteLearning completed;      // the learning with its gaps filled in
  uint32_t colours[TERRAIN_BG_COLOURS];
  TerrainTileCache* cache;
  DecodeMemo memo;
  uint32_t scratch[TERRAIN_CELL_PIXELS];
};

// One row filled, then copied: a block copy is far quicker than a fill with
// a 32-bit value.
void fill_backdrop(const XmapViewport* viewport, uint32_t* canvas, int stride) {
  std::fill_n(canvas, viewport->canvas_w, XMAP_BACKDROP);
  for (int row = 1; row < viewport->canvas_h; ++row)
    std::memcpy(canvas + static_cast<size_t>(row) * static_cast<size_t>(stride), canvas,
                static_cast<size_t>(viewport->canvas_w) * sizeof(uint32_t));
}

// The pixels of map cell i (metatile m with its four tile entries), or null
// when nothing can be drawn there yet.
const uint32_t* cell_block(CellDecoder* d, int i, uint16_t m, int fog, const uint16_t entry[4]) {
  TerrainTileCache* cache = d->cache;
  if (!d->record || slots_learned(d->record, fog, entry)) {
    // Decoded afresh on every call, so animated tiles and palette changes
    // show at once.
    uint32_t* out = cache ? cache->block[i] : d->scratch;
    const uint32_t key = memo_key(m, fog);
    const int twin = cache ? memo_find(d->memo, key) : -1;
    if (twin >= 0) {
      std::memcpy(out, cache->block[twin], sizeof d->scratch);
    } else {
      decode_cell(d->tiles, d->desc, d->record, fog, entry, d->colours, out);
      if (cache) memo_add(&d->memo, key, i);
    }
    if (cache) {
      cache->valid[i] = 1;
      cache->metatile[i] = m;
      cache->fog[i] = static_cast<uint8_t>(fog);
    }
    return out;
  }
  if (cache && cache->valid[i] && cache->metatile[i] == m && cache->fog[i] == fog) return cache->block[i];
  if (!slots_learned(&d->completed, fog, entry)) return nullptr;
  decode_cell(d->tiles, d->desc, &d->completed, fog, entry, d->colours, d->scratch);
  return d->scratch;
}

// Map row ty's visible cells tx0..tx1 onto the canvas.
void render_row(const ByteReader* reader, CellDecoder* d, const XmapViewport* viewport, int ty, int tx0, int tx1,
                uint32_t* canvas, int stride) {
  const MapRenderDesc* desc = d->desc;
  const uint32_t row = terrain_metatile_row(reader, desc->metatile_rows, ty, desc->map_w);
  if (!row) return;  // the row stays backdrop
  const uint32_t fog_row = terrain_fog_row(reader, desc->fog_rows, ty, desc->map_w);
  const int y = viewport->gba_y - desc->camera_y + MAP_CELL_PX * ty;
  // The row's visible metatiles and fog flags, each run checked once.
  const uint32_t cells = static_cast<uint32_t>(tx1 - tx0 + 1);
  uint8_t metatile_scratch[2 * TERRAIN_MAP_DIM_MAX], fog_scratch[TERRAIN_MAP_DIM_MAX];
  const uint8_t* metatiles =
      mem_read_bytes(reader, row + 2u * static_cast<uint32_t>(tx0), 2u * cells, metatile_scratch);
  const uint8_t* fogs =
      fog_row ? mem_read_bytes(reader, fog_row + static_cast<uint32_t>(tx0), cells, fog_scratch) : nullptr;
  for (int tx = tx0; tx <= tx1; ++tx) {
    const uint32_t k = static_cast<uint32_t>(tx - tx0);
    const uint16_t m = mem_bytes16(metatiles, 2u * k);
    const int fog = fogs && fogs[k] ? 1 : 0;
    const int x = viewport->gba_x - desc->camera_x + MAP_CELL_PX * tx;
    uint16_t entry[4];
    if (!terrain_metatile_entries(reader, desc->tileset, m, entry)) continue;
    // Nothing to draw leaves the backdrop the canvas already holds.
    const uint32_t* block = cell_block(d, ty * desc->map_w + tx, m, fog, entry);
    if (block) terrain_blit_block(block, x, y, viewport, canvas, stride);
  }
}

}  // namespace

bool terrain_render_map(const ByteReader* reader, const MapRenderDesc* desc, const XmapViewport* viewport,
                        uint32_t* canvas, int stride) {
  if (!render_args_valid(reader, desc, viewport, canvas, stride)) return false;
  fill_backdrop(viewport, canvas, stride);

  const int32_t left = desc->camera_x - viewport->gba_x, top = desc->camera_y - viewport->gba_y;
  const int tx0 = std::max(floor_div16(left), 0);
  const int tx1 = std::min(floor_div16(viewport->canvas_w - 1 + left), desc->map_w - 1);
  const int ty0 = std::max(floor_div16(top), 0);
  const int ty1 = std::min(floor_div16(viewport->canvas_h - 1 + top), desc->map_h - 1);
  if (ty0 > ty1 || tx0 > tx1) return true;

  CellDecoder d;
  d.tiles = tile_source(reader, desc->bg_tile_base);
  d.desc = desc;
  d.record = desc->learning;
  d.completed = PaletteLearning{};
  if (d.record) xmap_palette_map_complete(d.record, &d.completed);
  // Palette RAM cannot change during the call: read it once, not per pixel.
  terrain_read_bg_colours(reader, desc->bg_palette_base, d.colours);
  d.cache = desc->cache;
  d.memo.count = 0;
  if (d.cache) std::memset(d.memo.key, 0, sizeof d.memo.key);
  for (int ty = ty0; ty <= ty1; ++ty) render_row(reader, &d, viewport, ty, tx0, tx1, canvas, stride);
  return true;
}
