/*
 * Tests the ROM library model against MemoryStore, an in-memory list whose writes are counted, and
 * against the settings file reached through library_store() in a temporary config folder. The
 * cases cover adding (validation, duplicates, saving, selection), the LIBRARY_MAX cap, removal
 * with the hint and controls that follow the selection, loading that skips unreadable entries
 * while the next save compacts the file, and two libraries sharing one file. A table checks the
 * layout for two window sizes.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../shell/shell_home.h"
#include "shell/library.h"
#include "shell/settings_store.h"

namespace {

// The list kept in memory: a count and the values by index; indexes in
// `unreadable` read like values of another type.
struct MemoryStore {
  uint32_t count = 0;
  std::map<int, std::string> values;
  // Counts calls to write, so a test can tell which operations saved the list.
  int writes = 0;

  static uint32_t read_count(void* c) { return static_cast<MemoryStore*>(c)->count; }
  static char* read_entry(void* c, int i) {
    auto* s = static_cast<MemoryStore*>(c);
    auto it = s->values.find(i);
    // Hands back a strdup copy of the value; an index with no value yields nullptr.
    return it == s->values.end() ? nullptr : strdup(it->second.c_str());
  }
  static void write(void* c, const char* const* entries, int n) {
    auto* s = static_cast<MemoryStore*>(c);
    // Overwrites indexes 0 to n-1 but leaves higher ones in the map; the count set next is what
    // bounds later reads.
    for (int i = 0; i < n; ++i) s->values[i] = entries[i];
    s->count = static_cast<uint32_t>(n);
    ++s->writes;
  }
  static int exclusive(void*, void (*apply)(void*), void* argument) {
    apply(argument);
    return 1;
  }
  LibraryStore store() { return LibraryStore{this, read_count, read_entry, write, exclusive}; }
};

std::vector<std::string> entries_of(const RomLibrary& lib) {
  return std::vector<std::string>(lib.entries, lib.entries + lib.count);
}

class LibraryModel : public testing::Test {
 protected:
  ShellHome home;
  MemoryStore memory;
  RomLibrary lib{};

  void SetUp() override { library_init(&lib); }
  void TearDown() override { library_free(&lib); }
  std::string rom(const std::string& name) {
    const std::string path = home.path(name);
    write_text(path, "rom");
    return path;
  }
};

TEST_F(LibraryModel, AddValidatesAppendsSavesAndSelects) {
  const std::string a = rom("a.gba"), b = rom("B.GBA");
  mkdir(home.path("folder.gba").c_str(), 0700);
  struct Case {
    const char* what;
    std::string path;
    LibraryAddResult want;
    int selected;
  };
  // The cases run in order on one library, so each sees the rows the earlier ones added: a lands
  // at row 0 and b at row 1, re-adding a selects row 0 again, and every rejected path leaves that
  // selection as it was.
  const std::vector<Case> cases = {
      {"a ROM", a, LIBRARY_ADDED, 0},
      {"upper-case extension", b, LIBRARY_ADDED, 1},
      {"already listed: its row is selected", a, LIBRARY_ALREADY_LISTED, 0},
      {"the same name in another case is another file", home.path("A.gba"), LIBRARY_NOT_A_ROM, 0},
      {"missing file", home.path("gone.gba"), LIBRARY_NOT_A_ROM, 0},
      {"a save file", rom("a.sav"), LIBRARY_NOT_A_ROM, 0},
      {"no extension", rom("gba"), LIBRARY_NOT_A_ROM, 0},
      {"not UTF-8", std::string(home.path("\xff.gba")), LIBRARY_NOT_TEXT, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(library_add_rom(&lib, c.path.c_str(), memory.store()), c.want) << c.what;
    EXPECT_EQ(lib.selected, c.selected) << c.what;
  }
  EXPECT_EQ(entries_of(lib), (std::vector<std::string>{a, b}));
  EXPECT_EQ(memory.writes, 2);  // only the additions were saved
  EXPECT_EQ(memory.count, 2u);
  EXPECT_EQ(memory.values[1], b);
}

TEST_F(LibraryModel, TheListHoldsAtMost128) {
  const std::string path = rom("game.gba");
  // The store is filled before loading, so the library starts at the cap without any add.
  memory.count = LIBRARY_MAX;
  for (int i = 0; i < LIBRARY_MAX; ++i) memory.values[i] = "/roms/" + std::to_string(i) + ".gba";
  library_load(&lib, memory.store());
  ASSERT_EQ(lib.count, LIBRARY_MAX);
  EXPECT_EQ(library_add_rom(&lib, path.c_str(), memory.store()), LIBRARY_FULL);
  EXPECT_EQ(lib.count, LIBRARY_MAX);
  EXPECT_EQ(memory.writes, 0);
}

TEST_F(LibraryModel, RemoveSelectsTheFirstRowAndTheHintAndButtonsFollow) {
  const std::string a = rom("a.gba"), b = rom("b.gba");
  // The hint depends on whether the list has rows: the empty-list text here, and the play text
  // once two rows are added.
  EXPECT_STREQ(library_hint(&lib),
               "Add a .gba ROM to get started. You can also drop ROM files into this window.");
  library_add_rom(&lib, a.c_str(), memory.store());
  library_add_rom(&lib, b.c_str(), memory.store());
  EXPECT_STREQ(library_hint(&lib),
               "Select a game and choose Play, or double-click it. Resume State loads its last quick save.");
  // The loop relies on the control constants running contiguously from LIBRARY_ADD_ROM to
  // LIBRARY_SAVE_FOLDER; with a row selected, each one is enabled.
  for (int c = LIBRARY_ADD_ROM; c <= LIBRARY_SAVE_FOLDER; ++c) EXPECT_TRUE(library_control_enabled(&lib, c)) << c;

  ASSERT_EQ(lib.selected, 1);
  // Adding b selected its row, 1. Removing it leaves [a], the selection falls to row 0, the first
  // row, and the store is saved with one entry.
  ASSERT_EQ(library_remove_selected(&lib, memory.store()), 1);
  EXPECT_EQ(entries_of(lib), std::vector<std::string>{a});
  EXPECT_EQ(lib.selected, 0);
  EXPECT_EQ(memory.count, 1u);

  // Selecting -1 clears the selection. After that, remove does nothing and every control from
  // LIBRARY_PLAY on is disabled; LIBRARY_ADD_ROM lies outside that range.
  library_select(&lib, -1);
  EXPECT_EQ(library_remove_selected(&lib, memory.store()), 0);  // nothing selected
  for (int c = LIBRARY_PLAY; c <= LIBRARY_SAVE_FOLDER; ++c) EXPECT_FALSE(library_control_enabled(&lib, c)) << c;
  library_select(&lib, 0);
  // Removing the last row leaves no selection and an empty list, so adding stays enabled, playing
  // does not, and the hint returns to its empty-list text.
  ASSERT_EQ(library_remove_selected(&lib, memory.store()), 1);
  EXPECT_EQ(lib.selected, -1);
  EXPECT_EQ(lib.count, 0);
  EXPECT_TRUE(library_control_enabled(&lib, LIBRARY_ADD_ROM));
  EXPECT_FALSE(library_control_enabled(&lib, LIBRARY_PLAY));
  EXPECT_STREQ(library_hint(&lib),
               "Add a .gba ROM to get started. You can also drop ROM files into this window.");
}

TEST(LibraryFileName, IsTheTextAfterTheLastSeparator) {
  EXPECT_STREQ(library_file_name("/roms/fe8/Game.gba"), "Game.gba");
  EXPECT_STREQ(library_file_name("C:\\roms\\Game.gba"), "Game.gba");
  EXPECT_STREQ(library_file_name("Game.gba"), "Game.gba");
}

// The list as the settings file keeps it.
class LibraryStoreFile : public testing::Test {
 protected:
  ShellHome home;
  std::string file = home.config() + "/Vantorin/settings.ini";
  RomLibrary lib{};

  void SetUp() override {
    // shell_store_set_path points the store at this file inside the test's temporary config
    // folder; TearDown clears the path after the library is freed.
    shell_store_set_path(file.c_str());
    library_init(&lib);
    g_mkdir_with_parents((home.config() + "/Vantorin").c_str(), 0700);
  }
  void TearDown() override {
    library_free(&lib);
    shell_store_set_path(nullptr);
  }
};

TEST_F(LibraryStoreFile, ACountOf200ShowsTheFirst128) {
  // The count claims 200 and 200 keys follow. The load stops at LIBRARY_MAX, so Game127 is the
  // last entry kept and the first row is selected.
  std::string text = "[Software\\Vantorin\\Library]\nCount=200\n";
  for (int i = 0; i < 200; ++i) text += "Game" + std::to_string(i) + "=/roms/" + std::to_string(i) + ".gba\n";
  write_text(file, text);
  library_load(&lib, library_store());
  ASSERT_EQ(lib.count, LIBRARY_MAX);
  EXPECT_STREQ(lib.entries[127], "/roms/127.gba");
  EXPECT_EQ(lib.selected, 0);
}

TEST_F(LibraryStoreFile, UnreadableEntriesAreSkippedAndTheNextSaveCompacts) {
  const std::string rom = home.path("new.gba");
  write_text(rom, "rom");
  const std::string long_path = "/" + std::string(70000, 'x');
  // Of the five counted entries, only Game0 and Game4 load: Game1 is not valid UTF-8, Game2 is
  // empty and Game3 is a path of 70001 characters. Game9 lies past Count, and the
  // [Software\Vantorin] group holds a setting outside the list.
  write_text(file, "[Software\\Vantorin]\nAudio=0\n"
                   "[Software\\Vantorin\\Library]\nCount=5\n"
                   "Game0=/roms/a.gba\n"
                   "Game1=/roms/\xff\xfe.gba\n"
                   "Game2=\n"
                   "Game3=" + long_path + "\n"
                   "Game4=/roms/d b.gba\n"
                   "Game9=/roms/beyond.gba\n");
  library_load(&lib, library_store());
  EXPECT_EQ(entries_of(lib), (std::vector<std::string>{"/roms/a.gba", "/roms/d b.gba"}));

  // The add saves the list as it now stands, three entries renumbered Game0 to Game2, so the
  // unreadable ones drop out of the file.
  ASSERT_EQ(library_add_rom(&lib, rom.c_str(), library_store()), LIBRARY_ADDED);
  GKeyFile* f = shell_store_read(file.c_str());
  uint32_t count = 0;
  ASSERT_TRUE(shell_store_get_u32(f, LIBRARY_STORE_GROUP, "Count", &count));
  EXPECT_EQ(count, 3u);
  auto value = [&](const char* name) {
    gchar* v = g_key_file_get_string(f, LIBRARY_STORE_GROUP, name, nullptr);
    std::string s = v ? v : "<none>";
    g_free(v);
    return s;
  };
  EXPECT_EQ(value("Game0"), "/roms/a.gba");
  EXPECT_EQ(value("Game1"), "/roms/d b.gba");
  EXPECT_EQ(value("Game2"), rom);
  // Entries beyond the count, never read, are gone.
  EXPECT_EQ(value("Game3"), "<none>");
  EXPECT_EQ(value("Game4"), "<none>");
  EXPECT_EQ(value("Game9"), "<none>");
  // The settings beside the list are untouched.
  EXPECT_TRUE(shell_store_get_u32(f, SHELL_STORE_GROUP, "Audio", &count));
  EXPECT_EQ(count, 0u);
  g_key_file_free(f);

  RomLibrary again{};
  library_init(&again);
  // A fresh library loading the saved file gets the same three entries, so the compacted file
  // reads back whole.
  library_load(&again, library_store());
  EXPECT_EQ(entries_of(again), entries_of(lib));
  library_free(&again);
}

// A removed entry leaves no key past the count; keys that only look like
// entries, and entries still counted, stay.
TEST_F(LibraryStoreFile, RemovingAnEntryDropsTheKeysPastTheNewCount) {
  const std::string a = home.path("a.gba"), b = home.path("b.gba"), c = home.path("c.gba");
  for (const std::string& rom : {a, b, c}) write_text(rom, "rom");
  // Game02, Games and Game-1 start with Game, yet the saves below keep them.
  write_text(file, "[Software\\Vantorin\\Library]\nCount=3\nGame0=" + a + "\nGame1=" + b + "\nGame2=" + c +
                       "\nGame02=the user's\nGames=the user's\nGame-1=the user's\n");
  library_load(&lib, library_store());
  library_select(&lib, 1);
  // Removing row 1 (b) and then row 0 (a) leaves c alone: Count=1 with Game0 holding c, and Game1
  // and Game2 deleted.
  ASSERT_EQ(library_remove_selected(&lib, library_store()), 1);
  library_select(&lib, 0);
  ASSERT_EQ(library_remove_selected(&lib, library_store()), 1);
  GKeyFile* f = shell_store_read(file.c_str());
  gsize length = 0;
  gchar** keys = g_key_file_get_keys(f, LIBRARY_STORE_GROUP, &length, nullptr);
  std::vector<std::string> names(keys, keys + length);
  g_strfreev(keys);
  g_key_file_free(f);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Count", "Game-1", "Game0", "Game02", "Games"}));
  EXPECT_EQ(entries_of(lib), std::vector<std::string>{c});
}

// Two windows on one store, each with the list it read: every change is
// made on the list as stored, so neither undoes what the other did.
TEST_F(LibraryStoreFile, TwoWindowsKeepEachOthersChanges) {
  auto rom = [&](const char* name) {
    write_text(home.path(name), "rom");
    return home.path(name);
  };
  const std::string a = rom("a.gba"), b = rom("b.gba"), c = rom("c.gba"), d = rom("d.gba");
  auto stored = [] {
    RomLibrary now{};
    library_init(&now);
    library_load(&now, library_store());
    std::vector<std::string> list = entries_of(now);
    library_free(&now);
    return list;
  };
  RomLibrary other{};
  library_init(&other);
  ASSERT_EQ(library_add_rom(&lib, a.c_str(), library_store()), LIBRARY_ADDED);
  ASSERT_EQ(library_add_rom(&lib, b.c_str(), library_store()), LIBRARY_ADDED);
  library_load(&other, library_store());

  // One window adds; the other, which does not show that entry, removes one.
  ASSERT_EQ(library_add_rom(&lib, c.c_str(), library_store()), LIBRARY_ADDED);
  library_select(&other, 0);
  // other removes its row 0, a, from the stored [a, b, c], which leaves [b, c] even though other
  // never showed c. other's list is then the stored one.
  ASSERT_EQ(library_remove_selected(&other, library_store()), 1);
  EXPECT_EQ(stored(), (std::vector<std::string>{b, c}));
  EXPECT_EQ(entries_of(other), stored());

  // Both add: both are kept, and the window that added selects its entry.
  ASSERT_EQ(library_add_rom(&other, d.c_str(), library_store()), LIBRARY_ADDED);
  // lib still shows a, but a is no longer stored, so the add goes through and appends it after
  // other's d: [b, c, d, a].
  ASSERT_EQ(library_add_rom(&lib, a.c_str(), library_store()), LIBRARY_ADDED);
  EXPECT_EQ(stored(), (std::vector<std::string>{b, c, d, a}));
  EXPECT_EQ(entries_of(lib), stored());
  EXPECT_STREQ(library_selected_path(&lib), a.c_str());

  // Entries that moved or went since a window read the list: the entry
  // shown is removed wherever it now is, and one gone already takes no other.
  library_select(&other, 2);  // d, which the other window shows as its third
  // Trace: lib removes a, giving [b, c, d], then its row 1, c, giving [b, d]. other's d is now at
  // index 1, not 2, yet it is the one removed, leaving [b].
  ASSERT_EQ(library_remove_selected(&lib, library_store()), 1);  // a, selected by its add
  library_select(&lib, 1);
  ASSERT_EQ(library_remove_selected(&lib, library_store()), 1);  // c
  ASSERT_EQ(library_remove_selected(&other, library_store()), 1);
  EXPECT_EQ(stored(), std::vector<std::string>{b});
  library_select(&lib, 1);  // d, gone already
  // lib's list matched the stored [b, d] after its last change, so row 1 is d. It is gone already,
  // the call still reports 1, and b is left alone.
  ASSERT_EQ(library_remove_selected(&lib, library_store()), 1);
  EXPECT_EQ(stored(), std::vector<std::string>{b});
  EXPECT_EQ(entries_of(lib), stored());
  library_free(&other);
}

TEST(LibraryLayoutTable, PlacesTheControlsByTheWindowSize) {
  struct Case {
    int w, h;
    LibraryRect hint, list, first_button, last_button;
    int game, location;
  };
  // Both rows share a 16-pixel margin: the hint and list are w - 32 wide and the list is h - 126
  // tall. Buttons sit at y = h - 50, 116 wide and 126 apart, so button 1 is at 142 and button 4 at
  // 520. The two columns add up to 21 less than the list's width.
  const Case cases[] = {
      {960, 560, {16, 14, 928, 40}, {16, 60, 928, 434}, {16, 510, 116, 32}, {520, 510, 116, 32}, 309, 598},
      {690, 380, {16, 14, 658, 40}, {16, 60, 658, 254}, {16, 330, 116, 32}, {520, 330, 116, 32}, 219, 418},
  };
  for (const Case& c : cases) {
    const LibraryLayout l = library_layout(c.w, c.h);
    auto same = [](const LibraryRect& a, const LibraryRect& b) {
      return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    EXPECT_TRUE(same(l.hint, c.hint)) << c.w;
    EXPECT_TRUE(same(l.list, c.list)) << c.w;
    EXPECT_TRUE(same(l.buttons[0], c.first_button)) << c.w;
    EXPECT_TRUE(same(l.buttons[4], c.last_button)) << c.w;
    EXPECT_EQ(l.buttons[1].x, 142) << c.w;
    EXPECT_EQ(l.game_column, c.game) << c.w;
    EXPECT_EQ(l.location_column, c.location) << c.w;
  }
}

}  // namespace
