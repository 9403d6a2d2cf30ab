// The runner tells the settings store which switches its command line
// overrode, so that saving the settings keeps their stored values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/runner.h"
#include "host/session.h"
#include "settings_store_fixture.h"
#include "shell/settings_store.h"

namespace {

// The runner is given a command line with --mute and --no-extensions. The session then runs with
// sound and extensions off, yet saving keeps the stored values of 1, since the runner noted both
// switches as overridden. SessionFree stops and frees the session when its unique_ptr goes out of
// scope.
struct SessionFree {
  void operator()(GameSession* s) const {
    app_stop_session(s);
    app_free_session(s);
  }
};

TEST_F(SettingsStore, RunnerTellsTheShellWhatItsCommandLineOverrode) {
  write_text(file, std::string(GROUP_LINE) + "Audio=1\nExtended=1\n");
  // The deleter also runs when an ASSERT returns early, so the session is never left running.
  std::unique_ptr<GameSession, SessionFree> s(app_new_session());
  std::string rom = std::string(VANTORIN_BINARY_DIR) + "/test-roms/idle.gba";
  std::vector<std::string> args = {"vantorin", "--rom", rom, "--mute", "--no-extensions"};
  std::vector<char*> argv;
  // The pointers point into args, so args must outlive argv; the trailing null ends the list as
  // main's argv does.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ASSERT_EQ(app_start_session(s.get(), static_cast<int>(args.size()), argv.data()), 1);
  EXPECT_EQ(s->settings.audio, 0);
  EXPECT_EQ(s->settings.extended, 0);
  ASSERT_EQ(shell_save_settings(&s->settings), 1);
  EXPECT_EQ(stored("Audio"), 1);
  EXPECT_EQ(stored("Extended"), 1);
}

}  // namespace
