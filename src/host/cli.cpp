/*
 * Parses the command line into a CommandLineOptions record. Options that take a path or set a
 * fixed value are found in two tables of member pointers, so adding one is a single table row. The
 * few that need range checks or set two fields are matched by name afterwards. app_parse_cli fills
 * the defaults first, then either keeps the parsed record or zeroes all of it on any failure, so a
 * caller never sees a half-filled one.
 */
#include "host/cli.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

// A printf format: app_print_usage supplies the program name for the %s, so any literal percent
// sign added here must be written as %%.
const char USAGE_TEXT[] =
    "Usage: %s --rom GAME.gba [--state STATE.ss] [--save GAME.sav]\n"
    "       [--capture OUTPUT.bmp] [--capture-terrain OUTPUT.bmp]\n"
    "       [--capture-after FRAMES]\n"
    "       [--auto-continue] [--seek-large-map]\n"
    "       [--state-out MAP_STATE.ss] [--quick-state QUICK_STATE.ss]\n"
    "       [--realtime] [--perf-stats] [--mute] [--inventory]\n"
    "       [--no-extensions] [--native-ui] [--hud-scale 80..200]\n";

namespace {

// The matched option stores the argv pointer itself, so the parsed paths stay valid only as long
// as argv does.
struct PathOption {
  std::string_view name;
  const char* CommandLineOptions::* field;
};

constexpr PathOption PATH_OPTIONS[] = {
    {"--rom", &CommandLineOptions::rom},
    {"--state", &CommandLineOptions::state},
    {"--save", &CommandLineOptions::save},
    {"--capture", &CommandLineOptions::capture},
    {"--capture-terrain", &CommandLineOptions::capture_terrain},
    {"--state-out", &CommandLineOptions::state_out},
    {"--quick-state", &CommandLineOptions::quick_state},
};

struct FlagOption {
  std::string_view name;
  int32_t CommandLineOptions::* field;
  int32_t value;
};

// Each flag stores its fixed value; --no-extensions stores 0 because app_parse_cli sets extensions
// to 1 by default.
constexpr FlagOption FLAG_OPTIONS[] = {
    {"--no-extensions", &CommandLineOptions::extensions, 0},
    {"--auto-continue", &CommandLineOptions::auto_continue, 1},
    {"--realtime", &CommandLineOptions::realtime, 1},
    {"--perf-stats", &CommandLineOptions::perf_stats, 1},
    {"--mute", &CommandLineOptions::mute, 1},
    {"--inventory", &CommandLineOptions::inventory, 1},
    {"--native-ui", &CommandLineOptions::native_ui, 1},
};

// A whole decimal argument; strtol's own leniency (leading blanks, a sign)
// is kept, trailing characters are not.
int parse_long(const char* text, long* out) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  // end is left at the first character strtol did not use, so "12" passes while "12x" fails; a
  // value outside long sets ERANGE and fails too.
  if (*end != '\0' || errno == ERANGE) return 0;
  *out = value;
  return 1;
}

// strtoul accepts a leading minus and negates the result, so "-1" parses as the largest unsigned
// long and only the caller's range check bounds it.
int parse_ulong(const char* text, unsigned long* out) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  unsigned long value = std::strtoul(text, &end, 10);
  if (*end != '\0' || errno == ERANGE) return 0;
  *out = value;
  return 1;
}

// Arguments are taken left to right and a repeated option overwrites the earlier value; a
// value-taking option given as the last argument fails the whole parse.
int parse_arguments(int argc, char** argv, CommandLineOptions* o) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!arg) return 0;
    std::string_view name(arg);
    bool handled = false;

    for (const PathOption& p : PATH_OPTIONS) {
      if (name != p.name) continue;
      if (i + 1 >= argc) return 0;
      o->*p.field = argv[++i];
      handled = true;
      break;
    }
    if (handled) continue;

    for (const FlagOption& f : FLAG_OPTIONS) {
      if (name != f.name) continue;
      o->*f.field = f.value;
      handled = true;
      break;
    }
    if (handled) continue;

    // Seeking the large map also turns on auto-continue.
    if (name == "--seek-large-map") {
      o->seek_large_map = 1;
      o->auto_continue = 1;
    } else if (name == "--hud-scale") {
      long value = 0;
      if (i + 1 >= argc || !parse_long(argv[++i], &value)) return 0;
      if (value < HUD_SCALE_MIN || value > HUD_SCALE_MAX) return 0;
      o->hud_scale = static_cast<int32_t>(value);
    } else if (name == "--capture-after") {
      unsigned long value = 0;
      if (i + 1 >= argc || !parse_ulong(argv[++i], &value)) return 0;
      if (value > CAPTURE_AFTER_MAX) return 0;
      o->capture_after = static_cast<uint32_t>(value);
    } else if (name == "--help" || name == "-h") {
      // Help is reported as a failed parse, with no message here, so the caller's options come
      // back zeroed.
      return 0;
    } else {
      std::fprintf(stderr, "Unknown argument: %s\n", arg);
      return 0;
    }
  }
  // --rom is the only required option; everything else may be absent.
  return o->rom != nullptr;
}

}  // namespace

int app_parse_cli(int argc, char** argv, CommandLineOptions* out) {
  if (!out) return 0;
  // Zeroed before the defaults, so every field not defaulted below starts as 0 or null.
  std::memset(out, 0, sizeof *out);
  out->extensions = 1;
  out->capture_after = CAPTURE_AFTER_DEFAULT;
  out->hud_scale = HUD_SCALE_DEFAULT;
  if (argv && parse_arguments(argc, argv, out)) return 1;
  // Any failure discards the options parsed so far, including those set before the bad argument.
  std::memset(out, 0, sizeof *out);
  return 0;
}

void app_print_usage(FILE* stream, const char* program) {
  // A null program name falls back to a fixed one in the usage line.
  std::fprintf(stream, USAGE_TEXT, program ? program : "vantorin");
}
