// Decodes one message from an arbitrary ROM image and checks what must hold
// whatever the ROM holds: no read outside the ROM space, no write outside the
// buffer, a NUL-terminated printable text without trailing spaces, the bit
// and character limits, and a shorter buffer giving a prefix of a longer one.
#include <cstring>
#include <memory>

#include "message_input.h"

namespace {

// Per bit: one stream byte, a child index and a node word. Plus the table
// entry.
constexpr uint64_t MESSAGE_READ_LIMIT = 4 + uint64_t(ROM_MESSAGE_BITS_MAX) * 7;
constexpr size_t LARGE_CAPACITY = 8192;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

size_t checked_text(const char* buf, size_t capacity, bool ok) {
  size_t length = strnlen(buf, capacity);
  require(length < capacity);
  require(ok == (length > 0));
  require(length == 0 || buf[length - 1] != ' ');
  for (size_t i = 0; i < length; ++i) require(buf[i] >= 0x20 && buf[i] <= 0x7E);
  return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MessageInput in;
  if (!message_input_parse(data, size, &in)) return 0;
  RomImage image{in.rom, MESSAGE_IMAGE_BASE, 0, 0};
  ByteReader reader = rom_image_reader(&image);
  GameProfile profile = message_input_profile(in.third_build);
  RomTextContext ctx;
  bool valid = rom_text_ctx_init(&reader, &profile, &ctx);
  require(image.stray_reads == 0);

  // Exactly `capacity` bytes, so that any overrun is caught.
  std::unique_ptr<char[]> small(new char[in.capacity]);
  std::memset(small.get(), 'Z', in.capacity);
  image.reads = 0;
  bool ok = rom_message_decode(&reader, &ctx, in.id, small.get(), in.capacity);
  require(image.stray_reads == 0);
  require(image.reads <= MESSAGE_READ_LIMIT);
  size_t length = checked_text(small.get(), in.capacity, ok);
  require(valid || !ok);

  std::unique_ptr<char[]> large(new char[LARGE_CAPACITY]);
  bool large_ok = rom_message_decode(&reader, &ctx, in.id, large.get(), LARGE_CAPACITY);
  size_t large_length = checked_text(large.get(), LARGE_CAPACITY, large_ok);
  require(large_length >= length && std::memcmp(small.get(), large.get(), length) == 0);
  // A plain message yields one character per byte at most, and a Huffman
  // leaf two, so without the multi-character tags the limits cap the text.
  if (!in.third_build) require(large_length <= 2 * size_t(ROM_MESSAGE_BITS_MAX));
  return 0;
}
