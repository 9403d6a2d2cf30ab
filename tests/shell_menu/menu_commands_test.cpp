// The menu's commands with recording stand-ins for boxes, choosers and
// spawns, a temporary settings file and SDL's dummy drivers.
#include <SDL2/SDL.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "../shell/desktop_fake.h"
#include "../shell/shell_home.h"
#include "sdl_events.h"
#include "shared/settings.h"
#include "shell/menu.h"
#include "shell/menu_model.h"
#include "shell/settings_store.h"

namespace {

struct StateCalls {
  std::vector<std::string> paths;
  int result = 1;
};
StateCalls state_calls;

int record_state(struct mCore*, const char* path) {
  state_calls.paths.emplace_back(path);
  return state_calls.result;
}

class MenuCommands : public testing::Test {
 protected:
  ShellHome home;
  std::string file = home.config() + "/Vantorin/settings.ini";
  DesktopFake desktop;
  Settings settings{};
  SDL_Window* window = nullptr;

  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("Vantorin", 0, 0, 480, 320, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    shell_store_set_path(file.c_str());
    shell_release_overrides(SHELL_OVERRIDE_AUDIO | SHELL_OVERRIDE_EXTENDED);
    settings_init_defaults(&settings);
    state_calls = StateCalls{};
    shell_bind_game(&settings, nullptr, record_state, record_state, nullptr);
  }
  void TearDown() override {
    shell_unbind_game();
    shell_store_set_path(nullptr);
    shell_release_overrides(SHELL_OVERRIDE_AUDIO | SHELL_OVERRIDE_EXTENDED);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  long long stored(const char* name) {
    GKeyFile* f = shell_store_read(file.c_str());
    uint32_t v = 0;
    const int ok = shell_store_get_u32(f, SHELL_STORE_GROUP, name, &v);
    g_key_file_free(f);
    return ok ? static_cast<long long>(v) : -1;
  }

  std::vector<SDL_Event> queued() {
    SDL_PumpEvents();
    std::vector<SDL_Event> events(16);
    const int n = SDL_PeepEvents(events.data(), 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    events.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return events;
  }
};

// Each settings command must return 1, raise change_counter by exactly one, change the in-memory
// record and save the whole record to the file.
TEST_F(MenuCommands, SettingsCommandsChangeSaveAndCount) {
  struct Case {
    int id;
    const char* name;
    long long want_stored;
    // Checks the in-memory record after the command; a plain function pointer works here because
    // none of the lambdas capture anything.
    bool (*in_record)(const Settings&);
  };
  // From the defaults (every switch on, speed 4×, low zoom) each toggle turns its switch off and
  // stores 0; speeds are stored by index, so CMD_SPEED + 3 stores 3, and zoom is stored scaled by
  // ten thousand, so 0.015 stores 150 and 0.03 stores 300.
  const Case cases[] = {
      {CMD_TOGGLE_AUDIO, "Audio", 0, [](const Settings& s) { return s.audio == 0; }},
      {CMD_TOGGLE_VSYNC, "VSync", 0, [](const Settings& s) { return s.vsync == 0; }},
      {CMD_TOGGLE_EXTENDED, "Extended", 0, [](const Settings& s) { return s.extended == 0; }},
      {CMD_TOGGLE_MOUSE, "Mouse", 0, [](const Settings& s) { return s.mouse == 0; }},
      {CMD_SPEED + 0, "Speed", 0, [](const Settings& s) { return s.speed == SPEED_2X; }},
      {CMD_SPEED + 3, "Speed", 3, [](const Settings& s) { return s.speed == SPEED_UNLIMITED; }},
      // The preset in force counts as a change too.
      {CMD_SPEED + 3, "Speed", 3, [](const Settings& s) { return s.speed == SPEED_UNLIMITED; }},
      {CMD_ZOOM_SENSITIVITY + 1, "Zoom", 150, [](const Settings& s) { return s.zoom_sensitivity == 0.015; }},
      {CMD_ZOOM_SENSITIVITY + 2, "Zoom", 300, [](const Settings& s) { return s.zoom_sensitivity == 0.03; }},
  };
  // The cases run in order on one record, so each starts from whatever the previous case left, and
  // the counter check is taken relative to that.
  for (const Case& c : cases) {
    const int32_t before = settings.change_counter;
    ASSERT_EQ(shell_command(window, c.id, &settings), 1) << c.id;
    EXPECT_EQ(settings.change_counter, before + 1) << c.id;
    EXPECT_TRUE(c.in_record(settings)) << c.id;
    EXPECT_EQ(stored(c.name), c.want_stored) << c.id;
    // Every value is written, not only the one that changed.
    EXPECT_EQ(stored("Hotkey3"), 63) << c.id;
  }
  // None of these commands opens a message box.
  EXPECT_TRUE(desktop.boxes.empty());
  // An unknown id such as 1999 is refused with 0, and so is any command given no record, even
  // Help, which does not otherwise read it.
  EXPECT_EQ(shell_command(window, 1999, &settings), 0);
  EXPECT_EQ(shell_command(window, CMD_HELP, nullptr), 0);
}

// After --mute, the store keeps the user's own audio setting until the user toggles audio: two
// toggles take audio from 0 to 1 and back to 0, and that final 0 is what gets stored.
TEST_F(MenuCommands, TheAudioToggleIsTheUsersOwnChangeAfterMute) {
  shell_load_settings(&settings);  // nothing stored: sound on
  settings.audio = 0;              // --mute
  shell_note_overrides(SHELL_OVERRIDE_AUDIO);
  // Any settings command saves the whole record, so toggling the mouse is enough to show which
  // audio value the store receives while the override is noted.
  ASSERT_EQ(shell_command(window, CMD_TOGGLE_MOUSE, &settings), 1);
  EXPECT_EQ(stored("Audio"), 1);  // the one-off mute stays out of the store
  ASSERT_EQ(shell_command(window, CMD_TOGGLE_AUDIO, &settings), 1);
  ASSERT_EQ(shell_command(window, CMD_TOGGLE_AUDIO, &settings), 1);
  EXPECT_EQ(settings.audio, 0);
  EXPECT_EQ(stored("Audio"), 0);
}

// Help opens exactly one owned plain box with a fixed text and leaves the record untouched.
TEST_F(MenuCommands, HelpIsAPlainBox) {
  ASSERT_EQ(shell_command(window, CMD_HELP, &settings), 1);
  ASSERT_EQ(desktop.boxes.size(), 1u);
  EXPECT_EQ(desktop.boxes[0].title, "FE8 help");
  EXPECT_EQ(desktop.boxes[0].text,
            "Vantorin\n\nAdd a .gba ROM to the library, then choose Play.\nResume State loads that game's last "
            "quick save.\n\nIn game: I opens Armory, F5 saves a state, F8 loads it,\nF6 toggles extended rendering. "
            "Settings lets you rebind keys.\n\nThis build draws with SDL's renderer; CRT shader presets are not available.");
  EXPECT_EQ(desktop.boxes[0].icon, PLATFORM_BOX_PLAIN);
  EXPECT_TRUE(desktop.boxes[0].owned);
  EXPECT_EQ(settings.change_counter, 0);
}

// Armory sends a synthetic press and release of I (scancode 12, keycode 'i') with no modifiers,
// window id 0 and no repeat; Close pushes a single SDL_QUIT.
TEST_F(MenuCommands, ArmoryPushesAnIPressAndCloseAQuit) {
  ASSERT_EQ(shell_command(window, CMD_ARMORY, &settings), 1);
  // queued() takes events off the queue, so the later call after Close sees only what Close
  // pushed.
  std::vector<SDL_Event> events = queued();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, SDL_KEYDOWN);
  EXPECT_EQ(events[1].type, SDL_KEYUP);
  for (const SDL_Event& e : events) {
    EXPECT_EQ(e.key.keysym.scancode, 12);
    EXPECT_EQ(e.key.keysym.sym, 'i');
    EXPECT_EQ(e.key.keysym.mod, 0);
    EXPECT_EQ(e.key.windowID, 0u);
    EXPECT_EQ(e.key.repeat, 0);
  }
  EXPECT_EQ(events[0].key.state, SDL_PRESSED);
  EXPECT_EQ(events[1].key.state, SDL_RELEASED);

  ASSERT_EQ(shell_command(window, CMD_CLOSE, &settings), 1);
  events = queued();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, SDL_QUIT);
}

// Quick save and quick load call the bound callback with the bound quick path; a callback
// returning 0, or no quick path at all, ends in an error box titled "FE8 save state".
TEST_F(MenuCommands, QuickStateCommandsUseTheCallbacksOrSaySo) {
  struct Case {
    const char* path;
    int id, result;
    const char* box;  // null: none
  };
  const Case cases[] = {
      {"/q/quick.ss", CMD_QUICK_SAVE, 1, nullptr},
      {"/q/quick.ss", CMD_QUICK_SAVE, 0, "The state could not be saved."},
      {nullptr, CMD_QUICK_SAVE, 1, "The state could not be saved."},
      {"/q/quick.ss", CMD_QUICK_LOAD, 1, nullptr},
      {"/q/quick.ss", CMD_QUICK_LOAD, 0,
       "The state could not be loaded. Save a state first, or choose an existing state file."},
      {nullptr, CMD_QUICK_LOAD, 1,
       "The state could not be loaded. Save a state first, or choose an existing state file."},
  };
  for (const Case& c : cases) {
    desktop.boxes.clear();
    state_calls = StateCalls{};
    state_calls.result = c.result;
    // Rebinding for each case sets that case's quick path, with record_state serving as both the
    // save and the load callback.
    shell_bind_game(&settings, nullptr, record_state, record_state, c.path);
    ASSERT_EQ(shell_command(window, c.id, &settings), 1);
    // A null quick path means the callback must not run at all, only the box appears.
    EXPECT_EQ(state_calls.paths, c.path ? std::vector<std::string>{c.path} : std::vector<std::string>{});
    if (!c.box) {
      EXPECT_TRUE(desktop.boxes.empty());
      continue;
    }
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].title, "FE8 save state");
    EXPECT_EQ(desktop.boxes[0].text, c.box);
    EXPECT_EQ(desktop.boxes[0].icon, PLATFORM_BOX_ERROR);
  }
}

// Separate recorders for the two callbacks, so a command that calls the
// wrong one is caught.
StateCalls save_calls, load_calls;
int record_save(struct mCore*, const char* path) {
  save_calls.paths.emplace_back(path);
  return save_calls.result;
}
int record_load(struct mCore*, const char* path) {
  load_calls.paths.emplace_back(path);
  return load_calls.result;
}

// The quick commands use the bound quick path and the two chooser commands use the chosen file;
// each must reach only its own callback and open no box.
TEST_F(MenuCommands, EachStateCommandCallsItsOwnCallback) {
  struct Case {
    const char* name;
    int id;
    bool saves;  // the save callback, else the load callback
  };
  const Case cases[] = {
      {"quick save", CMD_QUICK_SAVE, true},
      {"quick load", CMD_QUICK_LOAD, false},
      {"save state as", CMD_SAVE_STATE_AS, true},
      {"load state", CMD_LOAD_STATE, false},
  };
  const std::string chosen = home.path("chosen.ss");
  // The chooser returns this same path for every pick; because it already ends in .ss, Save state
  // as... has no extension to add to it.
  desktop.pick_result = PLATFORM_PICK_CHOSEN;
  desktop.pick_path = chosen;
  for (const Case& c : cases) {
    save_calls = StateCalls{};
    load_calls = StateCalls{};
    shell_bind_game(&settings, nullptr, record_save, record_load, "/q/quick.ss");
    ASSERT_EQ(shell_command(window, c.id, &settings), 1) << c.name;
    // The quick commands take the path from shell_bind_game, not from the chooser.
    const std::string want = c.id == CMD_QUICK_SAVE || c.id == CMD_QUICK_LOAD ? "/q/quick.ss" : chosen;
    EXPECT_EQ(save_calls.paths, c.saves ? std::vector<std::string>{want} : std::vector<std::string>{}) << c.name;
    EXPECT_EQ(load_calls.paths, c.saves ? std::vector<std::string>{} : std::vector<std::string>{want}) << c.name;
  }
  EXPECT_TRUE(desktop.boxes.empty());
}

// The running ROM and its battery save are never a state's file, whichever
// way the user names them: the command's failure box, and no callback.
TEST_F(MenuCommands, StateCommandsRefuseTheRunningRomAndBatterySave) {
  // Real files are made so the commands can compare where a path really leads, not just how it is
  // spelled.
  const std::string rom = home.path("game.gba"), save = home.path("game.sav");
  write_text(rom, "the ROM");
  write_text(save, "the battery save");
  ASSERT_EQ(symlink(rom.c_str(), home.path("rom-link.ss").c_str()), 0);
  // This link's target is relative, so it resolves against the link's own folder, the one holding
  // game.sav.
  ASSERT_EQ(symlink("game.sav", home.path("save-link.ss").c_str()), 0);
  const char* saved_box = "The state could not be saved.";
  const char* loaded_box = "The state could not be loaded. Save a state first, or choose an existing state file.";
  struct Case {
    const char* name;
    int id;
    std::string target;  // the chosen file, or the quick state
    const char* box;
  };
  // Each case names the ROM or the battery save another way: directly, through a link, or through
  // "." and ".." segments that lead back to game.sav.
  const Case cases[] = {
      {"save as over the ROM", CMD_SAVE_STATE_AS, rom, saved_box},
      {"save as over the battery save", CMD_SAVE_STATE_AS, save, saved_box},
      {"save as through a link to the ROM", CMD_SAVE_STATE_AS, home.path("rom-link.ss"), saved_box},
      {"save as through a path with dots", CMD_SAVE_STATE_AS, home.root + "/./config/../game.sav", saved_box},
      {"load the ROM", CMD_LOAD_STATE, rom, loaded_box},
      {"load the battery save through a link", CMD_LOAD_STATE, home.path("save-link.ss"), loaded_box},
      {"quick save onto the battery save", CMD_QUICK_SAVE, save, saved_box},
      {"quick load from the ROM", CMD_QUICK_LOAD, rom, loaded_box},
  };
  desktop.pick_result = PLATFORM_PICK_CHOSEN;
  // Yes is given to any replace question, so only the refusal can stop an overwrite of the
  // existing ROM or save.
  desktop.answer_yes = true;
  for (const Case& c : cases) {
    save_calls = StateCalls{};
    load_calls = StateCalls{};
    desktop.boxes.clear();
    desktop.pick_path = c.target;
    // The same target also serves as the quick path, for the quick cases; shell_bind_game_files
    // names the two files that must be guarded.
    shell_bind_game(&settings, nullptr, record_save, record_load, c.target.c_str());
    shell_bind_game_files(rom.c_str(), save.c_str());
    ASSERT_EQ(shell_command(window, c.id, &settings), 1) << c.name;
    EXPECT_TRUE(save_calls.paths.empty()) << c.name;
    EXPECT_TRUE(load_calls.paths.empty()) << c.name;
    ASSERT_EQ(desktop.boxes.size(), 1u) << c.name;
    EXPECT_EQ(desktop.boxes[0].text, c.box) << c.name;
    EXPECT_EQ(desktop.boxes[0].icon, PLATFORM_BOX_ERROR) << c.name;
  }
  // Neither guarded file was written by any case.
  EXPECT_EQ(read_text(rom), "the ROM");
  EXPECT_EQ(read_text(save), "the battery save");

  // Another file of the same folder is a state like any other.
  save_calls = StateCalls{};
  desktop.boxes.clear();
  // The bindings from the last loop pass still hold, yet an ordinary name in the same folder
  // reaches the save callback with no box.
  desktop.pick_path = home.path("slot.ss");
  ASSERT_EQ(shell_command(window, CMD_SAVE_STATE_AS, &settings), 1);
  EXPECT_EQ(save_calls.paths, std::vector<std::string>{home.path("slot.ss")});
  EXPECT_TRUE(desktop.boxes.empty());
}

// Save state as... runs zenity with save and overwrite-confirm flags and .ss filters, adds .ss to
// a name without it, and asks before replacing only when it was the one that added the extension.
TEST_F(MenuCommands, SaveStateAsAddsTheExtensionAndAsksBeforeReplacing) {
  const std::vector<std::string> save_argv = {"zenity",
                                              "--file-selection",
                                              "--save",
                                              "--confirm-overwrite",
                                              "--title=Save state",
                                              "--file-filter=mGBA save state (*.ss) | *.ss",
                                              "--file-filter=All files | *"};
  desktop.pick_result = PLATFORM_PICK_CHOSEN;
  desktop.pick_path = home.path("slot");
  ASSERT_EQ(shell_command(window, CMD_SAVE_STATE_AS, &settings), 1);
  ASSERT_EQ(desktop.picks.size(), 1u);
  EXPECT_EQ(desktop.picks[0], save_argv);
  // The fixture's binding uses record_state as the save callback, so state_calls sees the
  // completed name slot.ss.
  EXPECT_EQ(state_calls.paths, std::vector<std::string>{home.path("slot.ss")});
  EXPECT_TRUE(desktop.questions.empty());

  // "slot.ss" now exists: the user is asked, and No saves nothing.
  write_text(home.path("slot.ss"), "old");
  state_calls = StateCalls{};
  // The answer here is No, since answer_yes has not been set yet, so nothing is saved.
  ASSERT_EQ(shell_command(window, CMD_SAVE_STATE_AS, &settings), 1);
  ASSERT_EQ(desktop.questions.size(), 1u);
  EXPECT_EQ(desktop.questions[0].text, "'slot.ss' already exists. Replace it?");
  EXPECT_TRUE(state_calls.paths.empty());
  desktop.answer_yes = true;
  ASSERT_EQ(shell_command(window, CMD_SAVE_STATE_AS, &settings), 1);
  EXPECT_EQ(state_calls.paths, std::vector<std::string>{home.path("slot.ss")});

  // A name with an extension is the chooser's to confirm.
  state_calls = StateCalls{};
  desktop.questions.clear();
  // slot.ss still exists, but the name already carries .ss, so no question is asked: zenity's own
  // --confirm-overwrite has covered it.
  desktop.pick_path = home.path("slot.ss");
  ASSERT_EQ(shell_command(window, CMD_SAVE_STATE_AS, &settings), 1);
  EXPECT_TRUE(desktop.questions.empty());
  EXPECT_EQ(state_calls.paths, std::vector<std::string>{home.path("slot.ss")});
  EXPECT_TRUE(desktop.boxes.empty());
}

// Load state... hands the chosen file to the load callback whatever its name, and shows the
// failure box when the callback returns 0.
TEST_F(MenuCommands, LoadStateTakesTheChosenFile) {
  desktop.pick_result = PLATFORM_PICK_CHOSEN;
  desktop.pick_path = home.path("not-a-state");
  // Zero makes the load callback report failure.
  state_calls.result = 0;
  ASSERT_EQ(shell_command(window, CMD_LOAD_STATE, &settings), 1);
  ASSERT_EQ(desktop.picks.size(), 1u);
  EXPECT_EQ(desktop.picks[0], (std::vector<std::string>{"zenity", "--file-selection", "--title=Load state",
                                                         "--file-filter=mGBA save state (*.ss) | *.ss",
                                                         "--file-filter=All files | *"}));
  EXPECT_EQ(state_calls.paths, std::vector<std::string>{home.path("not-a-state")});
  ASSERT_EQ(desktop.boxes.size(), 1u);
  EXPECT_EQ(desktop.boxes[0].text,
            "The state could not be loaded. Save a state first, or choose an existing state file.");

  // Cancel: nothing at all. A chooser that cannot run: the failure box.
  desktop.boxes.clear();
  state_calls = StateCalls{};
  desktop.pick_result = PLATFORM_PICK_CANCELLED;
  ASSERT_EQ(shell_command(window, CMD_LOAD_STATE, &settings), 1);
  EXPECT_TRUE(desktop.boxes.empty());
  desktop.pick_result = PLATFORM_PICK_FAILED;
  ASSERT_EQ(shell_command(window, CMD_LOAD_STATE, &settings), 1);
  EXPECT_EQ(desktop.boxes.size(), 1u);
  // state_calls was reset before the cancel, so neither the cancelled nor the failed pick reached
  // the callback.
  EXPECT_TRUE(state_calls.paths.empty());

  // No chooser at all: that is what the box tells, for either command.
  for (int command : {CMD_LOAD_STATE, CMD_SAVE_STATE_AS}) {
    desktop.boxes.clear();
    // An unavailable chooser is not a plain failure: it gets its own text naming zenity, whichever
    // command asked.
    desktop.pick_result = PLATFORM_PICK_UNAVAILABLE;
    ASSERT_EQ(shell_command(window, command, &settings), 1);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text,
              "No file chooser is available: zenity is missing or does not work. Install zenity (on Debian: sudo "
              "apt install zenity) to choose files.");
    EXPECT_TRUE(state_calls.paths.empty());
  }
}

// Open ROM starts the program with --desktop-rom and the chosen path kept whole, spaces included;
// ROM Library starts it with no arguments; a cancelled pick starts nothing, so exactly two
// launches are recorded.
TEST_F(MenuCommands, OpenRomAndLibraryStartProcesses) {
  desktop.pick_result = PLATFORM_PICK_CHOSEN;
  desktop.pick_path = "/roms/My Game.gba";
  ASSERT_EQ(shell_command(window, CMD_OPEN_ROM, &settings), 1);
  ASSERT_EQ(shell_command(window, CMD_ROM_LIBRARY, &settings), 1);
  desktop.pick_result = PLATFORM_PICK_CANCELLED;
  ASSERT_EQ(shell_command(window, CMD_OPEN_ROM, &settings), 1);
  EXPECT_EQ(desktop.spawned,
            (std::vector<std::vector<std::string>>{
                {"/opt/vantorin/vantorin", "--desktop-rom", "/roms/My Game.gba"}, {"/opt/vantorin/vantorin"}}));
}

// Keys for the capture window, pushed as it appears.
std::vector<SDL_Scancode> capture_keys;
// Id of the fixture's main window, whose own shown event must not receive the keys.
uint32_t owner_id = 0;

// Runs as each event is added; on the first window-shown event from any other window it posts a
// key-down for each listed key into that window, then empties the list so later windows get
// nothing.
int press_in_capture(void*, SDL_Event* shown) {
  if (shown->type != SDL_WINDOWEVENT || shown->window.event != SDL_WINDOWEVENT_SHOWN ||
      shown->window.windowID == owner_id || capture_keys.empty())
    return 0;
  for (SDL_Scancode code : capture_keys) {
    SDL_Event e = test_event_in_window(test_key_event(SDL_KEYDOWN, code), shown->window.windowID);
    SDL_PushEvent(&e);
  }
  capture_keys.clear();
  return 0;
}

TEST_F(MenuCommands, BindingCommandsTakeTheCapturedKey) {
  owner_id = SDL_GetWindowID(window);
  SDL_AddEventWatch(press_in_capture, nullptr);
  // Escape ends the capture without a change: binding 0 keeps its default Z (scancode 29), the
  // counter stays 0 and nothing is written to the file.
  capture_keys = {SDL_SCANCODE_ESCAPE};
  ASSERT_EQ(shell_command(window, CMD_BIND_BUTTON + 0, &settings), 1);
  EXPECT_EQ(settings.binding[0], 29);
  EXPECT_EQ(settings.change_counter, 0);
  EXPECT_EQ(stored("Binding0"), -1);  // nothing written at all

  // F1 (scancode 58) is taken, counted once and saved.
  capture_keys = {SDL_SCANCODE_F1};
  ASSERT_EQ(shell_command(window, CMD_BIND_BUTTON + 0, &settings), 1);
  EXPECT_EQ(settings.binding[0], 58);
  EXPECT_EQ(settings.change_counter, 1);
  EXPECT_EQ(stored("Binding0"), 58);

  capture_keys = {SDL_SCANCODE_F2};
  // Hotkey slot 1 is quick save; it takes F2 (scancode 59) and is stored under Hotkey1.
  ASSERT_EQ(shell_command(window, CMD_BIND_HOTKEY + 1, &settings), 1);
  EXPECT_EQ(settings.hotkey[HOTKEY_QUICK_SAVE], 59);
  EXPECT_EQ(stored("Hotkey1"), 59);
  // Removed so that windows in later tests get no keys.
  SDL_DelEventWatch(press_in_capture, nullptr);
}

}  // namespace
