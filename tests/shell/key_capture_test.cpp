// The key capture on SDL's dummy video driver. The keys are pushed as the
// capture window appears, aimed at that window as a real keyboard's would be.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "sdl_events.h"
#include "shell/key_capture.h"

namespace {

// code is read only for the two key kinds; the close and quit presses pass SDL_SCANCODE_UNKNOWN.
struct Press {
  enum Kind { KEY, KEY_TO_OWNER, CLOSE, QUIT } kind;
  SDL_Scancode code;
};

struct Script {
  uint32_t owner_id = 0;
  uint32_t capture_id = 0;
  std::vector<Press> presses;
};

// Shared with the event watch, which gets no context pointer; SetUp resets it for each case.
Script script;

// Runs inside SDL_CreateWindow, when the capture window is shown.
int push_script(void*, SDL_Event* shown) {
  // Acts once: only on a shown event of a window other than the owner, and only while no capture
  // window has been seen, so later shown events push nothing.
  if (shown->type != SDL_WINDOWEVENT || shown->window.event != SDL_WINDOWEVENT_SHOWN ||
      shown->window.windowID == script.owner_id || script.capture_id)
    return 0;
  script.capture_id = shown->window.windowID;
  // Every press is queued at once behind the shown event, in script order, before the capture
  // reads any of them.
  for (const Press& p : script.presses) {
    SDL_Event e = {};
    switch (p.kind) {
      case Press::KEY:
        e = test_event_in_window(test_key_event(SDL_KEYDOWN, p.code), script.capture_id);
        break;
      case Press::KEY_TO_OWNER:
        // Aimed at the owner, so the owner_keys_are_dropped case shows such keys are skipped and
        // F3 (60) is taken.
        e = test_event_in_window(test_key_event(SDL_KEYDOWN, p.code), script.owner_id);
        break;
      case Press::CLOSE:
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        // Addressed to the capture window's id, so close_box expects the capture to cancel with 0.
        e.window.windowID = script.capture_id;
        break;
      case Press::QUIT:
        e.type = SDL_QUIT;
        break;
    }
    SDL_PushEvent(&e);
  }
  return 0;
}

struct CaptureCase {
  const char* name;
  std::vector<Press> presses;
  int scancode;
  bool quit_delivered_again;
};

class KeyCapture : public testing::TestWithParam<CaptureCase> {
 protected:
  SDL_Window* owner = nullptr;

  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    owner = SDL_CreateWindow("Vantorin", 100, 100, 480, 320, SDL_WINDOW_SHOWN);
    ASSERT_NE(owner, nullptr) << SDL_GetError();
    // Drains the owner's own start-up events so the capture reads only the scripted ones.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    script = Script{};
    script.owner_id = SDL_GetWindowID(owner);
    SDL_AddEventWatch(push_script, nullptr);
  }
  void TearDown() override {
    // Removed before SDL_Quit, so the global watch never sees the next case's windows.
    SDL_DelEventWatch(push_script, nullptr);
    if (owner) SDL_DestroyWindow(owner);
    SDL_Quit();
  }
};

TEST_P(KeyCapture, GivesTheScancodeOrCancels) {
  const CaptureCase& c = GetParam();
  script.presses = c.presses;
  EXPECT_EQ(shell_capture_key(owner), c.scancode);
  // Zero means no capture window was shown, so no press was pushed and the result above says
  // nothing.
  ASSERT_NE(script.capture_id, 0u);
  // The window is gone before the capture returns.
  EXPECT_EQ(SDL_GetWindowFromID(script.capture_id), nullptr);
  SDL_PumpEvents();
  // Peeks without removing: only the quit case expects the capture to put the quit back for the
  // caller.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), c.quit_delivered_again ? 1 : 0);
}

// Expected values are SDL scancodes, 0 meaning cancelled; presses after the key or event that ends
// the capture do not change the result.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCapture,
    testing::Values(
        CaptureCase{"f1", {{Press::KEY, SDL_SCANCODE_F1}}, 58, false},
        CaptureCase{"unbindable_key_then_escape",
                    {{Press::KEY, SDL_SCANCODE_PRINTSCREEN}, {Press::KEY, SDL_SCANCODE_NUMLOCKCLEAR},
                     {Press::KEY, SDL_SCANCODE_ESCAPE}, {Press::KEY, SDL_SCANCODE_F1}},
                    0, false},
        CaptureCase{"right_ctrl", {{Press::KEY, SDL_SCANCODE_RCTRL}}, 228, false},
        CaptureCase{"left_ctrl", {{Press::KEY, SDL_SCANCODE_LCTRL}}, 224, false},
        CaptureCase{"keypad_enter", {{Press::KEY, SDL_SCANCODE_KP_ENTER}}, 88, false},
        CaptureCase{"left_alt", {{Press::KEY, SDL_SCANCODE_LALT}}, 226, false},
        CaptureCase{"f10", {{Press::KEY, SDL_SCANCODE_F10}}, 67, false},
        CaptureCase{"owner_keys_are_dropped", {{Press::KEY_TO_OWNER, SDL_SCANCODE_F2}, {Press::KEY, SDL_SCANCODE_F3}},
                    60, false},
        CaptureCase{"close_box", {{Press::CLOSE, SDL_SCANCODE_UNKNOWN}, {Press::KEY, SDL_SCANCODE_F1}}, 0, false},
        CaptureCase{"quit", {{Press::QUIT, SDL_SCANCODE_UNKNOWN}, {Press::KEY, SDL_SCANCODE_F1}}, 0, true}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

TEST(KeyCaptureTable, HoldsTheKeysOfAStandardKeyboard) {
  int count = 0;
  // Walks every scancode below SDL_NUM_SCANCODES; exactly 98 are accepted, and the lists below
  // probe neighbours such as 231 against 232 and 40 against 41.
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) count += shell_capture_accepts(code);
  EXPECT_EQ(count, 98);
  for (int code : {4, 29, 30, 39, 40, 42, 57, 58, 69, 73, 82, 84, 99, 224, 231}) EXPECT_TRUE(shell_capture_accepts(code)) << code;
  for (int code : {0, 41, 50, 70, 71, 72, 83, 100, 232, 511}) EXPECT_FALSE(shell_capture_accepts(code)) << code;
}

}  // namespace
