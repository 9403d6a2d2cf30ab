#include "shell/launcher.h"

int launcher_main(int argc, char** argv, GameRunner runner) {
  // Only the command-line role exists on this platform so far: the library
  // window and the desktop launch come with the shell.
  return runner ? runner(argc, argv) : 1;
}
