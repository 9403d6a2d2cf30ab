// Reading and writing the running game's memory: the byte reader and writer
// handles, the memory view over the core's host regions, and the range tests
// every pointer read from the game must pass before it is followed.
#pragma once

#include <cstdint>

struct mCore;

// A way to read game memory one byte at a time. read8 never changes emulated
// state.
struct ByteReader {
  void* context;
  uint8_t (*read8)(void* context, uint32_t address);
};

// The one way to write game memory; only the validated item swap uses it.
struct ByteWriter {
  void* context;
  void (*write8)(void* context, uint32_t address, uint8_t value);
};

// GBA address areas.
constexpr uint32_t GBA_EWRAM_BASE = 0x02000000;
constexpr uint32_t GBA_EWRAM_SIZE = 0x40000;
constexpr uint32_t GBA_IWRAM_BASE = 0x03000000;
constexpr uint32_t GBA_IWRAM_SIZE = 0x8000;
constexpr uint32_t GBA_IO_BASE = 0x04000000;
constexpr uint32_t GBA_IO_SIZE = 0x400;
constexpr uint32_t GBA_PALETTE_BASE = 0x05000000;
constexpr uint32_t GBA_VRAM_BASE = 0x06000000;
constexpr uint32_t GBA_OAM_BASE = 0x07000000;
constexpr uint32_t GBA_ROM_BASE = 0x08000000;
constexpr uint32_t GBA_ROM_SPACE = 0x2000000;

constexpr int MEM_VIEW_MAX_REGIONS = 8;

struct MemoryRegion {
  uint32_t base;
  uint64_t size;
  uint8_t* data;
};

struct MemoryView {
  MemoryRegion regions[MEM_VIEW_MAX_REGIONS];
  uint64_t region_count;
  struct mCore* core;
  uint8_t (*fallback_read8)(struct mCore* core, uint32_t address);
  uint8_t rom_sha1[20];
  uint8_t rom_sha1_valid;
};

uint8_t mem_core_read8(struct mCore* core, uint32_t address);
void mem_core_write8(void* core, uint32_t address, uint8_t value);

void mem_view_init(MemoryView* view, struct mCore* core, uint8_t (*fallback_read8)(struct mCore*, uint32_t));
bool mem_view_add_region(MemoryView* view, uint32_t base, void* data, uint64_t size);
uint8_t mem_view_read8(void* view, uint32_t address);
const uint8_t* mem_view_rom_digest(const MemoryView* view);

uint16_t mem_read16(const ByteReader* reader, uint32_t address);
uint32_t mem_read32(const ByteReader* reader, uint32_t address);

bool mem_is_gba_pointer(uint32_t address);
bool mem_ewram_fits(uint32_t address, uint32_t n);
bool mem_iwram_fits(uint32_t address, uint32_t n);
bool mem_rom_fits(uint32_t address, uint32_t n);
