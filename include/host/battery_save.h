// The battery save, kept in memory and written back to its file whenever the
// core flushes it and when the core closes it. The core never maps the file
// itself, so no store into the save can fault on a pipe, a device, a full
// disk or a file cut short by someone else; a write that fails is reported
// and leaves the old file as it was.
#pragma once

#include <cstddef>

#include "shared/gba.h"

struct VFile;

// What became of the game's saves, kept by the caller for the whole run.
struct BatterySaveStatus {
  int unwritten;  // 1 while the file lacks what the game last saved
  int error;      // errno of the latest write that failed
};

// Opens (creating when missing) the battery save at `path` and reads it
// whole. Returns the library file record to hand to the core's loadSave, or
// null when `path` is no regular file, is longer than BATTERY_SAVE_MAX or
// cannot be read; `status->error` then tells why (EFBIG for a longer file,
// FILE_ERROR_NOT_REGULAR for a pipe or a device). A save the program may
// read but not write (write-protected, or in a folder it may not write) is
// played all the same: each save of the
// game that cannot reach the file is reported once, and `status` (when not
// null; it must outlive the record) tells whether the file lacks the last
// one. Closing the record writes back what changed since the last write.
struct VFile* battery_save_open(const char* path, BatterySaveStatus* status = nullptr);

// The save of a game whose file `path` was refused for `error`: an empty
// save kept in memory, so the game plays on, whose every save is reported
// once as a save that cannot reach the file, and leaves `status` telling the
// loss, as an unwritable save does. The file is never opened.
struct VFile* battery_save_unkept(const char* path, int error, BatterySaveStatus* status = nullptr);

// Writes back at once what every open save holds and its file lacks, for
// an end that leaves the core no time to (the display gone).
void battery_save_write_all();
