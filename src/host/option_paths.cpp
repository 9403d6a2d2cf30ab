/*
 * Refuses command lines that give one file to two path options, unless both options are states.
 * option_paths_clash checks every pair of set entries in PATH_ROLES with file_same and reports the
 * first pair that clashes. option_paths_check prints that clash and returns 0.
 */
#include "host/option_paths.h"

#include <cstdio>

#include "platform/file_checks.h"

namespace {

enum PathRole { ROLE_ROM, ROLE_STATE, ROLE_SAVE, ROLE_PICTURE };

struct PathOptionRole {
  const char* name;
  const char* CommandLineOptions::* field;
  PathRole role;
};

// Table order decides which clash is found first and which option is named as the offender.
constexpr PathOptionRole PATH_ROLES[] = {
    {"--rom", &CommandLineOptions::rom, ROLE_ROM},
    {"--state", &CommandLineOptions::state, ROLE_STATE},
    {"--save", &CommandLineOptions::save, ROLE_SAVE},
    {"--capture", &CommandLineOptions::capture, ROLE_PICTURE},
    {"--capture-terrain", &CommandLineOptions::capture_terrain, ROLE_PICTURE},
    {"--state-out", &CommandLineOptions::state_out, ROLE_STATE},
    {"--quick-state", &CommandLineOptions::quick_state, ROLE_STATE},
};

// Only states may share a file.
bool may_share(PathRole a, PathRole b) { return a == ROLE_STATE && b == ROLE_STATE; }

}  // namespace

int option_paths_clash(const CommandLineOptions* options, OptionClash* out) {
  constexpr size_t count = sizeof PATH_ROLES / sizeof PATH_ROLES[0];
  for (size_t i = 0; i < count; ++i) {
    const char* first = options->*PATH_ROLES[i].field;
    if (!first) continue;
    for (size_t j = i + 1; j < count; ++j) {
      const char* second = options->*PATH_ROLES[j].field;
      // Example: --rom and --capture naming one file give option "--capture" and other_option
      // "--rom". --state and --quick-state on one file pass.
      if (!second || may_share(PATH_ROLES[i].role, PATH_ROLES[j].role) || !file_same(first, second)) continue;
      *out = OptionClash{PATH_ROLES[j].name, PATH_ROLES[i].name, second};
      return 1;
    }
  }
  return 0;
}

int option_paths_check(const CommandLineOptions* options) {
  OptionClash clash{};
  if (!option_paths_clash(options, &clash)) return 1;
  std::fprintf(stderr, "%s names the same file as %s: %s\n", clash.option, clash.other_option, clash.path);
  return 0;
}
