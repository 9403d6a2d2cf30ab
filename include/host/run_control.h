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
