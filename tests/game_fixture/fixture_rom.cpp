#include "fixture_rom.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "testrom.h"

namespace {

constexpr uint32_t ROM_BASE = 0x08000000;
constexpr uint32_t BOOT_CODE = 0xC0;
constexpr uint32_t RESERVED_END = 0x100;   // header and boot routine; fixture bytes there are not copied
constexpr uint32_t FIRST_DATA = 0x1000;    // where the copy table may start

// The boot routine:
//   ldr r0, table           ; {source, destination, length} triples, length 0 ends
// next:
//   ldmia r0!, {r1, r2, r3}
//   cmp r3, #0
//   beq halt
// copy:
//   ldr r4, [r1], #4        ; segments are whole aligned words
//   str r4, [r2], #4
//   subs r3, r3, #4
//   bne copy
//   b next
// halt:
//   swi 0x02               ; Halt, as the game sits between frames
//   b halt
// table: .word <table address>
constexpr uint32_t BOOT_WORDS[] = {0xE59F0024, 0xE8B0000E, 0xE3530000, 0x0A000004, 0xE4914004, 0xE4824004,
                                   0xE2533004, 0x1AFFFFFB, 0xEAFFFFF7, 0xEF020000, 0xEAFFFFFD};

struct RamSegment {
  uint32_t address;
  std::vector<uint8_t> bytes;
};

void put32(std::vector<uint8_t>& rom, size_t at, uint32_t value) { std::memcpy(&rom[at], &value, 4); }

std::string header_text(const Fe8Fixture* f, uint32_t at, uint32_t length) {
  std::string text;
  for (uint32_t i = 0; i < length; ++i) text.push_back(static_cast<char>(fake_mem_get8(&f->mem, at + i)));
  return text;
}

// Each written RAM page trimmed to its nonzero words: RAM starts zeroed.
std::vector<RamSegment> ram_segments(const Fe8Fixture* f) {
  std::vector<uint32_t> bases;
  for (const auto& [base, page] : f->mem.pages) {
    FakeArea area = fake_area_of(base);
    if (area == FAKE_AREA_EWRAM || area == FAKE_AREA_IWRAM) bases.push_back(base);
  }
  std::sort(bases.begin(), bases.end());
  std::vector<RamSegment> segments;
  for (uint32_t base : bases) {
    const auto& page = f->mem.pages.at(base);
    auto first = std::find_if(page.begin(), page.end(), [](uint8_t b) { return b != 0; });
    if (first == page.end()) continue;
    auto last = std::find_if(page.rbegin(), page.rend(), [](uint8_t b) { return b != 0; }).base();
    const size_t begin = static_cast<size_t>(first - page.begin()) & ~size_t{3};
    const size_t end = (static_cast<size_t>(last - page.begin()) + 3) & ~size_t{3};
    segments.push_back({base + static_cast<uint32_t>(begin),
                        std::vector<uint8_t>(page.begin() + static_cast<ptrdiff_t>(begin),
                                             page.begin() + static_cast<ptrdiff_t>(end))});
  }
  return segments;
}

// The first offset from FIRST_DATA where `length` bytes overlap no ROM page
// of the fixture.
size_t free_rom_offset(const Fe8Fixture* f, size_t length, size_t image_size) {
  std::vector<size_t> used;
  for (const auto& [base, page] : f->mem.pages) {
    if (fake_area_of(base) == FAKE_AREA_ROM) used.push_back(base - ROM_BASE);
  }
  std::sort(used.begin(), used.end());
  size_t at = FIRST_DATA;
  for (size_t page : used) {
    if (page + FAKE_PAGE_SIZE <= at) continue;
    if (page >= at + length) break;
    at = page + FAKE_PAGE_SIZE;
  }
  return at + length <= image_size ? at : 0;
}

}  // namespace

std::vector<uint8_t> fixture_rom_image(const Fe8Fixture* f, size_t size) {
  if (size < 0x10000 || size > GBA_ROM_SPACE) return {};
  TestRomSpec header;
  header.kind = TESTROM_IDLE;
  header.title = header_text(f, ROM_BASE + 0xA0, 12);
  header.game_code = header_text(f, ROM_BASE + 0xAC, 4);
  header.maker = header_text(f, ROM_BASE + 0xB0, 2);
  header.size = size;
  std::vector<uint8_t> rom = testrom_build(header);

  for (const auto& [base, page] : f->mem.pages) {
    if (fake_area_of(base) != FAKE_AREA_ROM) continue;
    const size_t offset = base - ROM_BASE;
    for (size_t i = 0; i < FAKE_PAGE_SIZE; ++i) {
      if (offset + i >= RESERVED_END && offset + i < size) rom[offset + i] = page[i];
    }
  }

  const std::vector<RamSegment> segments = ram_segments(f);
  size_t blob = 12 * (segments.size() + 1);
  for (const RamSegment& s : segments) blob += s.bytes.size();
  const size_t table = free_rom_offset(f, blob, size);
  if (table == 0) return {};

  size_t data = table + 12 * (segments.size() + 1);
  for (size_t i = 0; i < segments.size(); ++i) {
    const RamSegment& s = segments[i];
    put32(rom, table + 12 * i, ROM_BASE + static_cast<uint32_t>(data));
    put32(rom, table + 12 * i + 4, s.address);
    put32(rom, table + 12 * i + 8, static_cast<uint32_t>(s.bytes.size()));
    std::copy(s.bytes.begin(), s.bytes.end(), rom.begin() + static_cast<ptrdiff_t>(data));
    data += s.bytes.size();
  }
  // The terminating triple stays zero.

  size_t at = BOOT_CODE;
  for (uint32_t word : BOOT_WORDS) {
    put32(rom, at, word);
    at += 4;
  }
  put32(rom, at, ROM_BASE + static_cast<uint32_t>(table));
  return rom;
}
