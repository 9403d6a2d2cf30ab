/* The map windows (terrain and unit) at the screen corners, and the menu:
 * frames on BG1 in palette 1, text on BG0. Both layers are drawn into back
 * buffers and published at commit, the BG1 one also into the game's BG1
 * buffer, whose cells tell whether the menu is really up. */
#include "cart.h"

#define SCREEN_COLUMNS 30
#define SCREEN_ROWS 20
#define CELL 16
#define SCREEN_W 240
/* Frame pieces from CART_TILE_WINDOW_FIRST: three rows (top, middle,
 * bottom) of three (left, middle, right). */
#define PIECE_TOP 0
#define PIECE_MIDDLE_ROW 3
#define PIECE_BOTTOM 6
#define PIECE_MIDDLE_COLUMN 1
#define PIECE_RIGHT 2

static void draw_window(int col, int row, int w, int h) {
  for (int r = 0; r < h; ++r) {
    int band = r == 0 ? PIECE_TOP : (r == h - 1 ? PIECE_BOTTOM : PIECE_MIDDLE_ROW);
    for (int c = 0; c < w; ++c) {
      int piece = band + (c == 0 ? 0 : (c == w - 1 ? PIECE_RIGHT : PIECE_MIDDLE_COLUMN));
      bg_back[1][(row + r) * 32 + col + c] = (u16)((CART_TILE_WINDOW_FIRST + piece) | (CART_PAL_WINDOW << 12));
    }
  }
}

static void draw_text(int col, int row, const char* text, int max) {
  for (int i = 0; i < max && text[i]; ++i) {
    char ch = text[i];
    if (ch >= 'a' && ch <= 'z') ch = (char)(ch - 'a' + 'A');
    u16 tile = (ch > ' ' && ch <= '~') ? (u16)ch : 0;
    bg_back[0][row * 32 + col + i] = tile ? (u16)(tile | (CART_PAL_FONT << 12)) : 0;
  }
}

/* Writes v right-aligned so that its last digit lands on column `last`. */
static void draw_number(int last, int row, u32 v) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = (char)('0' + v % 10);
    v /= 10;
  } while (v && n < 11);
  for (int i = 0; i < n; ++i) bg_back[0][row * 32 + last - i] = (u16)(digits[i] | (CART_PAL_FONT << 12));
}

static const char* label(u32 table, u32 count, u32 index) {
  return index < count ? (const char*)(table + index * CART_LABEL) : "?";
}

static void draw_terrain_window(int right) {
  int col = right ? SCREEN_COLUMNS - CART_TERRAIN_WINDOW_W : 0;
  int row = SCREEN_ROWS - CART_TERRAIN_WINDOW_H;
  const CartTerrainInfo* t = map_terrain_info(g.next.cursor_x, g.next.cursor_y);
  draw_window(col, row, CART_TERRAIN_WINDOW_W, CART_TERRAIN_WINDOW_H);
  draw_text(col + 1, row + 1, t->name, CART_TERRAIN_WINDOW_W - 2);
  draw_text(col + 1, row + 2, "DEF", 3);
  draw_number(col + CART_TERRAIN_WINDOW_W - 2, row + 2, t->defence);
  draw_text(col + 1, row + 3, "AVO", 3);
  draw_number(col + CART_TERRAIN_WINDOW_W - 2, row + 3, t->avoid);
}

static void draw_unit_window(int right, const u8* record) {
  int col = right ? SCREEN_COLUMNS - CART_UNIT_WINDOW_W : 0;
  int inner = CART_UNIT_WINDOW_W - 2, last = col + CART_UNIT_WINDOW_W - 2;
  const CartDirectory* d = g.dir;
  draw_window(col, 0, CART_UNIT_WINDOW_W, CART_UNIT_WINDOW_H);
  draw_text(col + 1, 1, label(d->char_labels, d->char_count, units_character_number(record)), inner);
  draw_text(col + 1, 2, "HP", 2);
  draw_number(last - 3, 2, record[CART_UNIT_HP]);
  draw_text(last - 2, 2, "/", 1);
  draw_number(last, 2, record[CART_UNIT_MAX_HP]);
  /* The item shown is whatever word slot 0 holds now. */
  u8 item = record[CART_UNIT_ITEMS];
  if (item) draw_text(col + 1, 3, label(d->item_labels, d->item_count, item), inner);
  draw_text(col + 1, 4, "LV", 2);
  draw_number(last, 4, record[CART_UNIT_LEVEL]);
}

static void draw_menu(void) {
  const char* items = (const char*)g.dir->menu;
  draw_window(CART_MENU_COLUMN, CART_MENU_ROW, CART_MENU_W, CART_MENU_H);
  for (int i = 0; i < CART_MENU_ITEMS; ++i) {
    int row = CART_MENU_ROW + 1 + 2 * i;
    if (i == g.menu_index) draw_text(CART_MENU_COLUMN + 1, row, ">", 1);
    draw_text(CART_MENU_COLUMN + 2, row, items + i * CART_MENU_LABEL, CART_MENU_W - 3);
  }
}

void windows_update(void) {
  u32 key[4] = {0, 0, 0, 0};
  const MapUnitRef* unit = 0;
  int right = 0;
  if (g.menu_open) {
    key[0] = 1u | ((u32)g.menu_index << 8);
  } else {
    /* The windows keep to the half of the screen the cursor is not in. */
    right = g.next.target_px_x - g.next.camera_x < SCREEN_W / 2;
    unit = units_at(g.next.cursor_x, g.next.cursor_y);
    key[0] = 2u | ((u32)right << 2) | ((u32)g.next.cursor_x << 8) | ((u32)g.next.cursor_y << 16);
    if (unit) {
      const u8* r = unit->record;
      key[1] = (u32)r;
      key[2] = (u32)r[CART_UNIT_HP] | ((u32)r[CART_UNIT_MAX_HP] << 8) | ((u32)read16(r + CART_UNIT_ITEMS) << 16);
      key[3] = r[CART_UNIT_LEVEL];
    }
  }
  if (key[0] == g.windows_key[0] && key[1] == g.windows_key[1] && key[2] == g.windows_key[2] &&
      key[3] == g.windows_key[3])
    return;
  for (int i = 0; i < 4; ++i) g.windows_key[i] = key[i];
  dma_fill32(0, bg_back[0], sizeof bg_back[0]);
  dma_fill32(0, bg_back[1], sizeof bg_back[1]);
  if (g.menu_open) {
    draw_menu();
  } else {
    draw_terrain_window(right);
    if (unit) draw_unit_window(right, unit->record);
  }
  g.bg_dirty |= 3;
}

/* At commit: the window block names the menu while it is up, so the game
 * memory says a window covers the map exactly when one does. */
void windows_publish(void) {
  u8* block = (u8*)CART_WINDOW_BLOCK_ADDR;
  if (g.menu_open) {
    *(u32*)block = g.dir->menu;
    block[16] = CART_MENU_COLUMN;
    block[17] = CART_MENU_ROW;
    block[18] = CART_MENU_W;
    block[19] = CART_MENU_H;
    block[CART_WINDOW_COUNT_OFFSET] = 1;
  } else {
    memset(block, 0, CART_WINDOW_RECORD_SIZE);
    block[CART_WINDOW_COUNT_OFFSET] = 0;
  }
}
