// Sound output: moves the core's 16-bit stereo samples, once per main-loop
// pass, through an SDL audio stream into the queue of an SDL output device.
// SDL's own audio thread drains that queue.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>

struct mCore;

constexpr int AUDIO_OUTPUT_RATE = 48000;
constexpr int AUDIO_OUTPUT_CHANNELS = 2;
constexpr int AUDIO_DEVICE_SAMPLES = 1024;
constexpr size_t AUDIO_CORE_BUFFER = 4096;
constexpr size_t AUDIO_READ_FRAMES = 2048;
constexpr int AUDIO_GET_BYTES = 16384;
constexpr uint32_t AUDIO_QUEUE_LIMIT_MS = 120;

struct AudioOutput {
  uint32_t device = 0;  // 0 = no device
  SDL_AudioStream* converter = nullptr;
  SDL_AudioSpec obtained{};
  struct mCore* core = nullptr;
  uint32_t core_rate = 0;
  int32_t enabled = 0;
  uint64_t total_frames = 0;
  uint16_t peak = 0;  // a sample of -32768 counts as 32768
};

// Opens the default output device (paused, `enabled` 0) and a converter from
// the core's rate. Returns 0 and leaves the record without a device when
// either cannot be had.
int audio_open(AudioOutput* audio, struct mCore* core);
// Starts or pauses the device. Disabling drops every pending sample (device
// queue, converter, core buffer) so that sound resumes from fresh samples.
void audio_set_enabled(AudioOutput* audio, int enabled);
// The per-pass transfer from the core to the device queue.
void audio_pump(AudioOutput* audio);
// Prints the summary line, releases the device and converter, clears the
// record.
void audio_close(AudioOutput* audio);

// Pure parts of the pump, exposed for tests.

// Most bytes the device queue may hold before it is emptied: 120 ms of the
// obtained format.
uint32_t audio_queue_limit_bytes(const SDL_AudioSpec& spec);
// Raises `peak` to the largest magnitude among `count` samples, -32768
// counting as 32768.
uint16_t audio_peak_of(const int16_t* samples, size_t count, uint16_t peak);

// Where the pump takes its samples: the core's audio buffer in the program,
// a fake in tests. `rate` is the current sample rate; `available`, `read` and
// `clear` act on stereo frames as the core's audio buffer does.
struct AudioSource {
  void* context = nullptr;
  unsigned (*rate)(void* context) = nullptr;
  size_t (*available)(void* context) = nullptr;
  size_t (*read)(void* context, int16_t* samples, size_t frames) = nullptr;
  void (*clear)(void* context) = nullptr;
};

// audio_open / audio_pump / audio_set_enabled over a given source; the core
// versions call these with the core's audio buffer. With a source, the
// record's `core` stays null.
int audio_open_source(AudioOutput* audio, const AudioSource& source);
void audio_pump_source(AudioOutput* audio, const AudioSource& source);
void audio_set_enabled_source(AudioOutput* audio, const AudioSource& source, int enabled);
