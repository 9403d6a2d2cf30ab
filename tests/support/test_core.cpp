/*
 * Builds libmgba cores for tests. test_core_create finds a core for the ROM, initialises it, loads
 * the ROM, points the video at a caller's buffer, loads the optional save and resets the core. The
 * TestCore functions wrap this with a picture buffer they own. A TestCore either holds a working
 * core with its picture or is empty, and test_core_close empties it.
 */
#include "shared/gba.h"
#include "test_core.h"

#include <cstdarg>

#include "platform/mgba.h"

static_assert(sizeof(color_t) == sizeof(uint32_t), "the test core draws 32-bit pixels");

namespace {

void discard_log(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}

struct mLogger silent_logger = {discard_log, nullptr};

void close_file(struct VFile* file) {
  if (file) file->close(file);
}

}  // namespace

std::string test_rom_path(const char* name) { return std::string(VANTORIN_BINARY_DIR) + "/test-roms/" + name; }

std::string test_cartridge_path() { return std::string(VANTORIN_BINARY_DIR) + "/test-cartridge.gba"; }

struct mCore* test_core_create(struct VFile* rom, struct VFile* battery, uint32_t* video) {
  // The library logs every unmapped read and every save it finds; the
  // tests' output would drown in it.
  mLogSetDefaultLogger(&silent_logger);
  // A null ROM, as from a failed VFileOpen, skips the search and takes the failure path, which
  // still closes the battery.
  struct mCore* core = rom ? mCoreFindVF(rom) : nullptr;
  if (!core || !core->init(core)) {
    close_file(rom);
    close_file(battery);
    return nullptr;
  }
  mCoreInitConfig(core, nullptr);
  if (!core->loadROM(core, rom)) {
    close_file(rom);
    close_file(battery);
    test_core_destroy(core);
    return nullptr;
  }
  // The stride is GBA_SCREEN_W pixels, so the buffer must hold GBA_SCREEN_W × GBA_SCREEN_H values.
  // The static_assert above requires color_t to be 32 bits for this cast.
  if (video) core->setVideoBuffer(core, reinterpret_cast<color_t*>(video), GBA_SCREEN_W);
  if (battery && !core->loadSave(core, battery)) {
    close_file(battery);
    test_core_destroy(core);
    return nullptr;
  }
  core->reset(core);
  return core;
}

void test_core_destroy(struct mCore* core) {
  if (!core) return;
  mCoreConfigDeinit(&core->config);
  core->deinit(core);
}

void test_core_frames(struct mCore* core, int frames, uint32_t keys) {
  if (!core) return;
  for (int i = 0; i < frames; ++i) {
    core->setKeys(core, keys);
    core->runFrame(core);
  }
}

namespace {

int open_with_picture(TestCore* t, struct VFile* rom, struct VFile* battery) {
  *t = TestCore{};
  // The picture is allocated before the core exists because the core keeps its pointer; resizing
  // video later would leave the core drawing into freed memory.
  t->video.assign(static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H, 0);
  t->core = test_core_create(rom, battery, t->video.data());
  // The picture is dropped too, so a failed open holds nothing.
  if (!t->core) *t = TestCore{};
  return t->core ? 1 : 0;
}

}  // namespace

int test_core_open(TestCore* t, const std::string& rom, const std::string& battery) {
  struct VFile* save = nullptr;
  if (!battery.empty()) {
    // The battery is opened first and created when missing. If it cannot be opened, the ROM is
    // never opened. A missing ROM reaches test_core_create as null, which closes this battery.
    save = VFileOpen(battery.c_str(), MGBA_OPEN_RW_CREATE);
    if (!save) {
      *t = TestCore{};
      return 0;
    }
  }
  return open_with_picture(t, VFileOpen(rom.c_str(), MGBA_OPEN_READ), save);
}

int test_core_open_image(TestCore* t, std::span<const uint8_t> image) {
  return open_with_picture(t, VFileMemChunk(image.data(), image.size()), nullptr);
}

void test_core_run(TestCore* t, int frames, uint32_t keys) { test_core_frames(t->core, frames, keys); }

std::vector<uint8_t> test_core_raw_state(TestCore* t) {
  // The buffer is sized from the core's own stateSize before saveState fills it.
  std::vector<uint8_t> state(t->core->stateSize(t->core));
  t->core->saveState(t->core, state.data());
  return state;
}

void test_core_close(TestCore* t) {
  test_core_destroy(t->core);
  *t = TestCore{};
}
