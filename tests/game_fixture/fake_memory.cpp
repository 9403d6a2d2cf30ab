/*
 * Keeps memory as sparse pages that are created on the first write, so any address never written
 * reads as the fill byte. The put and get helpers reach the pages directly. The ByteReader and
 * ByteWriter callbacks first count reads by area and log writes, and writes also pass the optional
 * hook, before they reach the same helpers. Multi-byte values are stored and read one byte at a
 * time, little-endian, so a value may cross a page boundary.
 */
#include "fake_memory.h"

#include <algorithm>

namespace {

// Masking with this gives the page base, and masking with its complement gives the offset inside
// the page. For example, 0x02001234 gives base 0x02001000 and offset 0x234. This only works
// because the page size is a power of two.
constexpr uint32_t PAGE_MASK = ~(FAKE_PAGE_SIZE - 1);

std::array<uint8_t, FAKE_PAGE_SIZE>& page_for_write(FakeMemory* mem, uint32_t address) {
  auto [it, inserted] = mem->pages.try_emplace(address & PAGE_MASK);
  // A new page is filled with the fill byte, so its unwritten bytes read the same as bytes in a
  // page that does not exist.
  if (inserted) it->second.fill(mem->fill);
  return it->second;
}

}  // namespace

FakeArea fake_area_of(uint32_t address) {
  // The area is chosen by the top byte of the address. For EWRAM, IWRAM and IO, only addresses
  // below the area's end belong to it; the rest of that top byte's range counts as OTHER, and so
  // does anything at 0x4000 or above under top byte 0x00.
  switch (address >> 24) {
    case 0x00:
      return address < 0x4000 ? FAKE_AREA_BIOS : FAKE_AREA_OTHER;
    case 0x02:
      return address < GBA_EWRAM_BASE + GBA_EWRAM_SIZE ? FAKE_AREA_EWRAM : FAKE_AREA_OTHER;
    case 0x03:
      return address < GBA_IWRAM_BASE + GBA_IWRAM_SIZE ? FAKE_AREA_IWRAM : FAKE_AREA_OTHER;
    case 0x04:
      return address < GBA_IO_BASE + GBA_IO_SIZE ? FAKE_AREA_IO : FAKE_AREA_OTHER;
    case 0x05:
      return FAKE_AREA_PALETTE;
    case 0x06:
      return FAKE_AREA_VRAM;
    case 0x07:
      return FAKE_AREA_OAM;
    case 0x08:
    case 0x09:
      return FAKE_AREA_ROM;
    default:
      return FAKE_AREA_OTHER;
  }
}

// Also drops any hook and clears the write log, so state from an earlier test cannot leak into the
// next one.
void fake_mem_init(FakeMemory* mem, uint8_t fill) {
  mem->pages.clear();
  mem->fill = fill;
  mem->reads.fill(0);
  mem->writes.clear();
  mem->write_hook = nullptr;
}

// Clears only the read counters; the write log is kept.
void fake_mem_reset_counts(FakeMemory* mem) { mem->reads.fill(0); }

void fake_mem_put8(FakeMemory* mem, uint32_t address, uint8_t value) {
  page_for_write(mem, address)[address & ~PAGE_MASK] = value;
}

void fake_mem_put16(FakeMemory* mem, uint32_t address, uint16_t value) {
  fake_mem_put8(mem, address, static_cast<uint8_t>(value));
  fake_mem_put8(mem, address + 1, static_cast<uint8_t>(value >> 8));
}

void fake_mem_put32(FakeMemory* mem, uint32_t address, uint32_t value) {
  for (uint32_t i = 0; i < 4; ++i) fake_mem_put8(mem, address + i, static_cast<uint8_t>(value >> (8 * i)));
}

void fake_mem_put_bytes(FakeMemory* mem, uint32_t address, std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) fake_mem_put8(mem, address + static_cast<uint32_t>(i), bytes[i]);
}

uint8_t fake_mem_get8(const FakeMemory* mem, uint32_t address) {
  auto it = mem->pages.find(address & PAGE_MASK);
  return it == mem->pages.end() ? mem->fill : it->second[address & ~PAGE_MASK];
}

uint16_t fake_mem_get16(const FakeMemory* mem, uint32_t address) {
  return static_cast<uint16_t>(fake_mem_get8(mem, address) | fake_mem_get8(mem, address + 1) << 8);
}

uint32_t fake_mem_get32(const FakeMemory* mem, uint32_t address) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; ++i) value |= uint32_t{fake_mem_get8(mem, address + i)} << (8 * i);
  return value;
}

uint8_t fake_mem_read8(void* context, uint32_t address) {
  auto* mem = static_cast<FakeMemory*>(context);
  // The read is counted before the lookup, so reads of never-written addresses are counted too.
  ++mem->reads[fake_area_of(address)];
  return fake_mem_get8(mem, address);
}

void fake_mem_write8(void* context, uint32_t address, uint8_t value) {
  auto* mem = static_cast<FakeMemory*>(context);
  // The write is logged before the hook runs, so the log keeps the value as it was written,
  // including writes the hook later drops.
  mem->writes.push_back({address, value});
  if (mem->write_hook && mem->write_hook(address, &value) == FAKE_WRITE_DROP) return;
  fake_mem_put8(mem, address, value);
}

ByteReader fake_mem_reader(FakeMemory* mem) { return ByteReader{mem, fake_mem_read8}; }

ByteWriter fake_mem_writer(FakeMemory* mem) { return ByteWriter{mem, fake_mem_write8}; }

uint64_t fake_mem_total_reads(const FakeMemory* mem) {
  uint64_t total = 0;
  for (uint64_t n : mem->reads) total += n;
  return total;
}

// Sums the counters of every area not in `allowed`. For example, allowed = {EWRAM, ROM} counts
// IWRAM, IO and OTHER reads, among the rest.
uint64_t fake_mem_reads_outside(const FakeMemory* mem, std::initializer_list<FakeArea> allowed) {
  uint64_t total = 0;
  for (int a = 0; a < FAKE_AREA_COUNT; ++a) {
    if (std::find(allowed.begin(), allowed.end(), static_cast<FakeArea>(a)) == allowed.end()) total += mem->reads[a];
  }
  return total;
}
