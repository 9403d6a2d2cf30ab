// Feeds arbitrary files to the PNG state reader. The state size is the one
// the tests' seed files were made for. A refused file must leave no partial
// state; a taken one must be a PNG whose first "gbAs" chunk lies whole in the
// file and holds one zlib stream that inflates to exactly the state given
// back, as a reader of its own (zlib's streaming inflate over the chunk
// walked afresh) finds it.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_checks.h"
#include "host/state_files.h"

namespace {

constexpr size_t FUZZ_STATE_SIZE = 4096;
constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t big_endian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The data of the first "gbAs" chunk, or false when the chunks end (or the
// file does) before one.
bool first_state_chunk(const uint8_t* data, size_t size, const uint8_t** chunk, size_t* length) {
  size_t at = sizeof PNG_SIGNATURE;
  while (at <= size && size - at >= 8) {
    const uint64_t data_length = big_endian(data + at);
    const bool state = std::memcmp(data + at + 4, "gbAs", 4) == 0;
    at += 8;
    if (state) {
      if (data_length > size - at) return false;
      *chunk = data + at;
      *length = size_t(data_length);
      return true;
    }
    if (data_length + 4 > size - at) return false;
    at += size_t(data_length) + 4;
  }
  return false;
}

// The chunk inflated as one zlib stream that ends within it: the state it
// holds, one byte more than asked when it holds more.
std::vector<uint8_t> inflated(const uint8_t* chunk, size_t length, size_t want) {
  std::vector<uint8_t> out(want + 1);
  z_stream z{};
  require(inflateInit(&z) == Z_OK);
  z.next_in = const_cast<uint8_t*>(chunk);
  z.avail_in = uInt(length);
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int rc = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  require(rc == Z_STREAM_END);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> state(FUZZ_STATE_SIZE);
  if (state_png_extract({data, size}, state) == 0) {
    for (uint8_t b : state) require(b == 0);  // a refused file leaves no partial state
    return 0;
  }
  require(size >= sizeof PNG_SIGNATURE && std::memcmp(data, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0);
  const uint8_t* chunk = nullptr;
  size_t length = 0;
  require(first_state_chunk(data, size, &chunk, &length));
  require(inflated(chunk, length, state.size()) == state);
  return 0;
}
