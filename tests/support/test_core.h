// A real libmgba core for the tests that need the emulator itself: over a
// ROM file or an image in memory, with an optional battery save, the
// library's log output discarded and a GBA_SCREEN_W-wide picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct mCore;
struct VFile;

// One of the ROMs the test-roms target writes into the build folder.
std::string test_rom_path(const char* name);
// The test cartridge the test-cartridge target writes into the build folder.
std::string test_cartridge_path();

// A reset core over `rom`, with `battery` as its save and drawing into
// `video` (GBA_SCREEN_W × GBA_SCREEN_H) when those are not null. Both files
// belong to the core from here on; on failure they are closed. Null when a
// file is missing or the core refuses the ROM or the save.
struct mCore* test_core_create(struct VFile* rom, struct VFile* battery, uint32_t* video);
// Null is ignored.
void test_core_destroy(struct mCore* core);
// Runs `frames` frames with `keys` held through each; a null core runs none.
void test_core_frames(struct mCore* core, int frames, uint32_t keys = 0);

// A core together with the picture it draws.
struct TestCore {
  struct mCore* core = nullptr;
  std::vector<uint32_t> video;
};

// Loads the ROM file (and `battery`, created when missing, when given) and
// resets the core. Returns 0 with nothing held on failure.
int test_core_open(TestCore* t, const std::string& rom, const std::string& battery = "");
// The same over a copy of an image in memory.
int test_core_open_image(TestCore* t, std::span<const uint8_t> image);
void test_core_run(TestCore* t, int frames, uint32_t keys = 0);
// The core's own state record, as the library saves it.
std::vector<uint8_t> test_core_raw_state(TestCore* t);
void test_core_close(TestCore* t);
