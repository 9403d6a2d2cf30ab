// Writing a file without ever destroying the previous one: the new content
// goes to a temporary file beside the target, which replaces the target only
// once it is complete.
#pragma once

#include <cstddef>

#include "platform/file_checks.h"

struct mCore;

struct FileReplace {
  char target[FILE_PATH_MAX];  // the file replaced: the path with its links followed
  char temp[FILE_PATH_MAX];    // the temporary file beside it
  int fd;                      // the temporary file, open for writing; -1 when none
};

// Creates a fresh temporary file beside the file `path` names, under a short
// name of its own, so that any name the folder takes can be written. Refuses (0,
// errno set, nothing created) when that file exists and is not a regular
// file the program may write (EISDIR for a directory, FILE_ERROR_NOT_REGULAR
// for a pipe or a device), or when no temporary file can be made there.
// A link at `path` is followed, so the link stays and its file is replaced.
// The temporary stays locked until file_replace_finish. The temporaries that
// writes of the same file left behind when their process was killed are
// removed: only regular files named as this file's temporaries are, and never
// one another write, in this process or another, still holds.
int file_replace_begin(FileReplace* r, const char* path);
// Flushes the temporary file; when `ok`, renames it over the target,
// otherwise removes it; then closes it. Returns 1 when the target now holds
// the new content; on 0 errno tells why.
int file_replace_finish(FileReplace* r, int ok);

// The whole of `data` as the new content of `path`. 1, or 0 with errno set
// (as file_replace_begin sets it) and the old file untouched; `*opened` (when
// given) tells whether the temporary file was made, that is whether the
// failure came from writing.
int file_replace_write(const char* path, const void* data, size_t size, int* opened = nullptr);

// Writes the core's named state (all extra data) to `path` through a
// temporary file. Returns 1 on success; on failure `path` is untouched and
// errno tells why (file_error_text reads it).
int state_write_named(struct mCore* core, const char* path);
