// Raw and LZ77 blobs: what they decode to, where they stop, and every way
// they are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "../../fuzz/lz77/lz77_input.h"
#include "game/rom_data.h"
#include "rom_data_fixture.h"

namespace {

// Runs table-driven cases through rom_blob_load and rom_lz77_decompress. Each case places a blob
// built by the fixture helpers in fake ROM, then checks the returned flag, the reported length and
// that no byte past the capacity changed. Separate tests cut blobs at the end of the ROM space and
// start them at addresses outside it, requiring refusal with no read beyond the ROM area. The same
// case table is then packed into the LZ77 fuzzer's input layout, loaded again from a RomImage with
// the same expected result, and written out as seed files. pattern supplies deterministic, varied
// bytes so payloads are not one repeated value.
std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t((i * 7 / 5) ^ (i >> 4));
  return v;
}

// One parameter row: capacity is the limit passed to the loader, ok is the expected return value,
// and expected must fill the front of the buffer when ok is true.
struct BlobCase {
  const char* name;
  std::vector<uint8_t> blob;
  size_t capacity;
  bool lz77_only;  // through rom_lz77_decompress rather than rom_blob_load
  bool ok;
  std::vector<uint8_t> expected;  // when ok
};

// Token helpers for blob_lz77_tokens: a literal carries only its byte, a reference only its
// distance and count.
Lz77Token lit(uint8_t b) { return {false, b, 0, 0}; }
Lz77Token ref(uint16_t distance, uint8_t count) { return {true, 0, distance, count}; }

// The capacities pin the size checks: the 400-byte text passes at capacity 400 and is refused at
// 399, and a 64-byte raw payload passes at 64 while 65 bytes are refused.
std::vector<BlobCase> blob_cases() {
  // text ends up 400 bytes, 300 patterned bytes then the first 100 again, which is exactly the
  // Lz77RoundTrip capacity.
  std::vector<uint8_t> text = pattern(300);
  text.insert(text.end(), text.begin(), text.begin() + 100);  // long repeats for back-references
  // Hand-built header for RawLengthThreeRefused, which must be refused even though a header of
  // length four loads as empty.
  std::vector<uint8_t> raw_header_3 = {0x00, 0x03, 0x00, 0x00};
  return {
      {"RawPayload", blob_raw({1, 2, 3, 4, 5}), 16, false, true, {1, 2, 3, 4, 5}},
      {"RawLengthFourIsEmpty", blob_raw({}), 16, false, true, {}},
      {"RawLengthThreeRefused", raw_header_3, 16, false, false, {}},
      {"RawExactCapacity", blob_raw(pattern(64)), 64, false, true, pattern(64)},
      {"RawOverCapacityRefused", blob_raw(pattern(65)), 64, false, false, {}},
      {"OtherTypeRefused", {0x20, 0x04, 0x00, 0x00}, 16, false, false, {}},
      {"Lz77RoundTrip", blob_lz77(text), 400, false, true, text},
      {"Lz77Alone", blob_lz77(text), 400, true, true, text},
      {"Lz77AloneRefusesRaw", blob_raw({1, 2}), 16, true, false, {}},
      {"Lz77SizeZero", blob_lz77_tokens(0, {}), 0, false, true, {}},
      {"Lz77OverCapacityRefused", blob_lz77(text), 399, false, false, {}},
      {"Lz77DistanceOneRepeats", blob_lz77_tokens(19, {lit(0x5A), ref(1, 18)}), 32, false, true,
       std::vector<uint8_t>(19, 0x5A)},
      {"Lz77OverlappingCopy", blob_lz77_tokens(8, {lit(1), lit(2), ref(2, 6)}), 8, false, true,
       {1, 2, 1, 2, 1, 2, 1, 2}},
      {"Lz77CopyStopsAtSize", blob_lz77_tokens(5, {lit(9), ref(1, 18)}), 5, false, true, {9, 9, 9, 9, 9}},
      {"Lz77TokensAfterSizeIgnored", blob_lz77_tokens(2, {lit(1), lit(2), ref(4000, 18)}), 2, false, true, {1, 2}},
      {"Lz77DistanceBeforeStartRefused", blob_lz77_tokens(8, {lit(1), lit(2), ref(3, 3)}), 8, false, false, {}},
      {"Lz77DistanceToStartAccepted", blob_lz77_tokens(5, {lit(1), lit(2), ref(2, 3)}), 8, false, true,
       {1, 2, 1, 2, 1}},
      {"Lz77FirstTokenReferenceRefused", blob_lz77_tokens(4, {ref(1, 3)}), 8, false, false, {}},
      {"Lz77LongDistance", [] {
         // Lz77LongDistance: 4096 literals holding i mod 256, then a reference 4096 back for 3
         // bytes, which must copy from the very first output byte.
         std::vector<Lz77Token> tokens;
         for (int i = 0; i < 4096; ++i) tokens.push_back(lit(uint8_t(i)));
         tokens.push_back(ref(4096, 3));
         return blob_lz77_tokens(4099, tokens);
       }(),
       4099, false, true, [] {
         // The expected 4099 bytes: the same 4096 literals followed by 0, 1, 2 from the copy.
         std::vector<uint8_t> v;
         for (int i = 0; i < 4096; ++i) v.push_back(uint8_t(i));
         v.insert(v.end(), {0, 1, 2});
         return v;
       }()},
  };
}

// Test names show the case's name rather than its bytes.
void PrintTo(const BlobCase& c, std::ostream* os) { *os << c.name; }

// Parameterised over BlobCase; each row runs once under its own name.
class Blobs : public testing::TestWithParam<BlobCase> {};

TEST_P(Blobs, LoadOrRefuse) {
  const BlobCase& c = GetParam();
  Fe8Fixture f;
  fixture_init(&f, nullptr, 0xEE);
  // at is the ROM address where the fixture stored the blob.
  uint32_t at = romfx_rom_bytes(&f, c.blob);
  ByteReader reader = fixture_reader(&f);
  // Eight zeroed guard bytes beyond the capacity catch any write past the limit.
  std::vector<uint8_t> buf(c.capacity + 8, 0);
  // length starts at 777 so the test can see that both success and refusal overwrite it.
  size_t length = 777;
  // lz77_only calls the decompressor directly, which refuses a raw header (Lz77AloneRefusesRaw).
  // Otherwise rom_blob_load, which the cases show accepts both raw and LZ77 blobs, does the
  // loading.
  bool ok = c.lz77_only ? rom_lz77_decompress(&reader, at, buf.data(), c.capacity, &length)
                        : rom_blob_load(&reader, at, buf.data(), c.capacity, &length);
  ASSERT_EQ(ok, c.ok);
  if (ok) {
    EXPECT_EQ(length, c.expected.size());
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + ptrdiff_t(length)), c.expected);
  } else {
    EXPECT_EQ(length, 0u);
  }
  // Nothing past the capacity is written, and a refusal leaves nothing.
  for (size_t i = ok ? c.capacity : 0; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << "byte " << i;
}

// The name generator turns each row's name into the test's suffix, for example
// Cases/Blobs.LoadOrRefuse/RawPayload.
INSTANTIATE_TEST_SUITE_P(Cases, Blobs, testing::ValuesIn(blob_cases()),
                         [](const testing::TestParamInfo<BlobCase>& info) { return std::string(info.param.name); });

// Blobs that run into the end of the ROM space are refused without a read
// beyond it.
TEST(Blobs, StreamsCutByTheEndOfTheRomSpace) {
  struct Case {
    const char* name;
    std::vector<uint8_t> blob;
    uint32_t keep;  // bytes of the blob that lie before the end
    bool lz77_only;
  };
  // lz is shared by the lz77 header and lz77 literal cases, which keep its first 3 and 8 bytes.
  std::vector<uint8_t> lz = blob_lz77(pattern(100));
  // raw payload keeps 12 of the 14 bytes, a 4-byte header plus 10. lz77 flag byte keeps 13:
  // header, one flag byte and 8 literals, so the ninth output byte needs a flag byte that is not
  // there. The reference case keeps 7: header, flag, literal and the reference's first byte.
  const Case cases[] = {
      {"raw payload", blob_raw(pattern(10)), 12, false},
      {"raw header", blob_raw(pattern(10)), 3, false},
      {"lz77 header", lz, 3, true},
      {"lz77 literal", lz, 8, false},
      {"lz77 flag byte", blob_lz77_tokens(9, std::vector<Lz77Token>(8, lit(1))), 13, false},
      {"lz77 reference's second byte", blob_lz77_tokens(4, {lit(3), ref(1, 3)}), 7, false},
  };
  for (const Case& c : cases) {
    Fe8Fixture f;
    fixture_init(&f);
    // Placed so exactly keep bytes lie below 0x0A000000; only those bytes are written to memory.
    uint32_t at = 0x0A000000 - c.keep;
    fake_mem_put_bytes(&f.mem, at, std::span<const uint8_t>(c.blob.data(), c.keep));
    ByteReader reader = fixture_reader(&f);
    std::vector<uint8_t> buf(256, 0);
    // length starts at 1 so a refusal has to clear it to 0.
    size_t length = 1;
    bool ok = c.lz77_only ? rom_lz77_decompress(&reader, at, buf.data(), buf.size(), &length)
                          : rom_blob_load(&reader, at, buf.data(), buf.size(), &length);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(length, 0u) << c.name;
    // The fake memory counts reads by area; any read outside FAKE_AREA_ROM means the loader went
    // past the end.
    EXPECT_EQ(fake_mem_reads_outside(&f.mem, {FAKE_AREA_ROM}), 0u) << c.name;
    // The whole buffer must stay zero: a cut stream leaves no partial output.
    EXPECT_EQ(buf, std::vector<uint8_t>(256, 0)) << c.name;
  }
}

TEST(Blobs, AddressesOutsideTheRomSpaceAreNotRead) {
  // Four addresses outside the ROM space: one in EWRAM, one just below 0x08000000, one at the end
  // of the space, and the top of the 32-bit range.
  for (uint32_t at : {0x02000000u, 0x07FFFFFFu, 0x0A000000u, 0xFFFFFFFFu}) {
    Fe8Fixture f;
    fixture_init(&f);
    // A valid raw blob sits at the page-aligned address at or below at, so any refusal comes from
    // the address check and not from missing bytes.
    fake_mem_put_bytes(&f.mem, at & ~0xFFFu, blob_raw({1}));
    ByteReader reader = fixture_reader(&f);
    uint8_t buf[8] = {};
    size_t length = 1;
    EXPECT_FALSE(rom_blob_load(&reader, at, buf, sizeof buf, &length)) << std::hex << at;
    EXPECT_FALSE(rom_lz77_decompress(&reader, at, buf, sizeof buf, &length)) << std::hex << at;
    EXPECT_EQ(length, 0u);
    // No reads at all for either loader: the address is refused before memory is touched.
    EXPECT_EQ(fake_mem_total_reads(&f.mem), 0u) << std::hex << at;
  }
}

// Each case also becomes a seed of the LZ77 fuzzer, checked through its
// input layout (the image ends at the end of the ROM space).
TEST(Blobs, SeedsLoadThroughTheFuzzLayout) {
  // Seeds go into the fuzz_lz77 subdirectory of the VANTORIN_FUZZ_SEED_DIR macro's path, created
  // if absent.
  std::filesystem::path dir = std::filesystem::path(VANTORIN_FUZZ_SEED_DIR) / "fuzz_lz77";
  std::filesystem::create_directories(dir);
  int n = 0;
  for (const BlobCase& c : blob_cases()) {
    // Only cases whose capacity fits in 0xFFFF become seeds.
    if (c.capacity > 0xFFFF) continue;
    std::vector<uint8_t> rom = {0xAA, 0xBB};  // the blob at offset 2
    rom.insert(rom.end(), c.blob.begin(), c.blob.end());
    // Arguments: the capacity, whether to load through rom_blob_load (the inverse of lz77_only),
    // the blob's offset 2, and the image bytes.
    std::vector<uint8_t> input = lz77_input_make(c.capacity, !c.lz77_only, 2, rom);
    Lz77Input in;
    ASSERT_TRUE(lz77_input_parse(input.data(), input.size(), &in));
    RomImage image{in.rom, lz77_image_base(in), 0, 0};
    ByteReader reader = rom_image_reader(&image);
    // One byte more than the capacity, while the loader is only given in.capacity.
    std::vector<uint8_t> buf(in.capacity + 1);
    size_t length = 0;
    uint32_t address = image.base + in.offset;
    bool ok = in.as_blob ? rom_blob_load(&reader, address, buf.data(), in.capacity, &length)
                         : rom_lz77_decompress(&reader, address, buf.data(), in.capacity, &length);
    EXPECT_EQ(ok, c.ok) << c.name;
    // stray_reads must stay 0 whether the case loads or is refused.
    EXPECT_EQ(image.stray_reads, 0u) << c.name;
    // Seed files are named seed_<index>_<case name>; the index counts only the cases that were not
    // skipped.
    std::ofstream(dir / ("seed_" + std::to_string(n++) + "_" + c.name), std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
  }
}

}  // namespace
