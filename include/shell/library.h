// The ROM library window: the process started without arguments.
#pragma once

// Runs the window until it closes; the process exit code.
int library_run();
