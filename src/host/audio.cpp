/*
 * Moves sound from an emulator core to an SDL audio device. An AudioSource wraps rate,
 * availability, read and clear callbacks, and the core-backed helpers build one from the mCore on
 * each call. Opening the output asks SDL for a queue-based device and builds a converter from the
 * core's stereo 16-bit samples to the format SDL granted. Each pump drains the source through the
 * converter into the device queue, tracking the peak level and frame count. It rebuilds the
 * converter when the core's rate changes and trims the queue when it grows too long. Sound is
 * produced only while the output is enabled; close pauses and releases everything and zeroes the
 * record.
 */
#include "host/audio.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/mgba.h"

namespace {

// Core samples and the requested device format.
constexpr SDL_AudioFormat AUDIO_SAMPLE_FORMAT = AUDIO_S16LSB;
constexpr int CORE_CHANNELS = 2;
// 4 bytes per stereo frame; turns frame counts into the byte counts SDL_AudioStreamPut takes.
constexpr int BYTES_PER_CORE_FRAME = CORE_CHANNELS * static_cast<int>(sizeof(int16_t));

unsigned core_rate(void* context) { return mgba_core_audio_sample_rate(static_cast<mCore*>(context)); }
size_t core_available(void* context) {
  return mAudioBufferAvailable(mgba_core_audio_buffer(static_cast<mCore*>(context)));
}
size_t core_read(void* context, int16_t* samples, size_t frames) {
  return mAudioBufferRead(mgba_core_audio_buffer(static_cast<mCore*>(context)), samples, frames);
}
void core_clear(void* context) { mAudioBufferClear(mgba_core_audio_buffer(static_cast<mCore*>(context))); }

// Holds no state of its own, so a fresh source is built on every call.
AudioSource core_source(struct mCore* core) {
  AudioSource source;
  source.context = core;
  source.rate = core_rate;
  source.available = core_available;
  source.read = core_read;
  source.clear = core_clear;
  return source;
}

// Built against the spec SDL granted, which can differ in rate from the one requested.
SDL_AudioStream* new_converter(unsigned rate, const SDL_AudioSpec& to) {
  return SDL_NewAudioStream(AUDIO_SAMPLE_FORMAT, CORE_CHANNELS, static_cast<int>(rate), to.format, to.channels,
                            to.freq);
}

void clear_source(const AudioSource& source) {
  if (source.clear) source.clear(source.context);
}

// Opens the device and converter for `rate`; the record is already cleared.
int open_device(AudioOutput* audio, unsigned rate) {
  SDL_AudioSpec want{};
  want.freq = AUDIO_OUTPUT_RATE;
  want.format = AUDIO_SAMPLE_FORMAT;
  want.channels = AUDIO_OUTPUT_CHANNELS;
  want.samples = AUDIO_DEVICE_SAMPLES;
  // With no callback, samples reach the device only through SDL_QueueAudio.
  want.callback = nullptr;
  SDL_AudioSpec obtained{};
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    std::fprintf(stderr, "Audio device unavailable: %s\n", SDL_GetError());
    return 0;
  }
  SDL_AudioStream* converter = new_converter(rate, obtained);
  if (!converter) {
    std::fprintf(stderr, "Audio conversion unavailable: %s\n", SDL_GetError());
    SDL_CloseAudioDevice(device);
    return 0;
  }
  // The record is filled only on success, so after a failure device stays 0 and every other call
  // returns early.
  audio->device = device;
  audio->converter = converter;
  audio->obtained = obtained;
  audio->core_rate = rate;
  std::fprintf(stderr, "Audio: core=%u Hz output=%d Hz channels=%u\n", rate, obtained.freq,
               static_cast<unsigned>(obtained.channels));
  return 1;
}

// Drops everything waiting between the core and the speaker.
void drop_pending(AudioOutput* audio, const AudioSource& source) {
  SDL_ClearQueuedAudio(audio->device);
  SDL_AudioStreamClear(audio->converter);
  clear_source(source);
}

}  // namespace

// Bytes the device plays in AUDIO_QUEUE_LIMIT_MS: 16-bit stereo at 48000 Hz is 16*2*48000/8 =
// 192000 bytes a second; 64-bit math keeps the product from overflowing, and a nonpositive rate
// gives 0.
uint32_t audio_queue_limit_bytes(const SDL_AudioSpec& spec) {
  uint64_t bits = SDL_AUDIO_BITSIZE(spec.format);
  uint64_t freq = spec.freq > 0 ? static_cast<uint64_t>(spec.freq) : 0;
  uint64_t bytes_per_second = bits * spec.channels * freq / 8;
  return static_cast<uint32_t>(bytes_per_second * AUDIO_QUEUE_LIMIT_MS / 1000);
}

uint16_t audio_peak_of(const int16_t* samples, size_t count, uint16_t peak) {
  for (size_t i = 0; i < count; ++i) {
    // The magnitude is taken in int because -32768 has no int16 opposite; 32768 still fits the
    // uint16 peak, which carries over between calls.
    int magnitude = samples[i] < 0 ? -static_cast<int>(samples[i]) : samples[i];
    if (magnitude > peak) peak = static_cast<uint16_t>(magnitude);
  }
  return peak;
}

int audio_open_source(AudioOutput* audio, const AudioSource& source) {
  if (!audio) return 0;
  *audio = AudioOutput{};
  return open_device(audio, source.rate ? source.rate(source.context) : 0);
}

int audio_open(AudioOutput* audio, struct mCore* core) {
  if (!audio) return 0;
  *audio = AudioOutput{};
  if (!core) return 0;
  if (core->setAudioBufferSize) core->setAudioBufferSize(core, AUDIO_CORE_BUFFER);
  // audio->core is set only after the device opened, so pump and set_enabled do nothing after a
  // failed open.
  if (!audio_open_source(audio, core_source(core))) return 0;
  audio->core = core;
  return 1;
}

void audio_set_enabled_source(AudioOutput* audio, const AudioSource& source, int enabled) {
  if (!audio || audio->device == 0) return;
  int was_enabled = audio->enabled;
  audio->enabled = enabled ? 1 : 0;
  if (!audio->enabled) {
    SDL_PauseAudioDevice(audio->device, 1);
    drop_pending(audio, source);
    return;
  }
  // The core kept producing while sound was off (speed-up, muting); those
  // samples belong to the past and would only make the sound lag.
  if (!was_enabled) drop_pending(audio, source);
  SDL_PauseAudioDevice(audio->device, 0);
}

void audio_set_enabled(AudioOutput* audio, int enabled) {
  if (!audio) return;
  // Without a core, an empty source is passed; clear_source skips its missing clear callback.
  AudioSource source = audio->core ? core_source(audio->core) : AudioSource{};
  audio_set_enabled_source(audio, source, enabled);
}

void audio_pump_source(AudioOutput* audio, const AudioSource& source) {
  if (!audio || audio->device == 0 || !audio->enabled) return;
  if (!source.rate || !source.available || !source.read) return;

  unsigned rate = source.rate(source.context);
  if (rate != audio->core_rate) {
    // The new converter is built before anything is torn down, so a failure, including a rate of
    // 0, keeps the old one and skips this pump.
    SDL_AudioStream* converter = rate ? new_converter(rate, audio->obtained) : nullptr;
    if (!converter) {
      std::fprintf(stderr, "Unable to follow core audio rate %u Hz: %s\n", rate, SDL_GetError());
      return;
    }
    SDL_PauseAudioDevice(audio->device, 1);
    SDL_ClearQueuedAudio(audio->device);
    SDL_FreeAudioStream(audio->converter);
    audio->converter = converter;
    clear_source(source);
    std::fprintf(stderr, "Audio: core rate changed %u -> %u Hz; converter reset\n", audio->core_rate, rate);
    audio->core_rate = rate;
    SDL_PauseAudioDevice(audio->device, 0);
  }

  std::array<int16_t, AUDIO_READ_FRAMES * CORE_CHANNELS> staging;
  while (source.available(source.context) > 0) {
    // Reads at most AUDIO_READ_FRAMES stereo frames per pass, the size of staging, until the
    // source is empty or returns nothing.
    size_t want = std::min(source.available(source.context), AUDIO_READ_FRAMES);
    size_t got = source.read(source.context, staging.data(), want);
    if (got == 0) break;
    got = std::min(got, want);
    audio->peak = audio_peak_of(staging.data(), got * CORE_CHANNELS, audio->peak);
    audio->total_frames += got;
    if (SDL_AudioStreamPut(audio->converter, staging.data(), static_cast<int>(got) * BYTES_PER_CORE_FRAME) != 0) {
      std::fprintf(stderr, "Audio conversion failed: %s\n", SDL_GetError());
      return;
    }
  }

  // The converter's output is drained into the device queue in chunks of AUDIO_GET_BYTES.
  std::array<uint8_t, AUDIO_GET_BYTES> out;
  while (SDL_AudioStreamAvailable(audio->converter) > 0) {
    int got = SDL_AudioStreamGet(audio->converter, out.data(), AUDIO_GET_BYTES);
    if (got <= 0) break;
    if (SDL_QueueAudio(audio->device, out.data(), static_cast<Uint32>(got)) != 0) {
      std::fprintf(stderr, "Audio queue failed: %s\n", SDL_GetError());
      break;
    }
  }

  // A stall (a slow pass, a modal dialog) leaves more sound queued than the
  // player should hear late; start again from the newest samples instead.
  if (SDL_GetQueuedAudioSize(audio->device) > audio_queue_limit_bytes(audio->obtained)) {
    SDL_ClearQueuedAudio(audio->device);
    SDL_AudioStreamClear(audio->converter);
  }
}

void audio_pump(AudioOutput* audio) {
  if (!audio || !audio->core) return;
  audio_pump_source(audio, core_source(audio->core));
}

// Pausing and clearing come before the converter is freed and the device closed; the zeroed record
// makes a second close print its summary and do nothing else.
void audio_close(AudioOutput* audio) {
  if (!audio) return;
  std::fprintf(stderr, "Audio summary: frames=%llu peak=%u\n", static_cast<unsigned long long>(audio->total_frames),
               static_cast<unsigned>(audio->peak));
  if (audio->device != 0) {
    SDL_PauseAudioDevice(audio->device, 1);
    SDL_ClearQueuedAudio(audio->device);
  }
  if (audio->converter) SDL_FreeAudioStream(audio->converter);
  if (audio->device != 0) SDL_CloseAudioDevice(audio->device);
  *audio = AudioOutput{};
}
