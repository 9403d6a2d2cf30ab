// Reading and writing the running game's memory: the byte reader and writer
// handles, the memory view over the core's host regions, and the range tests
// every pointer read from the game must pass before it is followed.
#pragma once

#include <cstdint>

#include "platform/gba_cartridge.h"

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
constexpr uint32_t GBA_PALETTE_BASE = 0x05000000;   // BG palettes, then OBJ palettes
constexpr uint32_t GBA_OBJ_PALETTE_BASE = 0x05000200;
constexpr uint32_t GBA_PALETTE_END = 0x05000400;
constexpr uint32_t GBA_VRAM_BASE = 0x06000000;      // BG tiles and maps
constexpr uint32_t GBA_OBJ_TILE_BASE = 0x06010000;  // OBJ tiles in the tiled modes
constexpr uint32_t GBA_VRAM_END = 0x06018000;
constexpr uint32_t GBA_OAM_BASE = 0x07000000;
constexpr int GBA_OAM_ENTRIES = 128;
constexpr uint32_t GBA_OAM_BYTES = 1024;
constexpr uint32_t GBA_ROM_BASE = 0x08000000;
// A 4-bit tile in VRAM or ROM: 8 x 8 pixels, 4 bytes per row, left pixel in
// the low nibble.
constexpr uint32_t TILE_BYTES = 32;
constexpr uint32_t TILE_ROW_BYTES = 4;
// Every tile a 10-bit tile number can name, from a tile base.
constexpr uint32_t TILE_AREA_BYTES = TILE_BYTES * 1024;

constexpr int MEM_VIEW_MAX_REGIONS = 8;

// Host bytes of one emulated area; they belong to the core and stay at the
// same host address for the core's lifetime.
struct MemoryRegion {
  uint32_t base;
  uint64_t size;
  uint8_t* data;
  // Overlaps a region added before it, so a hit here is only the first region
  // holding the address once the earlier ones have been asked.
  uint8_t shadowed;
};

// Game memory as host regions (searched in insertion order, first hit wins),
// with the core answering every address no region holds.
struct MemoryView {
  MemoryRegion regions[MEM_VIEW_MAX_REGIONS];
  uint64_t region_count;
  struct mCore* core;
  uint8_t (*fallback_read8)(struct mCore* core, uint32_t address);
  uint8_t rom_sha1[SHA1_BYTES];
  uint8_t rom_sha1_valid;
  // Index of the region that answered last. Only unshadowed regions are
  // remembered, so trying it first never changes which region wins.
  uint32_t hot_region;
};

// Core-backed access. The I/O page is read without side effects (raw read);
// every other address goes through the bus. A null core reads 0 and ignores
// writes.
uint8_t mem_core_read8(struct mCore* core, uint32_t address);
void mem_core_write8(void* core, uint32_t address, uint8_t value);

// Zeroes the view, then keeps the core and the fallback (which may be null).
void mem_view_init(MemoryView* view, struct mCore* core, uint8_t (*fallback_read8)(struct mCore*, uint32_t));
// Appends a region; refused (view unchanged) for a null view or data, size 0,
// a ninth region, or an end past 2^32. Adding the ROM region (base
// 0x08000000) computes the ROM digest: from the core's loaded ROM when the
// view has a core, else over the mapped bytes. A digest that cannot be
// computed leaves rom_sha1_valid at 0.
bool mem_view_add_region(MemoryView* view, uint32_t base, void* data, uint64_t size);
// The view of a running core: mem_view_init(view, core, mem_core_read8), then
// the core's host blocks at EWRAM, IWRAM, palette, VRAM, OAM and ROM, in that
// order; a block the core does not hand out is left to the fallback. Built
// once after the ROM is loaded: state loads change the bytes, not the blocks.
// Returns false only for a null view or core.
bool mem_view_init_core(MemoryView* view, struct mCore* core);
// ByteReader function over a MemoryView; a null view reads 0.
uint8_t mem_view_read8(void* view, uint32_t address);
// The 20-byte ROM SHA-1, or null when there is none.
const uint8_t* mem_view_rom_digest(const MemoryView* view);

// A reader with a read function: the test every reader of game memory makes
// before it reads.
inline bool mem_reader_usable(const ByteReader* reader) { return reader && reader->read8; }
// One byte; an unusable reader reads 0.
inline uint8_t mem_read8(const ByteReader* reader, uint32_t address) {
  return mem_reader_usable(reader) ? reader->read8(reader->context, address) : 0;
}

// Runs of bytes. A reader over a MemoryView whose one region holds all n
// bytes from address (and wins every one of them, as read8 would) hands out
// the region's host bytes after a single bounds check; mem_span gives null
// for anything else: another reader (a test's, or memory that is not
// contiguous), a run crossing a region's end, a region that overlaps an
// earlier one, or n 0. mem_read_bytes never fails: the host bytes when
// mem_span has them, otherwise the n bytes read8 gives one by one, copied
// into scratch (n bytes of room) and returned from there.
const uint8_t* mem_span(const ByteReader* reader, uint32_t address, uint32_t n);
const uint8_t* mem_read_bytes(const ByteReader* reader, uint32_t address, uint32_t n, uint8_t* scratch);
// A little-endian 16-bit value at byte offset `at` of a run.
inline uint16_t mem_bytes16(const uint8_t* bytes, uint32_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Little-endian composed reads, one read8 per byte, lowest address first;
// no alignment needed, addresses wrap at 32 bits. A null reader reads 0.
uint16_t mem_read16(const ByteReader* reader, uint32_t address);
uint32_t mem_read32(const ByteReader* reader, uint32_t address);

// True inside EWRAM, IWRAM or the cartridge ROM space.
bool mem_is_gba_pointer(uint32_t address);
// True when n bytes from address lie wholly inside the area. Holds for any n:
// an n larger than the area is simply false.
bool mem_ewram_fits(uint32_t address, uint32_t n);
bool mem_iwram_fits(uint32_t address, uint32_t n);
bool mem_rom_fits(uint32_t address, uint32_t n);
