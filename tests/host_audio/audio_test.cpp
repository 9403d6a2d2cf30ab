// Audio output: the queue limit and peak arithmetic, the pump over a fake
// sample source on SDL's dummy device, and the tone ROM's sound reaching a
// real (file-backed) device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/audio.h"
#include "platform/mgba.h"
#include "test_core.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

constexpr unsigned FAKE_RATE = 32768;

// Stands in for the core's audio buffer: interleaved stereo samples waiting
// to be read, and a record of how the pump used it.
struct FakeSamples {
  unsigned rate = FAKE_RATE;
  std::vector<int16_t> pending;
  int reads = 0;
  int clears = 0;

  void produce(size_t frames, int16_t value) { pending.insert(pending.end(), frames * 2, value); }
};

AudioSource fake_source(FakeSamples* fake) {
  AudioSource s;
  s.context = fake;
  s.rate = [](void* c) { return static_cast<FakeSamples*>(c)->rate; };
  s.available = [](void* c) { return static_cast<FakeSamples*>(c)->pending.size() / 2; };
  s.read = [](void* c, int16_t* out, size_t frames) {
    auto* f = static_cast<FakeSamples*>(c);
    size_t n = std::min(frames, f->pending.size() / 2);
    std::copy_n(f->pending.begin(), n * 2, out);
    f->pending.erase(f->pending.begin(), f->pending.begin() + static_cast<std::ptrdiff_t>(n * 2));
    ++f->reads;
    return n;
  };
  s.clear = [](void* c) {
    auto* f = static_cast<FakeSamples*>(c);
    f->pending.clear();
    ++f->clears;
  };
  return s;
}

SDL_AudioSpec spec_of(int freq, SDL_AudioFormat format, Uint8 channels) {
  SDL_AudioSpec s{};
  s.freq = freq;
  s.format = format;
  s.channels = channels;
  return s;
}

TEST(AudioArithmetic, QueueLimitIs120MillisecondsOfTheObtainedFormat) {
  struct Case {
    const char* name;
    SDL_AudioSpec spec;
    uint32_t limit;
  };
  const Case cases[] = {
      {"48k_stereo_s16", spec_of(48000, AUDIO_S16LSB, 2), 23040},
      {"44k1_stereo_s16", spec_of(44100, AUDIO_S16LSB, 2), 21168},
      {"48k_mono_s16", spec_of(48000, AUDIO_S16LSB, 1), 11520},
      {"48k_stereo_f32", spec_of(48000, AUDIO_F32LSB, 2), 46080},
      {"22k05_mono_u8", spec_of(22050, AUDIO_U8, 1), 2646},
      {"no_device", spec_of(0, 0, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(audio_queue_limit_bytes(c.spec), c.limit);
  }
}

TEST(AudioArithmetic, PeakIsTheLargestMagnitudeSeen) {
  struct Case {
    const char* name;
    std::vector<int16_t> samples;
    uint16_t before;
    uint16_t after;
  };
  const Case cases[] = {
      {"negative_wins", {0, 5, -7, 6}, 0, 7},
      {"most_negative_counts_as_32768", {100, -32768}, 0, 32768},
      {"most_positive", {32767, -32767}, 0, 32767},
      {"earlier_peak_kept", {1, -2}, 900, 900},
      {"nothing_read", {}, 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(audio_peak_of(c.samples.data(), c.samples.size(), c.before), c.after);
  }
}

class AudioPump : public testing::Test {
 protected:
  void SetUp() override {
    // The queue measurements rely on the dummy device, whatever the caller chose.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    testing::internal::CaptureStderr();
    opened_ = audio_open_source(&audio_, fake_source(&fake_));
    open_log_ = testing::internal::GetCapturedStderr();
    ASSERT_EQ(opened_, 1) << open_log_;
  }
  void TearDown() override {
    testing::internal::CaptureStderr();
    audio_close(&audio_);
    testing::internal::GetCapturedStderr();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // Lets the pump run while the device stays paused, so SDL's thread drains
  // nothing and the queue holds exactly what the pump left in it.
  void run_paused() { audio_.enabled = 1; }
  void pump() { audio_pump_source(&audio_, fake_source(&fake_)); }
  Uint32 queued() { return SDL_GetQueuedAudioSize(audio_.device); }
  uint32_t bytes_per_frame() { return SDL_AUDIO_BITSIZE(audio_.obtained.format) / 8 * audio_.obtained.channels; }

  FakeSamples fake_;
  AudioOutput audio_;
  int opened_ = 0;
  std::string open_log_;
};

TEST_F(AudioPump, OpensPausedAtTheRequestedFormat) {
  EXPECT_NE(audio_.device, 0u);
  EXPECT_NE(audio_.converter, nullptr);
  EXPECT_EQ(audio_.core_rate, FAKE_RATE);
  EXPECT_EQ(audio_.enabled, 0);
  EXPECT_EQ(audio_.obtained.format, AUDIO_S16LSB);
  EXPECT_EQ(audio_.obtained.channels, AUDIO_OUTPUT_CHANNELS);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(audio_.device), SDL_AUDIO_PAUSED);
  EXPECT_EQ(open_log_, "Audio: core=32768 Hz output=" + std::to_string(audio_.obtained.freq) + " Hz channels=2\n");
}

TEST_F(AudioPump, DisabledPumpTakesNothing) {
  fake_.produce(500, 1000);
  pump();
  EXPECT_EQ(fake_.reads, 0);
  EXPECT_EQ(audio_.total_frames, 0u);
  EXPECT_EQ(queued(), 0u);
}

TEST_F(AudioPump, ConvertsToTheDeviceRateAndCountsFrames) {
  run_paused();
  constexpr size_t FRAMES = 1500;  // about 46 ms a pass: two stay below the queue limit
  auto square = [this](size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
      int16_t v = static_cast<int16_t>((i % 64) < 32 ? 8000 : -8000);
      fake_.pending.push_back(v);
      fake_.pending.push_back(static_cast<int16_t>(-v));
    }
  };
  square(FRAMES);
  fake_.pending[11] = -32768;
  pump();
  EXPECT_EQ(audio_.total_frames, FRAMES);
  EXPECT_EQ(audio_.peak, 32768);
  EXPECT_TRUE(fake_.pending.empty());
  Uint32 first = queued();
  EXPECT_GT(first, 0u);

  // The resampler keeps a fixed tail of filter history, so the second pass
  // shows the rate ratio exactly.
  square(FRAMES);
  pump();
  EXPECT_EQ(audio_.total_frames, 2 * FRAMES);
  double expected = static_cast<double>(FRAMES) * audio_.obtained.freq / FAKE_RATE * bytes_per_frame();
  double added = static_cast<double>(queued()) - first;
  EXPECT_NEAR(added, expected, expected * 0.01);
  EXPECT_LE(queued(), audio_queue_limit_bytes(audio_.obtained));
}

TEST_F(AudioPump, QueueAboveTheLimitIsDropped) {
  run_paused();
  fake_.produce(FAKE_RATE / 4, 3000);  // 250 ms in one pass, as after a stall
  pump();
  EXPECT_EQ(audio_.total_frames, FAKE_RATE / 4);
  EXPECT_EQ(queued(), 0u);
  EXPECT_EQ(SDL_AudioStreamAvailable(audio_.converter), 0);

  fake_.produce(1000, 3000);  // sound resumes from the newest samples
  pump();
  EXPECT_GT(queued(), 0u);
  EXPECT_LE(queued(), audio_queue_limit_bytes(audio_.obtained));
}

TEST_F(AudioPump, CoreRateChangeRebuildsTheConverter) {
  run_paused();
  fake_.produce(100, 500);
  pump();
  SDL_AudioStream* old_converter = audio_.converter;
  fake_.rate = 44100;
  fake_.produce(200, 500);
  testing::internal::CaptureStderr();
  pump();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "Audio: core rate changed 32768 -> 44100 Hz; converter reset\n");
  EXPECT_EQ(audio_.core_rate, 44100u);
  EXPECT_NE(audio_.converter, old_converter);
  EXPECT_EQ(fake_.clears, 1);
  EXPECT_EQ(audio_.total_frames, 100u) << "samples made at the old rate are dropped";
  EXPECT_EQ(SDL_GetAudioDeviceStatus(audio_.device), SDL_AUDIO_PLAYING);

  fake_.produce(300, 500);
  pump();
  EXPECT_EQ(audio_.total_frames, 400u);
}

// While sound is off (speed-up, muting) the core keeps producing; none of
// that may be played once sound is back.
TEST_F(AudioPump, SwitchingSoundBackOnStartsFromFreshSamples) {
  AudioSource source = fake_source(&fake_);
  audio_set_enabled_source(&audio_, source, 1);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(audio_.device), SDL_AUDIO_PLAYING);
  fake_.produce(2000, 4000);
  pump();
  ASSERT_EQ(audio_.total_frames, 2000u);

  fake_.produce(100, 4000);
  audio_set_enabled_source(&audio_, source, 0);
  EXPECT_EQ(audio_.enabled, 0);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(audio_.device), SDL_AUDIO_PAUSED);
  EXPECT_EQ(queued(), 0u);
  EXPECT_EQ(SDL_AudioStreamAvailable(audio_.converter), 0);
  EXPECT_TRUE(fake_.pending.empty());

  fake_.produce(1500, 4000);  // made while sound was off
  audio_set_enabled_source(&audio_, source, 1);
  EXPECT_TRUE(fake_.pending.empty());
  pump();
  EXPECT_EQ(audio_.total_frames, 2000u);
  EXPECT_EQ(queued(), 0u);

  fake_.produce(50, 4000);  // already on: nothing more is dropped
  audio_set_enabled_source(&audio_, source, 1);
  EXPECT_EQ(fake_.pending.size(), 100u);
}

TEST_F(AudioPump, CloseReportsAndClearsTheRecord) {
  run_paused();
  fake_.produce(700, -32768);
  pump();
  testing::internal::CaptureStderr();
  audio_close(&audio_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Audio summary: frames=700 peak=32768\n");
  EXPECT_EQ(audio_.device, 0u);
  EXPECT_EQ(audio_.converter, nullptr);
  EXPECT_EQ(audio_.total_frames, 0u);
}

TEST(AudioOpen, WithoutAnAudioSystemNothingOpens) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  FakeSamples fake;
  AudioOutput audio;
  testing::internal::CaptureStderr();
  int opened = audio_open_source(&audio, fake_source(&fake));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(opened, 0);
  EXPECT_THAT(log, testing::StartsWith("Audio device unavailable: "));
  EXPECT_EQ(audio.device, 0u);
  EXPECT_EQ(audio.converter, nullptr);
  fake.produce(10, 1);
  audio_set_enabled_source(&audio, fake_source(&fake), 1);
  audio_pump_source(&audio, fake_source(&fake));
  EXPECT_EQ(audio.enabled, 0);
  EXPECT_EQ(fake.reads + fake.clears, 0);
}

// The disk driver writes whatever the device plays to a file.
TEST(AudioDevice, ToneRomReachesTheDevice) {
  std::string pattern = (fs::temp_directory_path() / "vantorin-audio-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  std::string out = (dir / "device.raw").string();
  const char* old_driver = SDL_getenv("SDL_AUDIODRIVER");
  std::string restore = old_driver ? old_driver : "";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);  // drain faster than real time
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();

  TestCore core;
  ASSERT_TRUE(test_core_open(&core, test_rom_path("tone.gba")));
  AudioOutput audio;
  testing::internal::CaptureStderr();
  int opened = audio_open(&audio, core.core);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(opened, 1);
  audio_set_enabled(&audio, 1);
  constexpr int FRAMES = 30;
  // After each pump, wait (bounded) for SDL's thread to hand the queue to the
  // file, as a paced game would: a busy machine must not make the queue
  // outgrow its cap and drop the tone this test listens for.
  auto drain = [&audio] {
    for (int i = 0; i < 2000 && SDL_GetQueuedAudioSize(audio.device) > 0; ++i) SDL_Delay(1);
  };
  for (int i = 0; i < FRAMES; ++i) {
    core.core->runFrame(core.core);
    audio_pump(&audio);
    drain();
  }
  EXPECT_EQ(SDL_GetQueuedAudioSize(audio.device), 0u);
  uint64_t frames = audio.total_frames;
  uint16_t peak = audio.peak;
  testing::internal::CaptureStderr();
  audio_close(&audio);
  testing::internal::GetCapturedStderr();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  test_core_close(&core);
  if (restore.empty())
    unsetenv("SDL_AUDIODRIVER");
  else
    setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");

  EXPECT_GT(frames, static_cast<uint64_t>(FRAMES) * 400);
  EXPECT_GT(peak, 0);
  std::ifstream in(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  size_t loud = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
    if (v > 256 || v < -256) ++loud;
  }
  // Most of the converted tone must have been played, not just a trace of it.
  EXPECT_GT(loud, static_cast<size_t>(FRAMES) * 400);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
