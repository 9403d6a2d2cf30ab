#include "shell/library.h"

#include <cstdio>

int library_run() {
  // The window itself is still to come; until then the user learns how to
  // start a game instead of seeing nothing at all.
  std::fputs("The ROM library is not available yet: start a game with a ROM path, or with --rom.\n", stderr);
  return 1;
}
