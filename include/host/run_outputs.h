// What the run has written of the files the command line asked for: the
// state-out and terrain captures taken, whether a capture failed, and whether
// the battery save file lacks the game's last save. The exit code is made
// from it at the end of the run.
#pragma once

#include <cstdint>

#include "host/battery_save.h"

struct RunOutputs {
  int32_t state_out_done;
  int32_t terrain_capture_done;
  int32_t capture_failed;  // a requested capture or state-out could not be written
  BatterySaveStatus save_status;  // whether the --save file lacks the game's last save
};
