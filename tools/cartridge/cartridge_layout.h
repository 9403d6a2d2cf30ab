/* Where the test cartridge keeps everything: the game's records at the
 * supported build's addresses, the fixed ROM words, the cartridge's own
 * memory, and the ROM directory through which the program finds the data
 * the generator laid out. Shared by the GBA program (freestanding C), the
 * host-side generator and the tests, so it is plain C with fixed-width
 * fields only. */
#ifndef VANTORIN_CARTRIDGE_LAYOUT_H
#define VANTORIN_CARTRIDGE_LAYOUT_H

#include <stdint.h>

/* ---- Game records in EWRAM and IWRAM, where the supported build has them. */
#define CART_MAP_STATE_ADDR 0x0202BCB0u     /* 44 bytes */
#define CART_CHAPTER_STATE_ADDR 0x0202BCF0u /* 20 bytes */
#define CART_PLAYER_UNITS_ADDR 0x0202BE4Cu  /* CART_PLAYER_UNITS records */
#define CART_ENEMY_UNITS_ADDR 0x0202CFBCu   /* faction 0x80 */
#define CART_OTHER_UNITS_ADDR 0x0202DDCCu   /* faction 0x40 */
#define CART_PLAYER_UNITS 62
#define CART_ENEMY_UNITS 50
#define CART_OTHER_UNITS 20
#define CART_UNIT_SIZE 72
#define CART_MAP_SIZE_ADDR 0x0202E4D4u
/* Seven u32 pointer variables, in address order: layer 1, layer 0,
 * movement, range, fog, layer 5, layer 6. */
#define CART_LAYER_VARS_ADDR 0x0202E4D8u
#define CART_TILESET_ADDR 0x02030B8Cu
#define CART_SPRITE_LIST_ADDR 0x0203A018u /* head node + 99 nodes of 12 bytes */
#define CART_SPRITE_NODE_SIZE 12
#define CART_CONVOY_ADDR 0x0203A81Cu           /* 100 words */
#define CART_CONVOY_THORNWAKE_ADDR 0x0203B200u /* 200 words */
#define CART_WINDOW_BLOCK_ADDR 0x0203E1F0u     /* 100 bytes */
#define CART_WINDOW_RECORD_SIZE 20
#define CART_WINDOW_COUNT_OFFSET 94
#define CART_BG0_BUFFER_ADDR 0x02022CA8u /* the cartridge's own, beside the game's two */
#define CART_BG1_BUFFER_ADDR 0x020234A8u
#define CART_BG2_BUFFER_ADDR 0x02023CA8u
#define CART_ACTIVE_UNIT_ADDR 0x03004E50u /* IWRAM */

/* Map state offsets. */
#define CART_MS_INPUT_LOCK 1
#define CART_MS_STATE_BITS 4
#define CART_MS_CAMERA_X 12
#define CART_MS_CAMERA_Y 14
#define CART_MS_CURSOR_X 20
#define CART_MS_CURSOR_Y 22
#define CART_MS_TARGET_PX_X 28
#define CART_MS_TARGET_PX_Y 30
#define CART_MS_CURSOR_PX_X 32
#define CART_MS_CURSOR_PX_Y 34
#define CART_MAP_STATE_SIZE 44
#define CART_STATE_RANGE_OVERLAY 0x01
#define CART_STATE_PATH_CHOICE 0x02

/* Chapter state offsets. */
#define CART_CS_MAP_ID 14
#define CART_CS_BYTE15 15

/* Unit record offsets. */
#define CART_UNIT_CHARACTER 0
#define CART_UNIT_CLASS 4
#define CART_UNIT_LEVEL 8
#define CART_UNIT_EXP 9
#define CART_UNIT_INDEX 11
#define CART_UNIT_STATE 12
/* State bits of a unit the snapshot skips (dead, hidden, not deployed). */
#define CART_UNIT_STATE_OFF_MAP 0x20Du
#define CART_UNIT_X 16
#define CART_UNIT_Y 17
#define CART_UNIT_MAX_HP 18
#define CART_UNIT_HP 19
#define CART_UNIT_POW 20
#define CART_UNIT_SKL 21
#define CART_UNIT_SPD 22
#define CART_UNIT_DEF 23
#define CART_UNIT_RES 24
#define CART_UNIT_LCK 25
#define CART_UNIT_CON_BONUS 26
#define CART_UNIT_MOV_BONUS 29
#define CART_UNIT_ITEMS 30 /* 5 u16 item words */
#define CART_UNIT_ITEM_SLOTS 5
#define CART_UNIT_RANKS 40 /* 8 bytes, by weapon type */
#define CART_UNIT_STATUS 48
#define CART_UNIT_SPRITE_HANDLE 60

/* Character record (ROM, 52 bytes). */
#define CART_CHARACTER_SIZE 52
#define CART_CHAR_NAME 0
#define CART_CHAR_DESCRIPTION 2
#define CART_CHAR_NUMBER 4
#define CART_CHAR_PORTRAIT 6
#define CART_CHAR_BASE_CON 19
#define CART_CHAR_ATTRIBUTES 40
/* Class record (ROM, 64 bytes). */
#define CART_CLASS_SIZE 64
#define CART_CLASS_NAME 0
#define CART_CLASS_DESCRIPTION 2
#define CART_CLASS_NUMBER 4
#define CART_CLASS_BASE_CON 17
#define CART_CLASS_BASE_MOV 18
#define CART_CLASS_ATTRIBUTES 40
/* The attribute that marks a unit for the blinking indicator. */
#define CART_ATTR_INDICATOR 0x8000u

/* Item record (ROM, 36 bytes at the item table + 36 x id). */
#define CART_ITEM_SIZE 36
#define CART_ITEM_NAME 0
#define CART_ITEM_DESCRIPTION 2
#define CART_ITEM_ID 6
#define CART_ITEM_TYPE 7
#define CART_ITEM_ATTRIBUTES 8
#define CART_ITEM_MAX_USES 20
#define CART_ITEM_MIGHT 21
#define CART_ITEM_HIT 22
#define CART_ITEM_WEIGHT 23
#define CART_ITEM_CRIT 24
#define CART_ITEM_RANGE 25
#define CART_ITEM_RANK 28
#define CART_ITEM_ATTR_WEAPON 0x1u
#define CART_ITEM_ATTR_STAFF 0x4u

/* Map-sprite handle (12 bytes): OBJ attribute at +8, size byte at +11. */
#define CART_HANDLE_SIZE 12
#define CART_HANDLE_ATTR 8
#define CART_HANDLE_SIZE_BYTE 11

/* ---- Fixed ROM words and tables. */
#define CART_ROM_BASE 0x08000000u
#define CART_ROM_SIZE 0x01000000u /* 16 MiB: the item table lies past 8 MiB */
#define CART_ROM_TEXT_ROOT_VAR 0x080006DCu
#define CART_ROM_TEXT_NODES_VAR 0x080006E0u
#define CART_ROM_PORTRAIT_TABLE_VAR 0x08005524u
#define CART_ROM_MESSAGE_TABLE_VAR 0x0800A2A0u
#define CART_ROM_HP_HOOK 0x080276B4u
#define CART_ROM_CONVOY_GETTER 0x0803159Cu
#define CART_ROM_METATILE_ROWS_VAR 0x0859A9D4u
#define CART_ROM_ITEM_TABLE 0x08809B10u
/* The generator's data and the program go where no fixed word lies. */
#define CART_ROM_DIRECTORY 0x08820000u
#define CART_ROM_DATA_END 0x08C00000u
#define CART_ROM_PROGRAM 0x08C00000u

/* ---- The cartridge's own EWRAM (no fixed address of the game lies below
 * 0x02022CA8). The program's private buffers follow CART_EWRAM_PRIVATE. */
#define CART_STATUS_ADDR 0x02000000u
#define CART_SPRITE_HANDLES_ADDR 0x02000100u /* CART_UNIT_MAX handles */
#define CART_METATILE_ROW_TABLE_ADDR 0x02000400u
#define CART_METATILE_ROWS_ADDR 0x02000500u /* row r at + r x 2 x map width */
#define CART_LAYER_STORE_ADDR 0x02002500u   /* seven layers, CART_LAYER_STRIDE apart */
#define CART_LAYER_STRIDE 0x1100u           /* row table (0x100) + rows (64 x 64) */
#define CART_EWRAM_PRIVATE 0x0200A000u
#define CART_EWRAM_PRIVATE_END 0x02022CA8u
#define CART_UNIT_MAX 32 /* units the cartridge seeds */
#define CART_MAP_DIM_MAX 64

/* Layer slots in CART_LAYER_STORE_ADDR, in the order of the variables. */
#define CART_LAYER_SLOT_1 0
#define CART_LAYER_SLOT_0 1 /* terrain kind per cell */
#define CART_LAYER_SLOT_MOVEMENT 2
#define CART_LAYER_SLOT_RANGE 3
#define CART_LAYER_SLOT_FOG 4
#define CART_LAYER_SLOT_5 5
#define CART_LAYER_SLOT_6 6
#define CART_LAYER_COUNT 7
#define CART_MOVE_BLOCKED 0xFF /* movement layer value where the unit cannot go */

/* What the cartridge reports about itself, for the tests. */
typedef struct CartStatus {
  uint32_t magic;         /* CART_STATUS_MAGIC once the map is up */
  uint32_t frames;        /* VBlanks since the map came up */
  uint32_t confirm_count; /* A presses accepted on an empty cell */
  uint8_t confirm_x;      /* the last of those cells */
  uint8_t confirm_y;
  uint8_t menu_open;
  uint8_t menu_index;
  uint32_t convoy_addr; /* as the convoy getter returned it */
  uint32_t convoy_capacity;
  uint32_t moves; /* units moved by the player */
} CartStatus;
#define CART_STATUS_MAGIC 0x53435456u /* "VTCS" */

/* ---- Video layout. */
#define CART_BG0_SCREEN_BLOCK 28
#define CART_BG1_SCREEN_BLOCK 29
#define CART_BG2_SCREEN_BLOCK 30
#define CART_BG3_SCREEN_BLOCK 31
#define CART_BG3_CHAR_BASE 2
#define CART_DISPCNT 0x1F00u /* mode 0, BG0-BG3 and OBJ, 2-D OBJ tiles */
#define CART_BG0CNT 0x1C00u
#define CART_BG1CNT 0x1D01u
#define CART_BG2CNT 0x1E02u
#define CART_BG3CNT 0x1F0Bu
/* Range squares on BG2 blend over the terrain the way the game's do. */
#define CART_BLDCNT 0x0844u
#define CART_BLDALPHA 0x060Au

/* BG tile numbers (char block 0, shared by BG0, BG1 and BG2). Font glyph of
 * ASCII c is tile c. */
#define CART_TILE_WINDOW_FIRST 1 /* nine frame pieces: corners, edges, fill */
#define CART_TILE_FONT_FIRST 32
#define CART_TILE_FONT_LAST 126
#define CART_TILE_MOVE_SQUARE 640 /* 2x2 block, palette 4 */
#define CART_TILE_RANGE_SQUARE 644 /* 2x2 block, palette 5 */
#define CART_BG_TILE_COUNT 648

/* BG palettes. Terrain slot k shows with palette (k + rotation) mod 16. */
#define CART_PAL_WINDOW 1
#define CART_PAL_FONT 2
#define CART_PAL_MOVE 4
#define CART_PAL_RANGE 5
#define CART_ROTATION_NORMAL 6
#define CART_ROTATION_FOG 10
#define CART_TERRAIN_SLOTS 4

/* OBJ tiles (2-D layout, 32 tiles a row) and palettes. */
#define CART_OBJ_TILE_CURSOR 2
#define CART_OBJ_TILE_INDICATOR 16
#define CART_OBJ_TILE_UNITS 128 /* sprite s at 128 + 2 (s mod 16) + 64 (s / 16) */
#define CART_OBJ_PAL_MARKS 0    /* cursor, indicator, HP bars */
#define CART_OBJ_PAL_PLAYER 1
#define CART_OBJ_PAL_ENEMY 2
#define CART_OBJ_PAL_OTHER 3
#define CART_OBJ_PRIORITY 2 /* behind the windows, in front of the map */
/* HP bar of a unit missing (max - hp) * 11 / max of its HP. */
#define CART_HP_BAR_TILES {18, 20, 22, 50, 52, 54, 82, 84, 86, 114, 116, 118}

/* Screen cells of the map windows and the menu. */
#define CART_TERRAIN_WINDOW_W 7
#define CART_TERRAIN_WINDOW_H 6
#define CART_UNIT_WINDOW_W 11
#define CART_UNIT_WINDOW_H 6
#define CART_MENU_COLUMN 21
#define CART_MENU_ROW 2
#define CART_MENU_W 9
#define CART_MENU_H 12
#define CART_MENU_ITEMS 5
#define CART_MENU_LABEL 8

/* ---- The ROM directory: where the generator put each table. Every field is
 * a u32 so that the host and the GBA lay it out alike. */
typedef struct CartTerrainInfo {
  char name[8]; /* NUL-padded, upper case */
  uint8_t move_cost; /* CART_MOVE_BLOCKED: impassable */
  uint8_t defence;
  uint8_t avoid;
  uint8_t pad;
} CartTerrainInfo;

typedef struct CartUnitSeed {
  uint32_t array; /* 0 player, 1 faction 0x80, 2 faction 0x40 */
  uint32_t slot;  /* record number in that array */
  uint8_t record[CART_UNIT_SIZE];
} CartUnitSeed;

typedef struct CartDirectory {
  uint32_t magic;
  uint32_t variant; /* 0 base build, 1 Thornwake */
  uint32_t convoy_capacity;
  uint32_t map_id;
  uint32_t map_w, map_h;
  uint32_t map_cells;  /* u16 metatile value per cell, row-major */
  uint32_t map_kinds;  /* u8 terrain kind per cell */
  uint32_t map_fog;    /* u8 per cell, nonzero under fog */
  uint32_t tileset, tileset_size;
  uint32_t terrain_tiles, terrain_tiles_size; /* for 0x06008000 */
  uint32_t bg_tiles, bg_tiles_size;           /* for 0x06000000 */
  uint32_t obj_tiles, obj_tiles_size;         /* for 0x06010000 */
  uint32_t bg_palettes;                       /* 256 colours */
  uint32_t obj_palettes;                      /* 256 colours */
  uint32_t terrain_info, terrain_kinds;       /* CartTerrainInfo[] */
  uint32_t units, unit_count;                 /* CartUnitSeed[] */
  uint32_t class_sprites, class_count;        /* u8 sprite number per class number */
  uint32_t char_labels, char_count;           /* char[CART_LABEL] per character number */
  uint32_t item_labels, item_count;           /* char[CART_LABEL] per item id */
  uint32_t convoy_seed, convoy_seed_count;    /* u16 item words */
  uint32_t menu;                              /* char[CART_MENU_ITEMS][CART_MENU_LABEL] */
  uint32_t cursor_x, cursor_y;
} CartDirectory;
#define CART_DIRECTORY_MAGIC 0x52444356u /* "VCDR" */
#define CART_LABEL 12

#endif
