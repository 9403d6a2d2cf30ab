// The game runner's command line: the options record and its parser.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr uint32_t CAPTURE_AFTER_DEFAULT = 1;
constexpr uint32_t CAPTURE_AFTER_MAX = 1000000;
constexpr int32_t HUD_SCALE_DEFAULT = 150;
constexpr int32_t HUD_SCALE_MIN = 80;
constexpr int32_t HUD_SCALE_MAX = 200;

// One per run. The path fields point into the argument vector, which must
// therefore outlive the run; they are neither copied nor freed.
struct CommandLineOptions {
  const char* rom;
  const char* state;
  const char* save;
  const char* capture;
  const char* capture_terrain;
  const char* state_out;
  const char* quick_state;
  int32_t extensions;
  uint32_t capture_after;
  int32_t auto_continue;
  int32_t seek_large_map;
  int32_t realtime;
  int32_t perf_stats;
  int32_t mute;
  int32_t inventory;
  int32_t native_ui;
  int32_t hud_scale;
};

// printf format with the program path for %s.
extern const char USAGE_TEXT[];

// 1 when every argument was understood and --rom was given. An argument that
// matches no option prints "Unknown argument: ..." to standard error; no
// other failure prints anything. On 0 the record is zeroed.
int app_parse_cli(int argc, char** argv, CommandLineOptions* out);

void app_print_usage(FILE* stream, const char* program);
