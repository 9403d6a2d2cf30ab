// The process's entry into its role: the game runner with the command line
// as given, the ROM library, or a desktop launch of one ROM into its data
// folder; and the starting of further processes of this program.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct SDL_Window;

using GameRunner = int (*)(int argc, char** argv);

enum LaunchMode : int {
  LAUNCH_COMMAND_LINE = 0,
  LAUNCH_LIBRARY = 1,
  LAUNCH_DESKTOP = 2,
};

// The role the arguments ask for; for a desktop launch *rom is the ROM path
// (inside argv), *resume tells whether the quick state is loaded and *owner
// (when not null) is the X11 window it was started from, 0 for none.
LaunchMode launcher_mode(int argc, char** argv, const char** rom, int* resume, unsigned long* owner = nullptr);
// The words that start a desktop launch of `rom` (the program's path
// first): with the quick state when resume is set, and over the X11 window
// `owner` when it is not 0. launcher_mode reads them back as that request.
std::vector<std::string> launcher_desktop_words(const char* program, const char* rom, int resume,
                                                unsigned long owner);

// The process exit code.
int launcher_main(int argc, char** argv, GameRunner runner);

// The runner tells that the game's battery save at `path` could not be
// written when the run ended, and why; a desktop launch shows it in a box in
// place of the start failure.
void launcher_note_unsaved(const char* path, const char* reason);
// The runner tells why it refused to start the game (a file of the game that
// is another of its files, say); a desktop launch names it in its box in
// place of the start failure's.
void launcher_note_start_refused(const char* reason);
// The runner tells that the state at `path` it was to start from could not
// be loaded, and why; a desktop launch that resumes names it in its box as
// the quick state, in place of the start failure's.
void launcher_note_state_unloaded(const char* path, const char* reason);
// The runner tells at start that the battery save at `path` was refused, and
// why, so that none of the game's saves can be kept; a desktop launch shows
// it in a box at once.
void launcher_note_save_refused(const char* path, const char* reason);

// The ROM's data folder, ending in '/', created when missing: the user's
// data folder, "Vantorin", then the SHA-1 of the whole file in lower-case
// hex. Allocated by SDL (release with SDL_free); null when the file cannot
// be read or the folder cannot be had.
char* launcher_save_folder(const char* rom);
// launcher_save_folder; when it gives none, a box owned by `owner` that
// names the ROM and why it cannot be read (its size past the largest ROM,
// not a regular file, or the system's error), or else that the data folder
// cannot be created; and null.
char* launcher_save_folder_told(SDL_Window* owner, const char* rom);
// 1 when the quick state of the data folder `folder` is the ROM itself or
// the folder's battery save (a link put there, say): a resume would load it.
int launcher_quick_state_refused(const char* rom, const char* folder);

// Starts a new process of this program: a desktop launch of `rom` (with the
// quick state when resume is set), or the ROM library when rom is null.
// The caller goes on at once; the child is reaped by launcher_reap_children.
// A process that cannot be started is told in a box owned by `owner`.
// 1 when the process was started.
int launcher_spawn(SDL_Window* owner, const char* rom, int resume);
// Opens a folder in the desktop's file browser (xdg-open from PATH), a
// process reaped like a game. 0 when it could not be started; one that ends
// with a non-zero exit code is handed out by launcher_take_unopened_folder.
int launcher_open_folder(const char* folder);
// Reaps the started processes that have ended, without waiting; returns how
// many still run. Call it once per pass or turn of a loop.
int launcher_reap_children();
// The folder of a file browser that ended in failure and has not been told
// yet (oldest first; free it with free()), or null.
char* launcher_take_unopened_folder();

// Lets the user choose a ROM file. Returns the path (free it with free()),
// or null: *cancelled is 1 when the user cancelled (nothing shown), 0 after
// a failure (told in a box owned by `owner`). While the chooser is open the
// owner's input is dropped and a quit request ends the choice as a cancel
// and is delivered again afterwards.
char* launcher_pick_rom(SDL_Window* owner, int* cancelled);
