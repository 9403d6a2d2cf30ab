// make-test-cartridge PROGRAM.bin BASE.gba THORNWAKE.gba
// Writes the test cartridge and its Thornwake variant around the compiled
// program.
#include <cstdio>

#include "cart_gen.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make-test-cartridge PROGRAM.bin BASE.gba THORNWAKE.gba\n");
    return 2;
  }
  std::vector<uint8_t> program;
  if (!cart_read_file(argv[1], &program)) {
    std::fprintf(stderr, "Cannot read %s\n", argv[1]);
    return 1;
  }
  const CartVariant variants[2] = {CART_VARIANT_BASE, CART_VARIANT_THORNWAKE};
  for (int i = 0; i < 2; ++i) {
    std::vector<uint8_t> image;
    std::string error;
    if (!cart_build_image(program, variants[i], &image, &error)) {
      std::fprintf(stderr, "Test cartridge: %s\n", error.c_str());
      return 1;
    }
    if (!cart_write_file(argv[2 + i], image)) {
      std::fprintf(stderr, "Cannot write %s\n", argv[2 + i]);
      return 1;
    }
  }
  return 0;
}
