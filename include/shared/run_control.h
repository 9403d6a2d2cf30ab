// The run's control flags: whether the main loop goes on, the runner's exit
// code, and what start-up acquired so that the shutdown undoes exactly that.
#pragma once

#include <cstdint>

struct RunControl {
  int32_t running;
  int32_t exit_code;
  int32_t core_initialized;
  int32_t sdl_initialized;
  int32_t audio_opened;
  int32_t logger_initialized;
};

// Zero: nothing acquired, not running, exit code 0.
void run_control_init(RunControl* run);
// Back to the state after init.
void run_control_reset(RunControl* run);
// Owns no memory; kept for the lifecycle every sub-record shares.
void run_control_free(RunControl* run);
