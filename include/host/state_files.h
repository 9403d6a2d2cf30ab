// Save states: the library's named-state files, written and read through the
// core, with a fallback reader for PNG files that carry the raw state in a
// "gbAs" chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct mCore;

// Bumped by every successful load made after start-up, so the main loop can
// drop whatever it derived from the old game memory. Never decremented.
extern int state_generation;

// (core, UTF-8 path) -> 1 on success, 0 on failure. The shell's menu calls
// the state functions through this type.
using StateFileCallback = int (*)(struct mCore* core, const char* path);

// Writes the core's named state to `path` without destroying an older file
// there unless the new one is complete. Prints "Saved state: PATH" or
// "Unable to save state: PATH: REASON".
int state_save_file(struct mCore* core, const char* path);

// Loads a named state or, failing that, a PNG with a "gbAs" chunk. A refused
// state changes nothing: neither the machine nor the battery save. Does not
// touch `state_generation`. On failure *reason (when given) tells why: the
// file's open error, or that it is no state this game can load.
int state_load_file(struct mCore* core, const char* path, const char** reason = nullptr);

// state_load_file, then on success `state_generation` + 1 and
// "Loaded state: ...".
int state_load_announced(struct mCore* core, const char* path);

// PNG fallback over the whole file's bytes: finds the first "gbAs" chunk and
// inflates it into `state`, which must hold exactly the core's state size.
// Returns 1 only when the chunk inflates to exactly `state.size()` bytes;
// on 0 `state` is zeroed. Pure: no file, no core.
int state_png_extract(std::span<const uint8_t> file, std::span<uint8_t> state);
