// Writes the stats core's test cartridge: a small SRAM test ROM of our own
// with the assembled stand-in stat routines (and the character and class
// records they read) placed at their ROM addresses.
// Usage: make-stats-rom <routines.bin> <out.gba>
#include <cstdio>
#include <vector>

#include "testrom.h"

namespace {

// The assembled blob is linked at this ROM address.
constexpr size_t BLOB_OFFSET = 0x18000;
constexpr size_t IMAGE_SIZE = 0x20000;

bool read_file(const char* path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-stats-rom <routines.bin> <out.gba>\n");
    return 1;
  }
  std::vector<uint8_t> blob;
  if (!read_file(argv[1], &blob) || blob.empty()) {
    std::fprintf(stderr, "make-stats-rom: cannot read %s\n", argv[1]);
    return 1;
  }
  TestRomSpec spec;
  spec.kind = TESTROM_SRAM;  // a battery save the tests can watch
  spec.title = "VANTORINSTAT";
  spec.game_code = "VSTA";
  spec.size = IMAGE_SIZE;
  std::vector<uint8_t> rom = testrom_build(spec);
  if (BLOB_OFFSET + blob.size() > rom.size()) {
    std::fprintf(stderr, "make-stats-rom: routines do not fit the image\n");
    return 1;
  }
  // The boot code and header sit far below; never let the blob overwrite them.
  for (size_t i = 0; i < blob.size(); ++i) {
    if (rom[BLOB_OFFSET + i] != 0) {
      std::fprintf(stderr, "make-stats-rom: routines overlap the boot code\n");
      return 1;
    }
    rom[BLOB_OFFSET + i] = blob[i];
  }
  if (!testrom_write_file(argv[2], rom)) {
    std::fprintf(stderr, "make-stats-rom: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
