#include "game/memory.h"

#include <algorithm>
#include <cstring>

#include "platform/mgba.h"

namespace {

// Host blocks of a running core, in the order the view searches them: the
// areas read most (EWRAM) first.
constexpr uint32_t CORE_BLOCK_BASES[] = {GBA_EWRAM_BASE, GBA_IWRAM_BASE, GBA_PALETTE_BASE,
                                         GBA_VRAM_BASE,  GBA_OAM_BASE,   GBA_ROM_BASE};

// Regions may end at most here: the GBA bus is 32 bits wide.
constexpr uint64_t ADDRESS_SPACE_END = 0x100000000ull;

bool region_holds(const MemoryRegion& region, uint32_t address) {
  return address >= region.base && uint64_t{address - region.base} < region.size;
}

bool regions_overlap(const MemoryRegion& a, const MemoryRegion& b) {
  uint64_t a_end = uint64_t{a.base} + a.size;
  uint64_t b_end = uint64_t{b.base} + b.size;
  return a.base < b_end && b.base < a_end;
}

bool digest_is_zero(const uint8_t* digest) {
  return std::all_of(digest, digest + SHA1_BYTES, [](uint8_t b) { return b == 0; });
}

// A core-backed view hashes the loaded ROM's own bytes: the mapped block is
// mirrored or padded past the ROM's length, so hashing it would name another
// file. A view without a core (built over host buffers) hashes what it maps.
void compute_rom_digest(MemoryView* view, const uint8_t* data, uint64_t size) {
  int ok = 0;
  if (view->core) {
    ok = mgba_rom_sha1(view->core, view->rom_sha1);
  } else {
    sha1Buffer(data, static_cast<size_t>(size), view->rom_sha1);
    ok = 1;
  }
  // The hashing calls zero the digest when they fail; an all-zero digest is
  // never taken for a real one.
  if (!ok || digest_is_zero(view->rom_sha1)) {
    std::memset(view->rom_sha1, 0, sizeof view->rom_sha1);
    view->rom_sha1_valid = 0;
    return;
  }
  view->rom_sha1_valid = 1;
}

// Fits-tests with the end brought in by n; an n larger than the area never
// wraps around into a huge allowance.
bool area_fits(uint32_t area_base, uint32_t area_size, uint32_t address, uint32_t n) {
  if (address < area_base || n > area_size) return false;
  return address - area_base <= area_size - n;
}

}  // namespace

uint8_t mem_core_read8(struct mCore* core, uint32_t address) {
  if (!core) return 0;
  if (address >= GBA_IO_BASE && address - GBA_IO_BASE < GBA_IO_SIZE) {
    // Segment -1: the stored register value, without the side effects a bus
    // read of some I/O registers has.
    return static_cast<uint8_t>(core->rawRead8(core, address, -1));
  }
  return static_cast<uint8_t>(core->busRead8(core, address));
}

void mem_core_write8(void* core, uint32_t address, uint8_t value) {
  auto* c = static_cast<struct mCore*>(core);
  if (!c) return;
  c->busWrite8(c, address, value);
}

void mem_view_init(MemoryView* view, struct mCore* core, uint8_t (*fallback_read8)(struct mCore*, uint32_t)) {
  if (!view) return;
  std::memset(view, 0, sizeof *view);
  view->core = core;
  view->fallback_read8 = fallback_read8;
}

bool mem_view_add_region(MemoryView* view, uint32_t base, void* data, uint64_t size) {
  if (!view || !data || size == 0 || view->region_count >= MEM_VIEW_MAX_REGIONS) return false;
  if (uint64_t{base} + size > ADDRESS_SPACE_END) return false;

  MemoryRegion region{};
  region.base = base;
  region.size = size;
  region.data = static_cast<uint8_t*>(data);
  for (uint64_t i = 0; i < view->region_count; ++i) {
    if (regions_overlap(view->regions[i], region)) region.shadowed = 1;
  }
  view->regions[view->region_count++] = region;

  if (base == GBA_ROM_BASE) compute_rom_digest(view, region.data, size);
  return true;
}

bool mem_view_init_core(MemoryView* view, struct mCore* core) {
  if (!view || !core) return false;
  mem_view_init(view, core, mem_core_read8);
  for (uint32_t base : CORE_BLOCK_BASES) {
    size_t size = 0;
    void* block = mCoreGetMemoryBlock(core, base, &size);
    if (block && size != 0) mem_view_add_region(view, base, block, size);
  }
  return true;
}

uint8_t mem_view_read8(void* context, uint32_t address) {
  auto* view = static_cast<MemoryView*>(context);
  if (!view) return 0;

  // Most reads of a pass fall in the region of the previous read.
  const MemoryRegion& hot = view->regions[view->hot_region];
  if (region_holds(hot, address)) return hot.data[address - hot.base];

  for (uint64_t i = 0; i < view->region_count; ++i) {
    const MemoryRegion& region = view->regions[i];
    if (!region_holds(region, address)) continue;
    if (!region.shadowed) view->hot_region = static_cast<uint32_t>(i);
    return region.data[address - region.base];
  }
  if (view->fallback_read8) return view->fallback_read8(view->core, address);
  return 0;
}

const uint8_t* mem_span(const ByteReader* reader, uint32_t address, uint32_t n) {
  if (!reader || reader->read8 != mem_view_read8 || n == 0) return nullptr;
  const auto* view = static_cast<const MemoryView*>(reader->context);
  if (!view) return nullptr;
  for (uint64_t i = 0; i < view->region_count; ++i) {
    const MemoryRegion& region = view->regions[i];
    if (!region_holds(region, address)) continue;
    // The first region holding the first byte answers it; the run is this
    // region's only when no earlier region can answer one of the others.
    if (region.shadowed || uint64_t{address - region.base} + n > region.size) return nullptr;
    return region.data + (address - region.base);
  }
  return nullptr;
}

const uint8_t* mem_read_bytes(const ByteReader* reader, uint32_t address, uint32_t n, uint8_t* scratch) {
  if (const uint8_t* span = mem_span(reader, address, n)) return span;
  for (uint32_t i = 0; i < n; ++i) scratch[i] = mem_read8(reader, address + i);
  return scratch;
}

const uint8_t* mem_view_rom_digest(const MemoryView* view) {
  if (!view || !view->rom_sha1_valid) return nullptr;
  return view->rom_sha1;
}

uint16_t mem_read16(const ByteReader* reader, uint32_t address) {
  if (!mem_reader_usable(reader)) return 0;
  uint16_t lo = reader->read8(reader->context, address);
  uint16_t hi = reader->read8(reader->context, address + 1u);
  return static_cast<uint16_t>(lo | hi << 8);
}

uint32_t mem_read32(const ByteReader* reader, uint32_t address) {
  if (!mem_reader_usable(reader)) return 0;
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; ++i) value |= uint32_t{reader->read8(reader->context, address + i)} << (8 * i);
  return value;
}

bool mem_is_gba_pointer(uint32_t address) {
  return area_fits(GBA_EWRAM_BASE, GBA_EWRAM_SIZE, address, 1) ||
         area_fits(GBA_IWRAM_BASE, GBA_IWRAM_SIZE, address, 1) ||
         area_fits(GBA_ROM_BASE, GBA_ROM_SPACE, address, 1);
}

bool mem_ewram_fits(uint32_t address, uint32_t n) { return area_fits(GBA_EWRAM_BASE, GBA_EWRAM_SIZE, address, n); }

bool mem_iwram_fits(uint32_t address, uint32_t n) { return area_fits(GBA_IWRAM_BASE, GBA_IWRAM_SIZE, address, n); }

bool mem_rom_fits(uint32_t address, uint32_t n) { return area_fits(GBA_ROM_BASE, GBA_ROM_SPACE, address, n); }
