// Where the settings outlive a process: one key file under the user's
// configuration folder, $XDG_CONFIG_HOME/Vantorin/settings.ini (default
// ~/.config/Vantorin/settings.ini), shared by every process of the program.
// Values are unsigned 32-bit decimals; a value that is not one reads as
// missing. Every write locks the file, reloads it, changes only what this
// process changed and replaces the file atomically through a temporary file,
// so no process undoes another's values, and keys it does not know survive.
// Only a regular file of at most 1 MiB is read, and never with a blocking
// open; anything else is broken and set aside by the next write. A store
// that cannot be read or is write-protected is never replaced: changes then
// hold for the run and the failure is told once on standard error.
#pragma once

#include <cstdint>
#include <string>

struct Settings;
typedef struct _GKeyFile GKeyFile;

// The group that holds the settings values.
inline constexpr const char* SHELL_STORE_GROUP = "Software\\Vantorin";

// Switches the runner overrode from its command line (--mute,
// --no-extensions) without the user asking for it to be kept.
enum ShellOverride : uint32_t {
  SHELL_OVERRIDE_AUDIO = 1u << 0,
  SHELL_OVERRIDE_EXTENDED = 1u << 1,
};

// The store file's path: the one set by shell_store_set_path, else the
// default under XDG_CONFIG_HOME or HOME. Empty when there is no home.
std::string shell_store_path();
// Points this process's store at `path` (tests use a temporary file); null
// returns to the default.
void shell_store_set_path(const char* path);

// The file as it is now, read without locking (writes replace it whole). A
// missing, unreadable or broken file reads as empty. Never null; free it with
// g_key_file_free.
GKeyFile* shell_store_read(const char* path);
// Locks the file, reloads it, lets `edit` change it and saves it. A broken
// file is first moved aside to the first free name of "<path>.bad",
// "<path>.bad.1", ...; a file that cannot be read is left alone and nothing
// is saved. 1 when saved.
using ShellStoreEdit = void (*)(GKeyFile* file, void* context);
int shell_store_edit(const char* path, ShellStoreEdit edit, void* context);
// One stored unsigned 32-bit value; 0 when missing or not such a number.
int shell_store_get_u32(GKeyFile* file, const char* group, const char* name, uint32_t* value);
void shell_store_set_u32(GKeyFile* file, const char* group, const char* name, uint32_t value);

// Reads the stored values over the record and bumps its change counter.
// Changes this process could not store are kept over what the file says.
void shell_load_settings(Settings* settings);
// Stores the record's values that this process changed since it last read
// or wrote the store, and every value the store lacks; the values other
// processes stored meanwhile stay. 1 when the store was written.
int shell_save_settings(const Settings* settings);
// Writes one value; 1 when the store was written.
int shell_write_setting(const char* name, uint32_t value);
// Flips the large-map switch and stores that switch alone. It counts as the
// user's own change of the switch.
void shell_toggle_extended(Settings* settings);

// The runner tells which switches its command line overrode after loading
// the settings: saves keep writing the loaded value of such a switch, so a
// one-off --mute never reaches the store.
void shell_note_overrides(uint32_t overrides);
// The user changed these switches (menu or hotkey): saves write the
// record's own value again.
void shell_release_overrides(uint32_t overrides);
