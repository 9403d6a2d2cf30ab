// cartridge-capture ROM OUT.png FRAMES [FRAME:KEYS:LENGTH ...]
// Runs a ROM on the core for FRAMES frames, holding the given GBA key masks
// (hexadecimal) from FRAME for LENGTH frames, and writes the last picture,
// scaled up three times, as a PNG. For looking at the test cartridge by eye.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "platform/mgba.h"

namespace {

struct Press {
  long first, length;
  unsigned keys;
};

void silent_log(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}

constexpr int SCALE = 3;

void put32be(std::vector<unsigned char>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back((unsigned char)(v >> s));
}

void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  put32be(out, uint32_t(data.size()));
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32be(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

int write_png(const char* path, const std::vector<uint32_t>& px, int w, int h) {
  int ow = w * SCALE, oh = h * SCALE;
  std::vector<unsigned char> raw;
  for (int y = 0; y < oh; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < ow; ++x) {
      uint32_t p = px[size_t((y / SCALE) * w + x / SCALE)];  // bytes R, G, B, A
      raw.push_back((unsigned char)p);
      raw.push_back((unsigned char)(p >> 8));
      raw.push_back((unsigned char)(p >> 16));
    }
  }
  uLongf packed_size = compressBound(uLong(raw.size()));
  std::vector<unsigned char> packed(packed_size);
  if (compress(packed.data(), &packed_size, raw.data(), uLong(raw.size())) != Z_OK) return 0;
  packed.resize(packed_size);
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> ihdr;
  put32be(ihdr, uint32_t(ow));
  put32be(ihdr, uint32_t(oh));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  FILE* f = std::fopen(path, "wb");
  if (!f) return 0;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return (std::fclose(f) == 0 && ok) ? 1 : 0;
}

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
  int ok = write_png(argv[2], video, 240, 160);
  mCoreConfigDeinit(&core->config);
  core->deinit(core);
  return ok ? 0 : 1;
}
