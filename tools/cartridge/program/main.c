/* The cartridge's start-up and frame loop: a tactical map that plays like
 * the supported game's, keeping its state in that game's records. */
#include "cart.h"

#define CELL 16
#define SCREEN_W 240
#define SCREEN_H 160
#define CHAPTER_STATE_SIZE 20
#define WINDOW_BLOCK_SIZE 100
#define SPRITE_LIST_SIZE 1200
#define BG_BUFFER_SIZE 2048
/* The BIOS jumps to the address stored here when an interrupt arrives. */
#define IRQ_VECTOR 0x03007FFCu

/* All state shared by the other files lives in this one global. */
Game g;
/* 128 OBJ entries of four halfwords, built during a frame and copied to OAM at commit; entry 0 is
   the cursor and the units start at entry 1. */
u16 oam_shadow[128 * 4];
/* One 32x32 back buffer per background, 2048 bytes each (BG_BUFFER_SIZE), copied to VRAM only when
   its bit in g.bg_dirty is set. */
__attribute__((section(".ewram"))) u16 bg_back[4][32 * 32];
/* Indexed y * map_w + x, so only the first map_w * map_h bytes are in use for a given map. */
__attribute__((section(".ewram"))) u8 movement_next[CART_MAP_DIM_MAX * CART_MAP_DIM_MAX];
__attribute__((section(".ewram"))) u8 range_next[CART_MAP_DIM_MAX * CART_MAP_DIM_MAX];

extern void irq_entry(void);

typedef u32 (*ConvoyGetter)(void);

static void video_init(void) {
  const CartDirectory* d = g.dir;
  /* The screen stays in forced blank while palettes, tiles and screen blocks load; cart_main turns
     the display on only after the first commit. */
  REG_DISPCNT = DISPCNT_FORCED_BLANK;
  REG_WAITCNT = WAITCNT_FAST;
  /* 512 bytes is 256 colours of two bytes each: BG colours first, then OBJ colours in the next
     512. */
  dma_copy32((const void*)d->bg_palettes, (void*)GBA_PALETTE_RAM, 512);
  dma_copy32((const void*)d->obj_palettes, (void*)(GBA_PALETTE_RAM + 512), 512);
  dma_copy32((const void*)d->terrain_tiles, (void*)(GBA_VRAM + 0x4000u * CART_BG3_CHAR_BASE), d->terrain_tiles_size);
  dma_copy32((const void*)d->bg_tiles, (void*)GBA_VRAM, d->bg_tiles_size);
  dma_copy32((const void*)d->obj_tiles, (void*)GBA_OBJ_VRAM, d->obj_tiles_size);
  for (int bg = 0; bg < 4; ++bg) dma_fill32(0, (void*)GBA_SCREEN_BLOCK(CART_BG0_SCREEN_BLOCK + bg), BG_BUFFER_SIZE);
  REG_BGCNT(0) = CART_BG0CNT;
  REG_BGCNT(1) = CART_BG1CNT;
  REG_BGCNT(2) = CART_BG2CNT;
  REG_BGCNT(3) = CART_BG3CNT;
  for (int bg = 0; bg < 4; ++bg) {
    REG_BGHOFS(bg) = 0;
    REG_BGVOFS(bg) = 0;
  }
  REG_BLDCNT = CART_BLDCNT;
  REG_BLDALPHA = CART_BLDALPHA;
}

/* The game records the cartridge keeps, in their state before the map. */
static void records_init(void) {
  const CartDirectory* d = g.dir;
  memset((void*)CART_STATUS_ADDR, 0, sizeof(CartStatus));
  u8* chapter = (u8*)CART_CHAPTER_STATE_ADDR;
  memset(chapter, 0, CHAPTER_STATE_SIZE);
  chapter[CART_CS_MAP_ID] = (u8)d->map_id;
  memset((void*)CART_MAP_STATE_ADDR, 0, CART_MAP_STATE_SIZE);
  *(volatile u32*)CART_ACTIVE_UNIT_ADDR = 0;
  memset((void*)CART_WINDOW_BLOCK_ADDR, 0, WINDOW_BLOCK_SIZE);
  memset((void*)CART_SPRITE_LIST_ADDR, 0, SPRITE_LIST_SIZE);
  /* One fill of 3 × 2048 = 6144 bytes starting at the BG0 buffer. */
  dma_fill32(0, (void*)CART_BG0_BUFFER_ADDR, 3 * BG_BUFFER_SIZE);
  dma_fill32(0, bg_back, sizeof bg_back);

  /* The convoy is wherever this build's getter says, as the game finds it. */
  ConvoyGetter getter = (ConvoyGetter)(CART_ROM_CONVOY_GETTER | 1u);
  /* Setting bit 0 makes the call enter the ROM function in Thumb state. */
  g.convoy_addr = getter();
  g.convoy_capacity = d->convoy_capacity;
  u16* convoy = (u16*)g.convoy_addr;
  /* Capacity counts 16-bit entries, so the byte size is twice it. */
  memset(convoy, 0, g.convoy_capacity * 2);
  const u16* seed = (const u16*)d->convoy_seed;
  /* Copies the smaller of the two counts: 5 seed entries into a capacity of 3 copy 3. */
  for (u32 i = 0; i < d->convoy_seed_count && i < g.convoy_capacity; ++i) convoy[i] = seed[i];
  CartStatus* status = (CartStatus*)CART_STATUS_ADDR;
  status->convoy_addr = g.convoy_addr;
  status->convoy_capacity = g.convoy_capacity;
}

/* lo is tested before hi. */
static int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

static void map_state_init(void) {
  int x = (int)g.dir->cursor_x, y = (int)g.dir->cursor_y;
  g.next.cursor_x = (u16)x;
  g.next.cursor_y = (u16)y;
  g.next.target_px_x = g.next.cursor_px_x = (s16)(x * CELL);
  g.next.target_px_y = g.next.cursor_px_y = (s16)(y * CELL);
  /* Centres the cursor cell: cursor x 10 gives 160 + 8 - 120 = 48, which a 20-cell-wide map (limit
     320 - 240 = 80) keeps as 48. */
  g.next.camera_x = (s16)clamp(x * CELL + CELL / 2 - SCREEN_W / 2, 0, g.map_w * CELL - SCREEN_W);
  g.next.camera_y = (s16)clamp(y * CELL + CELL / 2 - SCREEN_H / 2, 0, g.map_h * CELL - SCREEN_H);
  /* Forces map_draw_terrain to draw on the first frame even though the camera has not moved. */
  g.terrain_stale = 1;
}

static void irq_init(void) {
  *(volatile u32*)IRQ_VECTOR = (u32)irq_entry;
  /* VBlank interrupts need all three: the request in DISPSTAT, the enable in IE, then the master
     switch in IME. */
  REG_DISPSTAT = DISPSTAT_VBLANK_IRQ;
  REG_IE = IRQ_VBLANK;
  REG_IME = 1;
}

static void confirm_cell(int x, int y) {
  CartStatus* status = (CartStatus*)CART_STATUS_ADDR;
  status->confirm_x = (u8)x;
  status->confirm_y = (u8)y;
  /* confirm_count rises by one for every confirmation, even when the cell repeats; the coordinates
     are cut to a byte. */
  status->confirm_count++;
}

/* With a unit selected: A on that unit deselects it, A on an empty cell tries the move, and A on
   any other unit does nothing. Without one: A on a player-faction unit selects it, and A on an
   empty cell confirms that cell. */
static void act_on_cell(void) {
  int x = g.next.cursor_x, y = g.next.cursor_y;
  const MapUnitRef* unit = units_at(x, y);
  if (g.next_active_unit) {
    if (unit && (u32)unit->record == g.next_active_unit) {
      units_deselect();
      return;
    }
    if (!unit) {
      units_try_move(x, y);
      /* The cell is confirmed whether or not units_try_move accepted the move. */
      confirm_cell(x, y);
    }
    return;
  }
  if (unit && unit->faction == 0x00) {
    units_select(unit->record);
    return;
  }
  if (!unit) confirm_cell(x, y);
}

static void set_menu(int open) {
  g.menu_open = (u8)open;
  g.menu_index = 0;
  /* The game's input lock follows the menu, and every open or close puts the highlight back on the
     first item. */
  g.next.input_lock = (u8)open;
  CartStatus* status = (CartStatus*)CART_STATUS_ADDR;
  status->menu_open = (u8)open;
  status->menu_index = 0;
}

static void menu_input(void) {
  if (g.pressed & (KEY_START | KEY_B | KEY_A)) {
    set_menu(0);
    return;
  }
  if (g.pressed & KEY_DOWN) g.menu_index = (u8)((g.menu_index + 1) % CART_MENU_ITEMS);
  /* Adding CART_MENU_ITEMS before subtracting keeps the sum non-negative: with 4 items, UP from 0
     gives (0 + 3) % 4 = 3. */
  if (g.pressed & KEY_UP) g.menu_index = (u8)((g.menu_index + CART_MENU_ITEMS - 1) % CART_MENU_ITEMS);
  ((CartStatus*)CART_STATUS_ADDR)->menu_index = g.menu_index;
}

static void map_input(void) {
  /* The menu opens only when no unit is selected. */
  if ((g.pressed & KEY_START) && !g.next_active_unit) {
    set_menu(1);
    return;
  }
  /* B held only speeds the cursor; pressed on its own it cancels. */
  if ((g.pressed & KEY_B) && !(g.keys & KEY_DPAD) && g.next_active_unit) units_deselect();
  if (g.pressed & KEY_A) act_on_cell();
  map_update_cursor();
}

static void cursor_oam(void) {
  int sx = g.next.cursor_px_x - g.next.camera_x, sy = g.next.cursor_px_y - g.next.camera_y;
  /* While the menu is up, 0x0200 in attribute 0 hides the cursor; otherwise Y is kept to 8 bits,
     so positions above the screen wrap. */
  oam_shadow[0] = g.menu_open ? 0x0200 : (u16)(sy & 0xFF);
  /* 0x4000 is the same size bit that units.c calls OBJ_SIZE_16. */
  oam_shadow[1] = (u16)((sx & 0x1FF) | 0x4000);
  oam_shadow[2] = (u16)(CART_OBJ_TILE_CURSOR | (CART_OBJ_PRIORITY << 10) | (CART_OBJ_PAL_MARKS << 12));
}

/* Decides the next picture from this frame's keys. */
static void game_frame(void) {
  /* KEYINPUT reads 0 for a held key, so it is inverted; pressed holds only the keys that went down
     this frame: held 0x009 after 0x001 gives 0x008 (START). */
  u16 keys = (u16)(~REG_KEYINPUT & KEY_MASK);
  g.pressed = (u16)(keys & ~g.keys);
  g.keys = keys;
  /* frames + 1 is the number this picture will carry once cart_commit raises it, so the animation
     frame flips every 32 frames. */
  g.anim_frame = (u8)(((g.frames + 1) >> 5) & 1);
  /* units_scan runs before input, so units_at sees where every unit stands. */
  units_scan();
  if (g.menu_open)
    menu_input();
  else
    map_input();
  /* The camera follows the cursor moved above, then terrain and the windows are drawn for that
     camera; the cursor takes OAM entry 0 before the units fill the entries from 1. */
  map_update_camera();
  map_draw_terrain();
  windows_update();
  cursor_oam();
  units_build_oam(1);
}

void cart_commit(void) {
  static const u32 PUBLIC_BUFFER[3] = {CART_BG0_BUFFER_ADDR, CART_BG1_BUFFER_ADDR, CART_BG2_BUFFER_ADDR};
  for (int bg = 0; bg < 4; ++bg) {
    /* Bit n of bg_dirty marks background n. */
    if (!(g.bg_dirty & (1u << bg))) continue;
    dma_copy32(bg_back[bg], (void*)GBA_SCREEN_BLOCK(CART_BG0_SCREEN_BLOCK + bg), BG_BUFFER_SIZE);
    /* Only BG0 to BG2 have a game buffer; BG3 goes to VRAM alone. */
    if (bg < 3) dma_copy32(bg_back[bg], (void*)PUBLIC_BUFFER[bg], BG_BUFFER_SIZE);
  }
  g.bg_dirty = 0;
  dma_copy32(oam_shadow, (void*)GBA_OAM, sizeof oam_shadow);
  /* Only the map layers BG2 and BG3 scroll; BG0 and BG1 stay fixed to the screen. */
  REG_BGHOFS(2) = REG_BGHOFS(3) = (u16)g.next.camera_x;
  REG_BGVOFS(2) = REG_BGVOFS(3) = (u16)g.next.camera_y;
  if (g.layers_dirty) map_publish_layers();
  units_publish();
  windows_publish();
  memcpy((void*)CART_MAP_STATE_ADDR, &g.next, CART_MAP_STATE_SIZE);
  *(volatile u32*)CART_ACTIVE_UNIT_ADDR = g.next_active_unit;
  ((CartStatus*)CART_STATUS_ADDR)->frames = ++g.frames;
}

/* map_state_init needs the map size set by map_init, and one game_frame runs before the first
   commit, so the first picture shown is complete. */
int cart_main(void) {
  g.dir = (const CartDirectory*)CART_ROM_DIRECTORY;
  video_init();
#ifdef CART_TITLE_SCREEN
  irq_init();
  title_screen_wait();
#endif
  records_init();
  map_init();
  units_init();
  map_state_init();
  game_frame();
  /* irq_init must come before the first bios_vblank_wait, which otherwise never returns. */
  irq_init();
  bios_vblank_wait();
  cart_commit();
  REG_DISPCNT = CART_DISPCNT;
  ((CartStatus*)CART_STATUS_ADDR)->magic = CART_STATUS_MAGIC;
  /* Each pass shows at VBlank what the previous game_frame decided, then decides the next picture. */
  for (;;) {
    bios_vblank_wait();
    cart_commit();
    game_frame();
  }
}
