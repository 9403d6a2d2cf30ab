// The ROM library: the list of ROM files the user added, kept in the
// settings store, and the window that plays them, each game in a process
// of its own. The list and the window's layout are plain data here; the
// window itself is library_run.
#pragma once

#include <cstdint>

#include "shared/settings.h"

constexpr int LIBRARY_MAX = 128;
// The store's group of the list: "Count" and "Game0", "Game1", ...
inline constexpr const char* LIBRARY_STORE_GROUP = "Software\\Vantorin\\Library";
// A stored path longer than this is not read.
constexpr int LIBRARY_ENTRY_MAX_BYTES = 65535;

enum LibraryControl : int {
  LIBRARY_ADD_ROM = 201,
  LIBRARY_PLAY = 202,
  LIBRARY_RESUME = 203,
  LIBRARY_REMOVE = 204,
  LIBRARY_SAVE_FOLDER = 205,
  LIBRARY_LIST = 206,
};
constexpr int LIBRARY_BUTTON_COUNT = 5;

// Where the list is kept; the settings file in the program, a fake in tests.
struct LibraryStore {
  void* context;
  // The stored count; 0 when there is none.
  uint32_t (*read_count)(void* context);
  // Entry i, newly allocated (free()); null when it is missing, not UTF-8
  // text, empty or longer than LIBRARY_ENTRY_MAX_BYTES.
  char* (*read_entry)(void* context, int index);
  // Writes entries 0 to count - 1, then the count. Entries stored beyond it
  // are left as they are.
  void (*write)(void* context, const char* const* entries, int count);
  // Runs `apply` so that no other process writes the list between what
  // `apply` reads and what it writes. 0 when the store could not be read
  // and `apply` was not run.
  int (*exclusive)(void* context, void (*apply)(void* argument), void* argument);
};

struct RomLibrary {
  char* entries[LIBRARY_MAX];  // full paths in UTF-8, owned
  int32_t count;
  int32_t selected;  // row, or -1 for none
  Settings settings;  // the window's own record
};

enum LibraryAddResult : int {
  LIBRARY_ADDED = 0,
  LIBRARY_ALREADY_LISTED = 1,  // that row is selected instead
  LIBRARY_NOT_A_ROM = 2,       // not a ".gba" file, or missing
  LIBRARY_NOT_TEXT = 3,        // the path is not UTF-8
  LIBRARY_FULL = 4,
};

// An empty list with its settings at their defaults.
void library_init(RomLibrary* library);
void library_free(RomLibrary* library);
// Reads the stored list: at most LIBRARY_MAX of the stored count, entries
// that cannot be read skipped and the gap closed. Selects row 0 when there
// are entries.
void library_load(RomLibrary* library, const LibraryStore& store);
void library_save(const RomLibrary* library, const LibraryStore& store);
// Adding and removing change the list as the store holds it now (another
// window may have changed it since this one read it) and leave the library
// showing the list as stored; when the store cannot be read, they change the
// library's own list.
// Validates and appends one file, saves the list and selects the new row.
LibraryAddResult library_add_rom(RomLibrary* library, const char* path, const LibraryStore& store);
// Removes the selected entry, saves the list and selects row 0 when entries
// remain. 0 when nothing was selected.
int library_remove_selected(RomLibrary* library, const LibraryStore& store);
void library_select(RomLibrary* library, int row);
// The selected entry's path, or null.
const char* library_selected_path(const RomLibrary* library);
const char* library_hint(const RomLibrary* library);
// "Add ROM..." always; the others while a row is selected.
int library_control_enabled(const RomLibrary* library, int control);
// The text after the last '/' (or '\'), or the whole path.
const char* library_file_name(const char* path);

// The list kept in the settings store's file.
const LibraryStore& library_store();

// Layout of the window's client area below its menu strip, in window units.
struct LibraryRect {
  int32_t x, y, w, h;
};
struct LibraryLayout {
  LibraryRect hint;
  LibraryRect list;
  LibraryRect buttons[LIBRARY_BUTTON_COUNT];  // in LibraryControl order
  int32_t game_column, location_column;
};
LibraryLayout library_layout(int w, int h);

// Runs the window until it closes; the process exit code.
int library_run();
