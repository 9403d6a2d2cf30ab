/* The map: its records in EWRAM, the terrain streamed onto BG3, the range
 * squares on BG2, the cursor and the camera. */
#include "cart.h"

#define SCREEN_W 240
#define SCREEN_H 160
#define CELL 16
/* The camera keeps the cursor at least this far inside the screen. */
#define CAMERA_MARGIN 32
/* Pixels per frame; holding B doubles both, as in the game. The camera never
 * moves more than 8 pixels a frame. */
#define CURSOR_STEP 4
#define CURSOR_STEP_FAST 8
#define CAMERA_STEP 4
#define CAMERA_STEP_FAST 8
/* A held direction repeats after this many frames, then every few frames. */
#define REPEAT_DELAY 12
#define REPEAT_RATE 4
#define REPEAT_RATE_FAST 2
#define LAYER_ROWS_OFFSET 0x100

static u32 layer_store(int slot) { return CART_LAYER_STORE_ADDR + (u32)slot * CART_LAYER_STRIDE; }

static int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

static int approach(int from, int to, int step) {
  if (from < to) return from + step < to ? from + step : to;
  if (from > to) return from - step > to ? from - step : to;
  return from;
}

u8* map_layer_row(int slot, int y) {
  const u32* table = (const u32*)read32((const void*)(CART_LAYER_VARS_ADDR + 4u * (u32)slot));
  return (u8*)table[y];
}

u8 map_terrain_kind(int x, int y) { return map_layer_row(CART_LAYER_SLOT_0, y)[x]; }

const CartTerrainInfo* map_terrain_info(int x, int y) {
  u8 kind = map_terrain_kind(x, y);
  if (kind >= g.dir->terrain_kinds) kind = 0;
  return (const CartTerrainInfo*)g.dir->terrain_info + kind;
}

void map_init(void) {
  const CartDirectory* d = g.dir;
  int w = (int)d->map_w, h = (int)d->map_h;
  g.map_w = (u16)w;
  g.map_h = (u16)h;
  ((u16*)CART_MAP_SIZE_ADDR)[0] = (u16)w;
  ((u16*)CART_MAP_SIZE_ADDR)[1] = (u16)h;
  memcpy((void*)CART_TILESET_ADDR, (const void*)d->tileset, d->tileset_size);

  u32* rows = (u32*)CART_METATILE_ROW_TABLE_ADDR;
  const u16* cells = (const u16*)d->map_cells;
  for (int y = 0; y < h; ++y) {
    u16* row = (u16*)(CART_METATILE_ROWS_ADDR + (u32)(y * w * 2));
    rows[y] = (u32)row;
    for (int x = 0; x < w; ++x) row[x] = cells[y * w + x];
  }

  const u8* kinds = (const u8*)d->map_kinds;
  const u8* fog = (const u8*)d->map_fog;
  for (int slot = 0; slot < CART_LAYER_COUNT; ++slot) {
    u32 store = layer_store(slot);
    u32* table = (u32*)store;
    u8* bytes = (u8*)(store + LAYER_ROWS_OFFSET);
    for (int y = 0; y < h; ++y) table[y] = (u32)(bytes + y * w);
    for (int i = 0; i < w * h; ++i) {
      u8 v = 0;
      if (slot == CART_LAYER_SLOT_0) v = kinds[i];
      if (slot == CART_LAYER_SLOT_FOG) v = fog[i];
      if (slot == CART_LAYER_SLOT_MOVEMENT) v = CART_MOVE_BLOCKED;
      bytes[i] = v;
    }
    ((u32*)CART_LAYER_VARS_ADDR)[slot] = store;
  }
  memset(movement_next, CART_MOVE_BLOCKED, sizeof movement_next);
  memset(range_next, 0, sizeof range_next);
}

static void cursor_step(u16 keys) {
  int dx = ((keys & KEY_RIGHT) ? 1 : 0) - ((keys & KEY_LEFT) ? 1 : 0);
  int dy = ((keys & KEY_DOWN) ? 1 : 0) - ((keys & KEY_UP) ? 1 : 0);
  int x = clamp(g.next.cursor_x + dx, 0, g.map_w - 1);
  int y = clamp(g.next.cursor_y + dy, 0, g.map_h - 1);
  g.next.cursor_x = (u16)x;
  g.next.cursor_y = (u16)y;
  /* The first pixel pair jumps to the new cell at once; the shown pair
   * follows it, so both stay inside the map on every frame. */
  g.next.target_px_x = (s16)(x * CELL);
  g.next.target_px_y = (s16)(y * CELL);
}

void map_update_cursor(void) {
  u16 held = g.keys & KEY_DPAD;
  u16 fresh = g.pressed & KEY_DPAD;
  int fast = (g.keys & KEY_B) != 0;
  if (fresh) {
    cursor_step(fresh);
    g.repeat_timer = REPEAT_DELAY;
  } else if (held) {
    if (g.repeat_timer > 0) --g.repeat_timer;
    if (g.repeat_timer == 0) {
      cursor_step(held);
      g.repeat_timer = fast ? REPEAT_RATE_FAST : REPEAT_RATE;
    }
  }
  int step = fast ? CURSOR_STEP_FAST : CURSOR_STEP;
  g.next.cursor_px_x = (s16)approach(g.next.cursor_px_x, g.next.target_px_x, step);
  g.next.cursor_px_y = (s16)approach(g.next.cursor_px_y, g.next.target_px_y, step);
}

static int camera_goal(int camera, int cursor, int screen, int map_px) {
  int goal = camera;
  if (cursor < goal + CAMERA_MARGIN) goal = cursor - CAMERA_MARGIN;
  if (cursor + CELL > goal + screen - CAMERA_MARGIN) goal = cursor + CELL - screen + CAMERA_MARGIN;
  int max = map_px - screen;
  return clamp(goal, 0, max < 0 ? 0 : max);
}

void map_update_camera(void) {
  int step = (g.keys & KEY_B) ? CAMERA_STEP_FAST : CAMERA_STEP;
  int gx = camera_goal(g.next.camera_x, g.next.target_px_x, SCREEN_W, g.map_w * CELL);
  int gy = camera_goal(g.next.camera_y, g.next.target_px_y, SCREEN_H, g.map_h * CELL);
  g.next.camera_x = (s16)approach(g.next.camera_x, gx, step);
  g.next.camera_y = (s16)approach(g.next.camera_y, gy, step);
}

/* The map cells the next picture shows: sixteen across and eleven down at
 * most, which fit the 32x32 screen block; it wraps, so cell (x, y) always
 * lands on the same four entries. */
typedef struct CellSpan {
  int x0, x1, y0, y1;
} CellSpan;

static CellSpan visible_cells(void) {
  CellSpan s;
  s.x0 = g.next.camera_x / CELL;
  s.y0 = g.next.camera_y / CELL;
  s.x1 = clamp((g.next.camera_x + SCREEN_W - 1) / CELL, 0, g.map_w - 1);
  s.y1 = clamp((g.next.camera_y + SCREEN_H - 1) / CELL, 0, g.map_h - 1);
  return s;
}

static u16* cell_entries(u16* screen, int x, int y) { return screen + (y & 15) * 64 + (x & 15) * 2; }

/* A cell shows its metatile's four entries as the tileset has them, except
 * that the palette slot becomes a hardware palette: one rotation for the
 * open map, another for cells under fog. Adding the rotation to the top
 * nibble wraps it modulo 16. */
static void draw_terrain_cells(CellSpan s) {
  const u16* tileset = (const u16*)CART_TILESET_ADDR;
  const u32* rows = (const u32*)CART_METATILE_ROW_TABLE_ADDR;
  for (int y = s.y0; y <= s.y1; ++y) {
    const u16* row = (const u16*)rows[y];
    const u8* fog = map_layer_row(CART_LAYER_SLOT_FOG, y);
    for (int x = s.x0; x <= s.x1; ++x) {
      const u16* e = tileset + row[x];
      u16 rotation = (u16)((fog[x] ? CART_ROTATION_FOG : CART_ROTATION_NORMAL) << 12);
      u16* out = cell_entries(bg_back[3], x, y);
      out[0] = (u16)(e[0] + rotation);
      out[1] = (u16)(e[1] + rotation);
      out[32] = (u16)(e[2] + rotation);
      out[33] = (u16)(e[3] + rotation);
    }
  }
  g.bg_dirty |= 8;
}

static void draw_square_cells(CellSpan s) {
  for (int y = s.y0; y <= s.y1; ++y) {
    for (int x = s.x0; x <= s.x1; ++x) {
      int i = y * g.map_w + x;
      u16 first = 0;
      if (movement_next[i] < 0x80)
        first = (u16)(CART_TILE_MOVE_SQUARE | (CART_PAL_MOVE << 12));
      else if (range_next[i])
        first = (u16)(CART_TILE_RANGE_SQUARE | (CART_PAL_RANGE << 12));
      u16* out = cell_entries(bg_back[2], x, y);
      out[0] = first;
      out[1] = first ? (u16)(first + 1) : 0;
      out[32] = first ? (u16)(first + 2) : 0;
      out[33] = first ? (u16)(first + 3) : 0;
    }
  }
  g.bg_dirty |= 4;
}

void map_draw_squares(void) {
  g.squares_shown = (g.next.state_bits & CART_STATE_RANGE_OVERLAY) != 0;
  if (g.squares_shown) {
    draw_square_cells(visible_cells());
  } else {
    /* All of it: squares left in the screen block's unseen part would come
     * back into view when the camera moves. */
    dma_fill32(0, bg_back[2], sizeof bg_back[2]);
    g.bg_dirty |= 4;
  }
}

void map_draw_terrain(void) {
  if (!g.terrain_stale && g.drawn_camera_x == g.next.camera_x && g.drawn_camera_y == g.next.camera_y) return;
  CellSpan s = visible_cells();
  draw_terrain_cells(s);
  /* An empty BG2 stays empty wherever the camera goes. */
  if (g.squares_shown) draw_square_cells(s);
  g.drawn_camera_x = g.next.camera_x;
  g.drawn_camera_y = g.next.camera_y;
  g.terrain_stale = 0;
}

void map_publish_layers(void) {
  int n = g.map_w * g.map_h;
  memcpy(map_layer_row(CART_LAYER_SLOT_MOVEMENT, 0), movement_next, (size_t)n);
  memcpy(map_layer_row(CART_LAYER_SLOT_RANGE, 0), range_next, (size_t)n);
  g.layers_dirty = 0;
}
