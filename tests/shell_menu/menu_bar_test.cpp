// The drawn menu's geometry and tracking, with text 7 pixels a byte.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "menu_at_defaults.h"
#include "shared/settings.h"
#include "shell/menu.h"
#include "shell/menu_bar.h"
#include "shell/menu_window.h"
#include "uitext/text.h"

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
  // Opened from the keyboard, it starts on the first row that can run.
  MenuTrack keyed{};
  shell_menu_track_open(view, bar, &keyed, popup_named("&State"), 1);
  EXPECT_EQ(keyed.hot[0], item(CMD_QUICK_LOAD));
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

// The game's menu, bound to no game, in a window 268 wide of the height a
// case asks for.
class MenuBarShortWindow : public testing::Test {
 protected:
  ShellMenu menu{};

  void SetUp() override {
    shell_build_menu(&menu, 1);
    shell_bind_game(nullptr, nullptr, nullptr, nullptr, nullptr);
    shell_refresh_menu(&menu, nullptr);
  }
  void TearDown() override { shell_unbind_game(); }

  MenuView view_at(int32_t height, int32_t width = 268, MenuMeasure measure = seven_per_byte) {
    return MenuView{&menu, 1.0f, width, height, measure};
  }
  static MenuBarLayout layout(const MenuView& view) {
    MenuBarLayout bar{};
    shell_menu_bar_layout(view, &bar);
    return bar;
  }
};

// However short the window, a popup lies below the strip and never over
// it: a second press on the open menu's label (a double click, a second
// click, the click that closes it) closes the menu, a press on Armory or
// Help runs that command, and no row of the popup is chosen. A press dragged from one row to another chooses neither.
TEST_F(MenuBarShortWindow, LabelsStayTheBarsAndOnlyAWholeClickOnARowChooses) {
  for (int32_t height : {25, 60, 100, 150}) {
    const MenuView view = view_at(height);
    const MenuBarLayout bar = layout(view);
    for (int b = 0; b < bar.count; ++b) {
      if (menu.items[bar.item[b]].kind != MENU_ITEM_POPUP) continue;
      const std::string open = menu.items[bar.item[b]].label;
      for (int l = 0; l < bar.count; ++l) {
        const MenuItem& label = menu.items[bar.item[l]];
        SCOPED_TRACE(open + " open, press on " + label.label + " at 268x" + std::to_string(height));
        const int cx = bar.rect[l].x + bar.rect[l].w / 2, cy = bar.strip_h / 2;
        const int ox = bar.rect[b].x + bar.rect[b].w / 2;
        MenuTrack track{};
        // The opening click's press has opened the popup; its release follows.
        shell_menu_track_open(view, bar, &track, bar.item[b], 0);
        ASSERT_EQ(track.depth, 1);
        EXPECT_GE(track.rect[0].y, bar.strip_h);
        EXPECT_LE(track.rect[0].y + track.rect[0].h, height);
        shell_menu_track_motion(view, bar, &track, ox, cy);
        EXPECT_EQ(shell_menu_track_release(view, bar, &track, ox, cy), MENU_TRACK_OPEN);
        // The pointer on another menu's label opens that one, as on a desktop.
        shell_menu_track_motion(view, bar, &track, cx, cy);
        if (label.kind == MENU_ITEM_POPUP) {
          EXPECT_EQ(track.bar_item, bar.item[l]);
          EXPECT_GE(track.rect[0].y, bar.strip_h);
        }
        EXPECT_EQ(shell_menu_track_press(view, bar, &track, cx, cy),
                  label.kind == MENU_ITEM_POPUP ? MENU_TRACK_CLOSED : label.id);
        // The release of that press chooses nothing.
        EXPECT_LE(shell_menu_track_release(view, bar, &track, cx, cy), MENU_TRACK_OPEN);
      }
      SCOPED_TRACE(open + " at 268x" + std::to_string(height));
      MenuTrack track{};
      shell_menu_track_open(view, bar, &track, bar.item[b], 0);
      // A press on one row released on another chooses neither.
      int rows[2], n = 0;
      for (int i = shell_menu_next_child(&menu, bar.item[b], MENU_NO_ITEM); i != MENU_NO_ITEM && n < 2;
           i = shell_menu_next_child(&menu, bar.item[b], i))
        if (menu.items[i].kind == MENU_ITEM_COMMAND && !menu.items[i].greyed) rows[n++] = i;
      if (n < 2) continue;
      const MenuRect a = shell_menu_row_rect(view, track.popup[0], track.rect[0], rows[0]);
      const MenuRect c = shell_menu_row_rect(view, track.popup[0], track.rect[0], rows[1]);
      if (c.y + c.h > height) continue;
      EXPECT_EQ(shell_menu_track_press(view, bar, &track, a.x + 2, a.y + a.h / 2), MENU_TRACK_OPEN);
      EXPECT_EQ(shell_menu_track_release(view, bar, &track, c.x + 2, c.y + c.h / 2), MENU_TRACK_OPEN);
      // A whole click on a row chooses it.
      EXPECT_EQ(shell_menu_track_press(view, bar, &track, c.x + 2, c.y + c.h / 2), MENU_TRACK_OPEN);
      EXPECT_EQ(shell_menu_track_release(view, bar, &track, c.x + 2, c.y + c.h / 2), menu.items[rows[1]].id);
    }
  }
}

// A popup cut by a short window scrolls: the keys bring every row into
// view, where a click chooses it, and the wheel scrolls within its rows;
// sub-menus stay below the strip too.
TEST_F(MenuBarShortWindow, CutPopupsScrollToEveryRow) {
  for (int32_t height : {60, 100, 150}) {
    const MenuView view = view_at(height);
    const MenuBarLayout bar = layout(view);
    for (int b = 0; b < bar.count; ++b) {
      if (menu.items[bar.item[b]].kind != MENU_ITEM_POPUP) continue;
      SCOPED_TRACE(std::string(menu.items[bar.item[b]].label) + " at 268x" + std::to_string(height));
      MenuTrack track{};
      shell_menu_track_open(view, bar, &track, bar.item[b], 1);
      const MenuRect& rect = track.rect[0];
      const int32_t full = shell_menu_popup_height(view, bar.item[b]);
      EXPECT_EQ(rect.h, std::min(full, height - bar.strip_h));
      const int first = track.hot[0];
      do {
        const MenuRect row = shell_menu_row_rect(view, track.popup[0], rect, track.hot[0], track.scroll[0]);
        EXPECT_GE(row.y, rect.y);
        EXPECT_LE(row.y + row.h, rect.y + rect.h);
        if (menu.items[track.hot[0]].kind == MENU_ITEM_COMMAND) {
          MenuTrack click = track;
          shell_menu_track_press(view, bar, &click, row.x + 2, row.y + row.h / 2);
          EXPECT_EQ(shell_menu_track_release(view, bar, &click, row.x + 2, row.y + row.h / 2),
                    menu.items[track.hot[0]].id);
        } else {
          // A sub-menu opened from a scrolled row keeps below the strip.
          MenuTrack sub = track;
          shell_menu_track_key(view, bar, &sub, MENU_KEY_RIGHT);
          ASSERT_EQ(sub.depth, 2);
          EXPECT_GE(sub.rect[1].y, bar.strip_h);
          EXPECT_LE(sub.rect[1].y + sub.rect[1].h, height);
        }
        shell_menu_track_key(view, bar, &track, MENU_KEY_DOWN);
      } while (track.hot[0] != first);
      // The wheel: down to the last row, whole at the bottom of where rows
      // show, and back up, never past either end.
      shell_menu_track_wheel(view, bar, &track, rect.x + 2, rect.y + 2, -100);
      int last = MENU_NO_ITEM;
      for (int i = shell_menu_next_child(&menu, bar.item[b], MENU_NO_ITEM); i != MENU_NO_ITEM;
           i = shell_menu_next_child(&menu, bar.item[b], i))
        last = i;
      const MenuRect bottom = shell_menu_row_rect(view, track.popup[0], rect, last, track.scroll[0]);
      const MenuRect rows = shell_menu_popup_rows(view, track.popup[0], rect);
      EXPECT_EQ(bottom.y + bottom.h, rows.y + rows.h);
      shell_menu_track_wheel(view, bar, &track, rect.x + 2, rect.y + 2, 100);
      EXPECT_EQ(track.scroll[0], 0);
    }
  }
}

// A popup's pixels as shell_menu_draw_popup leaves them, at its rectangle.
struct PopupPicture {
  MenuRect rect;
  std::vector<uint32_t> pixels;

  PopupPicture(const MenuView& view, int popup, const MenuRect& at, int32_t scroll, int hot = MENU_NO_ITEM)
      : rect(at) {
    pixels.assign(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h), 0);
    shell_menu_draw_popup(view, popup, hot, scroll, pixels.data(), rect.w, rect.h);
  }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(rect.w) + x]; }
};

int32_t text_width(const char* text, float size) { return uitext_text_width(text, size, 0); }

// A cut popup's marks that more rows lie beyond have room of their own, at
// whatever row the keys or the wheel scroll it to. What it shows differs
// from its rows as drawn whole (by the marks, the frame and the room the
// marks take) only where a press is on no row, so no mark covers a row's
// text and the marks' room is not clickable as a row; and a row's highlight
// shows only where a press is on that row, so no row is drawn into the
// marks' room either.
TEST_F(MenuBarShortWindow, CutPopupsMarksCoverNoRow) {
  struct Size {
    int32_t w, h;
  };
  for (const Size size : {Size{268, 60}, Size{268, 100}, Size{400, 150}}) {
    const MenuView view = view_at(size.h, size.w, text_width);
    const MenuView tall = view_at(4000, size.w, text_width);
    const MenuBarLayout bar = layout(view);
    int cut = 0;
    for (int popup = 0; popup < menu.count; ++popup) {
      if (menu.items[popup].kind != MENU_ITEM_POPUP) continue;
      const MenuRect rect = shell_menu_popup_rect(view, popup, 0, bar.strip_h);
      const MenuRect whole_rect = shell_menu_popup_rect(tall, popup, 0, bar.strip_h);
      if (rect.h >= whole_rect.h) continue;
      ++cut;
      const PopupPicture whole(tall, popup, whole_rect, 0);
      const uint32_t background = whole.at(1, whole_rect.h / 2);  // inside the frame, left of any tick
      const int first = shell_menu_next_child(&menu, popup, MENU_NO_ITEM);
      const int32_t whole_top = shell_menu_row_rect(tall, popup, whole_rect, first).y;
      // The popup on its own, as the keys and the wheel scroll it.
      MenuTrack track{};
      track.depth = 1;
      track.popup[0] = popup;
      track.rect[0] = rect;
      track.hot[0] = track.bar_item = track.pressed = MENU_NO_ITEM;
      std::vector<int32_t> scrolls{0};
      for (int i = first; i != MENU_NO_ITEM; i = shell_menu_next_child(&menu, popup, i)) {
        shell_menu_track_key(view, bar, &track, MENU_KEY_DOWN);
        scrolls.push_back(track.scroll[0]);
      }
      shell_menu_track_wheel(view, bar, &track, rect.x + 2, rect.y + rect.h / 2, -100);
      const int32_t most = track.scroll[0];
      scrolls.push_back(most);
      for (const int32_t scroll : scrolls) {
        SCOPED_TRACE(std::string(menu.items[popup].label) + " at " + std::to_string(size.w) + "x" +
                     std::to_string(size.h) + ", " + std::to_string(scroll) + " pixels scrolled");
        const PopupPicture shown(view, popup, rect, scroll);
        const int32_t dy = shell_menu_row_rect(view, popup, rect, first, scroll).y - whole_top;
        // The row a press lands on at each pixel inside the one-pixel frame.
        std::vector<int> pressed(shown.pixels.size(), MENU_NO_ITEM);
        for (int y = 1; y + 1 < rect.h; ++y)
          for (int x = 1; x + 1 < rect.w; ++x)
            pressed[static_cast<size_t>(y) * rect.w + x] =
                shell_menu_row_at(view, popup, rect, rect.x + x, rect.y + y, scroll);
        int marks_above = 0, marks_below = 0, stray = 0;
        const auto stray_pixel = [&](int x, int y, const char* what) {
          if (stray++ < 3) ADD_FAILURE() << "(" << x << ", " << y << ") " << what;
        };
        for (int y = 1; y + 1 < rect.h; ++y) {
          for (int x = 1; x + 1 < rect.w; ++x) {
            const int wy = y + rect.y - dy - whole_rect.y;
            const uint32_t row_pixel = wy >= 1 && wy + 1 < whole_rect.h ? whole.at(x, wy) : background;
            if (shown.at(x, y) == row_pixel) continue;
            const int row = pressed[static_cast<size_t>(y) * rect.w + x];
            if (row != MENU_NO_ITEM) stray_pixel(x, y, (std::string("covers ") + menu.items[row].label).c_str());
            if (shown.at(x, y) != background) ++(y < rect.h / 2 ? marks_above : marks_below);
          }
        }
        EXPECT_EQ(marks_above > 0, scroll > 0) << "the mark of rows above";
        EXPECT_EQ(marks_below > 0, scroll < most) << "the mark of rows below";
        for (int hot = first; hot != MENU_NO_ITEM; hot = shell_menu_next_child(&menu, popup, hot)) {
          if (menu.items[hot].kind == MENU_ITEM_SEPARATOR) continue;
          const PopupPicture lit(view, popup, rect, scroll, hot);
          for (int y = 1; y + 1 < rect.h; ++y)
            for (int x = 1; x + 1 < rect.w; ++x)
              if (lit.at(x, y) != shown.at(x, y) && pressed[static_cast<size_t>(y) * rect.w + x] != hot)
                stray_pixel(x, y, (std::string("shows the highlight of ") + menu.items[hot].label).c_str());
        }
        EXPECT_EQ(stray, 0);
      }
    }
    EXPECT_GT(cut, 0) << "no popup is cut at " << size.w << "x" << size.h;
  }
}

// A popup opened from the keyboard in a short window scrolls to the row it
// starts on, the first that can run: it shows whole, where a press lands
// on it.
TEST_F(MenuBarShortWindow, AKeyboardOpenedPopupShowsTheRowItStartsOn) {
  menu.items[shell_menu_find(&menu, CMD_QUICK_SAVE)].greyed = 1;
  menu.items[shell_menu_find(&menu, CMD_QUICK_LOAD)].greyed = 1;
  for (int32_t height : {60, 100, 150}) {
    SCOPED_TRACE("268x" + std::to_string(height));
    const MenuView view = view_at(height);
    const MenuBarLayout bar = layout(view);
    MenuTrack track{};
    shell_menu_track_open(view, bar, &track, menu.items[shell_menu_find(&menu, CMD_QUICK_SAVE)].parent, 1);
    ASSERT_EQ(track.hot[0], shell_menu_find(&menu, CMD_SAVE_STATE_AS));
    const MenuRect row = shell_menu_row_rect(view, track.popup[0], track.rect[0], track.hot[0], track.scroll[0]);
    EXPECT_EQ(shell_menu_row_at(view, track.popup[0], track.rect[0], row.x + 2, row.y, track.scroll[0]),
              track.hot[0]);
    EXPECT_EQ(shell_menu_row_at(view, track.popup[0], track.rect[0], row.x + 2, row.y + row.h - 1, track.scroll[0]),
              track.hot[0]);
  }
}

SDL_KeyboardEvent key_press(SDL_Keycode sym, uint16_t mod, int repeat = 0) {
  SDL_KeyboardEvent key{};
  key.type = SDL_KEYDOWN;
  key.repeat = static_cast<Uint8>(repeat);
  key.keysym.sym = sym;
  key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  key.keysym.mod = mod;
  return key;
}

// Alt with a label's marked letter, or F10, opens a menu; with no modifier
// every key stays the game's, and a key the game is bound to keeps it.
TEST(MenuKeys, AltWithALabelsLetterOrF10OpenIt) {
  struct Case {
    const char* name;
    int in_game;
    SDL_Keycode sym;
    uint16_t mod;
    int repeat;
    int bound;      // scancode bound to a GBA button (L) first, or 0
    const char* opens;  // the bar label, or null for none
  };
  const Case cases[] = {
      {"Alt+F", 1, SDLK_f, KMOD_LALT, 0, 0, "&File"},
      {"Alt+S", 1, SDLK_s, KMOD_LALT, 0, 0, "&State"},
      {"AltGr side Alt+S", 1, SDLK_s, KMOD_RALT, 0, 0, "&State"},
      {"Alt+Shift+S", 1, SDLK_s, KMOD_LALT | KMOD_LSHIFT, 0, 0, "&State"},
      {"Alt+A runs Armory", 1, SDLK_a, KMOD_LALT, 0, 0, "&Armory"},
      {"Alt+H runs Help", 1, SDLK_h, KMOD_LALT, 0, 0, "&Help"},
      {"F10", 1, SDLK_F10, KMOD_NONE, 0, 0, "&File"},
      {"F10 with Num Lock on", 1, SDLK_F10, KMOD_NUM, 0, 0, "&File"},
      {"plain S is R", 1, SDLK_s, KMOD_NONE, 0, 0, nullptr},
      {"plain A is L", 1, SDLK_a, KMOD_NONE, 0, 0, nullptr},
      {"plain F", 1, SDLK_f, KMOD_NONE, 0, 0, nullptr},
      {"Alt with an unmarked letter", 1, SDLK_t, KMOD_LALT, 0, 0, nullptr},
      {"Alt+Return", 1, SDLK_RETURN, KMOD_LALT, 0, 0, nullptr},
      {"Ctrl+Alt+S", 1, SDLK_s, KMOD_LALT | KMOD_LCTRL, 0, 0, nullptr},
      {"Alt+S repeated", 1, SDLK_s, KMOD_LALT, 1, 0, nullptr},
      {"Shift+F10", 1, SDLK_F10, KMOD_LSHIFT, 0, 0, nullptr},
      {"F10 bound as a game key", 1, SDLK_F10, KMOD_NONE, 0, SDL_SCANCODE_F10, nullptr},
      {"Alt bound as a game key", 1, SDLK_s, KMOD_LALT, 0, SDL_SCANCODE_LALT, nullptr},
      {"the other Alt bound", 1, SDLK_s, KMOD_RALT, 0, SDL_SCANCODE_LALT, "&State"},
      {"library Alt+S", 0, SDLK_s, KMOD_LALT, 0, 0, "&Settings"},
      {"library Alt+A", 0, SDLK_a, KMOD_LALT, 0, 0, nullptr},
      {"library F10", 0, SDLK_F10, KMOD_NONE, 0, 0, "&File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [menu, settings] = menu_at_defaults(c.in_game);
    if (c.bound) settings.binding[9] = c.bound;
    const int item = shell_menu_key_item(&menu, &settings, key_press(c.sym, c.mod, c.repeat));
    EXPECT_STREQ(item == MENU_NO_ITEM ? "none" : menu.items[item].label, c.opens ? c.opens : "none");
  }
  // A hotkey on F10 keeps it too.
  auto [menu, settings] = menu_at_defaults(1);
  settings.hotkey[HOTKEY_QUICK_SAVE] = SDL_SCANCODE_F10;
  EXPECT_EQ(shell_menu_key_item(&menu, &settings, key_press(SDLK_F10, KMOD_NONE)), MENU_NO_ITEM);
  SDL_KeyboardEvent up = key_press(SDLK_s, KMOD_LALT);
  up.type = SDL_KEYUP;
  EXPECT_EQ(shell_menu_key_item(&menu, &settings, up), MENU_NO_ITEM);
}

// A menu opened from the keyboard has its first row that can run
// highlighted, so the desktop's Alt+S, Return runs Quick save, or Save state
// as... in a run without a quick-state file, where the quick rows are
// greyed; arrows, Return and Escape then work as in a popup opened by the
// pointer.
TEST(MenuKeys, AMenuOpenedFromTheKeyboardStartsOnItsFirstRowThatCanRun) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("Vantorin", 0, 0, 480, 320, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  ShellMenuWindow mw{};
  shell_menu_window_init(&mw, window, 1);
  ASSERT_EQ(shell_menu_window_update(&mw, 480, 320, 1.0f), 1);
  // The menu is refreshed before it shows, as the game window does.
  static Settings defaults{};
  settings_init_defaults(&defaults);
  mw.before_popup = [](void*, ShellMenu* menu) { shell_refresh_menu(menu, &defaults); };
  struct Case {
    const char* name;
    const char* quick_state;  // the run's quick-state file, or null
    const char* opened;
    std::vector<SDL_Keycode> keys;  // Alt with a letter, plain otherwise
    int chosen;
  };
  const char* quick = "quick.ss";
  const Case cases[] = {
      {"Alt+S, Return", quick, "&State", {SDLK_RETURN}, CMD_QUICK_SAVE},
      {"Alt+S, Down, Return", quick, "&State", {SDLK_DOWN, SDLK_RETURN}, CMD_QUICK_LOAD},
      {"F10, Return", quick, "&File", {SDLK_RETURN}, CMD_OPEN_ROM},
      {"F10, Right, Right, Return", quick, "&File", {SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN}, CMD_TOGGLE_AUDIO},
      {"Alt+S, Escape", quick, "&State", {SDLK_ESCAPE}, 0},
      {"Alt+S twice goes on to Settings, which marks S too", quick, "&State", {SDLK_s, SDLK_RETURN},
       CMD_TOGGLE_AUDIO},
      {"Alt+S thrice comes round to State", quick, "&State", {SDLK_s, SDLK_s, SDLK_RETURN}, CMD_QUICK_SAVE},
      {"Alt+H from an open menu", quick, "&File", {SDLK_h}, CMD_HELP},
      {"Alt+A", quick, "&Armory", {}, CMD_ARMORY},
      {"greyed quick rows: Alt+S, Return", nullptr, "&State", {SDLK_RETURN}, CMD_SAVE_STATE_AS},
      {"greyed quick rows: Alt+S, Down, Return", nullptr, "&State", {SDLK_DOWN, SDLK_RETURN}, CMD_LOAD_STATE},
      {"greyed quick rows: F10, Right, Return", nullptr, "&File", {SDLK_RIGHT, SDLK_RETURN}, CMD_SAVE_STATE_AS},
      {"greyed quick rows: Alt+S thrice", nullptr, "&State", {SDLK_s, SDLK_s, SDLK_RETURN}, CMD_SAVE_STATE_AS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell_bind_game(nullptr, nullptr, nullptr, nullptr, c.quick_state);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Escape last: a menu that took nothing closes rather than waits.
    std::vector<SDL_Keycode> keys = c.keys;
    keys.push_back(SDLK_ESCAPE);
    for (SDL_Keycode sym : keys) {
      SDL_Event e{};
      e.key = key_press(sym, sym >= SDLK_a && sym <= SDLK_z ? KMOD_LALT : KMOD_NONE);
      e.key.windowID = SDL_GetWindowID(window);
      SDL_PushEvent(&e);
    }
    int item = MENU_NO_ITEM;
    for (int i = shell_menu_next_child(&mw.menu, MENU_NO_ITEM, MENU_NO_ITEM); i != MENU_NO_ITEM;
         i = shell_menu_next_child(&mw.menu, MENU_NO_ITEM, i))
      if (std::strcmp(mw.menu.items[i].label, c.opened) == 0) item = i;
    EXPECT_EQ(shell_menu_window_open(&mw, item), c.chosen);
  }
  shell_menu_window_free(&mw);
  shell_unbind_game();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// The bar shows each label's access letter underlined: a run of text colour
// as wide as the letter, which no glyph stroke of the font is at a measure
// of 20 pixels a byte.
TEST(MenuBarDrawing, EachLabelsAccessLetterIsUnderlined) {
  for (int in_game : {1, 0}) {
    ShellMenu menu{};
    shell_build_menu(&menu, in_game);
    const MenuView view{&menu, 1.0f, 640, 200, [](const char* text, float) {
                          return 20 * static_cast<int32_t>(std::strlen(text));
                        }};
    MenuBarLayout bar{};
    shell_menu_bar_layout(view, &bar);
    std::vector<uint32_t> pixels(static_cast<size_t>(view.output_w) * bar.strip_h);
    shell_menu_draw_strip(view, bar, MENU_NO_ITEM, pixels.data(), view.output_w, bar.strip_h);
    const uint32_t text = 0xff000000u;  // black, opaque
    for (int i = 0; i < bar.count; ++i) {
      SCOPED_TRACE(menu.items[bar.item[i]].label);
      const int x0 = bar.rect[i].x + MENU_BAR_PAD;
      int underlined = 0;
      for (int y = 0; y < bar.strip_h && !underlined; ++y) {
        int run = 0;
        for (int x = x0; x < x0 + 20; ++x) run += pixels[static_cast<size_t>(y) * view.output_w + x] == text;
        underlined = run == 20;
      }
      EXPECT_TRUE(underlined);
    }
  }
}

}  // namespace
