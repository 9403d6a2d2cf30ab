// The process's entry into its role: the game runner with the command line
// as given, the ROM library, or a desktop launch of one ROM.
#pragma once

using GameRunner = int (*)(int argc, char** argv);

// The process exit code.
int launcher_main(int argc, char** argv, GameRunner runner);
