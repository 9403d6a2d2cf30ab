// Hands arbitrary bytes to the settings store as its file, then reads them as
// the settings record and the ROM library do and merges a write into them.
// What must hold whatever the file holds: a file the store reads is a key
// file that saves and reloads to the same values, a write keeps every key and comment
// group it was given and adds its own, the library's list stays within its
// limits, and the library saved over the file reads back as it was.
#include <glib.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "shared/settings.h"
#include "shell/library.h"
#include "shell/settings_store.h"
#include "fuzz_checks.h"

namespace {

constexpr const char* PROBE_KEY = "FuzzProbe";

const std::string& work_folder() { return fuzz_work_folder("settings"); }

// Every file a run left (set-aside copies, temporary files) goes, so that
// each input starts from the file alone.
void clear_folder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(work_folder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  require(f != nullptr);
  require(size == 0 || std::fwrite(data, 1, size, f) == size);
  require(std::fclose(f) == 0);
}

std::string saved_text(GKeyFile* file) {
  gsize length = 0;
  gchar* data = g_key_file_to_data(file, &length, nullptr);
  std::string text(data ? data : "", length);
  g_free(data);
  return text;
}

// A value as it reads after it was written once: GLib reads a line end of CR
// LF as LF, so a carriage return that ended the file's last line goes.
std::string_view without_carriage_returns(std::string_view value) {
  while (!value.empty() && value.back() == '\r') value.remove_suffix(1);
  return value;
}

// Every key of `before` has its value in `after`, but for the probe, which
// the fuzzer's write sets.
bool keys_kept(GKeyFile* before, GKeyFile* after) {
  gsize group_count = 0;
  gchar** groups = g_key_file_get_groups(before, &group_count);
  bool kept = true;
  for (gsize g = 0; g < group_count && kept; ++g) {
    gsize key_count = 0;
    gchar** keys = g_key_file_get_keys(before, groups[g], &key_count, nullptr);
    for (gsize k = 0; keys && k < key_count && kept; ++k) {
      if (std::strcmp(groups[g], SHELL_STORE_GROUP) == 0 && std::strcmp(keys[k], PROBE_KEY) == 0) continue;
      gchar* was = g_key_file_get_value(before, groups[g], keys[k], nullptr);
      gchar* now = g_key_file_get_value(after, groups[g], keys[k], nullptr);
      kept = was && now && without_carriage_returns(was) == without_carriage_returns(now);
      g_free(was);
      g_free(now);
    }
    g_strfreev(keys);
  }
  g_strfreev(groups);
  return kept;
}

void set_probe(GKeyFile* file, void* context) {
  shell_store_set_u32(file, SHELL_STORE_GROUP, PROBE_KEY, *static_cast<uint32_t*>(context));
}

void check_library(const RomLibrary* library) {
  require(library->count >= 0 && library->count <= LIBRARY_MAX);
  require(library->selected == (library->count > 0 ? 0 : -1));
  for (int i = 0; i < library->count; ++i) {
    const char* entry = library->entries[i];
    require(entry != nullptr && entry[0] != '\0');
    require(std::strlen(entry) <= size_t(LIBRARY_ENTRY_MAX_BYTES));
    require(g_utf8_validate(entry, -1, nullptr));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  clear_folder();
  const std::string path = work_folder() + "/settings.ini";
  write_file(path, data, size);
  shell_store_set_path(path.c_str());

  // A file the store reads saves and reloads to the same keys and values.
  // (The text itself may differ: GLib drops a carriage return that ends a
  // comment line each time, as it reads CR LF line ends.)
  GKeyFile* before = shell_store_read(path.c_str());
  require(before != nullptr);
  const std::string text = saved_text(before);
  GKeyFile* again = g_key_file_new();
  require(g_key_file_load_from_data(again, text.data(), text.size(),
                                    static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                                    nullptr) ||
          text.empty());
  require(keys_kept(before, again) && keys_kept(again, before));
  g_key_file_free(again);

  Settings settings;
  settings_init_defaults(&settings);
  shell_load_settings(&settings);

  RomLibrary library;
  library_init(&library);
  library_load(&library, library_store());
  check_library(&library);

  // The merge of a write: everything the file held stays, the new key lands.
  uint32_t probe = size > 0 ? uint32_t(data[0]) * 16777619u + uint32_t(size) : 7u;
  require(shell_store_edit(path.c_str(), set_probe, &probe) == 1);
  GKeyFile* after = shell_store_read(path.c_str());
  uint32_t stored = 0;
  require(shell_store_get_u32(after, SHELL_STORE_GROUP, PROBE_KEY, &stored) == 1 && stored == probe);
  require(keys_kept(before, after));
  g_key_file_free(after);
  g_key_file_free(before);

  // The list saved over the merged file reads back entry for entry.
  library_save(&library, library_store());
  RomLibrary reread;
  library_init(&reread);
  library_load(&reread, library_store());
  require(reread.count == library.count);
  for (int i = 0; i < library.count; ++i) require(std::strcmp(reread.entries[i], library.entries[i]) == 0);
  library_free(&reread);
  library_free(&library);
  shell_store_set_path(nullptr);
  return 0;
}
