// The battery save, kept in memory and written back to its file whenever the
// core flushes it and when the core closes it. The core never maps the file
// itself, so no store into the save can fault on a pipe, a device, a full
// disk or a file cut short by someone else; a write that fails is reported
// and leaves the old file as it was.
#pragma once

#include <cstddef>

struct VFile;

// The largest battery save the core makes (128 KiB of flash) with room for
// the clock data kept after it. A longer file is no save of this program's.
constexpr size_t BATTERY_SAVE_MAX = 0x20000 + 0x1000;

// What became of the game's saves, kept by the caller for the whole run.
struct BatterySaveStatus {
  int unwritten;  // 1 while the file lacks what the game last saved
  int error;      // errno of the latest write that failed
};

// Opens (creating when missing) the battery save at `path` and reads it
// whole. Returns the library file record to hand to the core's loadSave, or
// null when `path` is no regular file, is longer than BATTERY_SAVE_MAX or
// cannot be read. A save the program may read but not write (write-protected,
// or in a folder it may not write) is played all the same: each save of the
// game that cannot reach the file is reported once, and `status` (when not
// null; it must outlive the record) tells whether the file lacks the last
// one. Closing the record writes back what changed since the last write.
struct VFile* battery_save_open(const char* path, BatterySaveStatus* status = nullptr);
