// Writing a file without ever destroying the previous one: the new content
// goes to a temporary file beside the target, which replaces the target only
// once it is complete.
#pragma once

#include <cstddef>

struct mCore;

// Removes the temporaries that writes of `path` (links followed) left beside
// it when their process was killed midway, as each write does before it
// writes: only regular files named as that file's temporaries, never one
// another write still holds.
void file_replace_clear_leftovers(const char* path);

// The whole of `data` as the new content of `path`. 1, or 0 with errno set
// (as file_replace_begin sets it) and the old file untouched; `*opened` (when
// given) tells whether the temporary file was made, that is whether the
// failure came from writing.
int file_replace_write(const char* path, const void* data, size_t size, int* opened = nullptr);

// Writes the core's named state (all extra data) to `path` through a
// temporary file. Returns 1 on success; on failure `path` is untouched and
// errno tells why (file_error_text reads it).
int state_write_named(struct mCore* core, const char* path);
