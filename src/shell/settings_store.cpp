#include "shell/settings_store.h"

#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file_checks.h"
#include "platform/file_replace.h"
#include "platform/uninterrupted.h"
#include "shared/program_name.h"
#include "shared/settings.h"
#include "shell/shell_texts.h"

namespace {

constexpr const char* STORE_FILE = "settings.ini";
constexpr const char* LOCK_SUFFIX = ".lock";
constexpr const char* BAD_SUFFIX = ".bad";
constexpr int STORE_FOLDER_MODE = 0700;
// Far above any real store (a full library is some 60 KiB): a larger file,
// like a pipe or a device, is no store of this program's and is never read.
constexpr size_t STORE_FILE_MAX = 1u << 20;
constexpr size_t STORE_READ_CHUNK = 64u << 10;
// Names tried for setting a broken file aside: .bad, .bad.1, ...
constexpr int BAD_NAME_ATTEMPTS = 1000;
constexpr GKeyFileFlags STORE_LOAD_FLAGS =
    static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);

// Used whenever no valid stored zoom sensitivity is found.
constexpr double STORED_ZOOM_FALLBACK = ZOOM_SENSITIVITY_LOW;
constexpr double ZOOM_STORE_SCALE = 10000.0;
constexpr uint32_t ZOOM_STORED_MIN = 50;
constexpr uint32_t ZOOM_STORED_MAX = 300;
constexpr uint32_t SCANCODE_STORED_MIN = 1;
constexpr uint32_t SCANCODE_STORED_MAX = 511;

constexpr const char* NAME_AUDIO = "Audio";
constexpr const char* NAME_VSYNC = "VSync";
constexpr const char* NAME_EXTENDED = "Extended";
constexpr const char* NAME_MOUSE = "Mouse";
constexpr const char* NAME_SPEED = "Speed";
constexpr const char* NAME_ZOOM = "Zoom";

std::string explicit_path;

// What the command line overrode, and the switch values the store gave
// before it did.
struct Overrides {
  uint32_t active;
  int32_t loaded_audio;
  int32_t loaded_extended;
};
Overrides overrides = {0, 1, 1};

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void bump_counter(Settings* settings) {
  settings->change_counter = static_cast<int32_t>(static_cast<uint32_t>(settings->change_counter) + 1u);
}

void read_switch(GKeyFile* file, const char* name, int32_t* field) {
  uint32_t v = 0;
  if (shell_store_get_u32(file, SHELL_STORE_GROUP, name, &v) && v <= 1) *field = static_cast<int32_t>(v);
}

void read_scancode(GKeyFile* file, const char* name, int32_t* field) {
  uint32_t v = 0;
  if (shell_store_get_u32(file, SHELL_STORE_GROUP, name, &v) && v >= SCANCODE_STORED_MIN && v <= SCANCODE_STORED_MAX)
    *field = static_cast<int32_t>(v);
}

uint32_t zoom_to_stored(double sensitivity) {
  const double scaled = std::trunc(sensitivity * ZOOM_STORE_SCALE + 0.5);
  // Only the presets and loaded values are ever kept here; anything else
  // is stored as a value the next load refuses.
  if (!std::isfinite(scaled) || scaled < 0.0 || scaled > 4294967295.0) return 0;
  return static_cast<uint32_t>(scaled);
}

// The stored values in their stored order: the six switches and numbers,
// the ten bindings, the four hotkeys.
constexpr int STORED_SWITCHES = 6;
constexpr int STORED_COUNT = STORED_SWITCHES + GBA_BUTTON_COUNT + HOTKEY_COUNT;
constexpr const char* SWITCH_NAMES[STORED_SWITCHES] = {NAME_AUDIO, NAME_VSYNC, NAME_EXTENDED,
                                                       NAME_MOUSE, NAME_SPEED, NAME_ZOOM};
constexpr int ZOOM_INDEX = 5;
static_assert(STORED_COUNT <= 32, "one bit per stored value");

// Room for the longest stored name: "Binding" or "Hotkey" and any int.
constexpr size_t STORED_NAME_SIZE = 24;

void stored_name(int index, char* out, size_t size) {
  if (index < STORED_SWITCHES)
    std::snprintf(out, size, "%s", SWITCH_NAMES[index]);
  else if (index < STORED_SWITCHES + GBA_BUTTON_COUNT)
    std::snprintf(out, size, "Binding%d", index - STORED_SWITCHES);
  else
    std::snprintf(out, size, "Hotkey%d", index - STORED_SWITCHES - GBA_BUTTON_COUNT);
}

int stored_index(const char* name) {
  char candidate[STORED_NAME_SIZE];
  for (int i = 0; i < STORED_COUNT; ++i) {
    stored_name(i, candidate, sizeof candidate);
    if (std::strcmp(candidate, name) == 0) return i;
  }
  return -1;
}

// The record's field behind a stored value other than the zoom.
int32_t* stored_field(Settings* s, int index) {
  int32_t* switches[STORED_SWITCHES] = {&s->audio, &s->vsync, &s->extended, &s->mouse, &s->speed, nullptr};
  if (index < STORED_SWITCHES) return switches[index];
  if (index < STORED_SWITCHES + GBA_BUTTON_COUNT) return &s->binding[index - STORED_SWITCHES];
  return &s->hotkey[index - STORED_SWITCHES - GBA_BUTTON_COUNT];
}

// What a save of the record stores, value by value: fields as they are, a
// switch the command line overrode as the store gave it.
void stored_values(const Settings* record, uint32_t* out) {
  Settings s = *record;
  if (overrides.active & SHELL_OVERRIDE_AUDIO) s.audio = overrides.loaded_audio;
  if (overrides.active & SHELL_OVERRIDE_EXTENDED) s.extended = overrides.loaded_extended;
  for (int i = 0; i < STORED_COUNT; ++i)
    out[i] = i == ZOOM_INDEX ? zoom_to_stored(s.zoom_sensitivity) : static_cast<uint32_t>(*stored_field(&s, i));
}

// What this process knows of the store at `path`: the values it last read
// or wrote (a write stores only the values that differ from these, so two
// processes never undo each other's changes), and the changes it could not
// store, which a later read of the store must not take back.
struct StoreMemory {
  std::string path;
  bool known_valid;
  uint32_t known[STORED_COUNT];
  uint32_t unsaved_mask;
  uint32_t unsaved[STORED_COUNT];
};
StoreMemory memory = {};

StoreMemory* memory_for(const std::string& path) {
  if (memory.path != path) {
    memory.path = path;
    memory.known_valid = false;
    memory.unsaved_mask = 0;
  }
  return &memory;
}

struct SaveRequest {
  uint32_t values[STORED_COUNT];
  const StoreMemory* memory;
};

// Writes the values this process changed, and any value the file lacks
// (so the first save makes a complete store); the other processes' values
// stay as the file has them.
void write_changed(GKeyFile* file, void* context) {
  const auto* request = static_cast<const SaveRequest*>(context);
  char name[STORED_NAME_SIZE];
  for (int i = 0; i < STORED_COUNT; ++i) {
    stored_name(i, name, sizeof name);
    const bool changed = !request->memory->known_valid || request->values[i] != request->memory->known[i];
    if (changed || !g_key_file_has_key(file, SHELL_STORE_GROUP, name, nullptr))
      shell_store_set_u32(file, SHELL_STORE_GROUP, name, request->values[i]);
  }
}

struct OneValue {
  const char* name;
  uint32_t value;
};

void write_one(GKeyFile* file, void* context) {
  const OneValue* v = static_cast<const OneValue*>(context);
  shell_store_set_u32(file, SHELL_STORE_GROUP, v->name, v->value);
}

// Reason code beside the errno values: a link whose file is broken.
constexpr int STORE_ERROR_LINKED_BROKEN = -2;

enum StoreLoad { STORE_LOADED, STORE_MISSING, STORE_BROKEN, STORE_UNREADABLE };

// Loads the store file at `path` into `file`. Only a regular file of at most
// STORE_FILE_MAX bytes is read, and its open never waits (a pipe must not
// hold a game's start or the library); anything else there, and a file that
// is no key file, is STORE_BROKEN. A file that is there but cannot be read
// is STORE_UNREADABLE: it must never be written over.
StoreLoad load_file(GKeyFile* file, const char* path, int* error) {
  const int fd = file_open_regular(path, O_RDONLY, error);
  if (fd < 0) {
    if (*error == ENOENT) return STORE_MISSING;
    return *error == FILE_ERROR_NOT_REGULAR || *error == EISDIR ? STORE_BROKEN : STORE_UNREADABLE;
  }
  std::vector<char> bytes;
  StoreLoad result = STORE_LOADED;
  for (;;) {
    const size_t had = bytes.size();
    bytes.resize(had + STORE_READ_CHUNK);
    const ssize_t n = platform_uninterrupted([&] { return read(fd, bytes.data() + had, STORE_READ_CHUNK); });
    bytes.resize(had + static_cast<size_t>(n > 0 ? n : 0));
    if (n < 0) {
      *error = errno;
      result = STORE_UNREADABLE;
    }
    if (n <= 0) break;
    if (bytes.size() > STORE_FILE_MAX) {
      result = STORE_BROKEN;
      break;
    }
  }
  close(fd);
  if (result != STORE_LOADED) return result;
  // A key file is text: the key file reader would stop at a NUL and take
  // what came before (nothing, for a NUL-led file) for the whole store.
  if (std::memchr(bytes.data(), '\0', bytes.size())) return STORE_BROKEN;
  return g_key_file_load_from_data(file, bytes.data(), bytes.size(), STORE_LOAD_FLAGS, nullptr) ? STORE_LOADED
                                                                                                 : STORE_BROKEN;
}

// Moves a broken store (the file a link names, so the link stays) to the
// first of "<name>.bad", "<name>.bad.1", ... that does not exist yet: an
// earlier broken file set aside is never replaced. 1 when moved.
int set_aside(const char* path) {
  char target[FILE_PATH_MAX];
  if (!file_resolve_links(path, target, sizeof target)) return 0;
  for (int attempt = 0; attempt < BAD_NAME_ATTEMPTS; ++attempt) {
    std::string bad = std::string(target) + BAD_SUFFIX;
    if (attempt > 0) bad += "." + std::to_string(attempt);
    if (renameat2(AT_FDCWD, target, AT_FDCWD, bad.c_str(), RENAME_NOREPLACE) == 0) return 1;
    if (errno == EEXIST) continue;
    // A file system without the no-replace rename: link refuses an
    // existing name too.
    if (errno != EINVAL && errno != ENOSYS) return 0;
    if (link(target, bad.c_str()) == 0) return unlink(target) == 0;
    if (errno != EEXIST) return 0;
  }
  return 0;
}

// A store that cannot be written is told once per process; the change
// itself holds for the rest of the run.
void report_unwritten(const char* path, int error) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::fprintf(stderr, "Unable to write settings '%s': %s; changes apply to this run only\n", path,
               error == STORE_ERROR_LINKED_BROKEN ? "it links to a file that is no settings store"
                                                  : file_error_text(error));
}

bool is_link(const char* path) {
  struct stat st {};
  return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

std::string shell_store_path() {
  if (!explicit_path.empty()) return explicit_path;
  // A relative XDG path is to be ignored, like an unset one.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return std::string();
    base = std::string(home) + "/.config";
  }
  return base + "/" + PROGRAM_NAME + "/" + STORE_FILE;
}

void shell_store_set_path(const char* path) { explicit_path = path ? path : ""; }

GKeyFile* shell_store_read(const char* path) {
  GKeyFile* file = g_key_file_new();
  int error = 0;
  if (path && path[0] && load_file(file, path, &error) != STORE_LOADED) {
    // Whatever a failed load left behind is not the file's content.
    g_key_file_free(file);
    file = g_key_file_new();
  }
  return file;
}

int shell_store_edit(const char* path, ShellStoreEdit edit, void* context) {
  if (!path || !path[0] || !edit) return 0;
  const std::string target = path;
  if (g_mkdir_with_parents(folder_of(target).c_str(), STORE_FOLDER_MODE) != 0) {
    report_unwritten(path, errno);
    return 0;
  }
  const std::string lock_path = target + LOCK_SUFFIX;
  // The lock is this program's own file: a link of its name is never
  // followed, so a dangling one makes no file where it points.
  const int lock = open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                        SHELL_LOCK_FILE_MODE);
  if (lock < 0) {
    report_unwritten(path, errno == ELOOP ? FILE_ERROR_NOT_REGULAR : errno);
    return 0;
  }
  if (platform_uninterrupted([&] { return flock(lock, LOCK_EX); }) != 0) {
    report_unwritten(path, errno);
    close(lock);
    return 0;
  }
  // Read, changed and written under the lock: no other process's write
  // falls between the read and the write.
  GKeyFile* file = g_key_file_new();
  int ok = 0;
  int error = 0;
  switch (load_file(file, path, &error)) {
    case STORE_UNREADABLE:
      break;
    case STORE_BROKEN:
      // Through a link, the broken file is another's (the running ROM, say):
      // it stays where it is, as a write-protected store would.
      if (is_link(path)) {
        error = STORE_ERROR_LINKED_BROKEN;
        break;
      }
      // Kept for the user to look at; the store starts again empty.
      g_key_file_free(file);
      file = g_key_file_new();
      ok = set_aside(path);
      error = errno;
      break;
    case STORE_LOADED:
    case STORE_MISSING:
      ok = 1;
      break;
  }
  if (ok) {
    edit(file, context);
    gsize length = 0;
    gchar* data = g_key_file_to_data(file, &length, nullptr);
    // Through a temporary file made afresh beside the store and renamed
    // over it: a link stays a link, a write-protected store is refused, and
    // the temporaries of killed writes are cleared.
    ok = data && file_replace_write(path, data, length);
    error = errno;
    g_free(data);
  }
  if (!ok) report_unwritten(path, error);
  g_key_file_free(file);
  flock(lock, LOCK_UN);
  close(lock);
  return ok;
}

int shell_store_get_u32(GKeyFile* file, const char* group, const char* name, uint32_t* value) {
  *value = 0;
  if (!file) return 0;
  gchar* text = g_key_file_get_value(file, group, name, nullptr);
  if (!text) return 0;
  guint64 parsed = 0;
  const gboolean ok = g_ascii_string_to_unsigned(text, 10, 0, UINT32_MAX, &parsed, nullptr);
  g_free(text);
  if (!ok) return 0;
  *value = static_cast<uint32_t>(parsed);
  return 1;
}

void shell_store_set_u32(GKeyFile* file, const char* group, const char* name, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  g_key_file_set_value(file, group, name, text);
}

void shell_load_settings(Settings* settings) {
  if (!settings) return;
  const std::string path = shell_store_path();
  GKeyFile* file = shell_store_read(path.c_str());
  read_switch(file, NAME_AUDIO, &settings->audio);
  read_switch(file, NAME_VSYNC, &settings->vsync);
  read_switch(file, NAME_EXTENDED, &settings->extended);
  read_switch(file, NAME_MOUSE, &settings->mouse);
  uint32_t v = 0;
  if (shell_store_get_u32(file, SHELL_STORE_GROUP, NAME_SPEED, &v) && v < FAST_FORWARD_SPEED_COUNT)
    settings->speed = static_cast<int32_t>(v);
  // The zoom alone has no kept value: a bad one falls back.
  const int zoom_ok = shell_store_get_u32(file, SHELL_STORE_GROUP, NAME_ZOOM, &v) && v >= ZOOM_STORED_MIN &&
                      v <= ZOOM_STORED_MAX;
  settings->zoom_sensitivity = zoom_ok ? v / ZOOM_STORE_SCALE : STORED_ZOOM_FALLBACK;
  char name[STORED_NAME_SIZE];
  for (int i = 0; i < GBA_BUTTON_COUNT; ++i) {
    std::snprintf(name, sizeof name, "Binding%d", i);
    read_scancode(file, name, &settings->binding[i]);
  }
  for (int i = 0; i < HOTKEY_COUNT; ++i) {
    std::snprintf(name, sizeof name, "Hotkey%d", i);
    read_scancode(file, name, &settings->hotkey[i]);
  }
  g_key_file_free(file);
  overrides.loaded_audio = settings->audio;
  overrides.loaded_extended = settings->extended;
  StoreMemory* m = memory_for(path);
  stored_values(settings, m->known);
  m->known_valid = true;
  // Changes this process could not store still hold for the run.
  for (int i = 0; i < STORED_COUNT; ++i) {
    if (!(m->unsaved_mask & (1u << i))) continue;
    if (i == ZOOM_INDEX)
      settings->zoom_sensitivity = m->unsaved[i] / ZOOM_STORE_SCALE;
    else
      *stored_field(settings, i) = static_cast<int32_t>(m->unsaved[i]);
  }
  bump_counter(settings);
}

int shell_save_settings(const Settings* settings) {
  if (!settings) return 0;
  const std::string path = shell_store_path();
  StoreMemory* m = memory_for(path);
  SaveRequest request{};
  stored_values(settings, request.values);
  request.memory = m;
  const int ok = shell_store_edit(path.c_str(), write_changed, &request);
  for (int i = 0; i < STORED_COUNT; ++i) {
    const bool changed = !m->known_valid || request.values[i] != m->known[i];
    if (ok) {
      m->unsaved_mask &= ~(1u << i);
    } else if (changed) {
      m->unsaved_mask |= 1u << i;
      m->unsaved[i] = request.values[i];
    }
  }
  if (ok) {
    std::memcpy(m->known, request.values, sizeof m->known);
    m->known_valid = true;
  }
  return ok;
}

int shell_write_setting(const char* name, uint32_t value) {
  if (!name) return 0;
  const std::string path = shell_store_path();
  OneValue one{name, value};
  const int ok = shell_store_edit(path.c_str(), write_one, &one);
  const int index = stored_index(name);
  if (index >= 0) {
    StoreMemory* m = memory_for(path);
    if (ok) {
      m->known[index] = value;
      m->unsaved_mask &= ~(1u << index);
    } else {
      m->unsaved[index] = value;
      m->unsaved_mask |= 1u << index;
    }
  }
  return ok;
}

void shell_toggle_extended(Settings* settings) {
  if (!settings) return;
  settings_toggle_extended(settings);
  shell_release_overrides(SHELL_OVERRIDE_EXTENDED);
  shell_write_setting(NAME_EXTENDED, static_cast<uint32_t>(settings->extended));
}

void shell_note_overrides(uint32_t which) { overrides.active |= which; }

void shell_release_overrides(uint32_t which) { overrides.active &= ~which; }
