// The ROM library's list: what may join it, what it keeps, and how it is
// kept in the settings store.
#include "shell/library.h"

#include <glib.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/settings_store.h"
#include "shell/shell_texts.h"

namespace {

constexpr const char* NAME_COUNT = "Count";
constexpr const char* HINT_EMPTY = "Add a .gba ROM to get started. You can also drop ROM files into this window.";
constexpr const char* HINT_LISTED =
    "Select a game and choose Play, or double-click it. Resume State loads its last quick save.";

int is_rom_path(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (!dot || strcasecmp(dot, SHELL_ROM_EXTENSION) != 0) return 0;
  struct stat st;
  return stat(path, &st) == 0;
}

constexpr char ENTRY_PREFIX[] = "Game";

void entry_name(int index, char* out, size_t size) { std::snprintf(out, size, "%s%d", ENTRY_PREFIX, index); }

// The store file, read once per load of the list; while `editing`, the file
// an exclusive change of the store holds locked, which the store writes.
struct KeyFileStore {
  GKeyFile* file;
  bool editing;
};
KeyFileStore key_file_store = {nullptr, false};

GKeyFile* store_file(KeyFileStore* store, int fresh) {
  if (store->editing) return store->file;
  if (fresh && store->file) {
    g_key_file_free(store->file);
    store->file = nullptr;
  }
  if (!store->file) store->file = shell_store_read(shell_store_path().c_str());
  return store->file;
}

uint32_t key_file_count(void* context) {
  uint32_t count = 0;
  if (!shell_store_get_u32(store_file(static_cast<KeyFileStore*>(context), 1), LIBRARY_STORE_GROUP, NAME_COUNT,
                           &count))
    return 0;
  return count;
}

char* key_file_entry(void* context, int index) {
  char name[24];
  entry_name(index, name, sizeof name);
  // GLib refuses a value that is not UTF-8 text.
  gchar* text = g_key_file_get_string(store_file(static_cast<KeyFileStore*>(context), 0), LIBRARY_STORE_GROUP,
                                      name, nullptr);
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  char* entry = length > 0 && length <= static_cast<size_t>(LIBRARY_ENTRY_MAX_BYTES) ? strdup(text) : nullptr;
  g_free(text);
  return entry;
}

struct ListWrite {
  const char* const* entries;
  int count;
};

// 1 when the key `key` is an entry's, past the first `count`: an entry
// removed, or one that was never read.
bool entry_past(const char* key, int count) {
  constexpr size_t PREFIX = sizeof ENTRY_PREFIX - 1;
  guint64 index = 0;
  if (std::strncmp(key, ENTRY_PREFIX, PREFIX) != 0 ||
      !g_ascii_string_to_unsigned(key + PREFIX, 10, static_cast<guint64>(count), G_MAXINT, &index, nullptr))
    return false;
  char name[24];
  entry_name(static_cast<int>(index), name, sizeof name);
  return std::strcmp(name, key) == 0;
}

// The list is its count and that many entries: the keys of entries past
// the count go, so a removed entry leaves nothing behind.
void write_list(GKeyFile* file, void* context) {
  const auto* list = static_cast<const ListWrite*>(context);
  char name[24];
  for (int i = 0; i < list->count; ++i) {
    entry_name(i, name, sizeof name);
    g_key_file_set_string(file, LIBRARY_STORE_GROUP, name, list->entries[i]);
  }
  shell_store_set_u32(file, LIBRARY_STORE_GROUP, NAME_COUNT, static_cast<uint32_t>(list->count));
  gchar** keys = g_key_file_get_keys(file, LIBRARY_STORE_GROUP, nullptr, nullptr);
  for (gchar** key = keys; key && *key; ++key)
    if (entry_past(*key, list->count)) g_key_file_remove_key(file, LIBRARY_STORE_GROUP, *key, nullptr);
  g_strfreev(keys);
}

void key_file_write(void* context, const char* const* entries, int count) {
  auto* store = static_cast<KeyFileStore*>(context);
  ListWrite list{entries, count};
  if (store->editing) {
    write_list(store->file, &list);
    return;
  }
  if (store->file) {
    g_key_file_free(store->file);
    store->file = nullptr;
  }
  shell_store_edit(shell_store_path().c_str(), write_list, &list);
}

struct ExclusiveRun {
  KeyFileStore* store;
  void (*apply)(void* argument);
  void* argument;
  bool ran;
};

void run_locked(GKeyFile* file, void* context) {
  auto* run = static_cast<ExclusiveRun*>(context);
  GKeyFile* cached = run->store->file;
  run->store->file = file;
  run->store->editing = true;
  run->apply(run->argument);
  run->store->editing = false;
  run->store->file = cached;
  run->ran = true;
}

// The store's edit locks the file and reloads it: the change reads and
// writes that reloaded file, which the edit then saves.
int key_file_exclusive(void* context, void (*apply)(void* argument), void* argument) {
  ExclusiveRun run{static_cast<KeyFileStore*>(context), apply, argument, false};
  shell_store_edit(shell_store_path().c_str(), run_locked, &run);
  return run.ran;
}

const LibraryStore KEY_FILE_STORE = {&key_file_store, key_file_count, key_file_entry, key_file_write,
                                     key_file_exclusive};

// One change of the list: the entry added, or the entry removed and the row
// the window showed it in.
struct ListChange {
  RomLibrary* library;
  const LibraryStore* store;
  std::string path;
  bool remove;
  int row;
  LibraryAddResult added;
};

void make_change(ListChange* c) {
  RomLibrary* library = c->library;
  if (c->remove) {
    // The row the window showed, unless the stored list has moved it.
    int row = c->row < library->count && c->path == library->entries[c->row] ? c->row : -1;
    for (int i = 0; row < 0 && i < library->count; ++i)
      if (c->path == library->entries[i]) row = i;
    if (row >= 0) {
      std::free(library->entries[row]);
      for (int i = row; i + 1 < library->count; ++i) library->entries[i] = library->entries[i + 1];
      library->entries[--library->count] = nullptr;
      library_save(library, *c->store);
    }
    library->selected = library->count > 0 ? 0 : -1;
    return;
  }
  // Linux names are case-sensitive: only the same bytes are the same file name.
  for (int i = 0; i < library->count; ++i) {
    if (c->path == library->entries[i]) {
      library->selected = i;
      c->added = LIBRARY_ALREADY_LISTED;
      return;
    }
  }
  char* copy = library->count < LIBRARY_MAX ? strdup(c->path.c_str()) : nullptr;
  if (!copy) {
    c->added = LIBRARY_FULL;
    return;
  }
  library->entries[library->count++] = copy;
  library_save(library, *c->store);
  library->selected = library->count - 1;
  c->added = LIBRARY_ADDED;
}

// Reads the stored list, keeping the selected entry selected where it is
// still listed, and makes the change on it.
void change_stored(void* argument) {
  auto* c = static_cast<ListChange*>(argument);
  const char* selected = library_selected_path(c->library);
  const bool had_selection = selected != nullptr;
  const std::string kept = had_selection ? selected : "";
  library_load(c->library, *c->store);
  for (int i = 0; had_selection && i < c->library->count; ++i)
    if (kept == c->library->entries[i]) c->library->selected = i;
  make_change(c);
}

void change_list(ListChange* c) {
  if (!c->store->exclusive(c->store->context, change_stored, c)) make_change(c);
}

}  // namespace

void library_init(RomLibrary* library) {
  if (!library) return;
  std::memset(library, 0, sizeof *library);
  library->selected = -1;
  settings_init_defaults(&library->settings);
}

void library_free(RomLibrary* library) {
  if (!library) return;
  for (int i = 0; i < library->count; ++i) std::free(library->entries[i]);
  library->count = 0;
  library->selected = -1;
}

void library_load(RomLibrary* library, const LibraryStore& store) {
  if (!library) return;
  library_free(library);
  uint32_t stored = store.read_count(store.context);
  if (stored > static_cast<uint32_t>(LIBRARY_MAX)) stored = LIBRARY_MAX;
  for (int i = 0; i < static_cast<int>(stored); ++i) {
    char* entry = store.read_entry(store.context, i);
    if (entry) library->entries[library->count++] = entry;
  }
  library->selected = library->count > 0 ? 0 : -1;
}

void library_save(const RomLibrary* library, const LibraryStore& store) {
  if (!library) return;
  store.write(store.context, library->entries, library->count);
}

LibraryAddResult library_add_rom(RomLibrary* library, const char* path, const LibraryStore& store) {
  if (!library || !path) return LIBRARY_NOT_A_ROM;
  if (!g_utf8_validate(path, -1, nullptr)) return LIBRARY_NOT_TEXT;
  if (!is_rom_path(path)) return LIBRARY_NOT_A_ROM;
  ListChange change{library, &store, path, false, -1, LIBRARY_FULL};
  change_list(&change);
  return change.added;
}

int library_remove_selected(RomLibrary* library, const LibraryStore& store) {
  const char* path = library_selected_path(library);
  if (!path) return 0;
  ListChange change{library, &store, path, true, library->selected, LIBRARY_ADDED};
  change_list(&change);
  return 1;
}

void library_select(RomLibrary* library, int row) {
  if (!library) return;
  library->selected = row >= 0 && row < library->count ? row : -1;
}

const char* library_selected_path(const RomLibrary* library) {
  if (!library || library->selected < 0 || library->selected >= library->count) return nullptr;
  return library->entries[library->selected];
}

const char* library_hint(const RomLibrary* library) {
  return library && library->count > 0 ? HINT_LISTED : HINT_EMPTY;
}

int library_control_enabled(const RomLibrary* library, int control) {
  if (control == LIBRARY_ADD_ROM || control == LIBRARY_LIST) return 1;
  return library_selected_path(library) != nullptr;
}

const char* library_file_name(const char* path) {
  if (!path) return "";
  const char* slash = std::strrchr(path, '\\');
  if (!slash) slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

const LibraryStore& library_store() { return KEY_FILE_STORE; }

LibraryLayout library_layout(int w, int h) {
  constexpr int MARGIN = 16, HINT_TOP = 14, HINT_H = 40, LIST_TOP = 60, LIST_LESS = 126;
  constexpr int BUTTON_PITCH = 126, BUTTON_W = 116, BUTTON_H = 32, BUTTON_FROM_BOTTOM = 50, COLUMN_LESS = 20;
  LibraryLayout layout{};
  layout.hint = LibraryRect{MARGIN, HINT_TOP, w - 2 * MARGIN, HINT_H};
  layout.list = LibraryRect{MARGIN, LIST_TOP, w - 2 * MARGIN, h - LIST_LESS};
  for (int k = 0; k < LIBRARY_BUTTON_COUNT; ++k)
    layout.buttons[k] = LibraryRect{MARGIN + BUTTON_PITCH * k, h - BUTTON_FROM_BOTTOM, BUTTON_W, BUTTON_H};
  layout.game_column = (w - 2 * MARGIN) / 3;
  layout.location_column = 2 * (w - 2 * MARGIN) / 3 - COLUMN_LESS;
  return layout;
}
