// Main of every test program: windows, renderers and sound default to SDL's
// headless drivers, so the tests run the same on a desktop, in a terminal and
// in CI. A variable the caller set is left as it is. The user's settings and
// data folders are always replaced by a temporary home, so that no test (nor
// a program it starts) reads or writes the real ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string home = (std::filesystem::temp_directory_path() / "vantorin-test-XXXXXX").string();
  if (!mkdtemp(home.data())) return 2;
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
