// Where the menu's items lie and how pointer and keys move through them.
#include "shell/menu_bar.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexes the flat item array directly, so callers must pass a real item index, never
// MENU_NO_ITEM.
const MenuItem& item_of(const MenuView& view, int index) { return view.menu->items[index]; }

// Gives 0 for MENU_NO_ITEM, so callers can pass a hot or hit row that may be empty without
// checking it first.
int is_popup(const MenuView& view, int index) {
  return index != MENU_NO_ITEM && item_of(view, index).kind == MENU_ITEM_POPUP;
}

// Only commands that are not greyed can be chosen; popups, separators and MENU_NO_ITEM give 0.
int is_choosable(const MenuView& view, int index) {
  if (index == MENU_NO_ITEM) return 0;
  const MenuItem& item = item_of(view, index);
  return item.kind == MENU_ITEM_COMMAND && !item.greyed;
}

float text_size(const MenuView& view) { return MENU_TEXT_SIZE * view.scale; }

// Measures the label with its '&' markers removed, so the width matches the drawn text; without a
// measure callback every label is 0 wide and bar items are only their padding.
int32_t label_width(const MenuView& view, int index) {
  char visible[MENU_LABEL_SIZE];
  shell_menu_visible_label(item_of(view, index).label, visible, sizeof visible);
  return view.measure ? view.measure(visible, text_size(view)) : 0;
}

// Separators get the shorter separator height, every other kind a full row, both scaled.
int32_t row_height(const MenuView& view, int index) {
  return shell_menu_scaled(view, item_of(view, index).kind == MENU_ITEM_SEPARATOR ? MENU_SEPARATOR_HEIGHT
                                                                                  : MENU_ROW_HEIGHT);
}

// Half-open on the right and bottom: a rect at x 10 with w 5 holds x 10 to 14, so rects sharing an
// edge never both claim a point.
int contains(const MenuRect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// The next (step 1) or previous (step -1) row that is not a separator,
// going round; from MENU_NO_ITEM the first or the last.
int step_row(const MenuView& view, int popup, int from, int step) {
  // Non-separator rows are gathered in menu order, and at records where from sits among them. It
  // stays -1 when from is a separator or MENU_NO_ITEM. Adding n keeps the index non-negative for
  // step -1: with rows [3,5,7], from 3 and step -1 gives (0-1+3)%3 = 2, which is row 7.
  int rows[MENU_ITEM_MAX];
  int n = 0, at = -1;
  for (int i = shell_menu_next_child(view.menu, popup, MENU_NO_ITEM); i != MENU_NO_ITEM;
       i = shell_menu_next_child(view.menu, popup, i)) {
    if (item_of(view, i).kind == MENU_ITEM_SEPARATOR) continue;
    if (i == from) at = n;
    rows[n++] = i;
  }
  // A popup with no rows, or only separators, has nothing to step to.
  if (n == 0) return MENU_NO_ITEM;
  if (at < 0) return step > 0 ? rows[0] : rows[n - 1];
  return rows[(at + step + n) % n];
}

// The row a popup opened from the keyboard starts on: its first that can
// run (a greyed command cannot; a sub-menu opens), else its first row.
int first_row(const MenuView& view, int popup) {
  for (int i = shell_menu_next_child(view.menu, popup, MENU_NO_ITEM); i != MENU_NO_ITEM;
       i = shell_menu_next_child(view.menu, popup, i))
    if (is_choosable(view, i) || is_popup(view, i)) return i;
  // When every row is greyed, this falls back to the first non-separator row, so a row is still
  // highlighted.
  return step_row(view, popup, MENU_NO_ITEM, 1);
}

// Scrolls a cut popup just enough that its highlighted row shows whole.
void reveal_hot(const MenuView& view, MenuTrack* track, int level) {
  const int hot = track->hot[level];
  if (hot == MENU_NO_ITEM) return;
  const int popup = track->popup[level];
  // Both rects come from the current scroll, so the row's y can be compared with the visible band
  // directly.
  const MenuRect rows = shell_menu_popup_rows(view, popup, track->rect[level]);
  const MenuRect row = shell_menu_row_rect(view, popup, track->rect[level], hot, track->scroll[level]);
  int32_t& scroll = track->scroll[level];
  // With the band top at 100 and the row at 80, scroll drops by 20 and the row's top meets the
  // band. With the band at 100 to 300 and a row at 290 of height 20, the next line adds 10.
  if (row.y < rows.y) scroll -= rows.y - row.y;
  if (row.y + row.h > rows.y + rows.h) scroll += row.y + row.h - (rows.y + rows.h);
  // For a popup that is not cut, the maximum is 0, so its scroll always stays 0.
  scroll = std::clamp(scroll, 0, shell_menu_popup_scroll_max(view, popup, track->rect[level]));
}

// Makes item, a sub-menu row of level, the popup at level + 1. Any levels deeper than that are
// dropped, because depth is reset.
void open_sub(const MenuView& view, MenuTrack* track, int level, int item, int with_first_row) {
  // At the depth limit nothing opens, and the parent's highlight is left as it was.
  if (level + 1 >= MENU_DEPTH_MAX) return;
  const MenuRect& parent = track->rect[level];
  const MenuRect row = shell_menu_row_rect(view, track->popup[level], parent, item, track->scroll[level]);
  const int border = shell_menu_scaled(view, MENU_POPUP_BORDER);
  // The y is chosen so that the sub-menu's first row, which lies one border below its top, lines
  // up with the parent row. The x given here is replaced below.
  MenuRect rect = shell_menu_popup_rect(view, item, 0, row.y - border);
  // Beside the parent, to the right when there is room, else to the left.
  rect.x = parent.x + parent.w - border;
  // With the parent at x 100 and w 150, border 1, output 400 wide and this popup 200 wide: 249 +
  // 200 overflows, so x becomes max(0, 100 - 200 + 1) = 0.
  if (rect.x + rect.w > view.output_w) rect.x = std::max(0, parent.x - rect.w + border);
  // The parent row stays highlighted while its sub-menu is open.
  track->hot[level] = item;
  track->popup[level + 1] = item;
  track->rect[level + 1] = rect;
  track->hot[level + 1] = with_first_row ? first_row(view, item) : MENU_NO_ITEM;
  track->scroll[level + 1] = 0;
  track->depth = level + 2;
  reveal_hot(view, track, level + 1);
}

// Wraps at both ends: with 4 items, from at position 0 and step -1 gives position 3. A from that
// is not on the bar gives the first item, whatever the step.
int next_bar_item(const MenuBarLayout& bar, int from, int step) {
  for (int i = 0; i < bar.count; ++i)
    if (bar.item[i] == from) return bar.item[(i + step + bar.count) % bar.count];
  return bar.count > 0 ? bar.item[0] : MENU_NO_ITEM;
}

// The deepest open popup under the point, or -1.
int level_at(const MenuTrack& track, int x, int y) {
  // Searches from the deepest level down, so where a sub-menu overlaps its parent, the deeper
  // popup takes the point.
  for (int level = track.depth - 1; level >= 0; --level)
    if (contains(track.rect[level], x, y)) return level;
  return -1;
}

}  // namespace

// Rounds to the nearest pixel, but positive units never fall below 1: units 1 at scale 0.4 rounds
// to 0 and gives 1, so borders and rules stay visible. Zero stays 0.
int32_t shell_menu_scaled(const MenuView& view, int units) {
  const auto v = static_cast<int32_t>(std::lround(units * static_cast<double>(view.scale)));
  return units > 0 ? std::max(1, v) : v;
}

// The reset makes count 0 and sets the strip height even when there is no menu. Top-level items
// are laid out left to right from x 0, each as wide as its label plus a pad on both sides; pad 8
// and label 40 give 56.
void shell_menu_bar_layout(const MenuView& view, MenuBarLayout* bar) {
  if (!bar) return;
  *bar = MenuBarLayout{};
  bar->strip_h = shell_menu_scaled(view, MENU_STRIP_HEIGHT);
  if (!view.menu) return;
  const int32_t pad = shell_menu_scaled(view, MENU_BAR_PAD);
  int32_t x = 0;
  for (int i = shell_menu_next_child(view.menu, MENU_NO_ITEM, MENU_NO_ITEM); i != MENU_NO_ITEM;
       i = shell_menu_next_child(view.menu, MENU_NO_ITEM, i)) {
    const int32_t w = label_width(view, i) + 2 * pad;
    bar->item[bar->count] = i;
    bar->rect[bar->count] = MenuRect{x, 0, w, bar->strip_h};
    ++bar->count;
    x += w;
  }
}

int32_t shell_menu_bar_width(const MenuView& view) {
  MenuBarLayout bar;
  shell_menu_bar_layout(view, &bar);
  // The right edge of the last item, or 0 for an empty bar.
  return bar.count > 0 ? bar.rect[bar.count - 1].x + bar.rect[bar.count - 1].w : 0;
}

// Returns the item's index in the menu, not its position on the bar.
int shell_menu_bar_hit(const MenuBarLayout& bar, int x, int y) {
  for (int i = 0; i < bar.count; ++i)
    if (contains(bar.rect[i], x, y)) return bar.item[i];
  return MENU_NO_ITEM;
}

// The natural, uncut height: every row, separators included, plus the border at top and bottom.
int32_t shell_menu_popup_height(const MenuView& view, int popup) {
  int32_t h = 2 * shell_menu_scaled(view, MENU_POPUP_BORDER);
  for (int i = shell_menu_next_child(view.menu, popup, MENU_NO_ITEM); i != MENU_NO_ITEM;
       i = shell_menu_next_child(view.menu, popup, i))
    h += row_height(view, i);
  return h;
}

// Width is the widest non-separator label plus the tick column, arrow column and both borders, but
// no less than the minimum width. The popup is then shifted left and up to fit the output, kept at
// x 0 or more, and kept below the strip.
MenuRect shell_menu_popup_rect(const MenuView& view, int popup, int x, int y) {
  const int32_t border = shell_menu_scaled(view, MENU_POPUP_BORDER);
  int32_t text_w = 0;
  for (int i = shell_menu_next_child(view.menu, popup, MENU_NO_ITEM); i != MENU_NO_ITEM;
       i = shell_menu_next_child(view.menu, popup, i))
    if (item_of(view, i).kind != MENU_ITEM_SEPARATOR) text_w = std::max(text_w, label_width(view, i));
  const int32_t w = std::max(shell_menu_scaled(view, MENU_POPUP_MIN_WIDTH),
                             2 * border + shell_menu_scaled(view, MENU_TICK_COLUMN) + text_w +
                                 shell_menu_scaled(view, MENU_ARROW_COLUMN));
  MenuRect rect{x, y, w, shell_menu_popup_height(view, popup)};
  // With the output 300 high, y 250 and h 120, y moves to 180.
  if (rect.x + rect.w > view.output_w) rect.x = view.output_w - rect.w;
  if (rect.y + rect.h > view.output_h) rect.y = view.output_h - rect.h;
  rect.x = std::max(0, rect.x);
  // A popup over the strip would take a click meant for a bar item (a
  // double click on it, or the click that closes it) as a choice of the
  // row lying there.
  const int32_t top = shell_menu_scaled(view, MENU_STRIP_HEIGHT);
  rect.y = std::max(top, rect.y);
  // The popup is cut to the space below its top. With the output 200 high, the strip 24 and h 300:
  // y went to -100, then up to 24, and h becomes 176, so the popup is cut and scrolls.
  rect.h = std::clamp(view.output_h - rect.y, 0, rect.h);
  return rect;
}

// The band where rows show, inside the border. A cut popup also gives up a scroll-mark strip at
// its top and bottom. The max(0, …) keeps a tiny rect from giving a negative size.
MenuRect shell_menu_popup_rows(const MenuView& view, int popup, const MenuRect& rect) {
  const int32_t border = shell_menu_scaled(view, MENU_POPUP_BORDER);
  const int cut = rect.h < shell_menu_popup_height(view, popup);
  const int32_t mark = cut ? shell_menu_scaled(view, MENU_SCROLL_MARK_HEIGHT) : 0;
  return MenuRect{rect.x + border, rect.y + border + mark, std::max(0, rect.w - 2 * border),
                  std::max(0, rect.h - 2 * (border + mark))};
}

// Rows 400 high shown in a 150 high band give 250. For an uncut popup the band equals the rows'
// height, so this is 0.
int32_t shell_menu_popup_scroll_max(const MenuView& view, int popup, const MenuRect& rect) {
  const int32_t rows_h = shell_menu_popup_height(view, popup) - 2 * shell_menu_scaled(view, MENU_POPUP_BORDER);
  return std::max(0, rows_h - shell_menu_popup_rows(view, popup, rect).h);
}

// Walks the rows, adding their heights from the band top less the scroll, so a scrolled row may
// lie outside the band. An item that is not a row of this popup gives an all-zero rect.
MenuRect shell_menu_row_rect(const MenuView& view, int popup, const MenuRect& rect, int item, int32_t scroll) {
  const MenuRect rows = shell_menu_popup_rows(view, popup, rect);
  int32_t y = rows.y - scroll;
  for (int i = shell_menu_next_child(view.menu, popup, MENU_NO_ITEM); i != MENU_NO_ITEM;
       i = shell_menu_next_child(view.menu, popup, i)) {
    const int32_t h = row_height(view, i);
    if (i == item) return MenuRect{rows.x, y, rows.w, h};
    y += h;
  }
  return MenuRect{};
}

int shell_menu_row_at(const MenuView& view, int popup, const MenuRect& rect, int x, int y, int32_t scroll) {
  // Checking the band first means rows scrolled under a mark strip or the border cannot be hit.
  // Separators can be returned, so callers filter them.
  if (!contains(shell_menu_popup_rows(view, popup, rect), x, y)) return MENU_NO_ITEM;
  for (int i = shell_menu_next_child(view.menu, popup, MENU_NO_ITEM); i != MENU_NO_ITEM;
       i = shell_menu_next_child(view.menu, popup, i))
    if (contains(shell_menu_row_rect(view, popup, rect, i, scroll), x, y)) return i;
  return MENU_NO_ITEM;
}

// Resets the whole track, which closes every open popup. When bar_item is not a popup (a bar
// command or MENU_NO_ITEM), depth stays 0: the bar item alone is highlighted, and the key handler
// treats that state apart.
void shell_menu_track_open(const MenuView& view, const MenuBarLayout& bar, MenuTrack* track, int bar_item,
                           int with_first_row) {
  if (!track) return;
  *track = MenuTrack{};
  track->bar_item = bar_item;
  track->pressed = MENU_NO_ITEM;
  for (int& hot : track->hot) hot = MENU_NO_ITEM;
  if (!is_popup(view, bar_item)) return;
  int x = 0;
  for (int i = 0; i < bar.count; ++i)
    if (bar.item[i] == bar_item) x = bar.rect[i].x;
  track->popup[0] = bar_item;
  // The popup opens under its bar item, at the strip's bottom edge.
  track->rect[0] = shell_menu_popup_rect(view, bar_item, x, bar.strip_h);
  track->hot[0] = with_first_row ? first_row(view, bar_item) : MENU_NO_ITEM;
  track->depth = 1;
  reveal_hot(view, track, 0);
}

int shell_menu_track_motion(const MenuView& view, const MenuBarLayout& bar, MenuTrack* track, int x, int y) {
  if (!track) return MENU_TRACK_CLOSED;
  const int level = level_at(*track, x, y);
  if (level >= 0) {
    const int row = shell_menu_row_at(view, track->popup[level], track->rect[level], x, y, track->scroll[level]);
    if (is_popup(view, row)) {
      // Opening again would reset the sub-menu's highlight and scroll each time the pointer moved
      // over its parent row.
      if (!(track->depth > level + 1 && track->popup[level + 1] == row)) open_sub(view, track, level, row, 0);
      return MENU_TRACK_OPEN;
    }
    // A pointer on any non-popup row, or on a popup's border, closes the sub-menus below this
    // level.
    track->depth = level + 1;
    track->hot[level] = row != MENU_NO_ITEM && item_of(view, row).kind == MENU_ITEM_SEPARATOR ? MENU_NO_ITEM : row;
    return MENU_TRACK_OPEN;
  }
  // Outside every popup, passing over another bar popup switches to it. Otherwise the deepest
  // highlight is cleared, unless it is a sub-menu row, which stays lit.
  const int on_bar = shell_menu_bar_hit(bar, x, y);
  if (on_bar != MENU_NO_ITEM && on_bar != track->bar_item && is_popup(view, on_bar)) {
    shell_menu_track_open(view, bar, track, on_bar, 0);
  } else if (track->depth > 0 && !is_popup(view, track->hot[track->depth - 1])) {
    track->hot[track->depth - 1] = MENU_NO_ITEM;
  }
  return MENU_TRACK_OPEN;
}

// A press inside a popup only records the row; release decides. A press on empty space or on the
// open bar item closes the menu. A press on a bar command returns its id, and a press on another
// bar popup switches to it.
int shell_menu_track_press(const MenuView& view, const MenuBarLayout& bar, MenuTrack* track, int x, int y) {
  if (!track) return MENU_TRACK_CLOSED;
  const int level = level_at(*track, x, y);
  track->pressed = MENU_NO_ITEM;
  if (level >= 0) {
    track->pressed = shell_menu_row_at(view, track->popup[level], track->rect[level], x, y, track->scroll[level]);
    return MENU_TRACK_OPEN;
  }
  const int on_bar = shell_menu_bar_hit(bar, x, y);
  if (on_bar == MENU_NO_ITEM || on_bar == track->bar_item) return MENU_TRACK_CLOSED;
  if (!is_popup(view, on_bar)) return item_of(view, on_bar).id;
  shell_menu_track_open(view, bar, track, on_bar, 0);
  return MENU_TRACK_OPEN;
}

int shell_menu_track_release(const MenuView& view, const MenuBarLayout&, MenuTrack* track, int x, int y) {
  if (!track) return MENU_TRACK_CLOSED;
  const int level = level_at(*track, x, y);
  // A press dragged from one row to another chooses neither.
  const int pressed = track->pressed;
  // Cleared before any return, so a press never carries over to a later release.
  track->pressed = MENU_NO_ITEM;
  if (level < 0) return MENU_TRACK_OPEN;
  const int row = shell_menu_row_at(view, track->popup[level], track->rect[level], x, y, track->scroll[level]);
  // Release outside the popups keeps the menu open; it only chooses a row when the press began on
  // that same row and the row can be chosen.
  return row == pressed && is_choosable(view, row) ? item_of(view, row).id : MENU_TRACK_OPEN;
}

// Escape closes one level, and closes the menu when at most one is open. All other keys act on the
// deepest open level.
int shell_menu_track_key(const MenuView& view, const MenuBarLayout& bar, MenuTrack* track, MenuKey key) {
  if (!track) return MENU_TRACK_CLOSED;
  if (key == MENU_KEY_ESCAPE) {
    if (track->depth <= 1) return MENU_TRACK_CLOSED;
    --track->depth;
    return MENU_TRACK_OPEN;
  }
  if (track->depth == 0) {
    // A command of the bar itself is highlighted.
    if (key == MENU_KEY_LEFT || key == MENU_KEY_RIGHT) {
      // Moves to the neighbouring bar item; if it is a popup, that popup opens with its first row
      // highlighted.
      shell_menu_track_open(view, bar, track, next_bar_item(bar, track->bar_item, key == MENU_KEY_LEFT ? -1 : 1), 1);
    } else if (key == MENU_KEY_ENTER && track->bar_item != MENU_NO_ITEM) {
      return item_of(view, track->bar_item).id;
    }
    return MENU_TRACK_OPEN;
  }
  const int level = track->depth - 1;
  const int hot = track->hot[level];
  switch (key) {
    case MENU_KEY_UP:
    case MENU_KEY_DOWN:
      // From no highlight, Down goes to the first row and Up to the last.
      track->hot[level] = step_row(view, track->popup[level], hot, key == MENU_KEY_UP ? -1 : 1);
      reveal_hot(view, track, level);
      break;
    case MENU_KEY_RIGHT:
      if (is_popup(view, hot)) {
        open_sub(view, track, level, hot, 1);
      } else {
        // On a row that is not a sub-menu, Right moves on to the next bar menu.
        shell_menu_track_open(view, bar, track, next_bar_item(bar, track->bar_item, 1), 1);
      }
      break;
    case MENU_KEY_LEFT:
      // Left closes a sub-menu; at the top level it moves to the previous bar menu.
      if (track->depth > 1) {
        --track->depth;
      } else {
        shell_menu_track_open(view, bar, track, next_bar_item(bar, track->bar_item, -1), 1);
      }
      break;
    case MENU_KEY_ENTER:
      if (is_popup(view, hot)) {
        open_sub(view, track, level, hot, 1);
      } else if (is_choosable(view, hot)) {
        return item_of(view, hot).id;
      }
      break;
    // Escape returned above; this case is not reached with it.
    case MENU_KEY_ESCAPE:
      break;
  }
  return MENU_TRACK_OPEN;
}

int shell_menu_track_wheel(const MenuView& view, const MenuBarLayout&, MenuTrack* track, int x, int y, int steps) {
  if (!track) return MENU_TRACK_CLOSED;
  const int level = level_at(*track, x, y);
  if (level < 0) return MENU_TRACK_OPEN;
  const int32_t most = shell_menu_popup_scroll_max(view, track->popup[level], track->rect[level]);
  // A positive step scrolls up by one scaled row: scroll 60, one step of 20 gives 40, clamped to 0
  // and the maximum.
  track->scroll[level] = std::clamp(track->scroll[level] - steps * shell_menu_scaled(view, MENU_ROW_HEIGHT), 0, most);
  // The sub-menus of rows that moved away go.
  track->depth = level + 1;
  return MENU_TRACK_OPEN;
}
