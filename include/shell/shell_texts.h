// The names and texts that more than one part of the shell uses: the files
// kept beside a game, and the boxes that both the library window and the
// game's menu show.
#pragma once

constexpr const char* SHELL_QUICK_STATE_FILE = "quick-state.ss";
constexpr const char* SHELL_ROM_EXTENSION = ".gba";
// Lock files are the user's alone.
constexpr int SHELL_LOCK_FILE_MODE = 0600;

constexpr const char* SHELL_PICKER_TITLE = "Open ROM";
constexpr const char* SHELL_TEXT_PICKER_FAILED =
    "The ROM picker could not open or read the selected path. Please try again.";
// No chooser could run at all: trying again cannot help.
constexpr const char* SHELL_TEXT_NO_CHOOSER =
    "No file chooser is available: zenity is missing or does not work. Install zenity (on Debian: sudo apt "
    "install zenity) to choose files.";
constexpr const char* SHELL_TEXT_STATE_NOT_LOADED =
    "The state could not be loaded. Save a state first, or choose an existing state file.";
