// The event step inside headless runs of the runner on the idle test ROM:
// events are pushed onto SDL's queue and single passes are run, as the main
// loop runs them, without its pacing wait.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/events.h"
#include "host/main_loop.h"
#include "host/session.h"
#include "host/state_files.h"
#include "platform/mgba.h"
#include "sdl_events.h"
#include "test_session.h"

namespace {

// keyinput() masks this register to its ten button bits, so a fully released pad reads
// KEYS_RELEASED.
constexpr uint32_t KEYINPUT = 0x04000130;  // GBA key register: a 0 bit is a pressed button
constexpr uint32_t KEYS_RELEASED = 0x3FF;
// Written before a quick save and read after a load: finding the saved value again shows the state
// was really restored.
constexpr uint32_t MARKER_ADDRESS = 0x02000100;  // EWRAM the idle ROM never touches

// The process id keeps parallel test processes from sharing scratch files in the build directory.
std::string scratch(const std::string& name) {
  return std::string(VANTORIN_BINARY_DIR) + "/host-input-" + std::to_string(getpid()) + "-" + name;
}

// Requires the text to be followed by a newline, so a longer line that only begins with it does
// not match. A line that merely ends with it still matches.
bool has_line(const std::string& text, const std::string& line) {
  return text.find(line + "\n") != std::string::npos;
}

// The search resumes one character past each hit, so overlapping occurrences are counted too.
int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each test starts a headless session, pushes events onto SDL's queue and runs passes. Events are
// only handled when a pass drains the queue, or when app_handle_event is called directly. TearDown
// stops the session and removes the quick-state file.
class RunnerInput : public testing::Test {
 protected:
  void TearDown() override {
    session.stop();
    std::remove(quick_state.c_str());
  }

  // Uses the idle test ROM, adds --quick-state unless asked not to, then appends the extra
  // options. It asserts, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test on failure.
  void start(bool with_quick_state = true, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> options = {"--rom", std::string(VANTORIN_BINARY_DIR) + "/test-roms/idle.gba"};
    if (with_quick_state) options.insert(options.end(), {"--quick-state", quick_state});
    options.insert(options.end(), extra.begin(), extra.end());
    ASSERT_EQ(session.start(options), 1) << session.log;
  }

  void key(Uint32 type, SDL_Scancode scancode, int repeat = 0) {
    SDL_Event e = test_key_event(type, scancode, KMOD_NONE, repeat);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Both events sit in the queue together, so a single pass sees the press and the release.
  void tap(SDL_Scancode scancode) {
    key(SDL_KEYDOWN, scancode);
    key(SDL_KEYUP, scancode);
  }
  void wheel(float precise_y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e = test_wheel_event(precise_y, direction);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void motion(int x, int y) {
    SDL_Event e = test_motion_event(x, y);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  // Runs one pass and returns what it printed.
  std::string pass() { return session.pass(); }

  // The value is read through the emulated bus, so it reflects what the game sees, where a pressed
  // button reads as a 0 bit.
  uint32_t keyinput() const { return s->core->busRead16(s->core, KEYINPUT) & KEYS_RELEASED; }
  uint32_t marker() const { return s->core->busRead32(s->core, MARKER_ADDRESS); }
  void set_marker(uint32_t value) { s->core->busWrite32(s->core, MARKER_ADDRESS, value); }

  std::string quick_state = scratch("quick.ss");
  TestSession session;
  // A reference to the session's own pointer, so it follows the session if the session replaces
  // it.
  GameSession*& s = session.s;
};

// Held buttons persist across passes, an auto-repeat neither presses nor releases anything, and
// KEYINPUT shows held buttons as cleared bits.
TEST_F(RunnerInput, BoundKeysReachTheGameWhileHeld) {
  ASSERT_NO_FATAL_FAILURE(start());
  key(SDL_KEYDOWN, SDL_SCANCODE_Z);
  key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  pass();
  EXPECT_EQ(s->input.held_buttons, GBA_KEY_A | GBA_KEY_RIGHT);
  EXPECT_EQ(keyinput(), KEYS_RELEASED & ~(GBA_KEY_A | GBA_KEY_RIGHT));

  key(SDL_KEYDOWN, SDL_SCANCODE_Z, 1);  // auto-repeat while held
  key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  pass();
  EXPECT_EQ(keyinput(), KEYS_RELEASED & ~GBA_KEY_A);

  key(SDL_KEYUP, SDL_SCANCODE_Z);
  pass();
  EXPECT_EQ(keyinput(), KEYS_RELEASED);
}

// After the pass, held_buttons is already 0, yet B was down for that pass's frame. The next pass
// then shows it released.
TEST_F(RunnerInput, ATapShorterThanAPassStillReachesTheGame) {
  ASSERT_NO_FATAL_FAILURE(start());
  tap(SDL_SCANCODE_X);  // pressed and let go before the frame runs
  pass();
  EXPECT_EQ(s->input.held_buttons, 0u);
  EXPECT_EQ(keyinput(), KEYS_RELEASED & ~GBA_KEY_B);
  pass();
  EXPECT_EQ(keyinput(), KEYS_RELEASED);
}

// While speed-up is held, each pass runs four frames with vsync and sound off. Repeats neither log
// nor change the rate. Releasing logs once, drops back to one frame a pass and restores both
// settings.
TEST_F(RunnerInput, SpeedUpRunsFourFramesAPassAndRestoresVsyncAndSound) {
  ASSERT_NO_FATAL_FAILURE(start());
  const int32_t vsync_before = s->display.vsync;
  const int32_t sound_before = s->audio.enabled;
  // Both are on to begin with, so that bringing them back shows.
  ASSERT_EQ(vsync_before, 1);
  // Sound starts on only if an audio device was opened.
  ASSERT_EQ(sound_before, s->run.audio_opened);
  uint32_t frames = s->pacing.frame_index;

  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  std::string log = pass();
  EXPECT_TRUE(has_line(log, "Speed Up: on (4\u00d7)")) << log;
  EXPECT_EQ(s->input.speedup_active, 1);
  EXPECT_EQ(s->pacing.frame_index - frames, 4u);
  EXPECT_EQ(s->display.vsync, 0);
  EXPECT_EQ(s->audio.enabled, 0);

  frames = s->pacing.frame_index;
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1);
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1);
  log = pass();
  EXPECT_EQ(count_of(log, "Speed Up:"), 0) << log;
  EXPECT_EQ(s->pacing.frame_index - frames, 4u);

  frames = s->pacing.frame_index;
  key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  log = pass();
  EXPECT_TRUE(has_line(log, "Speed Up: off (4\u00d7)")) << log;
  EXPECT_EQ(s->input.speedup_active, 0);
  EXPECT_EQ(s->pacing.frame_index - frames, 1u);
  EXPECT_EQ(s->display.vsync, vsync_before);
  EXPECT_EQ(s->audio.enabled, sound_before);
}

// Two sped-up passes fill the core's audio buffer while sound is off. Handling the release
// directly, with no pass afterwards, shows that turning sound back on empties that buffer at once.
// The stderr capture only swallows the log.
TEST_F(RunnerInput, SoundComesBackWithoutTheSamplesMadeDuringTheSpeedUp) {
  ASSERT_NO_FATAL_FAILURE(start());
  if (!s->run.audio_opened) GTEST_SKIP() << "no audio device";
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  pass();
  pass();
  struct mAudioBuffer* samples = mgba_core_audio_buffer(s->core);
  ASSERT_GT(mAudioBufferAvailable(samples), 0u);  // made while sound was off

  SDL_Event up = test_key_event(SDL_KEYUP, SDL_SCANCODE_SPACE);
  testing::internal::CaptureStderr();
  app_handle_event(s, &up);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(s->audio.enabled, 1);
  EXPECT_EQ(mAudioBufferAvailable(samples), 0u);
}

// A down, two repeats and an up in one pass save exactly once. The marker is then changed, and the
// load brings back the saved value and bumps state_generation by one.
TEST_F(RunnerInput, QuickSaveAndQuickLoadThroughTheirHotkeys) {
  ASSERT_NO_FATAL_FAILURE(start());
  set_marker(0x11111111);
  key(SDL_KEYDOWN, SDL_SCANCODE_F5);
  key(SDL_KEYDOWN, SDL_SCANCODE_F5, 1);  // held: still one save
  key(SDL_KEYDOWN, SDL_SCANCODE_F5, 1);
  key(SDL_KEYUP, SDL_SCANCODE_F5);
  std::string log = pass();
  EXPECT_EQ(count_of(log, "Saved state: " + quick_state + "\n"), 1) << log;
  ASSERT_TRUE(std::ifstream(quick_state).good());

  set_marker(0x22222222);
  const int generation = state_generation;
  tap(SDL_SCANCODE_F8);
  log = pass();
  EXPECT_TRUE(has_line(log, "Loaded state: " + quick_state)) << log;
  EXPECT_EQ(state_generation, generation + 1);
  EXPECT_EQ(marker(), 0x11111111u);
  // The next pass sees the load.
  pass();
  // The pass after a load records the new generation in the pacing state.
  EXPECT_EQ(s->pacing.last_state_generation, state_generation);
}

// The quick state replaced during the run by a link to the running ROM or
// its battery save: F5 and F8 refuse it at each use, as the menu does, and
// neither file changes; a plain file again is a quick state as before.
TEST_F(RunnerInput, QuickKeysRefuseAQuickStateThatBecameTheRomOrTheSave) {
  namespace fs = std::filesystem;
  // Scratch copies of a ROM and a battery save, so the quick-state path can be linked to them and
  // their bytes compared afterwards.
  const std::string rom = scratch("game.gba"), save = scratch("game.sav");
  fs::copy_file(std::string(VANTORIN_BINARY_DIR) + "/test-roms/idle.gba", rom, fs::copy_options::overwrite_existing);
  std::ofstream(save, std::ios::binary) << std::string(32768, '\x5A');
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string rom_bytes = bytes(rom), save_bytes = bytes(save);
  std::vector<std::string> options = {"--rom", rom, "--save", save, "--quick-state", quick_state};
  ASSERT_EQ(session.start(options), 1) << session.log;
  const std::string refused = "Refused state file '" + quick_state + "': it is the game's ROM or battery save";
  // For each target and each key, the quick-state path is replaced by a link to that file. Every
  // use must log the refusal, log no save or load, and leave the generation as it was.
  for (const std::string& target : {rom, save}) {
    for (const SDL_Scancode key : {SDL_SCANCODE_F5, SDL_SCANCODE_F8}) {
      fs::remove(quick_state);
      fs::create_symlink(target, quick_state);
      const int generation = state_generation;
      tap(key);
      const std::string log = pass();
      EXPECT_TRUE(has_line(log, refused)) << target << "\n" << log;
      EXPECT_EQ(count_of(log, "Saved state") + count_of(log, "Loaded state"), 0) << log;
      EXPECT_EQ(state_generation, generation);
    }
  }
  // Neither refused save nor refused load may have written through the link.
  EXPECT_TRUE(bytes(rom) == rom_bytes) << "the ROM was written";
  EXPECT_TRUE(bytes(save) == save_bytes) << "the battery save was written";
  // With the link gone, F5 saves normally, so a refusal is decided at each use and not remembered.
  fs::remove(quick_state);
  tap(SDL_SCANCODE_F5);
  EXPECT_TRUE(has_line(pass(), "Saved state: " + quick_state));
  session.stop();
  fs::remove(rom);
  fs::remove(save);
}

// A file holding text instead of a state fails to load. The marker, the generation and the frame
// count show nothing was loaded or reset and that the pass still ran its one frame.
TEST_F(RunnerInput, AQuickLoadThatFailsChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(start());
  std::ofstream(quick_state) << "not a state file\n";
  set_marker(0x33333333);
  const int generation = state_generation;
  const uint32_t frames = s->pacing.frame_index;
  tap(SDL_SCANCODE_F8);
  const std::string log = pass();
  EXPECT_EQ(count_of(log, "Loaded state"), 0) << log;
  EXPECT_TRUE(has_line(log, "Unable to load mGBA state '" + quick_state + "'")) << log;
  EXPECT_EQ(state_generation, generation);
  EXPECT_EQ(marker(), 0x33333333u);  // neither loaded nor reset
  EXPECT_EQ(s->pacing.frame_index, frames + 1);
}

// Without --quick-state, F5 and F8 leave no log line mentioning a state at all and change nothing.
TEST_F(RunnerInput, QuickKeysWithoutAQuickStateFileDoNothing) {
  ASSERT_NO_FATAL_FAILURE(start(false));
  set_marker(0x44444444);
  const int generation = state_generation;
  tap(SDL_SCANCODE_F5);
  tap(SDL_SCANCODE_F8);
  const std::string log = pass();
  EXPECT_EQ(count_of(log, "state"), 0) << log;
  EXPECT_EQ(state_generation, generation);
  EXPECT_EQ(marker(), 0x44444444u);
}

// A step of 3.5 is clamped to one notch and shrinks the canvas by 2×1, with the picture re-centred
// at (478 - 240) / 2 = 119. A flipped positive step goes back to 480×320. A further outward step
// and a zero step then log nothing.
TEST_F(RunnerInput, WheelZoomsOneNotchAtATime) {
  ASSERT_NO_FATAL_FAILURE(start());
  wheel(3.5f);  // a fast wheel still zooms one notch
  std::string log = pass();
  EXPECT_TRUE(has_line(log, "Display zoom: 1.00x (scale 2.01x, canvas 478x319)")) << log;
  EXPECT_EQ(s->pictures.canvas_w, 478);
  EXPECT_EQ(s->pictures.canvas_h, 319);
  EXPECT_EQ(s->pictures.gba_origin_x, (478 - 240) / 2);

  wheel(1.0f, SDL_MOUSEWHEEL_FLIPPED);  // a flipped wheel's positive amount zooms out
  log = pass();
  EXPECT_TRUE(has_line(log, "Display zoom: 1.00x (scale 2.00x, canvas 480x320)")) << log;
  EXPECT_EQ(s->pictures.canvas_w, 480);

  wheel(-1.0f);  // already all the way out
  wheel(0.0f);
  log = pass();
  EXPECT_EQ(count_of(log, "Display zoom"), 0) << log;
}

// F6 down, repeat and up toggle only once. The toggle clears the extended setting, bumps
// change_counter and stops any mouse walk. The settings themselves are applied on the following
// pass, which logs extensions=off.
TEST_F(RunnerInput, ExtendedRendererHotkeyFlipsTheSwitchAndTheNextPassAppliesIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_EQ(s->settings.extended, 1);
  const int32_t counter = s->settings.change_counter;
  s->map.map_mouse.path.active = 1;
  key(SDL_KEYDOWN, SDL_SCANCODE_F6);
  key(SDL_KEYDOWN, SDL_SCANCODE_F6, 1);
  key(SDL_KEYUP, SDL_SCANCODE_F6);
  std::string log = pass();
  EXPECT_EQ(count_of(log, "Extended renderer: off\n"), 1) << log;
  EXPECT_EQ(s->settings.extended, 0);
  EXPECT_EQ(s->settings.change_counter, counter + 1);
  EXPECT_EQ(s->map.map_mouse.path.active, 0);
  log = pass();
  EXPECT_NE(log.find("Settings applied: audio=on VSync="), std::string::npos) << log;
  EXPECT_NE(log.find(" extensions=off "), std::string::npos) << log;
}

// On the idle ROM the manager refuses to open and logs why.
TEST_F(RunnerInput, TheIKeyAsksForTheInventoryManager) {
  ASSERT_NO_FATAL_FAILURE(start());
  tap(SDL_SCANCODE_I);
  const std::string log = pass();
  // The idle ROM is not the supported game.
  EXPECT_TRUE(has_line(log, "Inventory manager unavailable: no active FE8 roster")) << log;
  EXPECT_EQ(s->inventory.inv.open, 0);
}

// Handled directly, without a pass. A key bound to a button stops the mouse walk and forgets the
// hover, while an unbound key leaves the walk running.
TEST_F(RunnerInput, ABoundKeyStopsTheMouseWalk) {
  ASSERT_NO_FATAL_FAILURE(start());
  s->map.map_mouse.path.active = 1;
  s->map.map_mouse.hover_known = 1;
  SDL_Event e = test_key_event(SDL_KEYDOWN, SDL_SCANCODE_UP);
  app_handle_event(s, &e);
  EXPECT_EQ(s->map.map_mouse.path.active, 0);
  EXPECT_EQ(s->map.map_mouse.hover_known, 0);

  s->map.map_mouse.path.active = 1;
  e = test_key_event(SDL_KEYDOWN, SDL_SCANCODE_Q);  // bound to nothing
  app_handle_event(s, &e);
  EXPECT_EQ(s->map.map_mouse.path.active, 1);
}

// Keys held when the settings change are let go, as a key-binding change
// could leave a button held that no key release would ever free.
TEST_F(RunnerInput, ASettingsChangeLetsGoOfEveryHeldKey) {
  // Bumping change_counter stands for a settings change. On the next pass, every held button and
  // hotkey is dropped, speed-up ends with its log line, and the pass runs one frame.
  ASSERT_NO_FATAL_FAILURE(start());
  key(SDL_KEYDOWN, SDL_SCANCODE_Z);
  key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  pass();
  ASSERT_EQ(s->input.held_buttons, GBA_KEY_A | GBA_KEY_RIGHT);
  ASSERT_EQ(s->input.speedup_active, 1);
  ASSERT_EQ(keyinput(), KEYS_RELEASED & ~(GBA_KEY_A | GBA_KEY_RIGHT));

  ++s->settings.change_counter;
  const uint32_t frames = s->pacing.frame_index;
  const std::string log = pass();
  EXPECT_EQ(s->input.held_buttons, 0u);
  EXPECT_EQ(s->input.held_hotkeys, 0u);
  EXPECT_EQ(s->input.speedup_active, 0);
  EXPECT_TRUE(has_line(log, "Speed Up: off (4\u00d7)")) << log;
  EXPECT_EQ(s->pacing.frame_index - frames, 1u);
  EXPECT_EQ(keyinput(), KEYS_RELEASED);
}

// With --mute and no quick state, sound stays off from the start and after a settings change is
// applied.
TEST_F(RunnerInput, MuteStartsWithTheSoundOffAndKeepsItOffThroughASettingsChange) {
  ASSERT_NO_FATAL_FAILURE(start(false, {"--mute"}));
  EXPECT_EQ(s->settings.audio, 0);
  EXPECT_EQ(s->audio.enabled, 0);
  ++s->settings.change_counter;
  pass();
  EXPECT_EQ(s->audio.enabled, 0);
}

TEST_F(RunnerInput, WithoutMuteTheSoundStartsOn) {
  ASSERT_NO_FATAL_FAILURE(start(false));
  EXPECT_EQ(s->settings.audio, 1);
  if (!s->run.audio_opened) GTEST_SKIP() << "no audio device";
  EXPECT_EQ(s->audio.enabled, 1);
}

// A quit still lets the pass run and present its frame, then the pass returns PASS_END_LOOP and
// clears running.
TEST_F(RunnerInput, QuitEndsTheRunAfterThePassHasRun) {
  ASSERT_NO_FATAL_FAILURE(start());
  const uint32_t frames = s->pacing.frame_index;
  const uint64_t presented = s->pacing.perf.frames_presented;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_EQ(app_run_pass(s), PASS_END_LOOP);
  EXPECT_EQ(s->run.running, 0);
  EXPECT_EQ(s->pacing.frame_index, frames + 1);
  EXPECT_EQ(s->pacing.perf.frames_presented, presented + 1);
}

// A motion into the canvas hides the system cursor and makes the HUD draw only the pointer. The
// HUD pixel at (480, 320) is the arrow tip for the point (240, 160) at 2× scale.
TEST_F(RunnerInput, SoftwarePointerStandsInForTheSystemCursorOverTheCanvas) {
  ASSERT_NO_FATAL_FAILURE(start());
  motion(240, 160);
  pass();
  EXPECT_EQ(s->input.pointer_in_canvas, 1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  ASSERT_NE(s->map.hud->published.pixels, nullptr);
  EXPECT_EQ(s->map.hud->pointer_only, 1);
  EXPECT_NE(s->map.hud->published.pixels[320 * s->map.hud->published.width + 480], 0u);  // the tip, at 2x

  // Mouse control switched off (as the menu would): the cursor comes back
  // and the arrow is no longer drawn.
  s->settings.mouse = 0;
  ++s->settings.change_counter;
  pass();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(s->input.system_cursor_hidden, 0);
  EXPECT_EQ(s->map.hud->published.pixels, nullptr);
}

}  // namespace
