/* The title variant's opening screen: text on BG0 until START is pressed.
 * A and every other key do nothing here, and none of the game's records
 * exist yet, so a host sees neither an army nor a map until the map starts. */
#include "cart.h"

#define TITLE_DISPCNT 0x0100u /* mode 0, BG0 alone */
#define SCREEN_COLUMNS 32
#define SCREEN_BLOCK_BYTES 2048

static void title_text(int col, int row, const char* text) {
  volatile u16* cells = (volatile u16*)GBA_SCREEN_BLOCK(CART_BG0_SCREEN_BLOCK);
  for (int i = 0; text[i]; ++i) {
    char ch = text[i];
    cells[row * SCREEN_COLUMNS + col + i] = ch > ' ' && ch <= '~' ? (u16)(ch | (CART_PAL_FONT << 12)) : 0;
  }
}

void title_screen_wait(void) {
  title_text(8, 7, "VANTORIN TEST");
  title_text(9, 12, "PRESS START");
  REG_DISPCNT = TITLE_DISPCNT;
  u16 held = 0;
  for (;;) {
    bios_vblank_wait();
    u16 keys = (u16)(~REG_KEYINPUT & KEY_MASK);
    u16 pressed = (u16)(keys & ~held);
    held = keys;
    if (pressed & KEY_START) break;
  }
  /* The START that left the title is not a new press on the map. */
  g.keys = held;
  REG_DISPCNT = DISPCNT_FORCED_BLANK;
  dma_fill32(0, (void*)GBA_SCREEN_BLOCK(CART_BG0_SCREEN_BLOCK), SCREEN_BLOCK_BYTES);
}
