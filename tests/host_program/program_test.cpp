// Runs of the built program on the project's test ROMs, headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "mapview/viewport.h"
#include "program_run.h"
#include "shared/gba.h"

namespace {

// VANTORIN_BINARY_DIR is a macro from outside this file; the program and every test ROM path below
// are built on it, so all runs use the freshly built binary.
const std::string BUILD = VANTORIN_BINARY_DIR;
const std::string PROGRAM = BUILD + "/vantorin";
// Test ROMs sit under the build folder's test-roms directory, looked up by file name alone.
std::string rom(const char* name) { return BUILD + "/test-roms/" + name; }

// Every file a test makes goes through program_scratch under the "host-program" group; each test
// removes its own files once it has checked them.
std::string scratch(const std::string& name) { return program_scratch("host-program", name); }

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which the
// callers' size checks then catch.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every expected line, in order; other lines may come between them.
testing::AssertionResult lines_in_order(const ProgramRun& r, const std::vector<std::string>& expected) {
  // `at` carries over between expected lines, so each search resumes just past the previous match:
  // with lines {B, A, B}, expecting {A, B} finds A at 1 and B at 2 and succeeds, while expecting
  // {B, A} against {A, B} finds B at 1, runs out looking for A, and fails.
  size_t at = 0;
  for (const std::string& want : expected) {
    while (at < r.lines.size() && r.lines[at] != want) ++at;
    // The failure message carries the run's standard error, so a missing line shows everything the
    // program actually printed.
    if (at == r.lines.size()) return testing::AssertionFailure() << "missing or out of order: " << want << "\n" << r.err;
    // Stepping past the match keeps one printed line from satisfying two equal expected entries.
    ++at;
  }
  return testing::AssertionSuccess();
}

// rfind with position 0 only tries a match at the start, so this is a prefix test.
bool has_line_starting(const ProgramRun& r, const std::string& prefix) {
  for (const std::string& line : r.lines)
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

// Stereo frames the core produced, from the audio summary at shutdown.
long audio_frames(const ProgramRun& r) {
  // The first line that matches the summary's fixed start and yields a number wins; sscanf returns
  // 1 only when the count itself converted.
  for (const std::string& line : r.lines) {
    unsigned long long frames = 0;
    if (std::sscanf(line.c_str(), "Audio summary: frames=%llu", &frames) == 1) return static_cast<long>(frames);
  }
  // -1 means no summary was printed; CaptureAfterChoosesTheFrame takes that as having no audio
  // device and skips.
  return -1;
}

// The 240x160 frame is centred in a 480x320 capture, and everything around it must be the map
// backdrop colour.
TEST(Program, SolidRomCaptureShowsTheFrameCentredOnTheBackdrop) {
  const std::string bmp = scratch("solid.bmp");
  ProgramRun r = program_run({"--rom", rom("solid.gba"), "--capture", bmp, "--capture-after", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(lines_in_order(r, {"Starting libmGBA core: " + rom("solid.gba"), "mGBA core initialized",
                                 "ROM loaded", "Core reset complete (state bytes=397312)",
                                 "FE8 extensions: disabled (unknown ROM)",
                                 "Display: window=960x640 output=960x640 logical=480x320 scale=2.00x backend=SDL",
                                 "Frame pacing: 59.728 fps, VSync=disabled, shader=Off",
                                 "Saved capture: " + bmp + " (extended=no, map=0x0, sprites=0)"}));
  EXPECT_FALSE(has_line_starting(r, "Extended renderer inactive"));  // not the supported game

  BmpImage image;
  ASSERT_EQ(bmp_read(bmp, &image), 1);
  ASSERT_EQ(image.width, 480);
  ASSERT_EQ(image.height, 320);
  const uint32_t green = bgr555_to_abgr(0x03E0);
  int wrong = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // (480 - 240) / 2 = 120 and (320 - 160) / 2 = 80 give the frame's bounds: x in [120, 360), y
      // in [80, 240).
      const bool inside = x >= 120 && x < 360 && y >= 80 && y < 240;
      if (image.at(x, y) != (inside ? green : XMAP_BACKDROP)) ++wrong;
    }
  }
  // Mismatches are counted rather than asserted per pixel, so one failure reports how many pixels
  // went wrong.
  EXPECT_EQ(wrong, 0);
  std::remove(bmp.c_str());
}

TEST(Program, CaptureAfterChoosesTheFrame) {
  // The solid ROM is still setting up its screen during frame 1.
  const std::string first = scratch("first.bmp"), second = scratch("second.bmp");
  ASSERT_EQ(program_run({"--rom", rom("solid.gba"), "--capture", first, "--capture-after", "1"}).exit_code, 0);
  ASSERT_EQ(program_run({"--rom", rom("solid.gba"), "--capture", second, "--capture-after", "2"}).exit_code, 0);
  BmpImage a, b;
  ASSERT_EQ(bmp_read(first, &a), 1);
  ASSERT_EQ(bmp_read(second, &b), 1);
  // Frames 1 and 2 of the solid ROM must differ, which shows --capture-after picks which frame is
  // saved.
  EXPECT_NE(a.pixels, b.pixels);
  std::remove(first.c_str());
  std::remove(second.c_str());

  // The core makes about 548.6 stereo frames of sound per emulated frame, so
  // 60 more frames before the capture give about 32916 more.
  const std::string bmp = scratch("count.bmp");
  // Both runs write the same capture path; only their audio summaries are compared.
  ProgramRun early = program_run({"--rom", rom("idle.gba"), "--capture", bmp, "--capture-after", "30"});
  ProgramRun late = program_run({"--rom", rom("idle.gba"), "--capture", bmp, "--capture-after", "90"});
  ASSERT_EQ(early.exit_code, 0) << early.err;
  ASSERT_EQ(late.exit_code, 0) << late.err;
  const long early_frames = audio_frames(early), late_frames = audio_frames(late);
  // Either run lacking a summary means sound never opened, so the count cannot be checked.
  if (early_frames < 0 || late_frames < 0) GTEST_SKIP() << "no audio device: " << early.err;
  // 90 - 30 = 60 extra frames times 548.6 gives 32916, allowed to be 600 frames either way.
  EXPECT_NEAR(late_frames - early_frames, 60 * 548.6, 600);
  std::remove(bmp.c_str());
}

// One start-up failure: the arguments to run and a line its output must start with, both possibly
// holding the file tokens.
struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::string first_line;  // a line the run must print
};

class ProgramFailure : public testing::TestWithParam<FailureCase> {};

// Files made for a case, named in its arguments and message by a token.
constexpr const char* TEXT_FILE = "@text-file";
constexpr const char* SHORT_FILE = "@short-file";

// Each token is replaced wherever it occurs, TEXT_FILE before SHORT_FILE, so one argument may name
// both files.
std::string replace_tokens(std::string s, const std::string& text_path, const std::string& short_path) {
  for (auto [token, path] : {std::pair<std::string, std::string>{TEXT_FILE, text_path}, {SHORT_FILE, short_path}}) {
    for (size_t at; (at = s.find(token)) != std::string::npos;) s.replace(at, token.size(), path);
  }
  return s;
}

TEST_P(ProgramFailure, PrintsItsMessageAndExitsWithOne) {
  const FailureCase& c = GetParam();
  const std::string text_path = scratch("text.gba"), short_path = scratch("short.gba");
  // The temporary stream is flushed and closed at the end of this statement, before the program is
  // started.
  std::ofstream(text_path) << "This is a text file, not a cartridge.\n";
  // Shorter than the cartridge header the core needs to recognise a ROM.
  std::ofstream(short_path, std::ios::binary) << read_file(rom("idle.gba")).substr(0, 0xB0);
  // Tokens are expanded per argument, so cases that never name the made files pass through
  // unchanged.
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(replace_tokens(a, text_path, short_path));
  ProgramRun r = program_run(args);
  // Both scratch files are removed before any expectation runs, so a failed check still leaves
  // nothing behind.
  std::remove(text_path.c_str());
  std::remove(short_path.c_str());
  EXPECT_EQ(r.exit_code, 1) << r.err;
  // The expected message is expanded the same way, so it names the real scratch paths the program
  // printed.
  EXPECT_TRUE(has_line_starting(r, replace_tokens(c.first_line, text_path, short_path))) << r.err;
  // Start-up failures end before any window exists.
  EXPECT_FALSE(has_line_starting(r, "Display:")) << r.err;
}

// Each case's name becomes its test name through the lambda below.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFailure,
    testing::Values(
        FailureCase{"missing_rom_option", {"--capture", "x.bmp"}, "Usage: " + PROGRAM + " --rom GAME.gba"},
        FailureCase{"unknown_argument", {"--rom", "x.gba", "--frobnicate"}, "Unknown argument: --frobnicate"},
        FailureCase{"bad_number", {"--rom", "x.gba", "--hud-scale", "79"}, "Usage: "},
        FailureCase{"rom_path_missing", {"--rom", "/nonexistent-folder/game.gba"},
                    "mGBA could not initialize '/nonexistent-folder/game.gba': No such file or directory"},
        FailureCase{"not_a_rom", {"--rom", TEXT_FILE},
                    std::string("mGBA could not initialize '") + TEXT_FILE + "': not a GBA ROM"},
        FailureCase{"shorter_than_header", {"--rom", SHORT_FILE},
                    std::string("mGBA could not initialize '") + SHORT_FILE + "': not a GBA ROM"},
        FailureCase{"state_file_missing",
                    {"--rom", rom("idle.gba"), "--state", "/nonexistent-folder/s.ss"},
                    "Unable to open state '/nonexistent-folder/s.ss'"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// --help prints exactly seven lines; only the first and last are pinned, which fixes where the
// usage begins and ends.
TEST(Program, HelpPrintsTheUsageAloneAndExitsWithOne) {
  ProgramRun r = program_run({"--help"});
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_EQ(r.lines.size(), 7u) << r.err;
  EXPECT_EQ(r.lines[0], "Usage: " + PROGRAM + " --rom GAME.gba [--state STATE.ss] [--save GAME.sav]");
  EXPECT_EQ(r.lines[6], "       [--no-extensions] [--native-ui] [--hud-scale 80..200]");
}

// The message joins the program's own words with the reason the underlying open reported.
TEST(Program, UnwritableCaptureEndsTheRunWithOne) {
  ProgramRun r = program_run({"--rom", rom("idle.gba"), "--capture", "/nonexistent-folder/x.bmp", "--capture-after", "3"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(lines_in_order(r, {"Frame pacing: 59.728 fps, VSync=disabled, shader=Off",
                                 "Unable to save capture '/nonexistent-folder/x.bmp': Couldn't open "
                                 "/nonexistent-folder/x.bmp: No such file or directory"}));
}

TEST(Program, BatterySaveIsCreatedWhenMissing) {
  const std::string save = scratch("new.sav"), bmp = scratch("save.bmp");
  std::remove(save.c_str());
  // Ten frames give the cartridge time to write its boot bytes before the capture ends the run.
  ProgramRun r = program_run({"--rom", rom("sram-a.gba"), "--save", save, "--capture", bmp, "--capture-after", "10"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(has_line_starting(r, "Warning: unable to load save"));
  // The cartridge writes sixteen 0xA1 bytes at boot; they reach the new file.
  const std::string bytes = read_file(save);
  // Asserting the size first keeps the substr comparison meaningful on a short file.
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(bytes.substr(0, 16), std::string(16, '\xA1'));
  std::remove(save.c_str());

  // A save in a folder that does not exist: a warning, and the game runs;
  // the save it made at boot could be kept nowhere, so the run fails.
  r = program_run({"--rom", rom("sram-a.gba"), "--save", "/nonexistent-folder/g.sav", "--capture", bmp});
  // Without --capture-after this second run reuses the capture path, which is removed once at the
  // end.
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(lines_in_order(r, {"Warning: unable to load save '/nonexistent-folder/g.sav'",
                                 "Saved capture: " + bmp + " (extended=no, map=0x0, sprites=0)",
                                 "Unable to write save '/nonexistent-folder/g.sav': No such file or directory"}))
      << r.err;
  std::remove(bmp.c_str());
}

TEST(Program, RunsSilentlyWithoutASoundBackend) {
  const std::string bmp = scratch("silent.bmp");
  // Passing "no-such-driver" as program_run's second argument must still let the run succeed, just
  // without the audio summary.
  ProgramRun r = program_run({"--rom", rom("tone.gba"), "--capture", bmp, "--capture-after", "0"}, "no-such-driver");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(lines_in_order(r, {"Frame pacing: 59.728 fps, VSync=disabled, shader=Off",
                                 "Saved capture: " + bmp + " (extended=no, map=0x0, sprites=0)"}));
  EXPECT_FALSE(has_line_starting(r, "Audio summary:"));  // no output was opened, none is closed
  std::remove(bmp.c_str());
}

TEST(Program, SupportedHeaderSwitchesTheExtensionsOn) {
  const std::string bmp = scratch("fe8.bmp");
  // --perf-stats is what makes the run print its "Performance: emulation=" line.
  ProgramRun on = program_run({"--rom", rom("fe8-header.gba"), "--capture", bmp, "--capture-after", "3", "--perf-stats"});
  ASSERT_EQ(on.exit_code, 0) << on.err;
  EXPECT_TRUE(has_line_starting(on, "FE8 extensions: ")) << on.err;
  // Any state of the extensions other than disabled passes here, so the exact wording after the
  // prefix is left open.
  EXPECT_FALSE(has_line_starting(on, "FE8 extensions: disabled")) << on.err;
  // Its memory holds no map, so the large map stays off, and says so once.
  EXPECT_TRUE(lines_in_order(on, {"Extended renderer inactive: no validated tactical-map state",
                                  "Saved capture: " + bmp + " (extended=no, map=0x0, sprites=0)"}));
  EXPECT_TRUE(has_line_starting(on, "Performance: emulation=")) << on.err;

  // The same header with --no-extensions must report being disabled by settings rather than as an
  // unknown ROM.
  ProgramRun off = program_run({"--rom", rom("fe8-header.gba"), "--capture", bmp, "--no-extensions"});
  ASSERT_EQ(off.exit_code, 0) << off.err;
  EXPECT_TRUE(lines_in_order(off, {"FE8 extensions: disabled by settings"}));
  std::remove(bmp.c_str());
}

}  // namespace
