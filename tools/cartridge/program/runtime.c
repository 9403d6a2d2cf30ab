/* The little of a C library the program needs. The compiler may emit calls
 * to memcpy and memset for struct copies; there is no newlib. Words are moved
 * when both ends are aligned, bytes otherwise: the game's records are not
 * always word-aligned. Never used on VRAM, OAM or palette RAM, which ignore
 * or double byte stores. */
#include "cart.h"

void* memcpy(void* dst, const void* src, size_t n) {
  u8* d = (u8*)dst;
  const u8* s = (const u8*)src;
  if ((((u32)d | (u32)s) & 3) == 0) {
    for (; n >= 4; n -= 4, d += 4, s += 4) *(u32*)d = *(const u32*)s;
  }
  while (n--) *d++ = *s++;
  return dst;
}

void* memset(void* dst, int value, size_t n) {
  u8* d = (u8*)dst;
  if (((u32)d & 3) == 0) {
    u32 word = (u8)value * 0x01010101u;
    for (; n >= 4; n -= 4, d += 4) *(u32*)d = word;
  }
  while (n--) *d++ = (u8)value;
  return dst;
}

u32 read32(const void* p) {
  const u8* b = (const u8*)p;
  return (u32)b[0] | ((u32)b[1] << 8) | ((u32)b[2] << 16) | ((u32)b[3] << 24);
}

u16 read16(const void* p) {
  const u8* b = (const u8*)p;
  return (u16)(b[0] | (b[1] << 8));
}
