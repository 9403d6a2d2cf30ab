// Loads one blob from an arbitrary ROM image that ends at the end of the ROM
// space, and checks it against a straightforward reference decoder: the same
// verdict and bytes, no read outside the ROM space, no write outside the
// buffer, and nothing left in the buffer after a failure.
#include <algorithm>
#include <memory>
#include <vector>

#include "game/rom_data.h"
#include "lz77_input.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// The blob formats over the image alone; bytes past the image lie outside
// the ROM space.
bool reference_load(const Lz77Input& in, bool allow_raw, std::vector<uint8_t>* out) {
  std::span<const uint8_t> rom = in.rom;
  size_t at = in.offset;
  auto has = [&](size_t n) { return at <= rom.size() && rom.size() - at >= n; };
  if (!has(1)) return false;
  uint8_t type = rom[at];
  if (type == 0x00 && allow_raw) {
    if (!has(4)) return false;
    size_t length = rom[at + 1] | rom[at + 2] << 8 | size_t(rom[at + 3]) << 16;
    if (length < 4 || length - 4 > in.capacity) return false;
    at += 4;
    if (!has(length - 4)) return false;
    out->assign(rom.begin() + at, rom.begin() + at + (length - 4));
    return true;
  }
  if (type != 0x10 || !has(4)) return false;
  size_t size = rom[at + 1] | rom[at + 2] << 8 | size_t(rom[at + 3]) << 16;
  if (size > in.capacity) return false;
  at += 4;
  out->clear();
  while (out->size() < size) {
    if (!has(1)) return false;
    uint8_t flags = rom[at++];
    for (int k = 0; k < 8 && out->size() < size; ++k) {
      if (!(flags & (0x80 >> k))) {
        if (!has(1)) return false;
        out->push_back(rom[at++]);
        continue;
      }
      if (!has(2)) return false;
      size_t distance = ((rom[at] & 0x0F) << 8 | rom[at + 1]) + 1;
      size_t count = (rom[at] >> 4) + 3;
      at += 2;
      if (distance > out->size()) return false;
      for (size_t n = 0; n < count && out->size() < size; ++n) out->push_back((*out)[out->size() - distance]);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Lz77Input in;
  if (!lz77_input_parse(data, size, &in)) return 0;
  RomImage image{in.rom, lz77_image_base(in), 0, 0};
  ByteReader reader = rom_image_reader(&image);
  uint32_t address = image.base + in.offset;

  // Exactly `capacity` bytes, zeroed, so that an overrun or a leftover shows.
  std::unique_ptr<uint8_t[]> buf(new uint8_t[in.capacity]());
  size_t length = 12345;
  bool ok = in.as_blob ? rom_blob_load(&reader, address, buf.get(), in.capacity, &length)
                       : rom_lz77_decompress(&reader, address, buf.get(), in.capacity, &length);
  require(image.stray_reads == 0);

  std::vector<uint8_t> expected;
  bool expected_ok = reference_load(in, in.as_blob, &expected);
  require(ok == expected_ok);
  if (ok) {
    require(length == expected.size() && length <= in.capacity);
    require(std::equal(expected.begin(), expected.end(), buf.get()));
  } else {
    require(length == 0);
    require(std::all_of(buf.get(), buf.get() + in.capacity, [](uint8_t b) { return b == 0; }));
  }
  return 0;
}
