// Feeds arbitrary files to the PNG state reader. The state size is the one
// the tests' seed files were made for.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/state_files.h"

namespace {
constexpr size_t FUZZ_STATE_SIZE = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> state(FUZZ_STATE_SIZE);
  if (state_png_extract({data, size}, state) == 0) {
    for (uint8_t b : state)
      if (b != 0) __builtin_trap();  // a refused file must leave no partial state
  }
  return 0;
}
