// The newer libmgba interface over the installed 0.10 library: see
// include/platform/mgba.h.
#include "platform/mgba.h"

#include <mgba/core/blip_buf.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>

namespace {

// The two blip channels of a 0.10 core stand in for the newer single audio
// buffer. One record per core; the program runs at most a live core and the
// private stats core, so a small table suffices.
constexpr size_t ADAPTER_AUDIO_CORES = 8;

}  // namespace

struct mAudioBuffer {
  struct mCore* core;
};

namespace {

std::array<mAudioBuffer, ADAPTER_AUDIO_CORES> audio_buffers{};

blip_t* channel(const mAudioBuffer* buffer, int index) {
  if (!buffer || !buffer->core || !buffer->core->getAudioChannel) return nullptr;
  return buffer->core->getAudioChannel(buffer->core, index);
}

}  // namespace

struct mAudioBuffer* mgba_core_audio_buffer(struct mCore* core) {
  if (!core || !core->getAudioChannel) return nullptr;
  mAudioBuffer* slot = nullptr;
  for (auto& b : audio_buffers) {
    if (b.core == core) {
      slot = &b;
      break;
    }
    if (!slot && !b.core) slot = &b;
  }
  if (!slot) slot = &audio_buffers[0];
  slot->core = core;
  // The rates survive resets and state loads, but a new core at a recycled
  // address starts with the library's default, so set them every time.
  double clock = core->frequency ? core->frequency(core) : 0;
  if (clock > 0) {
    for (int ch = 0; ch < 2; ++ch) {
      if (blip_t* b = core->getAudioChannel(core, ch)) blip_set_rates(b, clock, MGBA_AUDIO_SAMPLE_RATE);
    }
  }
  return slot;
}

unsigned mgba_core_audio_sample_rate(const struct mCore* core) { return core ? MGBA_AUDIO_SAMPLE_RATE : 0; }

void mgba_core_base_video_size(const struct mCore* core, unsigned* width, unsigned* height) {
  unsigned w = 0, h = 0;
  if (core && core->desiredVideoDimensions) core->desiredVideoDimensions(core, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

size_t mAudioBufferAvailable(const struct mAudioBuffer* buffer) {
  blip_t* left = channel(buffer, 0);
  blip_t* right = channel(buffer, 1);
  if (!left || !right) return 0;
  int l = blip_samples_avail(left);
  int r = blip_samples_avail(right);
  int n = l < r ? l : r;
  return n > 0 ? static_cast<size_t>(n) : 0;
}

size_t mAudioBufferRead(struct mAudioBuffer* buffer, int16_t* samples, size_t count) {
  blip_t* left = channel(buffer, 0);
  blip_t* right = channel(buffer, 1);
  if (!left || !right || !samples) return 0;
  size_t available = mAudioBufferAvailable(buffer);
  if (count > available) count = available;
  if (count > 0x7fffffff) count = 0x7fffffff;
  int n = static_cast<int>(count);
  if (n == 0) return 0;
  // blip_read_samples with stereo=1 writes every other value, which
  // interleaves the two channels.
  int got = blip_read_samples(left, samples, n, 1);
  blip_read_samples(right, samples + 1, got, 1);
  return static_cast<size_t>(got);
}

void mAudioBufferClear(struct mAudioBuffer* buffer) {
  if (blip_t* left = channel(buffer, 0)) blip_clear(left);
  if (blip_t* right = channel(buffer, 1)) blip_clear(right);
}

void sha1Buffer(const void* data, size_t size, uint8_t* digest) {
  unsigned int length = SHA1_BYTES;
  if (!EVP_Digest(data, size, digest, &length, EVP_sha1(), nullptr)) std::memset(digest, 0, SHA1_BYTES);
}

int mgba_rom_sha1(struct mCore* core, uint8_t* digest) {
  std::memset(digest, 0, SHA1_BYTES);
  if (!core || !core->romSize) return 0;
  size_t block_size = 0;
  const void* rom = mCoreGetMemoryBlock(core, 0x08000000, &block_size);
  size_t rom_size = core->romSize(core);
  size_t n = rom_size < block_size ? rom_size : block_size;
  if (!rom || n == 0) return 0;
  sha1Buffer(rom, n, digest);
  return 1;
}
