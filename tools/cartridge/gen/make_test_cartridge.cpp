// make-test-cartridge PROGRAM.bin BASE.gba THORNWAKE.gba [TITLE_PROGRAM.bin TITLE.gba]
// Writes the test cartridge and its Thornwake variant around the compiled
// program and, when asked, the base build around the title variant's program.
#include <cstdio>

#include "cart_gen.h"

namespace {

int write_image(const std::vector<uint8_t>& program, CartVariant variant, const char* path) {
  std::vector<uint8_t> image;
  std::string error;
  if (!cart_build_image(program, variant, &image, &error)) {
    std::fprintf(stderr, "Test cartridge: %s\n", error.c_str());
    return 0;
  }
  if (!cart_write_file(path, image)) {
    std::fprintf(stderr, "Cannot write %s\n", path);
    return 0;
  }
  return 1;
}

int read_program(const char* path, std::vector<uint8_t>* program) {
  if (cart_read_file(path, program)) return 1;
  std::fprintf(stderr, "Cannot read %s\n", path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr,
                 "usage: make-test-cartridge PROGRAM.bin BASE.gba THORNWAKE.gba [TITLE_PROGRAM.bin TITLE.gba]\n");
    return 2;
  }
  std::vector<uint8_t> program;
  if (!read_program(argv[1], &program)) return 1;
  if (!write_image(program, CART_VARIANT_BASE, argv[2])) return 1;
  if (!write_image(program, CART_VARIANT_THORNWAKE, argv[3])) return 1;
  if (argc == 6) {
    std::vector<uint8_t> title_program;
    if (!read_program(argv[4], &title_program)) return 1;
    if (!write_image(title_program, CART_VARIANT_BASE, argv[5])) return 1;
  }
  return 0;
}
