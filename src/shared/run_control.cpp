/*
 * Init and reset overwrite with a value-initialized RunControl; free does nothing.
 */
#include "shared/run_control.h"

void run_control_init(RunControl* run) { *run = RunControl{}; }

void run_control_reset(RunControl* run) { run_control_init(run); }

void run_control_free(RunControl*) {}
