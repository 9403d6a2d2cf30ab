// The library window on SDL's dummy driver: a script of input events is
// pushed as the window appears, ending with a quit, and what the window did
// is read from the recorded boxes and spawns, the store and a stand-in
// file browser.
#include <SDL2/SDL.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../shell/desktop_fake.h"
#include "../shell/shell_home.h"
#include "sdl_events.h"
#include "shell/launcher.h"
#include "shell/library.h"
#include "shell/menu_bar.h"
#include "shell/settings_store.h"
#include "uitext/text.h"

namespace {

constexpr int STRIP = 24;
constexpr int CLIENT_H = 560 - STRIP;
// A library that waits on a pipe this long is taken for hung.
constexpr unsigned HANG_SECONDS = 30;

std::vector<SDL_Event> script;
// Pushed later_ms after the script, when not empty.
std::vector<SDL_Event> later;
Uint32 later_ms = 0;
uint32_t library_window = 0;

// SDL stamps each event with the time it is pushed.
void push_later() {
  SDL_Delay(later_ms);
  for (const SDL_Event& event : later) {
    SDL_Event e = test_event_in_window(event, library_window);
    SDL_PushEvent(&e);
  }
}

int push_script(void*, SDL_Event* shown) {
  if (shown->type != SDL_WINDOWEVENT || shown->window.event != SDL_WINDOWEVENT_SHOWN || library_window) return 0;
  library_window = shown->window.windowID;
  for (const SDL_Event& event : script) {
    SDL_Event e = test_event_in_window(event, library_window);
    SDL_PushEvent(&e);
  }
  if (!later.empty()) push_later();
  return 0;
}

void click(int x, int y, int clicks = 1) {
  script.push_back(test_button_event(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_LEFT, clicks));
  script.push_back(test_button_event(SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_LEFT, clicks));
}

// Button k of the window (0 = "Add ROM...").
void click_button(int k) { click(16 + 126 * k + 58, STRIP + CLIENT_H - 50 + 16); }

void click_row(int row, int clicks) { click(200, STRIP + 60 + 1 + 24 + 22 * row + 11, clicks); }

void key(SDL_Keycode sym, int repeat) {
  script.push_back(test_keycode_event(SDL_KEYDOWN, sym, SDL_SCANCODE_UNKNOWN, KMOD_NONE, repeat));
}

// Return by its scancode: SDL's keymap, which SDL_GetScancodeFromKey reads,
// is empty until the window's SDL starts.
SDL_Event return_key(Uint32 type) { return test_keycode_event(type, SDLK_RETURN, SDL_SCANCODE_RETURN); }

void window_event(SDL_WindowEventID event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(event);
  script.push_back(e);
}

void drop(const std::string& path) {
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.file = SDL_strdup(path.c_str());
  script.push_back(e);
}

class LibraryWindowRun : public testing::Test {
 protected:
  ShellHome home;
  DesktopFake desktop;
  std::string settings_file = home.config() + "/Vantorin/settings.ini";
  std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  std::string old_data = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  std::string old_config = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";

  void SetUp() override {
    shell_store_set_path(settings_file.c_str());
    script.clear();
    later.clear();
    library_window = 0;
    // A file browser that notes the folder it was asked to open.
    mkdir(home.path("bin").c_str(), 0700);
    write_text(home.path("bin/xdg-open"), "#!/bin/sh\necho \"$1\" > \"" + home.path("opened") + "\"\n");
    chmod(home.path("bin/xdg-open").c_str(), 0700);
    setenv("PATH", (home.path("bin") + ":" + old_path).c_str(), 1);
    // Data folders and settings of this case's own: a quick save another case
    // made for a ROM of the same bytes must not be found here.
    setenv("XDG_DATA_HOME", home.data().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.config().c_str(), 1);
  }
  void TearDown() override {
    setenv("XDG_DATA_HOME", old_data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", old_config.c_str(), 1);
    setenv("PATH", old_path.c_str(), 1);
    shell_store_set_path(nullptr);
    for (SDL_Event& e : script)
      if (e.type == SDL_DROPFILE && !library_window) SDL_free(e.drop.file);
  }

  int run() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    (later.empty() ? script : later).push_back(quit);
    SDL_AddEventWatch(push_script, nullptr);
    const int result = library_run();
    // The stand-in browser may still be writing.
    for (int i = 0; i < 200 && !exists(home.path("opened")) && launcher_reap_children() > 0; ++i) usleep(10000);
    return result;
  }

  std::string rom(const std::string& name) {
    write_text(home.path(name), "rom " + name);
    return home.path(name);
  }

  std::vector<std::string> stored_list() {
    GKeyFile* f = shell_store_read(settings_file.c_str());
    uint32_t count = 0;
    shell_store_get_u32(f, LIBRARY_STORE_GROUP, "Count", &count);
    std::vector<std::string> list;
    for (uint32_t i = 0; i < count; ++i) {
      gchar* v = g_key_file_get_string(f, LIBRARY_STORE_GROUP, ("Game" + std::to_string(i)).c_str(), nullptr);
      list.emplace_back(v ? v : "");
      g_free(v);
    }
    g_key_file_free(f);
    return list;
  }

  std::vector<std::string> game(const std::string& path, bool resume = false) {
    std::vector<std::string> argv = {desktop.executable, "--desktop-rom", path};
    if (resume) argv.push_back("--resume");
    return argv;
  }
};

TEST_F(LibraryWindowRun, ADropAddsTheRomsAndTellsOfEachOtherFile) {
  mkdir(home.path("folder").c_str(), 0700);
  const std::string a = rom("a.gba"), b = rom("b.gba"), sav = rom("a.sav");
  drop(home.path("folder"));
  drop(sav);
  drop(a);
  drop(b);
  click_button(1);  // Play: the last added row is selected
  click_button(2);  // Resume State: no quick save yet
  ASSERT_EQ(run(), 0);

  EXPECT_EQ(stored_list(), (std::vector<std::string>{a, b}));
  ASSERT_EQ(desktop.boxes.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(desktop.boxes[i].title, "Add ROM");
    EXPECT_EQ(desktop.boxes[i].text, "Choose an extracted .gba ROM file.");
    EXPECT_EQ(desktop.boxes[i].icon, PLATFORM_BOX_INFORMATION);
    EXPECT_TRUE(desktop.boxes[i].owned);
  }
  EXPECT_EQ(desktop.boxes[2].title, "Resume State");
  EXPECT_EQ(desktop.boxes[2].text,
            "No quick save exists for this game yet. Choose Play, then use State > Quick save (F5).");
  EXPECT_EQ(desktop.spawned, std::vector<std::vector<std::string>>{game(b)});
}

TEST_F(LibraryWindowRun, EnterDoubleClickAndTheButtonsActOnTheSelectedRow) {
  const std::string a = rom("a.gba"), b = rom("b.gba");
  write_text(settings_file, "[Software\\Vantorin\\Library]\nCount=2\nGame0=" + a + "\nGame1=" + b + "\n");
  char* folder = launcher_save_folder(b.c_str());
  ASSERT_NE(folder, nullptr);
  const std::string b_folder = folder;
  SDL_free(folder);
  write_text(b_folder + "quick-state.ss", "state");

  key(SDLK_RETURN, 0);  // plays row 0 once, however long Enter is held
  key(SDLK_RETURN, 1);
  key(SDLK_RETURN, 1);
  click_row(1, 1);
  click_row(1, 2);   // double click: plays row 1
  click_button(2);   // Resume State on row 1
  click_button(4);   // Save folder
  click_button(3);   // Remove entry: row 1 goes, row 0 is selected
  ASSERT_EQ(run(), 0);

  EXPECT_EQ(desktop.spawned, (std::vector<std::vector<std::string>>{game(a), game(b), game(b, true)}));
  EXPECT_TRUE(desktop.boxes.empty());
  EXPECT_EQ(stored_list(), std::vector<std::string>{a});
  EXPECT_EQ(read_text(home.path("opened")), b_folder + "\n");
}

// Enter held starts a game, whose window takes the focus; SDL lets go of
// Enter as the focus leaves. Back with the focus, a held Enter repeats at
// once and still counts as held; one let go over the game window does not,
// and the next Enter plays. Within a second of the press an Enter may still
// be the held key's first repeat, and counts as held.
TEST_F(LibraryWindowRun, AnEnterLetGoElsewhereIsUpWhenTheFocusComesBack) {
  const std::string a = rom("a.gba");
  write_text(settings_file, "[Software\\Vantorin\\Library]\nCount=1\nGame0=" + a + "\n");
  struct HeldCase {
    const char* name;
    bool repeat_after_focus;  // the next repeat, right after the focus
    Uint32 next_enter_ms;     // after the press
    size_t games;
  };
  const HeldCase cases[] = {
      {"still held", true, 1300, 1},
      {"let go", false, 1300, 2},
      {"let go, the first repeat still to come", false, 500, 1},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    script.clear();
    later.clear();
    later_ms = c.next_enter_ms;
    library_window = 0;
    desktop.spawned.clear();
    script.push_back(return_key(SDL_KEYDOWN));
    script.push_back(return_key(SDL_KEYUP));
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    if (c.repeat_after_focus) script.push_back(return_key(SDL_KEYDOWN));
    later.push_back(return_key(SDL_KEYDOWN));
    ASSERT_EQ(run(), 0);
    SDL_DelEventWatch(push_script, nullptr);
    EXPECT_EQ(desktop.spawned, std::vector<std::vector<std::string>>(c.games, game(a)));
  }
}

// An entry that is no ROM file (here a pipe) is told at once by Resume State
// and Save folder, never waited on; a quick state that is the ROM itself is
// refused before any game starts.
TEST_F(LibraryWindowRun, EntriesThatCannotBeResumedAreToldAtOnce) {
  const std::string pipe = home.path("pipe.gba"), linked = rom("linked.gba");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  write_text(settings_file, "[Software\\Vantorin\\Library]\nCount=2\nGame0=" + pipe + "\nGame1=" + linked + "\n");
  char* folder = launcher_save_folder(linked.c_str());
  ASSERT_NE(folder, nullptr);
  const std::string quick_state = std::string(folder) + "quick-state.ss";
  SDL_free(folder);
  ASSERT_EQ(symlink(linked.c_str(), quick_state.c_str()), 0);

  click_button(2);  // Resume State on the pipe
  click_button(4);  // Save folder on the pipe
  click_row(1, 1);
  click_button(2);  // Resume State: its quick state is the ROM
  alarm(HANG_SECONDS);  // a wait on the pipe ends the test program
  ASSERT_EQ(run(), 0);
  alarm(0);

  const std::string unreadable = "Unable to load ROM '" + pipe + "': Not a regular file";
  ASSERT_EQ(desktop.boxes.size(), 3u);
  EXPECT_EQ(desktop.boxes[0].text, unreadable);
  EXPECT_EQ(desktop.boxes[1].text, unreadable);
  EXPECT_EQ(desktop.boxes[2].title, "Resume State");
  EXPECT_EQ(desktop.boxes[2].text,
            "The state could not be loaded. Save a state first, or choose an existing state file.");
  for (const BoxCall& b : desktop.boxes) EXPECT_TRUE(b.owned);
  EXPECT_TRUE(desktop.spawned.empty());
  EXPECT_FALSE(exists(home.path("opened")));
  EXPECT_EQ(read_text(linked), "rom linked.gba");
}

// Where no file browser can be started, a box names the folder instead.
TEST_F(LibraryWindowRun, SaveFolderWithoutAFileBrowserNamesTheFolder) {
  const std::string a = rom("a.gba");
  write_text(settings_file, "[Software\\Vantorin\\Library]\nCount=1\nGame0=" + a + "\n");
  std::remove(home.path("bin/xdg-open").c_str());
  setenv("PATH", home.path("bin").c_str(), 1);
  click_button(4);
  ASSERT_EQ(run(), 0);
  char* folder = launcher_save_folder(a.c_str());
  ASSERT_NE(folder, nullptr);
  const std::string expected = std::string("No file browser could open the game's save folder. It is:\n\n") + folder;
  SDL_free(folder);
  ASSERT_EQ(desktop.boxes.size(), 1u);
  EXPECT_EQ(desktop.boxes[0].title, "Save folder");
  EXPECT_EQ(desktop.boxes[0].icon, PLATFORM_BOX_INFORMATION);
  EXPECT_EQ(desktop.boxes[0].text, expected);
}

TEST_F(LibraryWindowRun, AddRomFromTheButtonAndTheMenus) {
  const std::string a = rom("a.gba");
  desktop.pick_result = PLATFORM_PICK_CHOSEN;
  desktop.pick_path = a;
  click_button(0);
  // File > Add ROM...: the popup's loop takes the second click. The same
  // file again adds nothing.
  click(12, STRIP / 2);
  click(40, STRIP + MENU_POPUP_BORDER + MENU_ROW_HEIGHT / 2);
  // Help, a command of the bar itself, after "File" and "Settings".
  const int help_x = uitext_text_width("File", MENU_TEXT_SIZE, 0) + uitext_text_width("Settings", MENU_TEXT_SIZE, 0) +
                     4 * MENU_BAR_PAD + 5;
  click(help_x, STRIP / 2);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(stored_list(), std::vector<std::string>{a});
  EXPECT_EQ(desktop.picks.size(), 2u);
  ASSERT_EQ(desktop.boxes.size(), 1u);
  EXPECT_EQ(desktop.boxes[0].title, "FE8 help");
}

}  // namespace
