/*
 * Starts the program by handing the arguments and the game-running routine to the launcher, whose
 * result is returned as the exit status.
 */
#include "host/entry.h"
#include "host/runner.h"
#include "shell/launcher.h"

int app_main(int argc, char** argv) { return launcher_main(argc, argv, app_run_game); }
