// The drawn menu's geometry and tracking, with text 7 pixels a byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/menu.h"
#include "shell/menu_bar.h"

namespace {

int32_t seven_per_byte(const char* text, float) { return 7 * static_cast<int32_t>(std::strlen(text)); }

class MenuBar : public testing::Test {
 protected:
  ShellMenu menu{};
  MenuView view{&menu, 1.0f, 960, 640, seven_per_byte};
  MenuBarLayout bar{};
  MenuTrack track{};

  void SetUp() override {
    shell_build_menu(&menu, 1);
    shell_bind_game(nullptr, nullptr, nullptr, nullptr, nullptr);
    shell_menu_bar_layout(view, &bar);
  }
  void TearDown() override { shell_unbind_game(); }

  int item(int id) { return shell_menu_find(&menu, id); }
  int popup_named(const char* label) {
    for (int i = 0; i < menu.count; ++i)
      if (menu.items[i].kind == MENU_ITEM_POPUP && std::strcmp(menu.items[i].label, label) == 0) return i;
    return MENU_NO_ITEM;
  }
  // The centre of an item's row in the open popup at `level`.
  void row_centre(int level, int index, int* x, int* y) {
    const MenuRect r = shell_menu_row_rect(view, track.popup[level], track.rect[level], index);
    *x = r.x + r.w / 2;
    *y = r.y + r.h / 2;
  }
};

TEST_F(MenuBar, BarItemsSitSideBySideOnTheStrip) {
  ASSERT_EQ(bar.count, 5);
  EXPECT_EQ(bar.strip_h, MENU_STRIP_HEIGHT);
  // "File" is 4 bytes wide once its '&' is gone, plus 8 on each side.
  EXPECT_EQ(bar.rect[0].x, 0);
  EXPECT_EQ(bar.rect[0].w, 4 * 7 + 16);
  EXPECT_EQ(bar.rect[1].x, bar.rect[0].w);
  EXPECT_EQ(shell_menu_bar_hit(bar, bar.rect[2].x + 1, 5), popup_named("&Settings"));
  EXPECT_EQ(shell_menu_bar_hit(bar, bar.rect[3].x + 1, 5), item(CMD_ARMORY));
  EXPECT_EQ(shell_menu_bar_hit(bar, 900, 5), MENU_NO_ITEM);
  EXPECT_EQ(shell_menu_bar_hit(bar, 10, MENU_STRIP_HEIGHT), MENU_NO_ITEM);

  // Twice the pixels at twice the scale.
  MenuView big = view;
  big.scale = 2.0f;
  MenuBarLayout wide{};
  shell_menu_bar_layout(big, &wide);
  EXPECT_EQ(wide.strip_h, 2 * MENU_STRIP_HEIGHT);
}

// The least window width is what the bar's items take side by side, in
// either menu and at any scale: File State Settings Armory Help, or File
// Settings Help, each 8 units of room on both sides.
TEST(MenuBarWidth, IsTheItemsSideBySide) {
  struct Case {
    int in_game;
    float scale;
    int32_t width;
  };
  const int32_t game = 7 * (4 + 5 + 8 + 6 + 4) + 5 * 16, library = 7 * (4 + 8 + 4) + 3 * 16;
  for (const Case& c : {Case{1, 1.0f, game}, Case{0, 1.0f, library}, Case{1, 2.0f, 2 * game}}) {
    SCOPED_TRACE(std::to_string(c.in_game) + " at " + std::to_string(c.scale));
    ShellMenu menu{};
    shell_build_menu(&menu, c.in_game);
    const MenuView view{&menu, c.scale, 100, 100, [](const char* text, float size) {
                          return static_cast<int32_t>(7 * std::strlen(text) * size / MENU_TEXT_SIZE);
                        }};
    EXPECT_EQ(shell_menu_bar_width(view), c.width);
    MenuBarLayout bar{};
    shell_menu_bar_layout(view, &bar);
    for (int i = 0; i < bar.count; ++i) EXPECT_LE(bar.rect[i].x + bar.rect[i].w, shell_menu_bar_width(view));
  }
}

TEST_F(MenuBar, PopupsStayInsideTheOutput) {
  const int settings = popup_named("&Settings");
  const MenuRect r = shell_menu_popup_rect(view, settings, 950, 630);
  EXPECT_EQ(r.x + r.w, 960);
  EXPECT_EQ(r.y + r.h, 640);
  // Seven rows of 22 and the border.
  EXPECT_EQ(r.h, 7 * MENU_ROW_HEIGHT + 2 * MENU_POPUP_BORDER);
}

TEST_F(MenuBar, HoverOpensSubMenusAndAReleaseChooses) {
  shell_menu_track_open(view, bar, &track, popup_named("&Settings"), 0);
  ASSERT_EQ(track.depth, 1);
  int x = 0, y = 0;
  row_centre(0, popup_named("Keyboard controls..."), &x, &y);
  EXPECT_EQ(shell_menu_track_motion(view, bar, &track, x, y), MENU_TRACK_OPEN);
  ASSERT_EQ(track.depth, 2);
  EXPECT_EQ(track.popup[1], popup_named("Keyboard controls..."));
  EXPECT_GE(track.rect[1].x, track.rect[0].x + track.rect[0].w - MENU_POPUP_BORDER);

  row_centre(1, item(CMD_BIND_BUTTON + 3), &x, &y);
  EXPECT_EQ(shell_menu_track_motion(view, bar, &track, x, y), MENU_TRACK_OPEN);
  EXPECT_EQ(track.hot[1], item(CMD_BIND_BUTTON + 3));
  EXPECT_EQ(shell_menu_track_press(view, bar, &track, x, y), MENU_TRACK_OPEN);
  EXPECT_EQ(shell_menu_track_release(view, bar, &track, x, y), CMD_BIND_BUTTON + 3);

  // Back on a plain row of the first popup: the sub-menu closes.
  row_centre(0, item(CMD_TOGGLE_VSYNC), &x, &y);
  shell_menu_track_motion(view, bar, &track, x, y);
  EXPECT_EQ(track.depth, 1);
  // Over another bar popup: it opens in place of this one.
  shell_menu_track_motion(view, bar, &track, bar.rect[0].x + 2, 5);
  EXPECT_EQ(track.popup[0], popup_named("&File"));
  // A press off the menu closes it.
  EXPECT_EQ(shell_menu_track_press(view, bar, &track, 800, 500), MENU_TRACK_CLOSED);
}

TEST_F(MenuBar, GreyedItemsAndSeparatorsAreNotChosen) {
  shell_refresh_menu(&menu, nullptr);
  menu.items[item(CMD_QUICK_SAVE)].greyed = 1;
  shell_menu_track_open(view, bar, &track, popup_named("&State"), 0);
  int x = 0, y = 0;
  row_centre(0, item(CMD_QUICK_SAVE), &x, &y);
  shell_menu_track_press(view, bar, &track, x, y);
  EXPECT_EQ(shell_menu_track_release(view, bar, &track, x, y), MENU_TRACK_OPEN);
  row_centre(0, item(CMD_QUICK_SAVE) + 2, &x, &y);  // the separator
  shell_menu_track_motion(view, bar, &track, x, y);
  EXPECT_EQ(track.hot[0], MENU_NO_ITEM);
  shell_menu_track_press(view, bar, &track, x, y);
  EXPECT_EQ(shell_menu_track_release(view, bar, &track, x, y), MENU_TRACK_OPEN);
  // The keyboard steps over the separator; Enter on a greyed item does nothing.
  EXPECT_EQ(shell_menu_track_key(view, bar, &track, MENU_KEY_DOWN), MENU_TRACK_OPEN);
  EXPECT_EQ(track.hot[0], item(CMD_QUICK_SAVE));
  EXPECT_EQ(shell_menu_track_key(view, bar, &track, MENU_KEY_ENTER), MENU_TRACK_OPEN);
  shell_menu_track_key(view, bar, &track, MENU_KEY_DOWN);
  shell_menu_track_key(view, bar, &track, MENU_KEY_DOWN);
  EXPECT_EQ(track.hot[0], item(CMD_SAVE_STATE_AS));
  EXPECT_EQ(shell_menu_track_key(view, bar, &track, MENU_KEY_ENTER), CMD_SAVE_STATE_AS);
}

TEST_F(MenuBar, KeysWalkTheMenus) {
  shell_menu_track_open(view, bar, &track, popup_named("&Settings"), 1);
  EXPECT_EQ(track.hot[0], item(CMD_TOGGLE_AUDIO));
  EXPECT_EQ(shell_menu_track_key(view, bar, &track, MENU_KEY_UP), MENU_TRACK_OPEN);  // round to the last
  EXPECT_EQ(track.hot[0], popup_named("Keyboard controls..."));
  shell_menu_track_key(view, bar, &track, MENU_KEY_RIGHT);
  ASSERT_EQ(track.depth, 2);
  EXPECT_EQ(track.hot[1], item(CMD_BIND_BUTTON));
  shell_menu_track_key(view, bar, &track, MENU_KEY_UP);  // Hotkeys, over the separator
  shell_menu_track_key(view, bar, &track, MENU_KEY_ENTER);
  ASSERT_EQ(track.depth, 3);
  EXPECT_EQ(shell_menu_track_key(view, bar, &track, MENU_KEY_ENTER), CMD_BIND_HOTKEY);
  EXPECT_EQ(shell_menu_track_key(view, bar, &track, MENU_KEY_ESCAPE), MENU_TRACK_OPEN);
  EXPECT_EQ(track.depth, 2);
  shell_menu_track_key(view, bar, &track, MENU_KEY_LEFT);
  EXPECT_EQ(track.depth, 1);
  // Left of the first popup: the bar's last item, a command of its own.
  shell_menu_track_key(view, bar, &track, MENU_KEY_LEFT);
  shell_menu_track_key(view, bar, &track, MENU_KEY_LEFT);
  shell_menu_track_key(view, bar, &track, MENU_KEY_LEFT);
  EXPECT_EQ(track.depth, 0);
  EXPECT_EQ(track.bar_item, item(CMD_HELP));
  EXPECT_EQ(shell_menu_track_key(view, bar, &track, MENU_KEY_ENTER), CMD_HELP);
  EXPECT_EQ(shell_menu_track_key(view, bar, &track, MENU_KEY_ESCAPE), MENU_TRACK_CLOSED);
}

}  // namespace

// On a window cut down to its strip a popup is moved up over the strip and
// under the pointer: the release of the click that opened it must not choose
// the row it lands on, nor may a press dragged onto another row.
TEST(MenuBarShortWindow, OnlyAPressAndReleaseOnOneRowChoose) {
  ShellMenu menu{};
  shell_build_menu(&menu, 1);
  shell_bind_game(nullptr, nullptr, nullptr, nullptr, nullptr);
  shell_refresh_menu(&menu, nullptr);
  for (int32_t height : {25, 60, 100, 150}) {
    const MenuView view{&menu, 1.0f, 268, height, seven_per_byte};
    MenuBarLayout bar{};
    shell_menu_bar_layout(view, &bar);
    for (int b = 0; b < bar.count; ++b) {
      if (menu.items[bar.item[b]].kind != MENU_ITEM_POPUP) continue;
      SCOPED_TRACE(std::string(menu.items[bar.item[b]].label) + " at 268x" + std::to_string(height));
      const int cx = bar.rect[b].x + bar.rect[b].w / 2, cy = bar.strip_h / 2;
      MenuTrack track{};
      shell_menu_track_open(view, bar, &track, bar.item[b], 0);
      ASSERT_EQ(track.depth, 1);
      shell_menu_track_motion(view, bar, &track, cx, cy);
      // The opening click's release, wherever the popup now lies.
      EXPECT_EQ(shell_menu_track_release(view, bar, &track, cx, cy), MENU_TRACK_OPEN);
      // A press on one row released on another chooses neither.
      int rows[2], n = 0;
      for (int i = shell_menu_next_child(&menu, bar.item[b], MENU_NO_ITEM); i != MENU_NO_ITEM && n < 2;
           i = shell_menu_next_child(&menu, bar.item[b], i))
        if (menu.items[i].kind == MENU_ITEM_COMMAND && !menu.items[i].greyed) rows[n++] = i;
      if (n < 2) continue;
      const MenuRect a = shell_menu_row_rect(view, track.popup[0], track.rect[0], rows[0]);
      const MenuRect c = shell_menu_row_rect(view, track.popup[0], track.rect[0], rows[1]);
      if (a.y < 0 || c.y + c.h > height) continue;
      EXPECT_EQ(shell_menu_track_press(view, bar, &track, a.x + 2, a.y + a.h / 2), MENU_TRACK_OPEN);
      EXPECT_EQ(shell_menu_track_release(view, bar, &track, c.x + 2, c.y + c.h / 2), MENU_TRACK_OPEN);
      // A whole click on a row chooses it.
      EXPECT_EQ(shell_menu_track_press(view, bar, &track, c.x + 2, c.y + c.h / 2), MENU_TRACK_OPEN);
      EXPECT_EQ(shell_menu_track_release(view, bar, &track, c.x + 2, c.y + c.h / 2), menu.items[rows[1]].id);
    }
  }
  shell_unbind_game();
}
