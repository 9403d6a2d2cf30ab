// Where the settings outlive a process: one key file under the user's
// configuration folder, $XDG_CONFIG_HOME/Vantorin/settings.ini (default
// ~/.config/Vantorin/settings.ini), shared by every process of the program.
// Values are unsigned 32-bit decimals; a value that is not one reads as
// missing. Every write locks the file, reloads it, sets its values and
// replaces the file atomically, so no process loses another's values, and
// keys it does not know survive.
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
// missing or unparsable file reads as empty. Never null; free it with
// g_key_file_free.
GKeyFile* shell_store_read(const char* path);
// Locks the file, reloads it, lets `edit` change it and saves it. A file
// that cannot be parsed is moved aside to "<path>.bad" first. 1 when saved.
using ShellStoreEdit = void (*)(GKeyFile* file, void* context);
int shell_store_edit(const char* path, ShellStoreEdit edit, void* context);
// One stored unsigned 32-bit value; 0 when missing or not such a number.
int shell_store_get_u32(GKeyFile* file, const char* group, const char* name, uint32_t* value);
void shell_store_set_u32(GKeyFile* file, const char* group, const char* name, uint32_t value);

// Reads the stored values over the record and bumps its change counter.
void shell_load_settings(Settings* settings);
// Writes every stored value of the record; 1 when the store was written.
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
