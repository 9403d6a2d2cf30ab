// What a game started from a window is asked to do, on a real X server
// where the window has an id to hand on: the words the spawn is given read
// back, as the new process reads them, as the very request made. Skipped
// without DISPLAY.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "desktop_fake.h"
#include "platform/desktop.h"
#include "shell/launcher.h"

namespace {

constexpr const char* ROM = "/games/Fire Emblem.gba";

struct RequestCase {
  const char* name;
  int resume;  // Resume State, or Play
  bool owned;  // started from a window
};

class SpawnedRequest : public testing::TestWithParam<RequestCase> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("spawned-request", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  SDL_Window* window_ = nullptr;
};

TEST_P(SpawnedRequest, IsReadBackAsTheSameRequest) {
  const RequestCase& c = GetParam();
  SDL_Window* owner = c.owned ? window_ : nullptr;
  const unsigned long owner_id = c.owned ? platform_window_x11_id(window_) : 0;
  ASSERT_EQ(owner_id != 0, c.owned);

  DesktopFake fake;
  ASSERT_EQ(launcher_spawn(owner, ROM, c.resume), 1);
  launcher_reap_children();
  ASSERT_EQ(fake.spawned.size(), 1u);
  std::vector<std::string> words = fake.spawned[0];
  EXPECT_EQ(words.front(), fake.executable);

  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const char* rom = nullptr;
  int resume = -1;
  unsigned long read_owner = 1;
  EXPECT_EQ(launcher_mode(static_cast<int>(words.size()), argv.data(), &rom, &resume, &read_owner), LAUNCH_DESKTOP);
  EXPECT_STREQ(rom, ROM);
  EXPECT_EQ(resume, c.resume);
  EXPECT_EQ(read_owner, owner_id);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpawnedRequest,
                         testing::Values(RequestCase{"play", 0, false}, RequestCase{"resume", 1, false},
                                         RequestCase{"play_from_a_window", 0, true},
                                         RequestCase{"resume_from_a_window", 1, true}),
                         [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

}  // namespace
