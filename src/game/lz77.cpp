/*
 * Loads a ROM data blob into a caller's buffer. The low byte of a 4-byte header picks LZ77
 * compression or raw bytes, and the upper 24 bits give a length. rom_blob_load dispatches on that
 * type byte, while rom_lz77_decompress expands groups of literals and back-references, each group
 * led by a flag byte. Every ROM byte is checked against ROM space before it is read.
 */
#include <cstring>

#include "game/rom_data.h"

namespace {

constexpr uint32_t BLOB_HEADER_BYTES = 4;
// The raw header's length counts the header itself.
constexpr uint32_t RAW_LENGTH_MIN = BLOB_HEADER_BYTES;
// Distance and count of a back-reference token: 12 and 4 bits, biased.
constexpr uint32_t LZ77_DISTANCE_BIAS = 1;
constexpr uint32_t LZ77_COUNT_BIAS = 3;


bool in_rom_space(uint32_t address) { return mem_rom_fits(address, 1); }

// Reads the byte at *cursor and steps past it; false (nothing read) when the
// byte lies outside the ROM space.
bool take_rom_byte(const ByteReader* reader, uint32_t* cursor, uint8_t* out) {
  if (!in_rom_space(*cursor)) return false;
  *out = mem_read8(reader, *cursor);
  ++*cursor;
  return true;
}

}  // namespace

// Returns false with out_length 0 when the header is not LZ77, the size exceeds capacity, or input
// runs out. On a failure during decoding, the bytes already written are zeroed.
bool rom_lz77_decompress(const ByteReader* reader, uint32_t address, uint8_t* buf, size_t capacity,
                         size_t* out_length) {
  if (!out_length) return false;
  *out_length = 0;
  if (!mem_reader_usable(reader) || (!buf && capacity > 0)) return false;
  if (!mem_rom_fits(address, BLOB_HEADER_BYTES)) return false;
  uint32_t header = mem_read32(reader, address);
  if ((header & 0xFF) != ROM_BLOB_LZ77) return false;
  size_t size = header >> 8;
  if (size > capacity) return false;

  uint32_t cursor = address + BLOB_HEADER_BYTES;
  size_t written = 0;
  auto fail = [&]() {
    if (written) std::memset(buf, 0, written);
    return false;
  };
  while (written < size) {
    uint8_t flags = 0;
    if (!take_rom_byte(reader, &cursor, &flags)) return fail();
    // Flag bits are taken from the top: 0 means a literal byte and 1 means a two-byte
    // back-reference. The group stops partway once size is reached.
    for (uint32_t bit = 0x80; bit != 0 && written < size; bit >>= 1) {
      if (!(flags & bit)) {
        uint8_t literal = 0;
        if (!take_rom_byte(reader, &cursor, &literal)) return fail();
        buf[written++] = literal;
        continue;
      }
      uint8_t b0 = 0, b1 = 0;
      if (!take_rom_byte(reader, &cursor, &b0) || !take_rom_byte(reader, &cursor, &b1)) return fail();
      // For bytes 0x30 0x05, distance = 0x005 + 1 = 6 and count = 3 + 3 = 6.
      size_t distance = ((size_t(b0 & 0x0F) << 8) | b1) + LZ77_DISTANCE_BIAS;
      size_t count = (b0 >> 4) + LZ77_COUNT_BIAS;
      // A distance reaching before the start of the buffer fails.
      if (distance > written) return fail();
      // Byte by byte: a distance shorter than the count repeats what was
      // just written.
      for (size_t n = 0; n < count && written < size; ++n, ++written) buf[written] = buf[written - distance];
    }
  }
  *out_length = size;
  return true;
}

bool rom_blob_load(const ByteReader* reader, uint32_t address, uint8_t* buf, size_t capacity, size_t* out_length) {
  if (!out_length) return false;
  *out_length = 0;
  if (!mem_reader_usable(reader) || (!buf && capacity > 0)) return false;
  if (!in_rom_space(address)) return false;
  uint8_t type = mem_read8(reader, address);
  if (type == ROM_BLOB_LZ77) return rom_lz77_decompress(reader, address, buf, capacity, out_length);
  if (type != ROM_BLOB_RAW) return false;

  // The raw length counts the 4 header bytes, so length 4 means an empty payload and 0x24 means 32
  // bytes copied from address+4.
  if (!mem_rom_fits(address, BLOB_HEADER_BYTES)) return false;
  uint32_t length = mem_read32(reader, address) >> 8;
  if (length < RAW_LENGTH_MIN) return false;
  size_t payload = length - BLOB_HEADER_BYTES;
  if (payload > capacity || !mem_rom_fits(address + BLOB_HEADER_BYTES, uint32_t(payload))) return false;
  uint32_t first = address + BLOB_HEADER_BYTES;
  for (size_t i = 0; i < payload; ++i) buf[i] = mem_read8(reader, first + uint32_t(i));
  *out_length = payload;
  return true;
}
