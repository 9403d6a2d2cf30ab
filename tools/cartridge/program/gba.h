/* GBA hardware registers and BIOS calls the cartridge uses. */
#ifndef CART_GBA_H
#define CART_GBA_H

#include <stdint.h>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef int8_t s8;
typedef int16_t s16;
typedef int32_t s32;

/* Each access goes through a volatile pointer at the fixed address, so every read and write
   reaches the register and the compiler cannot merge, reorder or drop it. */
#define REG16(a) (*(volatile u16*)(a))
#define REG32(a) (*(volatile u32*)(a))

#define REG_DISPCNT REG16(0x04000000)
#define REG_DISPSTAT REG16(0x04000004)
#define REG_BGCNT(n) REG16(0x04000008 + 2 * (n))
/* Offset registers come in horizontal and vertical pairs 4 bytes apart per background: BG2 gives
   0x04000018 and 0x0400001A. */
#define REG_BGHOFS(n) REG16(0x04000010 + 4 * (n))
#define REG_BGVOFS(n) REG16(0x04000012 + 4 * (n))
#define REG_BLDCNT REG16(0x04000050)
#define REG_BLDALPHA REG16(0x04000052)
#define REG_DMA3SAD REG32(0x040000D4)
#define REG_DMA3DAD REG32(0x040000D8)
#define REG_DMA3CNT REG32(0x040000DC)
#define REG_KEYINPUT REG16(0x04000130)
#define REG_IE REG16(0x04000200)
#define REG_WAITCNT REG16(0x04000204)
#define REG_IME REG16(0x04000208)

#define DISPCNT_FORCED_BLANK 0x0080
#define DISPSTAT_VBLANK_IRQ 0x0008
#define IRQ_VBLANK 0x0001
/* SRAM 4 cycles, ROM 3/1 wait states with prefetch: the setting games use. */
#define WAITCNT_FAST 0x4317

#define DMA_ENABLE_32 0x84000000u
#define DMA_SOURCE_FIXED 0x01000000u

#define GBA_PALETTE_RAM 0x05000000u
#define GBA_VRAM 0x06000000u
#define GBA_OBJ_VRAM 0x06010000u
#define GBA_OAM 0x07000000u
/* Screen blocks are 0x800 bytes (32x32 two-byte entries) apart from the start of VRAM, so block 28
   is at 0x0600E000. */
#define GBA_SCREEN_BLOCK(n) (GBA_VRAM + 0x800u * (n))

#define KEY_A 0x001
#define KEY_B 0x002
#define KEY_SELECT 0x004
#define KEY_START 0x008
#define KEY_RIGHT 0x010
#define KEY_LEFT 0x020
#define KEY_UP 0x040
#define KEY_DOWN 0x080
#define KEY_DPAD 0x0F0
#define KEY_MASK 0x3FF

/* Word copies and fills by DMA 3; the CPU waits while it runs. Sizes in
 * bytes, multiples of 4. */
static inline void dma_copy32(const void* src, void* dst, u32 bytes) {
  REG_DMA3SAD = (u32)src;
  REG_DMA3DAD = (u32)dst;
  /* The count field is in words, so 512 bytes become 128 transfers and any 1 to 3 trailing bytes
     are not copied. */
  REG_DMA3CNT = DMA_ENABLE_32 | (bytes >> 2);
}
static inline void dma_fill32(u32 value, void* dst, u32 bytes) {
  /* With the source address fixed, DMA reads this one word again for every transfer; the volatile
     store makes sure the value is in place before the DMA starts. */
  static volatile u32 fill;
  fill = value;
  REG_DMA3SAD = (u32)&fill;
  REG_DMA3DAD = (u32)dst;
  REG_DMA3CNT = DMA_ENABLE_32 | DMA_SOURCE_FIXED | (bytes >> 2);
}

static inline void bios_vblank_wait(void) {
  /* BIOS call 5 returns only after a VBlank interrupt, so it needs the VBlank IRQ enabled as
     irq_init does; the clobbers stop values being held in registers or cached memory across it. */
  __asm__ volatile("swi 0x05" ::: "r0", "r1", "r2", "r3", "memory");
}

#endif
