/*
 * Paints overlays onto a host canvas of 32-bit pixels from a map snapshot and reads of GBA memory:
 * tinted movement and attack-range squares, map sprites, enemy indicators, HP bars and cursor
 * brackets. The range squares are drawn by xmap_draw_range_overlay, which first locates their BG
 * tiles in the BG2 buffer, decodes one 16x16 block per colour and blends it into each marked cell.
 * xmap_draw_units draws sprites, then indicators, then HP bars, then brackets, so each later layer
 * covers the earlier ones. xmap_detect_hp_bars checks OAM for a bar the game itself placed.
 */
#include "mapview/overlays.h"

#include <algorithm>
#include <array>

#include "game/snapshot.h"
#include "shared/gba.h"

namespace {

// Tile numbers computed in xmap_blit_obj_tiles wrap modulo this count.
constexpr uint32_t OBJ_TILE_COUNT = 1024;
// One 8-pixel row of tiles further down a sprite is 32 tile numbers further on.
constexpr uint32_t OBJ_TILES_PER_ROW = 32;  // 2-D OBJ mapping

// The BG2 buffer: 32x32 16-bit entries.
constexpr uint32_t BG2_BUFFER_BYTES = 0x800;
// 32 entries of 2 bytes each.
constexpr uint32_t BG2_ROW_BYTES = 64;
// It also keeps reads inside the buffer: the furthest read is row 31, column 31, at offset 64*31 +
// 2*31 = 2046, whose two bytes end exactly at 0x800.
constexpr int BG2_SCAN_CELLS = 31;  // the last row and column have no right or lower neighbour
// A square is four consecutive tiles, so the first tile being 640 means tiles 640 to 643, and 644
// means tiles 644 to 647.
constexpr uint32_t RANGE_TILE_A = 640;
constexpr uint32_t RANGE_TILE_B = 644;

// A map sprite handle: OBJ attribute at +8, size byte at +11.
constexpr uint32_t SPRITE_HANDLE_MIN = 0x02000000;
// The handle plus SPRITE_HANDLE_SIZE is then at most 0x0203FFFF, so the size-byte read stays below
// 0x02040000.
constexpr uint32_t SPRITE_HANDLE_MAX = 0x0203FFF4;
constexpr uint32_t SPRITE_HANDLE_ATTR = 8;
constexpr uint32_t SPRITE_HANDLE_SIZE = 11;

// The size byte's low nibble is the shape; shapes above 5 are not drawn.
constexpr uint8_t SIZE_HIDDEN = 0x80;
constexpr uint8_t SIZE_BOBS = 0x40;  // shifts right while frame bit 2 is set
constexpr uint32_t BOB_FRAME_BIT = 0x4;
constexpr int BOB_PIXELS = 2;

// Enemy indicator: an 8x8 object, visible 20 frames out of 32.
constexpr uint32_t INDICATOR_ATTRIBUTE = 0x8000;
// Units with this state bit get no indicator.
constexpr uint32_t INDICATOR_HIDDEN_STATE = 0x10;
constexpr uint32_t INDICATOR_TILE = 16;
constexpr uint32_t INDICATOR_PERIOD = 32;
// An indicator shows while frame_counter % 32 is 0 to 19.
constexpr uint32_t INDICATOR_VISIBLE = 20;
// The indicator goes 9 px right of and 7 px below the cell's top-left corner.
constexpr int INDICATOR_DX = 9, INDICATOR_DY = 7;

constexpr int HP_BAR_W = 16, HP_BAR_H = 8;
// The bar's top is 10 px below the cell's top, in both drawing and OAM detection.
constexpr int HP_BAR_DY = 10;

// The bracket colour switches every 12 frames between two table entries.
constexpr uint32_t BRACKET_PERIOD = 12;
// Each corner has two arms of 6 px.
constexpr int BRACKET_ARM = 6;


// Colour indices of a 16x16 BG block, with the palette colours it uses, read
// once and blended any number of times.
struct BgBlock {
  // Row-major, one 4-bit colour index per pixel.
  std::array<uint8_t, MAP_CELL_PX * MAP_CELL_PX> index;
  // Entry 0 is never filled: index 0 pixels are skipped when blending.
  std::array<uint32_t, 16> colour;
};

// Tiles are laid out first, first+1 on the top row and first+2, first+3 below, which is what c / 8
// + 2 * (r / 8) picks; each byte holds two pixels, with the low nibble on the left.
void decode_bg_block(const ByteReader* reader, uint32_t first_tile, int palette, BgBlock* block) {
  std::array<bool, 16> used{};
  for (int r = 0; r < MAP_CELL_PX; ++r) {
    for (int c = 0; c < MAP_CELL_PX; c += 2) {
      const uint32_t tile = first_tile + static_cast<uint32_t>(c / 8 + 2 * (r / 8));
      const uint8_t pair =
          reader->read8(reader->context, GBA_VRAM_BASE + TILE_BYTES * tile + static_cast<uint32_t>((r % 8) * 4 + (c % 8) / 2));
      block->index[r * MAP_CELL_PX + c] = pair & 0xf;
      block->index[r * MAP_CELL_PX + c + 1] = pair >> 4;
      used[pair & 0xf] = true;
      used[pair >> 4] = true;
    }
  }
  // Only colours that occur in the block are read from palette RAM.
  for (uint32_t i = 1; i < 16; ++i) {
    block->colour[i] =
        used[i] ? bgr555_to_abgr(mem_read16(reader, GBA_PALETTE_BASE + 32 * static_cast<uint32_t>(palette) + 2 * i)) : 0;
  }
}

// Ten parts of the square's colour to six of the map underneath.
uint32_t blend_square(uint32_t fresh, uint32_t old) {
  uint32_t out = 0xff000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    // Example: fresh 200 over old 40 gives (2000 + 240) >> 4 = 140; since 10 + 6 = 16 the sum
    // never exceeds 255, and min only bounds it.
    const uint32_t v = (((fresh >> shift) & 0xff) * 10 + ((old >> shift) & 0xff) * 6) >> 4;
    out |= std::min(v, 255u) << shift;
  }
  return out;
}

void blend_block(const BgBlock& block, uint32_t* canvas, int stride, const XmapViewport* viewport, int x, int y) {
  // Clips the block to the canvas; a block wholly outside gives empty loops.
  const int r0 = std::max(0, -y), r1 = std::min(MAP_CELL_PX, viewport->canvas_h - y);
  const int c0 = std::max(0, -x), c1 = std::min(MAP_CELL_PX, viewport->canvas_w - x);
  for (int r = r0; r < r1; ++r) {
    uint32_t* row = canvas + static_cast<size_t>(y + r) * static_cast<size_t>(stride) + x;
    for (int c = c0; c < c1; ++c) {
      const uint8_t index = block.index[r * MAP_CELL_PX + c];
      // Index 0 leaves the map pixel untouched.
      if (index) row[c] = blend_square(block.colour[index], row[c]);
    }
  }
}


// Map pixel to canvas pixel: the viewport's GBA origin minus the camera.
int canvas_x_of(const MapSnapshot* snapshot, const XmapViewport* viewport, int map_x) {
  return viewport->gba_x + map_x - snapshot->camera_x;
}
int canvas_y_of(const MapSnapshot* snapshot, const XmapViewport* viewport, int map_y) {
  return viewport->gba_y + map_y - snapshot->camera_y;
}

// Full health, zero HP and a zero maximum get no bar; the max_hp > 0 test also keeps hp_bar_tile
// from dividing by zero.
bool unit_damaged(const MapUnit& unit) { return unit.max_hp > 0 && unit.hp > 0 && unit.hp < unit.max_hp; }

uint32_t hp_bar_tile(const MapUnit& unit) {
  // For a damaged unit the index runs 0 to 10; example max_hp 20, hp 5 gives 15 * 11 / 20 = 8.
  return XMAP_HP_BAR_TILES[(static_cast<uint32_t>(unit.max_hp) - unit.hp) * 11 / unit.max_hp];
}

}  // namespace

// Needs both the range-overlay state bit and at least one of the movement or range snapshots.
bool xmap_range_overlay_available(const MapSnapshot* snapshot) {
  if (!snapshot) return false;
  return (snapshot->state_bits & MAP_STATE_RANGE_OVERLAY) && (snapshot->flags & (SNAP_MOVEMENT | SNAP_RANGE));
}

// Finds the first cell, scanning row by row, whose entry uses the palette and one of the two
// candidate tiles, and whose right, lower and diagonal neighbours carry the next three tiles with
// the same flip and palette bits. On failure *out_first_tile is left as it was, so a caller's
// default survives.
bool xmap_find_range_tiles(const ByteReader* reader, const MapSnapshot* snapshot, int palette,
                           uint32_t* out_first_tile) {
  if (!mem_reader_usable(reader) || !snapshot || !out_first_tile) return false;
  const uint32_t buffer = snapshot->bg2_buffer;
  if (!mem_ewram_fits(buffer, BG2_BUFFER_BYTES)) return false;
  auto entry = [&](int row, int col) {
    return mem_read16(reader, buffer + BG2_ROW_BYTES * static_cast<uint32_t>(row) + 2 * static_cast<uint32_t>(col));
  };
  for (int row = 0; row < BG2_SCAN_CELLS; ++row) {
    for (int col = 0; col < BG2_SCAN_CELLS; ++col) {
      const uint16_t e = entry(row, col);
      const uint32_t t = e & 0x3ffu;
      // The top four bits of a BG2 entry are its palette.
      if ((e >> 12) != palette || (t != RANGE_TILE_A && t != RANGE_TILE_B)) continue;
      const uint16_t upper = e & 0xfc00;
      const uint16_t right = entry(row, col + 1), below = entry(row + 1, col), diagonal = entry(row + 1, col + 1);
      if ((right & 0xfc00) == upper && (right & 0x3ffu) == t + 1 && (below & 0xfc00) == upper &&
          (below & 0x3ffu) == t + 2 && (diagonal & 0xfc00) == upper && (diagonal & 0x3ffu) == t + 3) {
        *out_first_tile = t;
        return true;
      }
    }
  }
  return false;
}

int xmap_draw_range_overlay(const ByteReader* reader, const MapSnapshot* snapshot, const XmapViewport* viewport,
                            uint32_t* canvas, int stride) {
  if (!mem_reader_usable(reader) || !canvas || !snapshot || !viewport || stride < viewport->canvas_w) return 0;
  if (!xmap_range_overlay_available(snapshot)) return 0;
  uint32_t move_tile = XMAP_RANGE_TILE_DEFAULT, range_tile = XMAP_RANGE_TILE_DEFAULT;
  // Results are ignored on purpose: a failed search keeps XMAP_RANGE_TILE_DEFAULT.
  xmap_find_range_tiles(reader, snapshot, XMAP_MOVE_PALETTE, &move_tile);
  xmap_find_range_tiles(reader, snapshot, XMAP_RANGE_PALETTE, &range_tile);

  // Every square of a colour is the same picture: decode each once, on first
  // use, so a map that draws none reads nothing.
  BgBlock move_block, range_block;
  bool move_ready = false, range_ready = false;
  // Clamped so the loops never pass MAP_DIM_MAX in either direction.
  const int w = std::min<int>(snapshot->map_w, MAP_DIM_MAX), h = std::min<int>(snapshot->map_h, MAP_DIM_MAX);
  const bool movement = snapshot->flags & SNAP_MOVEMENT, range = snapshot->flags & SNAP_RANGE;
  int drawn = 0;
  for (int ty = 0; ty < h; ++ty) {
    for (int tx = 0; tx < w; ++tx) {
      const size_t cell = static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx);
      const BgBlock* block = nullptr;
      // A cell whose movement byte, read as signed, is zero or more gets the move square; movement
      // wins over range, so a cell gets at most one square.
      if (movement && static_cast<int8_t>(snapshot->layers[MAP_LAYER_MOVEMENT][cell]) >= 0) {
        if (!move_ready) decode_bg_block(reader, move_tile, XMAP_MOVE_PALETTE, &move_block);
        move_ready = true;
        block = &move_block;
      } else if (range && snapshot->layers[MAP_LAYER_RANGE][cell] != 0) {
        if (!range_ready) decode_bg_block(reader, range_tile, XMAP_RANGE_PALETTE, &range_block);
        range_ready = true;
        block = &range_block;
      }
      if (!block) continue;
      // The square is placed at the cell's canvas position and clipped by blend_block.
      blend_block(*block, canvas, stride, viewport, canvas_x_of(snapshot, viewport, MAP_CELL_PX * tx),
                  canvas_y_of(snapshot, viewport, MAP_CELL_PX * ty));
      ++drawn;
    }
  }
  return drawn;
}

// Copies sprite pixels without blending; index 0 is transparent. Each colour is read from OBJ
// palette RAM at most once per call, on first use.
void xmap_blit_obj_tiles(const ByteReader* reader, uint32_t* canvas, int stride, int canvas_w, int canvas_h, int x,
                         int y, int width, int height, uint32_t first_tile, int palette) {
  if (!mem_reader_usable(reader) || !canvas || stride < canvas_w) return;
  std::array<uint32_t, 16> colour{};
  std::array<bool, 16> known{};
  for (int row = 0; row < height; ++row) {
    const int cy = y + row;
    if (cy < 0 || cy >= canvas_h) continue;
    uint32_t* line = canvas + static_cast<size_t>(cy) * static_cast<size_t>(stride);
    for (int col = 0; col < width; ++col) {
      const int cx = x + col;
      if (cx < 0 || cx >= canvas_w) continue;
      const uint32_t tile = (first_tile + static_cast<uint32_t>(col / 8) +
                             OBJ_TILES_PER_ROW * static_cast<uint32_t>(row / 8)) % OBJ_TILE_COUNT;
      const uint8_t pair = reader->read8(
          reader->context, GBA_OBJ_TILE_BASE + TILE_BYTES * tile + static_cast<uint32_t>((row % 8) * 4 + (col % 8) / 2));
      // Even columns use the low nibble, odd columns the high one.
      const uint8_t index = (col & 1) ? pair >> 4 : pair & 0xf;
      if (!index) continue;
      if (!known[index]) {
        colour[index] = bgr555_to_abgr(
            mem_read16(reader, GBA_OBJ_PALETTE_BASE + 32 * static_cast<uint32_t>(palette) + 2 * static_cast<uint32_t>(index)));
        known[index] = true;
      }
      line[cx] = colour[index];
    }
  }
}

// From the size byte's shape nibble: shapes 2 and 5 are 32 wide, others 16; shapes 0 and 3 are 16
// tall, others 32. So shape 1 is 16x32 and shape 2 is 32x32. Returns true whenever it blits, even
// if the sprite lies wholly off the canvas.
bool xmap_draw_map_sprite(const ByteReader* reader, const MapSnapshot* snapshot, const XmapViewport* viewport,
                          uint32_t* canvas, int stride, int map_x, int map_y, uint16_t obj_attr, uint8_t size_byte,
                          uint32_t frame_counter) {
  if (!mem_reader_usable(reader) || !snapshot || !viewport || !canvas) return false;
  const int shape = size_byte & 0xf;
  if ((size_byte & SIZE_HIDDEN) || shape > 5) return false;
  const int width = (shape % 3 == 2) ? 32 : 16;
  const int height = (shape % 3 == 0) ? 16 : 32;
  int x = canvas_x_of(snapshot, viewport, map_x);
  int y = canvas_y_of(snapshot, viewport, map_y);
  // A 32-px-wide sprite is centred on the 16-px cell by moving it 8 left.
  if (width == 32) x -= 8;
  if ((size_byte & SIZE_BOBS) && (frame_counter & BOB_FRAME_BIT)) x += BOB_PIXELS;
  // A 32-px-tall sprite is raised 16 so that its bottom lines up with the cell's.
  if (height == 32) y -= 16;
  xmap_blit_obj_tiles(reader, canvas, stride, viewport->canvas_w, viewport->canvas_h, x, y, width, height,
                      obj_attr & 0x3ffu, obj_attr >> 12);
  return true;
}

void xmap_draw_cursor_brackets(uint32_t* canvas, int stride, int canvas_w, int canvas_h, int x, int y,
                               uint32_t frame_counter) {
  if (!canvas || stride < canvas_w) return;
  const uint32_t colour = XMAP_BRACKET_COLORS[(frame_counter / BRACKET_PERIOD) % 2];
  auto put = [&](int px, int py) {
    if (px >= 0 && px < canvas_w && py >= 0 && py < canvas_h)
      canvas[static_cast<size_t>(py) * static_cast<size_t>(stride) + static_cast<size_t>(px)] = colour;
  };
  const int last = MAP_CELL_PX - 1;
  for (int n = 0; n < BRACKET_ARM; ++n) {
    put(x + n, y);
    put(x, y + n);
    put(x + last - n, y);
    put(x + last, y + n);
    put(x + n, y + last);
    put(x, y + last - n);
    put(x + last - n, y + last);
    put(x + last, y + last - n);
  }
}

// Returns how many sprites were drawn, counting neither indicators, bars nor brackets. The
// snapshot's sprite list is used when present, otherwise each unit's sprite handle is read from
// memory.
int xmap_draw_units(const ByteReader* reader, const MapSnapshot* snapshot, const XmapViewport* viewport,
                    uint32_t* canvas, int stride, uint32_t frame_counter) {
  if (!mem_reader_usable(reader) || !snapshot || !canvas || !viewport || stride < viewport->canvas_w) return 0;
  const int units = std::min<int>(snapshot->unit_count, MAP_UNIT_MAX);
  int drawn = 0;
  if (snapshot->flags & SNAP_SPRITES) {
    const int sprites = std::min<int>(snapshot->sprite_count, MAP_SPRITE_MAX);
    for (int i = 0; i < sprites; ++i) {
      const MapSprite& s = snapshot->sprites[i];
      drawn += xmap_draw_map_sprite(reader, snapshot, viewport, canvas, stride, s.x, s.y, s.attr, s.size_class,
                                    frame_counter);
    }
  } else {
    for (int i = 0; i < units; ++i) {
      const MapUnit& u = snapshot->units[i];
      // Handles outside the range are skipped before any read through them.
      if (u.sprite_handle < SPRITE_HANDLE_MIN || u.sprite_handle > SPRITE_HANDLE_MAX) continue;
      const uint16_t attr = mem_read16(reader, u.sprite_handle + SPRITE_HANDLE_ATTR);
      const uint8_t size = reader->read8(reader->context, u.sprite_handle + SPRITE_HANDLE_SIZE);
      drawn += xmap_draw_map_sprite(reader, snapshot, viewport, canvas, stride, MAP_CELL_PX * u.x,
                                    MAP_CELL_PX * u.y, attr, size, frame_counter);
    }
  }

  if (frame_counter % INDICATOR_PERIOD < INDICATOR_VISIBLE) {
    for (int i = 0; i < units; ++i) {
      const MapUnit& u = snapshot->units[i];
      // Player units, units without the indicator attribute and units with the hidden state bit
      // are skipped.
      if (u.faction == MAP_FACTION_PLAYER || !(u.attributes & INDICATOR_ATTRIBUTE) ||
          (u.state & INDICATOR_HIDDEN_STATE))
        continue;
      xmap_blit_obj_tiles(reader, canvas, stride, viewport->canvas_w, viewport->canvas_h,
                          canvas_x_of(snapshot, viewport, MAP_CELL_PX * u.x) + INDICATOR_DX,
                          canvas_y_of(snapshot, viewport, MAP_CELL_PX * u.y) + INDICATOR_DY, 8, 8, INDICATOR_TILE, 0);
    }
  }

  if (snapshot->flags & SNAP_HP_BARS) {
    for (int i = 0; i < units; ++i) {
      const MapUnit& u = snapshot->units[i];
      // Only damaged units get a bar, using the same tile choice as detection.
      if (!unit_damaged(u)) continue;
      xmap_blit_obj_tiles(reader, canvas, stride, viewport->canvas_w, viewport->canvas_h,
                          canvas_x_of(snapshot, viewport, MAP_CELL_PX * u.x),
                          canvas_y_of(snapshot, viewport, MAP_CELL_PX * u.y) + HP_BAR_DY, HP_BAR_W, HP_BAR_H,
                          hp_bar_tile(u), 0);
    }
  }

  // Brackets are drawn last so they sit on top, at the cursor's pixel position.
  xmap_draw_cursor_brackets(canvas, stride, viewport->canvas_w, viewport->canvas_h,
                            canvas_x_of(snapshot, viewport, snapshot->cursor_px_x),
                            canvas_y_of(snapshot, viewport, snapshot->cursor_px_y), frame_counter);
  return drawn;
}

// True on the first OAM entry matching where a damaged unit's bar would be: same y, same x, wide
// shape, size 0 and the same tile. False when no unit is damaged.
bool xmap_detect_hp_bars(const ByteReader* reader, const MapSnapshot* snapshot) {
  if (!mem_reader_usable(reader) || !snapshot) return false;
  const int units = std::min<int>(snapshot->unit_count, MAP_UNIT_MAX);
  for (int i = 0; i < units; ++i) {
    const MapUnit& u = snapshot->units[i];
    if (!unit_damaged(u)) continue;
    // Masked to the 8-bit y and 9-bit x that OAM stores, so positions above or left of the screen
    // wrap: a y of -6 becomes 250.
    const uint32_t want_y = static_cast<uint32_t>(MAP_CELL_PX * u.y - snapshot->camera_y + HP_BAR_DY) & 0xffu;
    const uint32_t want_x = static_cast<uint32_t>(MAP_CELL_PX * u.x - snapshot->camera_x) & 0x1ffu;
    const uint32_t want_tile = hp_bar_tile(u);
    for (int n = 0; n < GBA_OAM_ENTRIES; ++n) {
      const uint32_t entry = GBA_OAM_BASE + 8 * static_cast<uint32_t>(n);
      const uint16_t a0 = mem_read16(reader, entry);
      if ((a0 & 0xffu) != want_y || (a0 >> 14) != 1) continue;  // shape 01: wide
      const uint16_t a1 = mem_read16(reader, entry + 2);
      if ((a1 & 0x1ffu) != want_x || (a1 >> 14) != 0) continue;  // size 0: 16x8 when wide
      if ((mem_read16(reader, entry + 4) & 0x3ffu) == want_tile) return true;
    }
  }
  return false;
}
