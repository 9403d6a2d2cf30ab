// Writing a file without ever destroying the previous one: the new content
// goes to a temporary file beside the target, which replaces the target only
// once it is complete.
#pragma once

struct mCore;
struct VFile;

// Opens a fresh temporary file beside `path` for writing. Returns null (and
// creates nothing) when it cannot. `temp_path` receives its name.
struct VFile* file_replace_begin(const char* path, char* temp_path, unsigned temp_size);
// Closes `file`; when `ok`, renames the temporary file over `path`, otherwise
// removes it. Returns 1 when `path` now holds the new content.
int file_replace_finish(struct VFile* file, const char* temp_path, const char* path, int ok);

// Writes the core's named state (all extra data) to `path` through a
// temporary file. Returns 1 on success; on failure `path` is untouched.
int state_write_named(struct mCore* core, const char* path);
