// Writes the project's small test ROMs into a folder:
//   idle.gba, solid.gba, tone.gba, sram-a.gba, sram-b.gba, fe8-header.gba
#include <cstdio>
#include <string>

#include "testrom.h"

// The single argument is the output folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 1;
  }
  std::string dir = argv[1];
  struct Named {
    const char* file;
    TestRomSpec spec;
  };
  TestRomSpec idle;
  TestRomSpec solid;
  solid.kind = TESTROM_SOLID;
  TestRomSpec tone;
  tone.kind = TESTROM_TONE;
  TestRomSpec sram_a;
  sram_a.kind = TESTROM_SRAM;
  sram_a.game_code = "VSRA";
  sram_a.save_byte = 0xA1;
  // Copying sram_a leaves only the game code and save byte different.
  TestRomSpec sram_b = sram_a;
  sram_b.game_code = "VSRB";
  sram_b.save_byte = 0xB2;
  // fe8 keeps the idle program and changes only the header fields.
  TestRomSpec fe8 = idle;
  fe8.title = "FIREEMBLEM2E";
  fe8.game_code = "BE8E";
  fe8.maker = "01";
  const Named roms[] = {{"idle.gba", idle},     {"solid.gba", solid},   {"tone.gba", tone},
                        {"sram-a.gba", sram_a}, {"sram-b.gba", sram_b}, {"fe8-header.gba", fe8}};
  // Stops at the first failed write; files written before it stay in place.
  for (const Named& r : roms) {
    // The folder is joined with "/" as given, so "out/" yields "out//idle.gba".
    std::string path = dir + "/" + r.file;
    if (!testrom_write_file(path, testrom_build(r.spec))) {
      std::fprintf(stderr, "Unable to write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
