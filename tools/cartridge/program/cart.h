/* The cartridge program's shared state and the functions its parts call on
 * each other. The program works in two phases per frame: during the frame it
 * decides what the next picture is (into back buffers and `next` records),
 * and at the start of the following VBlank `cart_commit` publishes all of it
 * at once, to video memory and to the game records, so that what the game
 * memory says is always what the picture shows. */
#ifndef CART_CART_H
#define CART_CART_H

#include <stddef.h>

#include "../cartridge_layout.h"
#include "gba.h"

typedef struct MapState {
  u8 unused0;
  u8 input_lock;
  u8 unused2[2];
  u8 state_bits;
  u8 unused5[7];
  s16 camera_x, camera_y;
  u8 unused16[4];
  u16 cursor_x, cursor_y;
  u8 unused24[4];
  s16 target_px_x, target_px_y;
  s16 cursor_px_x, cursor_px_y;
  u8 unused36[8];
} MapState;

_Static_assert(sizeof(MapState) == CART_MAP_STATE_SIZE, "map state size");
_Static_assert(offsetof(MapState, input_lock) == CART_MS_INPUT_LOCK, "input lock");
_Static_assert(offsetof(MapState, state_bits) == CART_MS_STATE_BITS, "state bits");
_Static_assert(offsetof(MapState, camera_x) == CART_MS_CAMERA_X, "camera");
_Static_assert(offsetof(MapState, cursor_x) == CART_MS_CURSOR_X, "cursor");
_Static_assert(offsetof(MapState, target_px_x) == CART_MS_TARGET_PX_X, "target pixels");
_Static_assert(offsetof(MapState, cursor_px_x) == CART_MS_CURSOR_PX_X, "cursor pixels");

/* A unit seen on the map: its record and where it stands next frame. */
typedef struct MapUnitRef {
  u8* record;
  u8 faction; /* 0x00, 0x80 or 0x40 */
  u8 x, y;
} MapUnitRef;

#define CART_MAX_MAP_UNITS (CART_PLAYER_UNITS + CART_ENEMY_UNITS + CART_OTHER_UNITS)

typedef struct Game {
  const CartDirectory* dir;
  u16 map_w, map_h;
  MapState next; /* the map state the next commit publishes */
  u32 next_active_unit;
  u32 frames;
  u16 keys, pressed;
  u8 repeat_timer;
  u8 menu_open, menu_index;
  u8 anim_frame;       /* 0 or 1: the units' idle animation */
  u8 bg_dirty;         /* bit n: BG n back buffer changed since the last commit */
  u8 layers_dirty;     /* movement and range layers changed */
  u8 units_dirty;      /* a unit moved: occupancy and sprites change */
  s16 drawn_camera_x, drawn_camera_y; /* camera the BG2/BG3 back buffers show */
  u8 terrain_stale;    /* BG3 must be drawn again whatever the camera */
  u8 squares_shown;    /* BG2 holds range squares */
  u8* move_unit;       /* a move decided this frame, applied at commit */
  u8 move_x, move_y;
  u32 convoy_addr;
  u32 convoy_capacity;
  u32 windows_key[4];  /* what the windows show, to redraw only on change */
  u16 unit_count;
  MapUnitRef units[CART_MAX_MAP_UNITS];
} Game;

extern Game g;

/* Back buffers of the four BG screen blocks, and the private movement and
 * range layers (published at commit). */
extern u16 bg_back[4][32 * 32];
extern u8 movement_next[CART_MAP_DIM_MAX * CART_MAP_DIM_MAX];
extern u8 range_next[CART_MAP_DIM_MAX * CART_MAP_DIM_MAX];
extern u16 oam_shadow[128 * 4];

/* runtime.c */
void* memcpy(void* dst, const void* src, size_t n);
void* memset(void* dst, int value, size_t n);
u32 read32(const void* p);
u16 read16(const void* p);

/* map.c: terrain, layers, camera and the cursor. */
void map_init(void);
u8* map_layer_row(int slot, int y);
u8 map_terrain_kind(int x, int y);
const CartTerrainInfo* map_terrain_info(int x, int y);
void map_update_cursor(void);
void map_update_camera(void);
void map_draw_terrain(void);
void map_draw_squares(void);
void map_publish_layers(void);

/* units.c: unit records, sprites and selection. */
void units_init(void);
void units_scan(void);
const MapUnitRef* units_at(int x, int y);
void units_select(u8* record);
void units_deselect(void);
int units_try_move(int x, int y);
void units_build_oam(int first);
void units_publish(void);
u8 units_class_number(const u8* record);
u8 units_character_number(const u8* record);

/* windows.c: the map windows and the menu on BG0 and BG1. */
void windows_update(void);
void windows_publish(void);

/* main.c */
void cart_commit(void);

/* title.c, in the title variant's program only. */
void title_screen_wait(void);

#endif
