// The memory view, the composed reads, the range tests and the core-backed
// read and write functions.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "game/memory.h"
#include "platform/mgba.h"

namespace {

// A fallback that answers with the low byte of the address and logs it, so a
// test sees exactly which addresses left the regions.
struct FallbackLog {
  // Addresses the fallback was asked for, in call order.
  std::vector<uint32_t> addresses;
};
// Global because the fallback gets only a core pointer and an address; SetUp points it at the
// fixture's log and TearDown clears it.
FallbackLog* g_fallback_log = nullptr;

uint8_t logging_fallback(struct mCore*, uint32_t address) {
  if (g_fallback_log) g_fallback_log->addresses.push_back(address);
  // 0xF0 XOR the address's low byte; e.g. 0x02040000 gives 0xF0 and 0x01FFFFFF gives 0x0F.
  return static_cast<uint8_t>(0xF0 ^ address);
}

class MemoryViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fallback_log = &log;
    // No core and the logging fallback; each test adds its own regions.
    mem_view_init(&view, nullptr, logging_fallback);
    reader = ByteReader{&view, mem_view_read8};
  }
  void TearDown() override { g_fallback_log = nullptr; }

  MemoryView view{};
  ByteReader reader{};
  FallbackLog log;
};

// Values start, start + 1, ... wrapping at 256, so neighbouring offsets differ.
std::vector<uint8_t> counting_bytes(size_t n, uint8_t start) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(start + i);
  return v;
}

TEST_F(MemoryViewTest, RegionEndsAreExactAndTheNextAddressGoesOn) {
  auto ewram = counting_bytes(GBA_EWRAM_SIZE, 0x10);
  auto iwram = counting_bytes(GBA_IWRAM_SIZE, 0x80);
  ASSERT_TRUE(mem_view_add_region(&view, GBA_EWRAM_BASE, ewram.data(), ewram.size()));
  ASSERT_TRUE(mem_view_add_region(&view, GBA_IWRAM_BASE, iwram.data(), iwram.size()));

  // First and last byte of each region come from the region itself, with no fallback call.
  EXPECT_EQ(mem_view_read8(&view, 0x02000000), ewram[0]);
  EXPECT_EQ(mem_view_read8(&view, 0x0203FFFF), ewram.back());
  EXPECT_EQ(mem_view_read8(&view, 0x03007FFF), iwram.back());
  EXPECT_EQ(mem_view_read8(&view, 0x03000000), iwram[0]);
  EXPECT_TRUE(log.addresses.empty());

  // The addresses just past each region and just below EWRAM all go to the fallback, in the order
  // read.
  EXPECT_EQ(mem_view_read8(&view, 0x02040000), static_cast<uint8_t>(0xF0 ^ 0x00));
  EXPECT_EQ(mem_view_read8(&view, 0x03008000), static_cast<uint8_t>(0xF0 ^ 0x00));
  EXPECT_EQ(mem_view_read8(&view, 0x01FFFFFF), static_cast<uint8_t>(0xF0 ^ 0xFF));
  EXPECT_EQ(log.addresses, (std::vector<uint32_t>{0x02040000, 0x03008000, 0x01FFFFFF}));
}

TEST_F(MemoryViewTest, Read32AcrossARegionEndTakesTheRestFromTheFallback) {
  auto ewram = counting_bytes(GBA_EWRAM_SIZE, 0);
  ASSERT_TRUE(mem_view_add_region(&view, GBA_EWRAM_BASE, ewram.data(), ewram.size()));
  // Four bytes at 0x0203FFFE: two from EWRAM, then 0x02040000 and 0x02040001 from the fallback,
  // assembled little-endian.
  const uint32_t value = mem_read32(&reader, 0x0203FFFE);
  const uint32_t expected = uint32_t{ewram[0x3FFFE]} | uint32_t{ewram[0x3FFFF]} << 8 |
                            uint32_t{uint8_t(0xF0 ^ 0x00)} << 16 | uint32_t{uint8_t(0xF0 ^ 0x01)} << 24;
  EXPECT_EQ(value, expected);
  EXPECT_EQ(log.addresses, (std::vector<uint32_t>{0x02040000, 0x02040001}));
}

TEST_F(MemoryViewTest, ComposedReadsAreLittleEndianUnalignedAndWrapAt32Bits) {
  std::array<uint8_t, 8> bytes = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  // A region based at an odd address makes the reads unaligned; 0x02000002 is offset 1, so read16
  // takes 0x22 then 0x33.
  ASSERT_TRUE(mem_view_add_region(&view, 0x02000001, bytes.data(), bytes.size()));
  EXPECT_EQ(mem_read16(&reader, 0x02000002), 0x3322);
  // Offset 2 onward holds 33 44 55 66, giving 0x66554433.
  EXPECT_EQ(mem_read32(&reader, 0x02000003), 0x66554433u);

  std::array<uint8_t, 2> top = {0xAB, 0xCD};
  // This region holds the last two addresses of the 32-bit space.
  ASSERT_TRUE(mem_view_add_region(&view, 0xFFFFFFFE, top.data(), top.size()));
  // 0xFFFFFFFF + 1 is address 0, answered by the fallback.
  EXPECT_EQ(mem_read16(&reader, 0xFFFFFFFF), uint16_t(0xCD | uint8_t(0xF0 ^ 0x00) << 8));
  // Only address 0 reached the fallback, so the read took the byte at 0xFFFFFFFF from the region.
  EXPECT_EQ(log.addresses, (std::vector<uint32_t>{0x00000000}));
}

// The remembered region must never change which region answers: with
// overlapping regions the earliest added one wins, whatever was read before.
TEST_F(MemoryViewTest, FirstRegionInInsertionOrderWinsWhateverWasReadBefore) {
  std::vector<uint8_t> a(0x100, 0xAA), b(0x200, 0xBB), c(0x10, 0xCC);
  ASSERT_TRUE(mem_view_add_region(&view, 0x02000100, a.data(), a.size()));  // 0x100..0x1FF
  ASSERT_TRUE(mem_view_add_region(&view, 0x02000180, b.data(), b.size()));  // 0x180..0x37F, overlaps a
  ASSERT_TRUE(mem_view_add_region(&view, 0x02000400, c.data(), c.size()));  // alone

  struct Step {
    uint32_t address;
    uint8_t expected;
  };
  // The steps jump between b alone, the overlap with a, and c. After a read that b answers, an
  // address in the overlap must still come from a.
  const Step steps[] = {
      {0x02000250, 0xBB},  // b alone
      {0x02000190, 0xAA},  // both: a
      {0x02000300, 0xBB},
      {0x020001FF, 0xAA},
      {0x02000200, 0xBB},  // just past a
      {0x02000405, 0xCC},
      {0x02000185, 0xAA},
      {0x02000100, 0xAA},
      {0x0200037F, 0xBB},
      {0x02000180, 0xAA},
  };
  for (const Step& s : steps) EXPECT_EQ(mem_view_read8(&view, s.address), s.expected) << std::hex << s.address;
  // Every step lies inside some region, so the fallback is never asked.
  EXPECT_TRUE(log.addresses.empty());
}

// A run of bytes reads exactly what read8 gives byte by byte; only a run
// that one region wholly holds and answers alone comes as its host bytes.
TEST_F(MemoryViewTest, RunsOfBytesEqualByteReads) {
  auto a = counting_bytes(0x100, 0x00);
  auto b = counting_bytes(0x200, 0x40);
  auto c = counting_bytes(0x10, 0xC0);
  std::array<uint8_t, 2> top = {0xAB, 0xCD};
  ASSERT_TRUE(mem_view_add_region(&view, 0x02000100, a.data(), a.size()));  // 0x100..0x1FF
  ASSERT_TRUE(mem_view_add_region(&view, 0x02000180, b.data(), b.size()));  // 0x180..0x37F, overlaps a
  ASSERT_TRUE(mem_view_add_region(&view, 0x02000400, c.data(), c.size()));  // alone
  ASSERT_TRUE(mem_view_add_region(&view, 0xFFFFFFFE, top.data(), top.size()));

  struct Case {
    const char* name;
    uint32_t address, n;
    const uint8_t* host;  // the host bytes expected, or null for byte reads
  };
  const Case cases[] = {
      {"all of a region", 0x02000100, 0x100, a.data()},
      {"a region's last byte", 0x020001FF, 1, &a[0xFF]},
      {"a run inside a region", 0x02000404, 8, &c[4]},
      {"a run past a region's end", 0x02000400, 0x11, nullptr},
      {"a run from one region into another", 0x020001F0, 0x20, nullptr},
      {"a region another one overlaps", 0x02000250, 0x10, nullptr},
      {"no region", 0x02000500, 4, nullptr},
      {"from before a region into it", 0x020003FE, 4, nullptr},
      {"the top of the address space", 0xFFFFFFFE, 2, top.data()},
      {"a run wrapping past 2^32", 0xFFFFFFFF, 2, nullptr},
      {"no bytes", 0x02000100, 0, nullptr},
  };
  // For each case, mem_span gives the host pointer or null. mem_read_bytes must equal read8 byte
  // by byte, returning the host pointer when mem_span does and the scratch buffer otherwise.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(mem_span(&reader, k.address, k.n), k.host);
    // Scratch has one guard byte of 0x5A past the run to catch writes beyond it.
    std::vector<uint8_t> by_byte(k.n), scratch(k.n + 1, 0x5A);
    for (uint32_t i = 0; i < k.n; ++i) by_byte[i] = mem_view_read8(&view, k.address + i);
    const uint8_t* run = mem_read_bytes(&reader, k.address, k.n, scratch.data());
    EXPECT_EQ(std::vector<uint8_t>(run, run + k.n), by_byte);
    // The run sits in scratch exactly when no host pointer is expected; with n of 0 that is also
    // the case.
    EXPECT_EQ(run == scratch.data(), k.host == nullptr);
    EXPECT_EQ(scratch[k.n], 0x5A) << "nothing written past the run";
  }

  // Any other reader, here one over the same view, reads byte by byte.
  const ByteReader other{&view, [](void* v, uint32_t address) { return mem_view_read8(v, address); }};
  std::array<uint8_t, 0x20> scratch{};
  EXPECT_EQ(mem_span(&other, 0x02000100, 0x20), nullptr);
  EXPECT_EQ(mem_read_bytes(&other, 0x02000100, 0x20, scratch.data()), scratch.data());
  // The byte reads still land the region's bytes in scratch.
  EXPECT_EQ(std::memcmp(scratch.data(), a.data(), scratch.size()), 0);
  // Without a reader, zeros.
  EXPECT_EQ(mem_span(nullptr, 0x02000100, 4), nullptr);
  // Byte 3 of scratch held a[3], which is 3, before this call; reading 0 shows a null reader wrote
  // zeros.
  EXPECT_EQ(mem_read_bytes(nullptr, 0x02000100, 4, scratch.data())[3], 0);
}

TEST_F(MemoryViewTest, RefusedRegionsLeaveTheViewUnchanged) {
  std::vector<uint8_t> bytes(0x200, 1);
  // MEM_VIEW_MAX_REGIONS - 1 regions 0x1000 apart; with the one at 0xFFFFFF00 the view is full.
  for (int i = 0; i < MEM_VIEW_MAX_REGIONS - 1; ++i) {
    ASSERT_TRUE(mem_view_add_region(&view, 0x02000000 + 0x1000 * i, bytes.data(), bytes.size()));
  }
  // 0xFFFFFF00 + 0x100 is exactly 2^32, which is accepted.
  ASSERT_TRUE(mem_view_add_region(&view, 0xFFFFFF00, bytes.data(), 0x100));  // ends exactly at 2^32
  // A whole-struct copy, compared byte-wise after each refused add.
  MemoryView before = view;

  struct Case {
    const char* name;
    MemoryView* view;
    uint32_t base;
    void* data;
    uint64_t size;
  };
  MemoryView fresh{};
  mem_view_init(&fresh, nullptr, nullptr);
  MemoryView fresh_before = fresh;
  const Case refused_on_full[] = {
      {"ninth region", &view, 0x03000000, bytes.data(), 4},
  };
  // Each is refused on an empty view: null data, size 0, an end of 0xFFFFFF00 + 0x101 = 2^32 + 1,
  // and a size that does not fit in 32 bits.
  const Case refused_on_fresh[] = {
      {"null data", &fresh, 0x02000000, nullptr, 4},
      {"size 0", &fresh, 0x02000000, bytes.data(), 0},
      {"end past 2^32", &fresh, 0xFFFFFF00, bytes.data(), 0x101},
      {"size beyond 32 bits", &fresh, 0x00000000, bytes.data(), 0x100000001ull},
  };
  for (const Case& c : refused_on_full) {
    EXPECT_FALSE(mem_view_add_region(c.view, c.base, c.data, c.size)) << c.name;
    EXPECT_EQ(std::memcmp(&view, &before, sizeof view), 0) << c.name;
  }
  for (const Case& c : refused_on_fresh) {
    EXPECT_FALSE(mem_view_add_region(c.view, c.base, c.data, c.size)) << c.name;
    EXPECT_EQ(std::memcmp(&fresh, &fresh_before, sizeof fresh), 0) << c.name;
  }
  // A null view is refused too.
  EXPECT_FALSE(mem_view_add_region(nullptr, 0x02000000, bytes.data(), 4));
}

TEST_F(MemoryViewTest, NullViewReadsZeroAndHasNoDigest) {
  // A null view reads 0 at every address, including addresses a core would map.
  for (uint32_t address : {0x00000000u, 0x02000000u, 0x04000000u, 0x08000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(mem_view_read8(nullptr, address), 0);
  }
  ByteReader null_view{nullptr, mem_view_read8};
  // Composed reads through a null view give 0 as well.
  EXPECT_EQ(mem_read32(&null_view, 0x08000000), 0u);
  EXPECT_EQ(mem_view_rom_digest(nullptr), nullptr);
  // No fallback and no region: 0 as well.
  MemoryView bare{};
  mem_view_init(&bare, nullptr, nullptr);
  EXPECT_EQ(mem_view_read8(&bare, 0x02000000), 0);
}

TEST_F(MemoryViewTest, RomRegionWithoutCoreHashesTheMappedBytes) {
  // No ROM region yet, so there is no digest.
  EXPECT_EQ(mem_view_rom_digest(&view), nullptr);
  const char abc[] = "abc";
  // The three bytes 'a', 'b', 'c', without the string's NUL.
  std::array<uint8_t, 3> rom = {uint8_t(abc[0]), uint8_t(abc[1]), uint8_t(abc[2])};
  std::array<uint8_t, 3> ram = rom;
  ASSERT_TRUE(mem_view_add_region(&view, GBA_EWRAM_BASE, ram.data(), ram.size()));
  EXPECT_EQ(mem_view_rom_digest(&view), nullptr) << "only the ROM region carries the digest";
  // The same bytes at GBA_ROM_BASE make a digest available, computed over the region's mapped
  // bytes.
  ASSERT_TRUE(mem_view_add_region(&view, GBA_ROM_BASE, rom.data(), rom.size()));
  const uint8_t* digest = mem_view_rom_digest(&view);
  ASSERT_NE(digest, nullptr);
  // SHA-1("abc"), the standard test vector.
  const std::array<uint8_t, 20> expected = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                                            0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
  EXPECT_EQ(std::memcmp(digest, expected.data(), 20), 0);
}

// Each test checks that address .. address + n - 1 lies wholly in its area. Huge sizes must not
// wrap into a pass: e.g. 0x08000010 + 0xFFFFFFF0 wraps to 0x08000000 in 32 bits.
TEST(MemoryFitsTest, RangeTestsHoldForEverySizeIncludingOversized) {
  struct Case {
    const char* name;
    bool (*fits)(uint32_t, uint32_t);
    uint32_t address, n;
    bool expected;
  };
  const Case cases[] = {
      {"ewram last word", mem_ewram_fits, 0x0203FFFC, 4, true},
      {"ewram one past", mem_ewram_fits, 0x0203FFFD, 4, false},
      {"ewram whole area", mem_ewram_fits, 0x02000000, 0x40000, true},
      {"ewram one more than the area", mem_ewram_fits, 0x02000000, 0x40001, false},
      {"ewram huge size", mem_ewram_fits, 0x02000000, 0xFFFFFFFF, false},
      {"ewram below", mem_ewram_fits, 0x01FFFFFF, 1, false},
      {"ewram above", mem_ewram_fits, 0x02040000, 1, false},
      {"iwram last word", mem_iwram_fits, 0x03007FFC, 4, true},
      {"iwram one past", mem_iwram_fits, 0x03007FFD, 4, false},
      {"iwram one more than the area", mem_iwram_fits, 0x03000000, 0x8001, false},
      {"iwram huge size", mem_iwram_fits, 0x03000000, 0xFFFFFFFF, false},
      {"iwram below", mem_iwram_fits, 0x02FFFFFF, 1, false},
      {"rom last word", mem_rom_fits, 0x09FFFFFC, 4, true},
      {"rom one past", mem_rom_fits, 0x09FFFFFD, 4, false},
      {"rom whole space", mem_rom_fits, 0x08000000, 0x2000000, true},
      {"rom one more than the space", mem_rom_fits, 0x08000000, 0x2000001, false},
      {"rom huge size", mem_rom_fits, 0x08000010, 0xFFFFFFF0, false},
      {"rom below", mem_rom_fits, 0x07FFFFFF, 1, false},
      {"rom above", mem_rom_fits, 0x0A000000, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fits(c.address, c.n), c.expected) << c.name;
}

TEST(MemoryFitsTest, GbaPointersAreEwramIwramAndRomOnly) {
  // Only 0x02000000..0x0203FFFF, 0x03000000..0x03007FFF and 0x08000000..0x09FFFFFF count; the
  // neighbours of each range and other areas do not.
  const std::pair<uint32_t, bool> cases[] = {
      {0x00000000, false}, {0x01FFFFFF, false}, {0x02000000, true},  {0x0203FFFF, true},
      {0x02040000, false}, {0x02FFFFFF, false}, {0x03000000, true},  {0x03007FFF, true},
      {0x03008000, false}, {0x04000000, false}, {0x06000000, false}, {0x07FFFFFF, false},
      {0x08000000, true},  {0x09FFFFFF, true},  {0x0A000000, false}, {0xFFFFFFFF, false},
  };
  for (auto [address, expected] : cases) EXPECT_EQ(mem_is_gba_pointer(address), expected) << std::hex << address;
}

// A core whose only slots are the reads and the write, recording each call.
struct CoreCalls {
  // Address and segment of each rawRead8 call.
  std::vector<std::pair<uint32_t, int>> raw;  // address, segment
  std::vector<uint32_t> bus;
  std::vector<std::pair<uint32_t, uint8_t>> writes;
};
// Global because the recorders get only the core and the address.
CoreCalls* g_calls = nullptr;

uint32_t record_raw(struct mCore*, uint32_t address, int segment) {
  g_calls->raw.push_back({address, segment});
  return 0x1A5;  // wider than a byte: only the low byte may come through
}
uint32_t record_bus(struct mCore*, uint32_t address) {
  g_calls->bus.push_back(address);
  // The low byte of 0x2B6 is 0xB6.
  return 0x2B6;
}
void record_write(struct mCore*, uint32_t address, uint8_t value) { g_calls->writes.push_back({address, value}); }

TEST(MemoryCoreTest, IoPageIsReadRawAndEverythingElseThroughTheBus) {
  CoreCalls calls;
  g_calls = &calls;
  auto core = std::make_unique<struct mCore>();
  // Zero-filling leaves every slot but the three set below null.
  std::memset(core.get(), 0, sizeof(struct mCore));
  core->rawRead8 = record_raw;
  core->busRead8 = record_bus;
  core->busWrite8 = record_write;

  // The I/O page 0x04000000..0x040003FF is read raw, while 0x04000400 and 0x03FFFFFF just outside
  // it go through the bus.
  const std::pair<uint32_t, bool> cases[] = {
      {0x04000000, true}, {0x040003FF, true}, {0x04000400, false}, {0x03FFFFFF, false},
      {0x02000000, false}, {0x08000000, false}, {0x04000130, true},
  };
  for (auto [address, raw] : cases) {
    calls = CoreCalls{};
    // Only the low byte of each 32-bit result comes through: 0x1A5 gives 0xA5 and 0x2B6 gives
    // 0xB6.
    EXPECT_EQ(mem_core_read8(core.get(), address), raw ? 0xA5 : 0xB6) << std::hex << address;
    if (raw) {
      // Raw reads pass segment -1.
      EXPECT_EQ(calls.raw, (std::vector<std::pair<uint32_t, int>>{{address, -1}})) << std::hex << address;
      EXPECT_TRUE(calls.bus.empty());
    } else {
      EXPECT_EQ(calls.bus, (std::vector<uint32_t>{address})) << std::hex << address;
      EXPECT_TRUE(calls.raw.empty());
    }
  }

  mem_core_write8(core.get(), 0x0203A81C, 0x7E);
  EXPECT_EQ(calls.writes, (std::vector<std::pair<uint32_t, uint8_t>>{{0x0203A81C, 0x7E}}));
  // A null core reads 0.
  EXPECT_EQ(mem_core_read8(nullptr, 0x02000000), 0);
  mem_core_write8(nullptr, 0x02000000, 1);  // ignored, no crash

  // The runner's view over this core falls back to it for unmapped addresses.
  MemoryView view{};
  // This view has no regions, so both reads fall to mem_core_read8, which sends one to the raw
  // read and one to the bus by address.
  mem_view_init(&view, core.get(), mem_core_read8);
  calls = CoreCalls{};
  EXPECT_EQ(mem_view_read8(&view, 0x040003FF), 0xA5);
  EXPECT_EQ(mem_view_read8(&view, 0x04000400), 0xB6);
  // Exactly one call each, so the view made no extra core reads.
  EXPECT_EQ(calls.raw.size(), 1u);
  EXPECT_EQ(calls.bus.size(), 1u);
  g_calls = nullptr;
}

}  // namespace
