// Where the settings outlive a process.
#pragma once

struct Settings;

// Reads the stored values over the record and bumps its change counter.
void shell_load_settings(Settings* settings);
// Flips the large-map switch and stores it.
void shell_toggle_extended(Settings* settings);
