// The runner's main loop: one pass per presented frame.
#pragma once

#include "host/pacing.h"

struct GameSession;

// The main loop (after start-up), and one pass of it without the pacing
// wait.
void app_run_loop(GameSession* session);
PassEnd app_run_pass(GameSession* session);
