// The menu as the program draws it: a strip across the top of the window
// with the bar's items, and popups below it with ticks, greyed items and
// sub-menu arrows. Layout, tracking and drawing are pure over a MenuView, in
// output pixels, so what is drawn is what is clicked.
#pragma once

#include <cstdint>

#include "shell/menu_model.h"

// Sizes at one output pixel per window unit.
constexpr int MENU_STRIP_HEIGHT = 24;
constexpr int MENU_BAR_PAD = 8;
constexpr int MENU_ROW_HEIGHT = 22;
constexpr int MENU_SEPARATOR_HEIGHT = 9;
constexpr int MENU_TICK_COLUMN = 26;
constexpr int MENU_ARROW_COLUMN = 26;
constexpr int MENU_POPUP_MIN_WIDTH = 120;
constexpr int MENU_POPUP_BORDER = 2;
// A cut popup's strip at either end, inside the border, holding the mark
// that more rows lie beyond that edge; the rows never show under it.
constexpr int MENU_SCROLL_MARK_HEIGHT = 5;
constexpr float MENU_TEXT_SIZE = 13.0f;

// Text width in pixels at a size; uitext's in the program, a fake in tests.
using MenuMeasure = int32_t (*)(const char* text, float size);

struct MenuRect {
  int32_t x, y, w, h;
};

struct MenuView {
  const ShellMenu* menu;
  float scale;  // output pixels per window unit
  int32_t output_w, output_h;
  MenuMeasure measure;
};

// Where the bar's items lie on the strip, left to right.
struct MenuBarLayout {
  int32_t strip_h;
  int32_t count;
  int32_t item[MENU_ITEM_MAX];
  MenuRect rect[MENU_ITEM_MAX];
};

// The open popups, outermost first, and the highlighted row of each.
struct MenuTrack {
  int32_t depth;
  int32_t popup[MENU_DEPTH_MAX];
  MenuRect rect[MENU_DEPTH_MAX];
  int32_t hot[MENU_DEPTH_MAX];
  int32_t scroll[MENU_DEPTH_MAX];  // pixels of a cut popup's rows above its top
  int32_t bar_item;  // the bar item shown pressed; MENU_NO_ITEM none
  int32_t pressed;   // the row a press inside a popup landed on; MENU_NO_ITEM none
};

enum MenuKey : int {
  MENU_KEY_UP,
  MENU_KEY_DOWN,
  MENU_KEY_LEFT,
  MENU_KEY_RIGHT,
  MENU_KEY_ENTER,
  MENU_KEY_ESCAPE,
};

// What an input did to the tracking: still open, closed without a command,
// or a command id (> 0) chosen, which closes it too.
constexpr int MENU_TRACK_OPEN = 0;
constexpr int MENU_TRACK_CLOSED = -1;

int32_t shell_menu_scaled(const MenuView& view, int units);
void shell_menu_bar_layout(const MenuView& view, MenuBarLayout* bar);
// The width the bar's items take side by side, in output pixels.
int32_t shell_menu_bar_width(const MenuView& view);
// The bar item under an output point, or MENU_NO_ITEM.
int shell_menu_bar_hit(const MenuBarLayout& bar, int x, int y);
// A popup's size; placed at (x, y) and moved to stay inside the output
// below the strip, never over it: where it does not fit there it is cut to
// the room left, and its rows scroll.
MenuRect shell_menu_popup_rect(const MenuView& view, int popup, int x, int y);
// The height of all of a popup's rows and its border, cut or not.
int32_t shell_menu_popup_height(const MenuView& view, int popup);
// Where a popup's rows show: inside the border and, when the popup is cut,
// between its two mark strips. Drawing, hit testing and scrolling all keep
// to it.
MenuRect shell_menu_popup_rows(const MenuView& view, int popup, const MenuRect& rect);
// The furthest a popup's rows scroll in that rectangle: 0 when it is not cut.
int32_t shell_menu_popup_scroll_max(const MenuView& view, int popup, const MenuRect& rect);
// The row of an item inside its popup's rectangle, `scroll` pixels of rows
// above the top of where rows show.
MenuRect shell_menu_row_rect(const MenuView& view, int popup, const MenuRect& rect, int item, int32_t scroll = 0);
// The item of a popup under an output point, or MENU_NO_ITEM.
int shell_menu_row_at(const MenuView& view, int popup, const MenuRect& rect, int x, int y, int32_t scroll = 0);

// Opens a bar item's popup with nothing highlighted (with_first_row: its
// first row, as the keyboard opens it).
void shell_menu_track_open(const MenuView& view, const MenuBarLayout& bar, MenuTrack* track, int bar_item,
                           int with_first_row);
int shell_menu_track_motion(const MenuView& view, const MenuBarLayout& bar, MenuTrack* track, int x, int y);
int shell_menu_track_press(const MenuView& view, const MenuBarLayout& bar, MenuTrack* track, int x, int y);
// Chooses the row under the point only when the press before it landed on
// that same row: the release of the click that opened a popup never does.
int shell_menu_track_release(const MenuView& view, const MenuBarLayout& bar, MenuTrack* track, int x, int y);
int shell_menu_track_key(const MenuView& view, const MenuBarLayout& bar, MenuTrack* track, MenuKey key);
// The wheel over a cut popup scrolls its rows, `steps` rows up (> 0) or down.
int shell_menu_track_wheel(const MenuView& view, const MenuBarLayout& bar, MenuTrack* track, int x, int y, int steps);

// Drawing into 32-bit pixels in the canvas's channel order (R, G, B, A in
// memory), through the UI text renderer. The bar's labels show their access
// letter underlined.
void shell_menu_draw_strip(const MenuView& view, const MenuBarLayout& bar, int pressed, uint32_t* pixels, int w,
                           int h);
void shell_menu_draw_popup(const MenuView& view, int popup, int hot, int32_t scroll, uint32_t* pixels, int w, int h);
