/*
 * Tests the command-line parser app_parse_cli and the usage printer app_print_usage. The helper
 * parse builds a writable argv from strings, puts the program name in front and captures stderr
 * around the call. It also keeps the backing strings in the returned Parsed, so path fields in the
 * options stay valid. A parameterised table of accepted and rejected lines checks the return flag,
 * the exact stderr text and each option field; the builders accepted and rejected supply the
 * defaults. Two standalone tests check that every option reaches its field and what the usage text
 * looks like.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cli.h"

namespace {

// Parses a vector of arguments (the program path is added in front).
struct Parsed {
  // Return of app_parse_cli: the table expects 1 for an accepted line and 0 for a rejected one.
  int ok;
  CommandLineOptions options;
  std::string err;
  // Owns the argument strings that the option pointers point into; moving the vector keeps its
  // element buffer, so the pointers stay valid in the returned Parsed.
  std::vector<std::string> storage;
};

Parsed parse(std::vector<std::string> args) {
  // Value-initialising zeroes options, so the rejected-case checks on rom and hud_scale see zero
  // unless the parser wrote something.
  Parsed p{};
  p.storage = std::move(args);
  // With the program name at index 0, user arguments start at argv[1]; the first value, "r" in
  // EveryOptionReachesItsField, is therefore storage[2].
  p.storage.insert(p.storage.begin(), "vantorin");
  std::vector<char*> argv;
  // data() gives a writable char*, which matches the char** that the parser takes.
  for (std::string& s : p.storage) argv.push_back(s.data());
  // A trailing null, as in main's argv; argc is taken from storage.size() and does not count it.
  argv.push_back(nullptr);
  // Every message the parser prints lands in p.err, which the table compares byte for byte, so an
  // expected err of "" means the parser must print nothing.
  testing::internal::CaptureStderr();
  p.ok = app_parse_cli(static_cast<int>(p.storage.size()), argv.data(), &p.options);
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

// Turns a null pointer into "<null>" so that it differs from an empty path; empty_path_is_a_value
// expects "" and not "<null>".
std::string str(const char* s) { return s ? s : "<null>"; }

struct CliCase {
  const char* name;
  std::vector<std::string> args;
  int ok;
  // Checked only when ok.
  std::string rom;
  // These defaults are the values that a bare "--rom a.gba" must produce.
  std::string state = "<null>";
  uint32_t capture_after = 1;
  int32_t hud_scale = 150;
  int32_t auto_continue = 0;
  int32_t seek = 0;
  int32_t extensions = 1;
  std::string err = "";
};

class CliTable : public testing::TestWithParam<CliCase> {};

TEST_P(CliTable, ParsesAsSpecified) {
  const CliCase& c = GetParam();
  Parsed p = parse(c.args);
  EXPECT_EQ(p.ok, c.ok);
  // Stderr is compared for accepted lines too: they must print nothing.
  EXPECT_EQ(p.err, c.err);
  if (!c.ok) {
    // A rejected line leaves nothing behind.
    EXPECT_EQ(p.options.rom, nullptr);
    EXPECT_EQ(p.options.hud_scale, 0);
    return;
  }
  EXPECT_EQ(str(p.options.rom), c.rom);
  EXPECT_EQ(str(p.options.state), c.state);
  EXPECT_EQ(p.options.capture_after, c.capture_after);
  EXPECT_EQ(p.options.hud_scale, c.hud_scale);
  EXPECT_EQ(p.options.auto_continue, c.auto_continue);
  EXPECT_EQ(p.options.seek_large_map, c.seek);
  EXPECT_EQ(p.options.extensions, c.extensions);
}

// Trailing parameters repeat the field defaults, so a case gives values only up to the last one
// that differs; seek_sets_auto_continue passes 1, 150, 1, 1 just to reach seek.
CliCase accepted(const char* name, std::vector<std::string> args, std::string rom, std::string state = "<null>",
                 uint32_t capture_after = 1, int32_t hud_scale = 150, int32_t auto_continue = 0, int32_t seek = 0,
                 int32_t extensions = 1) {
  CliCase c{};
  c.name = name;
  c.args = std::move(args);
  c.ok = 1;
  c.rom = std::move(rom);
  c.state = std::move(state);
  c.capture_after = capture_after;
  c.hud_scale = hud_scale;
  c.auto_continue = auto_continue;
  c.seek = seek;
  c.extensions = extensions;
  return c;
}

CliCase rejected(const char* name, std::vector<std::string> args, std::string err = "") {
  CliCase c{};
  c.name = name;
  c.args = std::move(args);
  c.ok = 0;
  c.err = std::move(err);
  return c;
}

// Cases show that the last --rom wins and that the word after --rom is taken as its value even if
// it looks like an option. They also show that --seek-large-map also sets auto_continue, that
// --help and -h reject silently, and that the first unknown argument stops parsing, so only
// "--bogus" is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliTable,
    testing::Values(
        accepted("rom_only_gives_defaults", {"--rom", "a.gba"}, "a.gba"),
        rejected("no_rom", {"--mute"}),
        rejected("no_arguments", {}),
        rejected("rom_as_last_argument", {"--rom"}),
        accepted("second_rom_wins", {"--rom", "a.gba", "--rom", "b.gba"}, "b.gba"),
        accepted("rom_value_may_look_like_option", {"--rom", "--state", "--state", "s.ss"}, "--state", "s.ss"),
        accepted("empty_path_is_a_value", {"--rom", ""}, ""),
        accepted("hud_scale_80", {"--rom", "a", "--hud-scale", "80"}, "a", "<null>", 1, 80),
        accepted("hud_scale_200", {"--rom", "a", "--hud-scale", "200"}, "a", "<null>", 1, 200),
        rejected("hud_scale_79", {"--rom", "a", "--hud-scale", "79"}),
        rejected("hud_scale_201", {"--rom", "a", "--hud-scale", "201"}),
        rejected("hud_scale_empty", {"--rom", "a", "--hud-scale", ""}),
        rejected("hud_scale_trailing_letters", {"--rom", "a", "--hud-scale", "100x"}),
        rejected("hud_scale_missing", {"--rom", "a", "--hud-scale"}),
        accepted("capture_after_0", {"--rom", "a", "--capture-after", "0"}, "a", "<null>", 0),
        accepted("capture_after_max", {"--rom", "a", "--capture-after", "1000000"}, "a", "<null>", 1000000),
        rejected("capture_after_over_max", {"--rom", "a", "--capture-after", "1000001"}),
        rejected("capture_after_negative", {"--rom", "a", "--capture-after", "-1"}),
        rejected("capture_after_letters", {"--rom", "a", "--capture-after", "12f"}),
        rejected("capture_after_missing", {"--rom", "a", "--capture-after"}),
        accepted("seek_sets_auto_continue", {"--rom", "a", "--seek-large-map"}, "a", "<null>", 1, 150, 1, 1),
        accepted("no_extensions", {"--no-extensions", "--rom", "a"}, "a", "<null>", 1, 150, 0, 0, 0),
        rejected("help_prints_nothing_here", {"--rom", "a", "--help"}),
        rejected("short_help", {"-h", "--rom", "a"}),
        rejected("equals_form_is_unknown", {"--rom=a"}, "Unknown argument: --rom=a\n"),
        rejected("case_matters", {"--rom", "a", "--MUTE"}, "Unknown argument: --MUTE\n"),
        rejected("parsing_stops_at_first_failure", {"--bogus", "--other"}, "Unknown argument: --bogus\n")),
    [](const testing::TestParamInfo<CliCase>& info) { return std::string(info.param.name); });

// Each path gets a one-letter value, so a swapped or missing field shows in the concatenation as a
// wrong letter or "<null>".
TEST(Cli, EveryOptionReachesItsField) {
  Parsed p = parse({"--rom", "r", "--state", "s", "--save", "v", "--capture", "c", "--capture-terrain", "t",
                    "--state-out", "o", "--quick-state", "q", "--capture-after", "7", "--auto-continue",
                    "--realtime", "--perf-stats", "--mute", "--inventory", "--native-ui", "--hud-scale", "90"});
  ASSERT_EQ(p.ok, 1);
  const CommandLineOptions& o = p.options;
  EXPECT_EQ(str(o.rom) + str(o.state) + str(o.save) + str(o.capture) + str(o.capture_terrain) +
                str(o.state_out) + str(o.quick_state),
            "rsvctoq");
  EXPECT_EQ(o.capture_after, 7u);
  EXPECT_EQ(o.hud_scale, 90);
  // For flags that are 0 or 1, a sum of 6 needs all six set.
  EXPECT_EQ(o.auto_continue + o.realtime + o.perf_stats + o.mute + o.inventory + o.native_ui, 6);
  // --auto-continue on its own must not set seek_large_map.
  EXPECT_EQ(o.seek_large_map, 0);
  EXPECT_EQ(o.extensions, 1);
  // Paths are not copied: they point into the argument vector.
  EXPECT_EQ(o.rom, p.storage[2].c_str());
}

TEST(Cli, UsageIsSevenLinesWithTheProgramPath) {
  char* buffer = nullptr;
  size_t size = 0;
  // open_memstream (POSIX) writes into a heap buffer; buffer and size are valid only after fclose,
  // and the buffer is released with free.
  FILE* stream = open_memstream(&buffer, &size);
  ASSERT_NE(stream, nullptr);
  app_print_usage(stream, "/opt/v/vantorin");
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("Usage: /opt/v/vantorin --rom GAME.gba [--state STATE.ss] [--save GAME.sav]\n", 0), 0u);
  int lines = 0;
  // Counts newline characters, so a last line without a newline would not be counted.
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 7);
  EXPECT_NE(text.find("\n       [--no-extensions] [--native-ui] [--hud-scale 80..200]\n"), std::string::npos);
}

}  // namespace
