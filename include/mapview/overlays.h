// What the game shows on its own map, drawn over the large map for the whole
// map: movement and attack-range squares, unit map sprites, the blinking
// indicator on some enemy units, HP bars under damaged units, and the
// brackets of the map cursor. Every graphic is the game's own, read from VRAM
// and palette RAM through the ByteReader, so it follows the game's animation.
#pragma once

#include <cstdint>

#include "game/memory.h"
#include "mapview/viewport.h"

struct MapSnapshot;

// First BG tile of a range square when the BG2 buffer shows none.
constexpr uint32_t XMAP_RANGE_TILE_DEFAULT = 644;
constexpr int XMAP_MOVE_PALETTE = 4;
constexpr int XMAP_RANGE_PALETTE = 5;
// OBJ tile of the HP bar, by (max HP - HP) * 11 / max HP.
constexpr uint32_t XMAP_HP_BAR_TILES[12] = {18, 20, 22, 50, 52, 54, 82, 84, 86, 114, 116, 118};
// The cursor brackets alternate between these every 12 frames.
constexpr uint32_t XMAP_BRACKET_COLORS[2] = {0xff30d8ff, 0xffffffff};

// The game's range overlay is possible and the snapshot holds the movement
// or the range layer. False for null.
bool xmap_range_overlay_available(const MapSnapshot* snapshot);

// Finds the first tile of the range square of a BG palette in the BG2
// buffer. False (output untouched) when the buffer is not in EWRAM or holds
// no such square.
bool xmap_find_range_tiles(const ByteReader* reader, const MapSnapshot* snapshot, int palette,
                           uint32_t* out_first_tile);

// Movement and range squares for every cell; the number of squares drawn.
int xmap_draw_range_overlay(const ByteReader* reader, const MapSnapshot* snapshot, const XmapViewport* viewport,
                            uint32_t* canvas, int stride);

// Unit sprites, enemy indicators, HP bars and the cursor brackets; the number
// of sprites drawn.
int xmap_draw_units(const ByteReader* reader, const MapSnapshot* snapshot, const XmapViewport* viewport,
                    uint32_t* canvas, int stride, uint32_t frame_counter);

// One map sprite at map pixel (map_x, map_y) from its OBJ attribute and size
// byte. False when the size byte says it is not drawn.
bool xmap_draw_map_sprite(const ByteReader* reader, const MapSnapshot* snapshot, const XmapViewport* viewport,
                          uint32_t* canvas, int stride, int map_x, int map_y, uint16_t obj_attr, uint8_t size_byte,
                          uint32_t frame_counter);

// Copies a width x height object (4bpp, 2-D OBJ tile layout) to canvas (x, y),
// colour 0 transparent, clipped to canvas_w x canvas_h.
void xmap_blit_obj_tiles(const ByteReader* reader, uint32_t* canvas, int stride, int canvas_w, int canvas_h, int x,
                         int y, int width, int height, uint32_t first_tile, int palette);

// Four L-shaped corners inside the 16x16 box at canvas (x, y).
void xmap_draw_cursor_brackets(uint32_t* canvas, int stride, int canvas_w, int canvas_h, int x, int y,
                               uint32_t frame_counter);

// True when OAM holds the HP bar of a damaged unit where the game would put
// it: the build draws HP bars on its own map.
bool xmap_detect_hp_bars(const ByteReader* reader, const MapSnapshot* snapshot);
