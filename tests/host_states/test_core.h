// A running core over one of the build's test ROMs, for the host's tests.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mgba.h"

// Logger callback that drops every message, so the core's log output stays out of the test output.
inline void test_core_silent_log(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}

// VANTORIN_BINARY_DIR has to be defined by the build as a string, and the ROM is looked for in its
// test-roms folder.
inline std::string test_rom_path(const char* name) { return std::string(VANTORIN_BINARY_DIR) + "/test-roms/" + name; }

// core stays null until test_core_open succeeds. video is the 240 x 160 frame buffer the core
// draws into, so it must live as long as the core.
struct TestCore {
  struct mCore* core = nullptr;
  std::vector<uint32_t> video;
};

// Loads `rom` (and `battery`, created when missing, when given) and resets
// the core. Returns 0 with nothing held on failure.
inline int test_core_open(TestCore* t, const std::string& rom, const std::string& battery = "") {
  // Static so the logger is still alive after this call, since it is installed as the default.
  static struct mLogger silent = {test_core_silent_log, nullptr};
  mLogSetDefaultLogger(&silent);
  *t = TestCore{};
  struct VFile* file = VFileOpen(rom.c_str(), MGBA_OPEN_READ);
  if (!file) return 0;
  // The core type is chosen from the file's contents. If no core matches or init fails, only the
  // file is closed here.
  struct mCore* core = mCoreFindVF(file);
  if (!core || !core->init(core)) {
    file->close(file);
    return 0;
  }
  mCoreInitConfig(core, nullptr);
  // A failed load undoes the setup in reverse order: file, then config, then the core.
  if (!core->loadROM(core, file)) {
    file->close(file);
    mCoreConfigDeinit(&core->config);
    core->deinit(core);
    return 0;
  }
  // 240 x 160 pixels with a stride of 240, so the buffer holds exactly one frame.
  t->video.assign(240 * 160, 0);
  core->setVideoBuffer(core, reinterpret_cast<color_t*>(t->video.data()), 240);
  if (!battery.empty()) {
    // The save file is opened for read and write and created if missing. If it cannot be opened,
    // the run goes on without a battery.
    struct VFile* save = VFileOpen(battery.c_str(), MGBA_OPEN_RW_CREATE);
    if (save) core->loadSave(core, save);
  }
  // Reset comes after the ROM and save are loaded, so running starts from boot with both in place.
  core->reset(core);
  t->core = core;
  return 1;
}

inline void test_core_run(TestCore* t, int frames) {
  // Requires a successful test_core_open, because t->core is used without a null check.
  for (int i = 0; i < frames; ++i) t->core->runFrame(t->core);
}

inline std::vector<uint8_t> test_core_raw_state(TestCore* t) {
  // The buffer is sized by stateSize before saveState fills it.
  std::vector<uint8_t> state(t->core->stateSize(t->core));
  t->core->saveState(t->core, state.data());
  return state;
}

inline void test_core_close(TestCore* t) {
  // The null check lets close follow a failed open. Resetting *t makes a second close do nothing.
  if (t->core) {
    mCoreConfigDeinit(&t->core->config);
    t->core->deinit(t->core);
  }
  *t = TestCore{};
}
