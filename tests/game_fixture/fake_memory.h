// A stand-in for the game's memory in tests: sparse 4 KiB pages keyed by GBA
// address, readable as a ByteReader and writable as a ByteWriter. It counts
// the reads that reach each GBA area and can drop, alter or log writes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "game/memory.h"

constexpr uint32_t FAKE_PAGE_SIZE = 0x1000;

// GBA areas by the top byte of the address.
enum FakeArea : int {
  FAKE_AREA_BIOS = 0,  // 0x00
  FAKE_AREA_EWRAM,     // 0x02, first 256 KiB
  FAKE_AREA_IWRAM,     // 0x03, first 32 KiB
  FAKE_AREA_IO,        // 0x04
  FAKE_AREA_PALETTE,   // 0x05
  FAKE_AREA_VRAM,      // 0x06
  FAKE_AREA_OAM,       // 0x07
  FAKE_AREA_ROM,       // 0x08, 0x09
  FAKE_AREA_OTHER,     // mirrors, save memory, unmapped space
  FAKE_AREA_COUNT,
};

FakeArea fake_area_of(uint32_t address);

// What a write hook decides for one byte.
enum FakeWriteAction : int {
  FAKE_WRITE_KEEP = 0,  // store the (possibly altered) value
  FAKE_WRITE_DROP = 1,  // ignore the write
};

struct FakeWrite {
  uint32_t address;
  uint8_t value;
};

struct FakeMemory {
  std::unordered_map<uint32_t, std::array<uint8_t, FAKE_PAGE_SIZE>> pages;  // keyed by page base
  uint8_t fill;  // value of bytes never written
  std::array<uint64_t, FAKE_AREA_COUNT> reads;  // reads through the ByteReader, by area
  std::vector<FakeWrite> writes;  // every write that came through the ByteWriter, before the hook
  // Optional: may change *value, or drop the write.
  std::function<FakeWriteAction(uint32_t address, uint8_t* value)> write_hook;
};

void fake_mem_init(FakeMemory* mem, uint8_t fill = 0);
void fake_mem_reset_counts(FakeMemory* mem);

// Direct access for building and checking content; not counted, no hook.
void fake_mem_put8(FakeMemory* mem, uint32_t address, uint8_t value);
void fake_mem_put16(FakeMemory* mem, uint32_t address, uint16_t value);
void fake_mem_put32(FakeMemory* mem, uint32_t address, uint32_t value);
void fake_mem_put_bytes(FakeMemory* mem, uint32_t address, std::span<const uint8_t> bytes);
uint8_t fake_mem_get8(const FakeMemory* mem, uint32_t address);
uint16_t fake_mem_get16(const FakeMemory* mem, uint32_t address);
uint32_t fake_mem_get32(const FakeMemory* mem, uint32_t address);

// ByteReader / ByteWriter functions (context = FakeMemory*).
uint8_t fake_mem_read8(void* context, uint32_t address);
void fake_mem_write8(void* context, uint32_t address, uint8_t value);
ByteReader fake_mem_reader(FakeMemory* mem);
ByteWriter fake_mem_writer(FakeMemory* mem);

uint64_t fake_mem_total_reads(const FakeMemory* mem);
// Reads that reached any area other than the ones listed.
uint64_t fake_mem_reads_outside(const FakeMemory* mem, std::initializer_list<FakeArea> allowed);
