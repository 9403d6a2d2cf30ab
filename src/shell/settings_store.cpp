#include "shell/settings_store.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/settings.h"

namespace {

constexpr const char* STORE_FOLDER = "Vantorin";
constexpr const char* STORE_FILE = "settings.ini";
constexpr const char* LOCK_SUFFIX = ".lock";
constexpr const char* BAD_SUFFIX = ".bad";
constexpr int STORE_FOLDER_MODE = 0700;
constexpr int LOCK_FILE_MODE = 0600;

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

// Fields in the stored order, written as they are.
void write_all(GKeyFile* file, void* context) {
  const Settings* s = static_cast<const Settings*>(context);
  const int32_t audio = overrides.active & SHELL_OVERRIDE_AUDIO ? overrides.loaded_audio : s->audio;
  const int32_t extended = overrides.active & SHELL_OVERRIDE_EXTENDED ? overrides.loaded_extended : s->extended;
  auto put = [file](const char* name, int32_t value) {
    shell_store_set_u32(file, SHELL_STORE_GROUP, name, static_cast<uint32_t>(value));
  };
  put(NAME_AUDIO, audio);
  put(NAME_VSYNC, s->vsync);
  put(NAME_EXTENDED, extended);
  put(NAME_MOUSE, s->mouse);
  put(NAME_SPEED, s->speed);
  shell_store_set_u32(file, SHELL_STORE_GROUP, NAME_ZOOM, zoom_to_stored(s->zoom_sensitivity));
  char name[16];
  for (int i = 0; i < GBA_BUTTON_COUNT; ++i) {
    std::snprintf(name, sizeof name, "Binding%d", i);
    put(name, s->binding[i]);
  }
  for (int i = 0; i < HOTKEY_COUNT; ++i) {
    std::snprintf(name, sizeof name, "Hotkey%d", i);
    put(name, s->hotkey[i]);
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

// Loads path into file. 1 when the file was read or is missing; 0 when it
// exists but cannot be read. *unparsable tells a file that is there but
// not a key file.
int load_file(GKeyFile* file, const char* path, int* unparsable) {
  *unparsable = 0;
  GError* error = nullptr;
  if (g_key_file_load_from_file(file, path,
                                static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                                &error))
    return 1;
  const bool missing = error->domain == G_FILE_ERROR && error->code == G_FILE_ERROR_NOENT;
  const bool broken = error->domain == G_KEY_FILE_ERROR;
  g_error_free(error);
  if (broken) *unparsable = 1;
  return missing || broken;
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
  return base + "/" + STORE_FOLDER + "/" + STORE_FILE;
}

void shell_store_set_path(const char* path) { explicit_path = path ? path : ""; }

GKeyFile* shell_store_read(const char* path) {
  GKeyFile* file = g_key_file_new();
  int unparsable = 0;
  if (path && path[0] && (!load_file(file, path, &unparsable) || unparsable)) {
    // Whatever a failed load left behind is not the file's content.
    g_key_file_free(file);
    file = g_key_file_new();
  }
  return file;
}

int shell_store_edit(const char* path, ShellStoreEdit edit, void* context) {
  if (!path || !path[0] || !edit) return 0;
  const std::string target = path;
  if (g_mkdir_with_parents(folder_of(target).c_str(), STORE_FOLDER_MODE) != 0) return 0;
  const std::string lock_path = target + LOCK_SUFFIX;
  const int lock = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, LOCK_FILE_MODE);
  if (lock < 0) return 0;
  int ok = 0;
  while (flock(lock, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(lock);
      return 0;
    }
  }
  GKeyFile* file = g_key_file_new();
  int unparsable = 0;
  if (load_file(file, path, &unparsable)) {
    if (unparsable) {
      // Kept for the user to look at; the store starts again empty.
      g_key_file_free(file);
      file = g_key_file_new();
      const std::string bad = target + BAD_SUFFIX;
      std::rename(path, bad.c_str());
    }
    edit(file, context);
    ok = g_key_file_save_to_file(file, path, nullptr) ? 1 : 0;
  }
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
  char name[16];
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
  bump_counter(settings);
}

int shell_save_settings(const Settings* settings) {
  if (!settings) return 0;
  const std::string path = shell_store_path();
  return shell_store_edit(path.c_str(), write_all, const_cast<Settings*>(settings));
}

int shell_write_setting(const char* name, uint32_t value) {
  if (!name) return 0;
  const std::string path = shell_store_path();
  OneValue one{name, value};
  return shell_store_edit(path.c_str(), write_one, &one);
}

void shell_toggle_extended(Settings* settings) {
  if (!settings) return;
  settings_toggle_extended(settings);
  shell_release_overrides(SHELL_OVERRIDE_EXTENDED);
  shell_write_setting(NAME_EXTENDED, static_cast<uint32_t>(settings->extended));
}

void shell_note_overrides(uint32_t which) { overrides.active |= which; }

void shell_release_overrides(uint32_t which) { overrides.active &= ~which; }
