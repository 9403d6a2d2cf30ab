/*
 * Runs a ROM on an mGBA core with its logging silenced until a status word in emulated memory
 * reads the expected magic value, then picks a game profile and reads the roster through a byte
 * reader over the core's memory. CoreHolder owns the core, so every early return deinitializes it,
 * and deinitializes the config only once the config was set up. Each failure prints one line to
 * stderr and returns 0.
 */
#include "cartridge_army.h"

#include <cstdarg>
#include <cstdio>

#include "cartridge_layout.h"
#include "game/memory.h"
#include "game/profile.h"
#include "game/rom_text.h"
#include "platform/mgba.h"

namespace {

// Frame budget for the boot wait; reaching it counts as failure.
constexpr int BOOT_FRAMES_MAX = 120;

void discard_log(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}
struct mLogger silent_logger = {discard_log, nullptr};

struct CoreHolder {
  struct mCore* core = nullptr;
  bool config = false;
  // The config is torn down before the core that holds it.
  ~CoreHolder() {
    if (!core) return;
    if (config) mCoreConfigDeinit(&core->config);
    core->deinit(core);
  }
};

}  // namespace

int cartridge_army_read(const char* rom_path, RosterSnapshot* roster) {
  if (!rom_path || !roster) return 0;
  mLogSetDefaultLogger(&silent_logger);
  struct VFile* rom = VFileOpen(rom_path, MGBA_OPEN_READ);
  if (!rom) {
    std::fprintf(stderr, "cannot open %s\n", rom_path);
    return 0;
  }
  CoreHolder holder;
  holder.core = mCoreFindVF(rom);
  if (!holder.core || !holder.core->init(holder.core)) {
    // Clearing the pointer keeps the destructor from calling deinit on a core whose init failed.
    holder.core = nullptr;
    rom->close(rom);
    std::fprintf(stderr, "%s is not a GBA ROM the core accepts\n", rom_path);
    return 0;
  }
  mCoreInitConfig(holder.core, nullptr);
  holder.config = true;
  if (!holder.core->loadROM(holder.core, rom)) {
    rom->close(rom);
    std::fprintf(stderr, "the core refused %s\n", rom_path);
    return 0;
  }
  holder.core->reset(holder.core);

  MemoryView view{};
  mem_view_init_core(&view, holder.core);
  ByteReader reader{&view, mem_view_read8};
  int frames = 0;
  // The status is checked before each frame, so a value already set after reset costs no frames.
  for (; frames < BOOT_FRAMES_MAX && mem_read32(&reader, CART_STATUS_ADDR) != CART_STATUS_MAGIC; ++frames)
    holder.core->runFrame(holder.core);
  const GameProfile* profile = profile_select(&reader);
  RomTextContext text{};
  // Short-circuit order matters: the text context needs a profile, and the roster read needs the
  // text context.
  if (frames == BOOT_FRAMES_MAX || !profile || !rom_text_ctx_init(&reader, profile, &text) ||
      !roster_snapshot_read(&reader, profile, &text, roster)) {
    std::fprintf(stderr, "no army could be read from %s\n", rom_path);
    return 0;
  }
  return 1;
}
