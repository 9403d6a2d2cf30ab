/*
 * Keeps the library window's keyboard focus, the button being held and the list's scroll offset,
 * and turns keys, mouse presses, releases and wheel steps into selection changes and controls to
 * activate. All rectangles here are in window units; library_view_layout divides canvas pixels by
 * the scale to get them. Callers build one LibraryLayout and pass it to every call.
 * library_view_follow and library_view_settle keep top between 0 and count minus visible rows, and
 * keep focus and pressed on enabled controls after the library changes. Functions that can trigger
 * an action return a control id, or 0 for none.
 */
#include "shell/library_view.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <array>

namespace {

// The list comes first, then the buttons in their on-screen order. Tab walks this order and skips
// disabled controls.
constexpr std::array<int, LIBRARY_BUTTON_COUNT + 1> TAB_ORDER = {
    LIBRARY_LIST, LIBRARY_ADD_ROM, LIBRARY_PLAY, LIBRARY_RESUME, LIBRARY_REMOVE, LIBRARY_SAVE_FOLDER};

// The rectangle is half-open: a rect with x 10 and w 5 holds x 10 to 14.
int contains(const LibraryRect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// This is the largest offset that still fills every visible row. With 30 entries and 12 rows it is
// 18; when all entries fit it is 0.
int max_top(const RomLibrary* library, const LibraryLayout& layout) {
  return std::max(0, library->count - library_view_visible_rows(layout));
}

// The next focusable control after (step 1) or before (step -1) the one
// with the focus, going round.
int next_focus(const RomLibrary* library, int from, int step) {
  const int n = static_cast<int>(TAB_ORDER.size());
  // If from is not in the order, the walk starts from the list.
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (TAB_ORDER[i] == from) at = i;
  for (int k = 1; k <= n; ++k) {
    // Adding n*n keeps the index non-negative when stepping back: from the list (at 0) with step
    // -1, (0 - 1 + 36) % 6 is 5, which is the last button. At k == n the walk reaches from itself,
    // so focus stays put when nothing else is enabled.
    const int control = TAB_ORDER[static_cast<size_t>((at + step * k + n * n) % n)];
    if (library_control_enabled(library, control)) return control;
  }
  return LIBRARY_LIST;
}

// The selection after a list key, or the same row for other keys.
int moved_selection(const RomLibrary* library, const LibraryLayout& layout, int key) {
  const int last = library->count - 1, sel = library->selected;
  // A page is one row less than the view, so one row stays on screen across the jump. It is at
  // least 1 even when no row fits.
  const int page = std::max(1, library_view_visible_rows(layout) - 1);
  switch (key) {
    case SDLK_UP:
      // With no selection (-1), Up and Down both pick the first row.
      return sel < 0 ? 0 : std::max(0, sel - 1);
    case SDLK_DOWN:
      return sel < 0 ? 0 : std::min(last, sel + 1);
    case SDLK_HOME:
      return 0;
    case SDLK_END:
      return last;
    case SDLK_PAGEUP:
      return std::max(0, sel - page);
    case SDLK_PAGEDOWN:
      // The caller only gets here with a non-empty list, so last is at least 0.
      return std::min(last, std::max(0, sel) + page);
    default:
      return sel;
  }
}

int is_enter(int key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

}  // namespace

void library_view_init(LibraryView* view) {
  // A null view is ignored. pressed 0 means no button is held.
  if (view) *view = LibraryView{LIBRARY_LIST, 0, 0};
}

LibraryLayout library_view_layout(int canvas_w, int canvas_h, float scale) {
  // A zero or negative scale is treated as 1 so the division cannot fail.
  const float s = scale > 0.0f ? scale : 1.0f;
  return library_layout(static_cast<int>(canvas_w / s), static_cast<int>(canvas_h / s));
}

LibraryRect library_view_header(const LibraryLayout& layout) {
  // The header sits inside the list's 1-unit border.
  return LibraryRect{layout.list.x + 1, layout.list.y + 1, layout.list.w - 2, LIBRARY_HEADER_H};
}

int library_view_visible_rows(const LibraryLayout& layout) {
  // The border and header are subtracted and the rest is divided down to whole rows. For instance,
  // a list 200 units tall with a 20-unit header and 18-unit rows shows 178 / 18 = 9 rows.
  return std::max(0, (layout.list.h - 2 - LIBRARY_HEADER_H) / LIBRARY_ROW_H);
}

LibraryRect library_view_row_rect(const LibraryLayout& layout, int i) {
  // i counts visible rows from the top of the view, not library entries. Row 0 starts right below
  // the header.
  return LibraryRect{layout.list.x + 1, layout.list.y + 1 + LIBRARY_HEADER_H + i * LIBRARY_ROW_H, layout.list.w - 2,
                     LIBRARY_ROW_H};
}

void library_view_follow(LibraryView* view, const RomLibrary* library, const LibraryLayout& layout) {
  // At least one row counts as visible, so the selected row is still scrolled to when the list is
  // too short to show any.
  const int rows = std::max(1, library_view_visible_rows(layout));
  if (library->selected >= 0) {
    if (library->selected < view->top) view->top = library->selected;
    // The view scrolls the least it can: with top 0, 10 rows and selection 14, top becomes 5.
    if (library->selected >= view->top + rows) view->top = library->selected - rows + 1;
  }
  // The clamp also pulls top back after entries are removed.
  view->top = std::clamp(view->top, 0, max_top(library, layout));
}

void library_view_settle(LibraryView* view, const RomLibrary* library, const LibraryLayout& layout) {
  library_view_follow(view, library, layout);
  // Removing or deselecting an entry can disable the focused button or the held one.
  if (!library_control_enabled(library, view->focus)) view->focus = LIBRARY_LIST;
  if (view->pressed && !library_control_enabled(library, view->pressed)) view->pressed = 0;
}

LibraryKeyResult library_view_key(LibraryView* view, RomLibrary* library, const LibraryLayout& layout, int key,
                                  int shift, int repeat) {
  // Tab is handled before anything else, whichever control has the focus.
  if (key == SDLK_TAB) {
    view->focus = next_focus(library, view->focus, shift ? -1 : 1);
    return {0};
  }
  if (view->focus != LIBRARY_LIST) {
    // Like a push button: Space or Enter clicks it, once per press.
    const int click = (key == SDLK_SPACE || is_enter(key)) && !repeat;
    return {click ? view->focus : 0};
  }
  // One game per press of Enter, however long it is held.
  if (is_enter(key)) return {repeat ? 0 : LIBRARY_PLAY};
  // On an empty list the movement keys do nothing.
  if (library->count == 0) return {0};
  library_select(library, moved_selection(library, layout, key));
  library_view_follow(view, library, layout);
  return {0};
}

int library_view_press(LibraryView* view, RomLibrary* library, const LibraryLayout& layout, int x, int y,
                       int clicks) {
  // Buttons are tested before the list. A press on a disabled button is swallowed without moving
  // the focus. The action itself waits for the release.
  for (int k = 0; k < LIBRARY_BUTTON_COUNT; ++k) {
    const int control = LIBRARY_ADD_ROM + k;
    if (!contains(layout.buttons[k], x, y)) continue;
    if (library_control_enabled(library, control)) {
      view->pressed = control;
      view->focus = control;
    }
    return 0;
  }
  if (!contains(layout.list, x, y)) return 0;
  view->focus = LIBRARY_LIST;
  // A press on the header focuses the list but keeps the selection.
  if (contains(library_view_header(layout), x, y)) return 0;
  const int first = library_view_row_rect(layout, 0).y;
  // A press above the first row, on the border, gives -1 and clears the selection.
  const int row = y >= first ? view->top + (y - first) / LIBRARY_ROW_H : -1;
  // A press below the last row clears the selection, as a list view does.
  library_select(library, row < library->count ? row : -1);
  // Only a double click that lands on an entry plays it.
  return clicks == 2 && library->selected >= 0 ? LIBRARY_PLAY : 0;
}

int library_view_release(LibraryView* view, const RomLibrary* library, const LibraryLayout& layout, int x, int y) {
  const int pressed = view->pressed;
  // The held state is cleared on every release, wherever it lands.
  view->pressed = 0;
  if (!pressed || !library_control_enabled(library, pressed)) return 0;
  // The button fires only if the release is inside the same button that was pressed. Buttons are
  // indexed from LIBRARY_ADD_ROM, as in library_view_press.
  return contains(layout.buttons[pressed - LIBRARY_ADD_ROM], x, y) ? pressed : 0;
}

int library_view_wheel(LibraryView* view, const RomLibrary* library, const LibraryLayout& layout, int x, int y,
                       int steps) {
  if (!contains(layout.list, x, y) || steps == 0) return 0;
  const int before = view->top;
  // Positive steps scroll toward the first entry, LIBRARY_WHEEL_ROWS rows per step.
  view->top = std::clamp(view->top - steps * LIBRARY_WHEEL_ROWS, 0, max_top(library, layout));
  // Returns 1 only when the offset moved, so the caller redraws only then.
  return view->top != before;
}
