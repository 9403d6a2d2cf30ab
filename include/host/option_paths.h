// The start-up check that no file the run writes is one it reads: a battery
// save, a capture or a state written over the ROM, a save written over a
// state or a capture, would destroy the user's file. States may share one
// file with each other; that is a normal way to play.
#pragma once

#include "host/cli.h"

struct OptionClash {
  const char* option;        // the later option in the command line's order
  const char* other_option;  // the option it collides with
  const char* path;          // the later option's path
};

// Finds the first pair of path options that must not name one file; 1 and
// `*out` filled when there is one, else 0.
int option_paths_clash(const CommandLineOptions* options, OptionClash* out);

// option_paths_clash, and on a clash the one-line refusal on standard error.
// Returns 1 when the run may go on.
int option_paths_check(const CommandLineOptions* options);
