// Main of every test program: windows, renderers and sound default to SDL's
// headless drivers, so the tests run the same on a desktop, in a terminal and
// in CI. A variable the caller set is left as it is. The user's settings and
// data folders are always replaced by a temporary home, so that no test (nor
// a program it starts) reads or writes the real ones. Every case gets homes
// of its own, emptied when it ends: the cases of one program run in one
// process and in any order, and a setting or save one case writes must not
// reach the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at empty folders under `root`
// before each case and removes them after it, whatever the case set meanwhile.
class FreshHomes : public testing::EmptyTestEventListener {
 public:
  explicit FreshHomes(std::string root) : root_(std::move(root)) {}

  void OnTestStart(const testing::TestInfo&) override {
    std::error_code ignored;
    std::filesystem::remove_all(case_home(), ignored);
    std::filesystem::create_directories(case_home() + "/config", ignored);
    std::filesystem::create_directories(case_home() + "/data", ignored);
    setenv("XDG_CONFIG_HOME", (case_home() + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (case_home() + "/data").c_str(), 1);
  }

  void OnTestEnd(const testing::TestInfo&) override {
    std::error_code ignored;
    std::filesystem::remove_all(case_home(), ignored);
  }

 private:
  std::string case_home() const { return root_ + "/case"; }
  std::string root_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string home = (std::filesystem::temp_directory_path() / "vantorin-test-XXXXXX").string();
  if (!mkdtemp(home.data())) return 2;
  // Outside any case (static set-up, a suite's set-up) the homes are these.
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshHomes(home));
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
