// The library window's controls, without a window: focus, the list's keys,
// clicks and the wheel.
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/library_view.h"

namespace {

class LibraryControls : public testing::Test {
 protected:
  RomLibrary lib{};
  LibraryView view{};
  // Client area 960 x 536: 17 rows shown.
  LibraryLayout layout = library_layout(960, 536);

  void SetUp() override {
    library_init(&lib);
    library_view_init(&view);
  }
  void TearDown() override { library_free(&lib); }
  void fill(int n) {
    for (int i = 0; i < n; ++i) lib.entries[lib.count++] = strdup(("/roms/" + std::to_string(i) + ".gba").c_str());
    lib.selected = n > 0 ? 0 : -1;
  }
  int key(int sym, int shift = 0, int repeat = 0) {
    return library_view_key(&view, &lib, layout, sym, shift, repeat).control;
  }
  // A press at the middle of shown row i.
  int press_row(int i, int clicks) {
    const LibraryRect r = library_view_row_rect(layout, i);
    return library_view_press(&view, &lib, layout, r.x + 10, r.y + r.h / 2, clicks);
  }
};

TEST_F(LibraryControls, TabVisitsTheListAndTheEnabledButtons) {
  EXPECT_EQ(view.focus, LIBRARY_LIST);
  key(SDLK_TAB);
  EXPECT_EQ(view.focus, LIBRARY_ADD_ROM);
  key(SDLK_TAB);
  EXPECT_EQ(view.focus, LIBRARY_LIST);  // the others are disabled without a row
  fill(2);
  key(SDLK_TAB, 1);
  EXPECT_EQ(view.focus, LIBRARY_SAVE_FOLDER);
  // Space and Enter click the focused button, once per press.
  EXPECT_EQ(key(SDLK_SPACE), LIBRARY_SAVE_FOLDER);
  EXPECT_EQ(key(SDLK_RETURN, 0, 1), 0);
  key(SDLK_TAB, 1);
  EXPECT_EQ(key(SDLK_RETURN), LIBRARY_REMOVE);
  // A button that goes grey gives the focus back to the list.
  lib.selected = -1;
  library_view_settle(&view, &lib, layout);
  EXPECT_EQ(view.focus, LIBRARY_LIST);
}

TEST_F(LibraryControls, ListKeysMoveTheSelectionAndEnterPlaysOnce) {
  fill(40);
  struct Case {
    int sym;
    int selected, top;
  };
  const Case cases[] = {
      {SDLK_DOWN, 1, 0},  {SDLK_END, 39, 23}, {SDLK_DOWN, 39, 23}, {SDLK_PAGEUP, 23, 23},
      {SDLK_UP, 22, 22},  {SDLK_HOME, 0, 0},  {SDLK_UP, 0, 0},     {SDLK_PAGEDOWN, 16, 0},
      {SDLK_PAGEDOWN, 32, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key(c.sym), 0) << c.sym;
    EXPECT_EQ(lib.selected, c.selected) << c.sym;
    EXPECT_EQ(view.top, c.top) << c.sym;
  }
  EXPECT_EQ(key(SDLK_RETURN), LIBRARY_PLAY);
  EXPECT_EQ(key(SDLK_RETURN, 0, 1), 0);  // held: the key repeats start nothing
  EXPECT_EQ(key(SDLK_KP_ENTER), LIBRARY_PLAY);
}

TEST_F(LibraryControls, ClicksSelectDoubleClicksPlayAndButtonsClickOnRelease) {
  fill(3);
  EXPECT_EQ(press_row(2, 1), 0);
  EXPECT_EQ(lib.selected, 2);
  EXPECT_EQ(press_row(1, 2), LIBRARY_PLAY);
  EXPECT_EQ(lib.selected, 1);
  EXPECT_EQ(press_row(10, 1), 0);  // below the last row
  EXPECT_EQ(lib.selected, -1);

  lib.selected = 0;
  const LibraryRect play = layout.buttons[1];
  EXPECT_EQ(library_view_press(&view, &lib, layout, play.x + 5, play.y + 5, 1), 0);
  EXPECT_EQ(view.pressed, LIBRARY_PLAY);
  EXPECT_EQ(view.focus, LIBRARY_PLAY);
  EXPECT_EQ(library_view_release(&view, &lib, layout, play.x + 5, play.y + 5), LIBRARY_PLAY);
  // Released elsewhere: no click.
  library_view_press(&view, &lib, layout, play.x + 5, play.y + 5, 1);
  EXPECT_EQ(library_view_release(&view, &lib, layout, 5, 5), 0);
  // A disabled button takes no press.
  lib.selected = -1;
  library_view_press(&view, &lib, layout, play.x + 5, play.y + 5, 1);
  EXPECT_EQ(view.pressed, 0);
}

TEST_F(LibraryControls, TheWheelScrollsTheListOnly) {
  fill(40);
  const int x = layout.list.x + 20, y = layout.list.y + 100;
  EXPECT_EQ(library_view_wheel(&view, &lib, layout, x, y, -2), 1);
  EXPECT_EQ(view.top, 2 * LIBRARY_WHEEL_ROWS);
  EXPECT_EQ(library_view_wheel(&view, &lib, layout, x, y, -100), 1);
  EXPECT_EQ(view.top, 40 - library_view_visible_rows(layout));
  EXPECT_EQ(library_view_wheel(&view, &lib, layout, 2, 2, 1), 0);  // not over the list
}

}  // namespace
