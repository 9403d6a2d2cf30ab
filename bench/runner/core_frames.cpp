// The baseline: the bare GBA core running frames on a ROM, with nothing of
// the runner around it (no window, no frame copy, no snapshot, no sound
// pump). The ROM comes from BENCH_ROM, else the idle test ROM; the frames
// per iteration from BENCH_FRAMES, else 600.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/mgba.h"

namespace {

constexpr int GBA_W = 240, GBA_H = 160;
constexpr long DEFAULT_FRAMES = 600;

std::string rom_path() {
  if (const char* p = std::getenv("BENCH_ROM")) return p;
  return std::string(VANTORIN_BENCH_BINARY_DIR) + "/test-roms/idle.gba";
}

long frames_per_iteration() {
  const char* text = std::getenv("BENCH_FRAMES");
  const long n = text ? std::strtol(text, nullptr, 10) : DEFAULT_FRAMES;
  return n > 0 ? n : DEFAULT_FRAMES;
}

// The runner's logger writes nowhere; the library's default one would print
// every DMA the ROM starts, and time the console instead of the core.
void discard_log(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}
struct mLogger quiet_logger = {discard_log, nullptr};

// The core as the runner sets it up: logger, config, video buffer, reset.
struct BareCore {
  struct mCore* core = nullptr;
  std::vector<uint32_t> video = std::vector<uint32_t>(GBA_W * GBA_H);

  int open(const std::string& path) {
    mLogSetDefaultLogger(&quiet_logger);
    struct VFile* vf = VFileOpen(path.c_str(), MGBA_OPEN_READ);
    if (!vf) return 0;
    core = mCoreFindVF(vf);
    vf->close(vf);
    if (!core || !core->init(core)) {
      core = nullptr;
      return 0;
    }
    mCoreInitConfig(core, "vantorin");
    vf = VFileOpen(path.c_str(), MGBA_OPEN_READ);
    if (!vf || !core->loadROM(core, vf)) {
      if (vf) vf->close(vf);
      return 0;
    }
    core->setVideoBuffer(core, reinterpret_cast<color_t*>(video.data()), GBA_W);
    core->reset(core);
    return 1;
  }

  ~BareCore() {
    if (!core) return;
    mCoreConfigDeinit(&core->config);
    core->deinit(core);
  }
};

void BM_CoreFrames(benchmark::State& state) {
  BareCore bare;
  if (!bare.open(rom_path())) {
    state.SkipWithError("cannot load the ROM (set BENCH_ROM)");
    return;
  }
  const long frames = frames_per_iteration();
  for (auto _ : state) {
    for (long i = 0; i < frames; ++i) bare.core->runFrame(bare.core);
    benchmark::DoNotOptimize(bare.video.data());
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations() * frames),
                                            benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CoreFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
