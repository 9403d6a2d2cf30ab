// The settings store: what it keeps, what it refuses on reading, what each
// write touches, and that processes writing at once lose nothing.
#include <glib.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings_store_fixture.h"
#include "shared/settings.h"
#include "shell/settings_store.h"
#include "shell_home.h"
#include "test_child.h"

namespace {

// The unprivileged user and group of the permission cases.
constexpr uid_t NOBODY = 65534;

bool same_persisted(const Settings& a, const Settings& b) {
  for (int i = 0; i < GBA_BUTTON_COUNT; ++i)
    if (a.binding[i] != b.binding[i]) return false;
  for (int i = 0; i < HOTKEY_COUNT; ++i)
    if (a.hotkey[i] != b.hotkey[i]) return false;
  return a.audio == b.audio && a.vsync == b.vsync && a.extended == b.extended && a.mouse == b.mouse &&
         a.speed == b.speed && a.zoom_sensitivity == b.zoom_sensitivity;
}

TEST_F(SettingsStore, EveryValueRoundTrips) {
  Settings s;
  settings_init_defaults(&s);
  for (int i = 0; i < GBA_BUTTON_COUNT; ++i) s.binding[i] = 100 + i;
  for (int i = 0; i < HOTKEY_COUNT; ++i) s.hotkey[i] = 500 + i;
  s.audio = 0;
  s.vsync = 0;
  s.extended = 0;
  s.mouse = 0;
  s.speed = SPEED_UNLIMITED;
  s.zoom_sensitivity = ZOOM_SENSITIVITY_MEDIUM;
  s.filter = 3;  // never stored
  ASSERT_EQ(shell_save_settings(&s), 1);

  Settings back = loaded();
  EXPECT_TRUE(same_persisted(s, back));
  EXPECT_EQ(back.filter, 0);
  EXPECT_EQ(back.change_counter, 1);
  EXPECT_EQ(stored("Zoom"), 150);
  EXPECT_EQ(stored("Hotkey3"), 503);
  const std::string text = read_text(file);
  EXPECT_EQ(text.rfind(GROUP_LINE, 0), 0u) << text;
  // The folder is the user's alone.
  struct stat st;
  ASSERT_EQ(stat((home.config() + "/Vantorin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SettingsStore, MissingStoreKeepsTheDefaults) {
  Settings defaults;
  settings_init_defaults(&defaults);
  Settings s = loaded();
  EXPECT_TRUE(same_persisted(s, defaults));
  EXPECT_FALSE(exists(file));  // reading creates nothing
}

struct StoredText {
  const char* name;
  const char* lines;  // under the settings group
  void (*expect)(Settings* s);  // applied to the defaults: what the load must give
};

class StoredValue : public SettingsStore, public testing::WithParamInterface<StoredText> {};

TEST_P(StoredValue, ReadsAsTheRulesSay) {
  const StoredText& c = GetParam();
  write_text(file, std::string(GROUP_LINE) + c.lines);
  Settings start;
  settings_init_defaults(&start);
  start.speed = SPEED_3X;  // kept fields are told apart from defaults
  start.zoom_sensitivity = ZOOM_SENSITIVITY_HIGH;
  Settings expected = start;
  expected.zoom_sensitivity = ZOOM_SENSITIVITY_LOW;
  c.expect(&expected);
  Settings s = start;
  shell_load_settings(&s);
  EXPECT_TRUE(same_persisted(s, expected)) << "zoom " << s.zoom_sensitivity << " speed " << s.speed << " audio "
                                           << s.audio << " start " << s.binding[3];
}

INSTANTIATE_TEST_SUITE_P(
    Rules, StoredValue,
    testing::Values(StoredText{"zoom_100", "Zoom=100\n", [](Settings* s) { s->zoom_sensitivity = 0.01; }},
                    StoredText{"zoom_preset", "Zoom=300\n", [](Settings* s) { s->zoom_sensitivity = 0.03; }},
                    StoredText{"zoom_40", "Zoom=40\n", [](Settings*) {}},
                    StoredText{"zoom_301", "Zoom=301\n", [](Settings*) {}},
                    StoredText{"zoom_negative", "Zoom=-1\n", [](Settings*) {}},
                    StoredText{"zoom_text", "Zoom=abc\n", [](Settings*) {}},
                    StoredText{"speed_4", "Speed=4\n", [](Settings*) {}},
                    StoredText{"speed_0", "Speed=0\n", [](Settings* s) { s->speed = SPEED_2X; }},
                    StoredText{"audio_2", "Audio=2\n", [](Settings*) {}},
                    StoredText{"audio_0", "Audio=0\n", [](Settings* s) { s->audio = 0; }},
                    StoredText{"start_0", "Binding3=0\n", [](Settings*) {}},
                    StoredText{"start_512", "Binding3=512\n", [](Settings*) {}},
                    StoredText{"start_511", "Binding3=511\n", [](Settings* s) { s->binding[3] = 511; }},
                    StoredText{"over_32_bits", "Binding3=4294967337\n", [](Settings*) {}},
                    StoredText{"other_group_ignored", "[Software\\Vantorin\\Library]\nAudio=0\n", [](Settings*) {}}),
    [](const testing::TestParamInfo<StoredText>& info) { return std::string(info.param.name); });

TEST_F(SettingsStore, ToggleWritesTheSwitchAlone) {
  write_text(file, std::string(GROUP_LINE) + "Audio=0\nFavourite=kept\n\n[Elsewhere]\nx=1\n");
  Settings s;
  settings_init_defaults(&s);
  const int32_t counter = s.change_counter;
  shell_toggle_extended(&s);
  EXPECT_EQ(s.extended, 0);
  EXPECT_EQ(s.change_counter, counter + 1);
  EXPECT_EQ(stored("Extended"), 0);
  EXPECT_EQ(stored("Audio"), 0);  // the record's audio 1 is not written
  EXPECT_EQ(stored("VSync"), -1);
  EXPECT_EQ(stored("Favourite"), -1);  // not a number, but still there:
  EXPECT_NE(read_text(file).find("Favourite=kept"), std::string::npos);
  EXPECT_EQ(stored("x", "Elsewhere"), 1);
}

TEST_F(SettingsStore, BrokenFileReadsEmptyAndIsMovedAsideByTheNextWrite) {
  const std::string broken = "this is [not a key file\n\x01\x02";
  write_text(file, broken);
  Settings s = loaded();
  Settings defaults;
  settings_init_defaults(&defaults);
  EXPECT_TRUE(same_persisted(s, defaults));
  EXPECT_EQ(read_text(file), broken);  // reading changes nothing

  ASSERT_EQ(shell_write_setting("Mouse", 0), 1);
  EXPECT_EQ(read_text(file + ".bad"), broken);
  EXPECT_EQ(stored("Mouse"), 0);
  EXPECT_EQ(loaded().mouse, 0);
}

// Runs `body` in a child process that ends within `seconds` (a hang is
// killed by the alarm), as the user "nobody" when `unprivileged` and the
// test runs as root, so that file permissions bind it. The child's exit
// code, or -1 when it did not end by itself.
int in_child(const std::function<int()>& body, bool unprivileged = false, unsigned seconds = 10) {
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(seconds);
    if (unprivileged && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(NOBODY, NOBODY, NOBODY) != 0 ||
                                           setresuid(NOBODY, NOBODY, NOBODY) != 0))
      _exit(99);
    // After the change of user, which would undo it.
    test_child_bind(parent);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens the temporary home to the unprivileged user and hands the store's
// folder to it, so that only the store file's own mode decides.
void hand_folder_to_nobody(const ShellHome& home, const std::string& file) {
  chmod(home.root.c_str(), 0755);
  chmod(home.config().c_str(), 0755);
  const std::string folder = home.config() + "/Vantorin";
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(chown(file.c_str(), NOBODY, NOBODY), 0);
  }
}

// `body` as the unprivileged user, as in_child runs it, once that user can
// reach the store's folder at all (the test's own temporary folders open to
// it): FOLDER_OUT_OF_REACH when it cannot, where every access would fail for
// another reason than the store's own mode.
constexpr int FOLDER_OUT_OF_REACH = 50;
int as_nobody(const std::string& file, const std::function<int()>& body) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  return in_child([&] { return access(folder.c_str(), X_OK) == 0 ? body() : FOLDER_OUT_OF_REACH; }, true);
}

TEST_F(SettingsStore, AStoreThatCannotBeReadIsNeverWrittenOver) {
  // The user's settings and library, in a file the program may write but not
  // read: a write would replace what it never saw.
  const std::string kept = std::string(GROUP_LINE) + "Audio=0\n\n[Software\\Vantorin\\Library]\nCount=1\nGame0=/roms/a.gba\n";
  write_text(file, kept);
  ASSERT_EQ(chmod(file.c_str(), 0200), 0);
  hand_folder_to_nobody(home, file);
  const int code = as_nobody(file, [&] {
    if (access(file.c_str(), R_OK) == 0) return 2;  // permissions do not bind this user
    Settings s;
    settings_init_defaults(&s);
    s.mouse = 0;
    return shell_write_setting("Mouse", 0) == 0 && shell_save_settings(&s) == 0 ? 0 : 1;
  });
  ASSERT_NE(code, FOLDER_OUT_OF_REACH);
  if (code == 2) GTEST_SKIP() << "file permissions do not bind this user";
  EXPECT_EQ(code, 0) << "a store that cannot be read was written";
  chmod(file.c_str(), 0600);
  EXPECT_EQ(read_text(file), kept);
  EXPECT_FALSE(exists(file + ".bad"));
}

TEST_F(SettingsStore, AWriteProtectedStoreStaysAndTheChangeHoldsForTheRun) {
  const std::string kept = std::string(GROUP_LINE) + "Audio=1\nMouse=1\n";
  write_text(file, kept);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  hand_folder_to_nobody(home, file);
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  const int code = as_nobody(file, [&] {
    if (access(file.c_str(), W_OK) == 0) return 2;
    Settings s;
    settings_init_defaults(&s);
    shell_load_settings(&s);
    s.audio = 0;
    if (shell_save_settings(&s) != 0) return 1;
    // What the library does before each menu: the store is read again,
    // and the change it could not keep still holds.
    shell_load_settings(&s);
    if (s.audio != 0 || s.mouse != 1) return 3;
    return shell_write_setting("Mouse", 0) == 0 ? 0 : 4;
  });
  ASSERT_NE(code, FOLDER_OUT_OF_REACH);
  if (code == 2) GTEST_SKIP() << "file permissions do not bind this user";
  EXPECT_EQ(code, 0);
  struct stat after {};
  ASSERT_EQ(lstat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the store was replaced";
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(read_text(file), kept);
}

TEST_F(SettingsStore, ALinkedStoreIsWrittenWhereItPointsAndStaysALink) {
  const std::string real = home.path("dotfiles/vantorin.ini");
  write_text(real, std::string(GROUP_LINE) + "Audio=0\n");
  std::filesystem::create_directories(home.config() + "/Vantorin");
  ASSERT_EQ(symlink("../../dotfiles/vantorin.ini", file.c_str()), 0);
  ASSERT_EQ(shell_write_setting("Mouse", 0), 1);
  struct stat st {};
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(stored("Mouse"), 0);
  EXPECT_EQ(stored("Audio"), 0);
  EXPECT_NE(read_text(real).find("Mouse=0"), std::string::npos);
  // Nothing but the link, its lock and the real file was made.
  EXPECT_EQ(folder_snapshot(home.path("dotfiles")).size(), 1u);
}

// The lock beside the store is the program's own file: a link there, even
// one that points nowhere yet, is never followed and nothing is made where
// it points; the write is refused and told as one to no regular file.
TEST_F(SettingsStore, ALinkedLockIsRefusedAndNeverFollowed) {
  struct Case {
    const char* name;
    bool target_exists;
  };
  const std::string lock = file + ".lock";
  for (const Case c : {Case{"dangling", false}, Case{"to_a_file", true}}) {
    const std::string target = home.path(std::string("elsewhere/") + c.name);
    std::filesystem::create_directories(home.path("elsewhere"));
    std::filesystem::create_directories(home.config() + "/Vantorin");
    if (c.target_exists) write_text(target, "another's file");
    std::filesystem::remove(lock);
    ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0);
    // In a child: the report is told once per process.
    const int code = in_child([&] {
      testing::internal::CaptureStderr();
      const int written = shell_write_setting("Mouse", 0);
      const std::string log = testing::internal::GetCapturedStderr();
      if (written != 0) return 1;
      return log.find("Unable to write settings '" + file + "': Not a regular file") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << c.name << " (1: written, 2: not told)";
    EXPECT_EQ(exists(target) ? read_text(target) : "<none>", c.target_exists ? "another's file" : "<none>") << c.name;
    EXPECT_FALSE(exists(file)) << c.name;
    struct stat st {};
    ASSERT_EQ(lstat(lock.c_str(), &st), 0) << c.name;
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name;
  }
}

TEST_F(SettingsStore, EachBrokenFileIsSetAsideUnderANewName) {
  const std::string first = "first broken [file\n", second = "second broken [file\n";
  write_text(file, first);
  ASSERT_EQ(shell_write_setting("Mouse", 0), 1);
  write_text(file, second);
  ASSERT_EQ(shell_write_setting("Mouse", 1), 1);
  write_text(file + ".bad.2", "the user's own file");
  write_text(file, first);
  ASSERT_EQ(shell_write_setting("Mouse", 0), 1);
  EXPECT_EQ(read_text(file + ".bad"), first);
  EXPECT_EQ(read_text(file + ".bad.1"), second);
  EXPECT_EQ(read_text(file + ".bad.2"), "the user's own file");
  EXPECT_EQ(read_text(file + ".bad.3"), first);
  EXPECT_EQ(stored("Mouse"), 0);
}

// A broken file reached through a link is another's (the running ROM, say):
// it stays as it is and the link stays, as a write-protected store would,
// the change holds for the run, and the failure is told once.
TEST_F(SettingsStore, ALinkToABrokenFileIsLeftAsAWriteProtectedStoreIs) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const std::string rom_like = std::string("\x2e\x00\x00\xea", 4) + std::string(200, '\x24') + "GAME";
  const Case cases[] = {
      {"binary", [&](const std::string& real) { write_text(real, rom_like); }},
      {"not_a_key_file", [&](const std::string& real) { write_text(real, "this is [not a key file\n"); }},
      {"pipe", [&](const std::string& real) { ASSERT_EQ(mkfifo(real.c_str(), 0600), 0); }},
  };
  std::filesystem::create_directories(home.config() + "/Vantorin");
  for (const Case& c : cases) {
    const std::string real = home.path(std::string("elsewhere/") + c.name);
    std::filesystem::create_directories(home.path("elsewhere"));
    c.make(real);
    std::filesystem::remove(file);
    ASSERT_EQ(symlink(real.c_str(), file.c_str()), 0);
    const std::string before = std::filesystem::is_fifo(real) ? "" : read_text(real);
    // In a child: the report is told once per process.
    const int code = in_child([&] {
      Settings s = loaded();
      s.audio = 0;
      testing::internal::CaptureStderr();
      const int saved = shell_save_settings(&s);
      const int written = shell_write_setting("Mouse", 0);
      const std::string log = testing::internal::GetCapturedStderr();
      const std::string line = "Unable to write settings '" + file + "': it links to a file that is no settings store";
      if (saved != 0 || written != 0) return 1;
      if (log.find(line) == std::string::npos || log.find(line) != log.rfind(line)) return 2;
      Settings again;
      settings_init_defaults(&again);
      shell_load_settings(&again);
      return again.audio == 0 && again.mouse == 0 ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << c.name << " (1: written, 2: not told once, 3: the change did not hold)";
    struct stat st {};
    ASSERT_EQ(lstat(file.c_str(), &st), 0) << c.name;
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name;
    if (std::string(c.name) == "pipe")
      EXPECT_TRUE(std::filesystem::is_fifo(real));
    else
      EXPECT_EQ(read_text(real), before) << c.name;
    EXPECT_FALSE(exists(real + ".bad")) << c.name;
    EXPECT_FALSE(exists(file + ".bad")) << c.name;
  }
}

// A store that starts with a NUL (a file zero-filled by a crash, say) is no
// key file: read as empty, and set aside whole by the next write.
TEST_F(SettingsStore, ANulLedStoreIsBroken) {
  const std::string cases[] = {std::string(4096, '\0'), std::string("\0\n", 2),
                               std::string("\0", 1) + GROUP_LINE + "Audio=0\n"};
  for (const std::string& nul_led : cases) {
    std::filesystem::remove(file + ".bad");
    write_text(file, nul_led);
    EXPECT_EQ(loaded().audio, 1);
    ASSERT_EQ(shell_write_setting("Speed", 2), 1);
    EXPECT_EQ(read_text(file + ".bad"), nul_led) << nul_led.size();
    EXPECT_EQ(stored("Speed"), 2);
  }
}

// Temporaries that killed writes left are removed by the next write, and
// only those: another file's temporaries, near-misses of the pattern and
// a folder of that name are the user's.
TEST_F(SettingsStore, TheNextWriteRemovesOnlyTheStoresLeftoverTemporaries) {
  write_text(file, std::string(GROUP_LINE) + "Audio=0\n");
  const std::string folder = home.config() + "/Vantorin/";
  const std::vector<std::string> leftovers = {"settings.ini.tmp-0123456789abcdef", "settings.ini.tmp-fedcba9876543210"};
  const std::vector<std::string> kept = {"settings.ini.tmp-0123456789ABCDEF", "settings.ini.tmp-0123456789abcde",
                                         "settings.ini.tmp-0123456789abcdef0", "other.ini.tmp-0123456789abcdef",
                                         "settings.ini.tmp-notatemporary00", "xsettings.ini.tmp-0123456789abcdef"};
  for (const std::string& name : leftovers) write_text(folder + name, "cut short");
  for (const std::string& name : kept) write_text(folder + name, "the user's");
  std::filesystem::create_directory(folder + "settings.ini.tmp-00000000000000ff");
  ASSERT_EQ(shell_write_setting("Mouse", 0), 1);
  for (const std::string& name : leftovers) EXPECT_FALSE(exists(folder + name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(read_text(folder + name), "the user's") << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder + "settings.ini.tmp-00000000000000ff"));
  EXPECT_EQ(stored("Audio"), 0);
  EXPECT_EQ(stored("Mouse"), 0);
}

// A store that is no regular file, or far larger than any store, is never
// read (a pipe would hold the open for ever), reads as empty and is set aside
// by the next write.
TEST_F(SettingsStore, APipeOrAHugeFileIsBrokenAndNeverHolds) {
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const std::string huge_text = std::string(GROUP_LINE) + "Audio=0\n" + std::string(1u << 20, '#') + "\n";
  const Case cases[] = {
      {"pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
      {"huge", [&] { write_text(file, huge_text); }},
  };
  std::filesystem::create_directories(home.config() + "/Vantorin");
  for (const Case& c : cases) {
    std::filesystem::remove(file);
    std::filesystem::remove(file + ".bad");
    c.make();
    const int code = in_child([&] {
      Settings s = loaded();
      if (s.audio != 1) return 1;  // nothing was taken from it
      return shell_write_setting("Mouse", 0) == 1 ? 0 : 2;
    });
    // The store is not read here unless the child showed it harmless.
    ASSERT_EQ(code, 0) << c.name << " (-1: the child hung or died)";
    EXPECT_EQ(stored("Mouse"), 0) << c.name;
    struct stat st {};
    ASSERT_EQ(lstat((file + ".bad").c_str(), &st), 0) << c.name;
    if (std::string(c.name) == "pipe") {
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
    } else {
      EXPECT_EQ(read_text(file + ".bad"), huge_text);
    }
  }
}

// The library changes the fast-forward speed while a game runs; then the
// game toggles the sound. Each write stores its own change only.
TEST_F(SettingsStore, ChangesOfTwoProcessesBothStay) {
  write_text(file, std::string(GROUP_LINE) + "Audio=1\nSpeed=1\n");
  Settings game = loaded();
  const int code = in_child([&] {
    Settings library = loaded();
    library.speed = SPEED_UNLIMITED;
    return shell_save_settings(&library) == 1 ? 0 : 1;
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(stored("Speed"), 3);
  game.audio = 0;
  ASSERT_EQ(shell_save_settings(&game), 1);
  EXPECT_EQ(stored("Speed"), 3) << "the game undid the library's change";
  EXPECT_EQ(stored("Audio"), 0);
  // The game's own later change of the speed is stored as usual.
  game.speed = SPEED_2X;
  ASSERT_EQ(shell_save_settings(&game), 1);
  EXPECT_EQ(stored("Speed"), 0);
}

TEST_F(SettingsStore, ProcessesWritingAtOnceLoseNothing) {
  constexpr int WRITES = 60;
  std::vector<pid_t> writers;
  const pid_t parent = getpid();
  for (const char* prefix : {"A", "B"}) {
    const pid_t pid = fork();
    if (pid == 0) {
      test_child_bind(parent);
      int ok = 1;
      for (int i = 0; i < WRITES; ++i) ok &= shell_write_setting((prefix + std::to_string(i)).c_str(), i);
      _exit(ok ? 0 : 1);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int missing = 0;
  for (const char* prefix : {"A", "B"})
    for (int i = 0; i < WRITES; ++i) missing += stored((prefix + std::to_string(i)).c_str()) != i;
  EXPECT_EQ(missing, 0);
}

TEST_F(SettingsStore, OverriddenSwitchesKeepTheirStoredValue) {
  write_text(file, std::string(GROUP_LINE) + "Audio=1\nExtended=1\nVSync=1\n");
  Settings s = loaded();
  // What --mute and --no-extensions do, told to the shell.
  s.audio = 0;
  s.extended = 0;
  shell_note_overrides(SHELL_OVERRIDE_AUDIO | SHELL_OVERRIDE_EXTENDED);
  s.vsync = 0;
  ASSERT_EQ(shell_save_settings(&s), 1);
  EXPECT_EQ(stored("Audio"), 1);
  EXPECT_EQ(stored("Extended"), 1);
  EXPECT_EQ(stored("VSync"), 0);

  // F6 is the user's change: from then on the record's value is stored.
  shell_toggle_extended(&s);  // 0 -> 1
  shell_toggle_extended(&s);  // 1 -> 0
  EXPECT_EQ(stored("Extended"), 0);
  ASSERT_EQ(shell_save_settings(&s), 1);
  EXPECT_EQ(stored("Extended"), 0);
  EXPECT_EQ(stored("Audio"), 1);
  // So is the menu's audio switch.
  shell_release_overrides(SHELL_OVERRIDE_AUDIO);
  ASSERT_EQ(shell_save_settings(&s), 1);
  EXPECT_EQ(stored("Audio"), 0);
}

}  // namespace
