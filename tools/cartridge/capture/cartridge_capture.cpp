// cartridge-capture ROM OUT.png FRAMES [FRAME:KEYS:LENGTH ...]
// Runs a ROM on the core for FRAMES frames, holding the given GBA key masks
// (hexadecimal) from FRAME for LENGTH frames, and writes the last picture,
// scaled up three times, as a PNG. For looking at the test cartridge by eye.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/mgba.h"
#include "png_write.h"

namespace {

struct Press {
  long first, length;
  unsigned keys;
};

void silent_log(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}

constexpr int SCALE = 3;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: cartridge-capture ROM OUT.png FRAMES [FRAME:KEYS:LENGTH ...]\n");
    return 2;
  }
  std::vector<Press> presses;
  for (int i = 4; i < argc; ++i) {
    Press p{};
    if (std::sscanf(argv[i], "%ld:%x:%ld", &p.first, &p.keys, &p.length) != 3) {
      std::fprintf(stderr, "Bad press '%s'\n", argv[i]);
      return 2;
    }
    presses.push_back(p);
  }
  static struct mLogger silent = {silent_log, nullptr};
  mLogSetDefaultLogger(&silent);
  struct VFile* file = VFileOpen(argv[1], MGBA_OPEN_READ);
  struct mCore* core = file ? mCoreFindVF(file) : nullptr;
  if (!core || !core->init(core)) {
    std::fprintf(stderr, "Cannot open %s\n", argv[1]);
    if (file) file->close(file);
    return 1;
  }
  mCoreInitConfig(core, nullptr);
  if (!core->loadROM(core, file)) {
    std::fprintf(stderr, "Cannot load %s\n", argv[1]);
    file->close(file);
    mCoreConfigDeinit(&core->config);
    core->deinit(core);
    return 1;
  }
  std::vector<uint32_t> video(240 * 160);
  core->setVideoBuffer(core, reinterpret_cast<color_t*>(video.data()), 240);
  core->reset(core);
  long frames = std::atol(argv[3]);
  for (long f = 0; f < frames; ++f) {
    unsigned keys = 0;
    for (const Press& p : presses)
      if (f >= p.first && f < p.first + p.length) keys |= p.keys;
    core->setKeys(core, keys);
    core->runFrame(core);
  }
  int ok = png_write_rgb(argv[2], video.data(), 240, 160, 240, SCALE);
  mCoreConfigDeinit(&core->config);
  core->deinit(core);
  return ok ? 0 : 1;
}
