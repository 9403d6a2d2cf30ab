/* The little of a C library the program needs. The compiler may emit calls
 * to memcpy and memset for struct copies; there is no newlib. Byte loops are
 * enough: nothing large is copied this way (DMA does the big copies), and a
 * byte loop never faults on the unaligned records of the game. */
#include "cart.h"

void* memcpy(void* dst, const void* src, size_t n) {
  u8* d = (u8*)dst;
  const u8* s = (const u8*)src;
  while (n--) *d++ = *s++;
  return dst;
}

void* memset(void* dst, int value, size_t n) {
  u8* d = (u8*)dst;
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
