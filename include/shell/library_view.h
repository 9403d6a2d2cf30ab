// How the library window's controls answer the keyboard and the mouse:
// focus, list selection and scrolling, button presses. Pure over the list
// and the layout, in window units below the menu strip.
#pragma once

#include <cstdint>

#include "shell/library.h"

constexpr int LIBRARY_HEADER_H = 24;
constexpr int LIBRARY_ROW_H = 22;
constexpr int LIBRARY_WHEEL_ROWS = 3;

struct LibraryView {
  int32_t focus;    // LibraryControl with the keyboard focus
  int32_t top;      // first list row shown
  int32_t pressed;  // button held down by the mouse, 0 for none
};

struct LibraryKeyResult {
  int32_t control;  // the control to act as if clicked, 0 for none
};

void library_view_init(LibraryView* view);
// The layout for a canvas of output pixels at `scale` output pixels per unit.
LibraryLayout library_view_layout(int canvas_w, int canvas_h, float scale);
LibraryRect library_view_header(const LibraryLayout& layout);
int library_view_visible_rows(const LibraryLayout& layout);
// Row i of those shown (0 = the top one).
LibraryRect library_view_row_rect(const LibraryLayout& layout, int i);
// Scrolls so that the selected row is shown.
void library_view_follow(LibraryView* view, const RomLibrary* library, const LibraryLayout& layout);
// After the list changed: the scroll kept in range, the selection shown and
// the focus moved off a button that is no longer enabled.
void library_view_settle(LibraryView* view, const RomLibrary* library, const LibraryLayout& layout);
// A key press (an SDL key code); repeat is the key's auto-repeat.
LibraryKeyResult library_view_key(LibraryView* view, RomLibrary* library, const LibraryLayout& layout, int key,
                                  int shift, int repeat);
// A left press at a point; clicks is the click count (2: a double click).
// Returns a control to act on now (a double-clicked row plays), or 0.
int library_view_press(LibraryView* view, RomLibrary* library, const LibraryLayout& layout, int x, int y,
                       int clicks);
// The release: a button pressed and released over itself is clicked.
int library_view_release(LibraryView* view, const RomLibrary* library, const LibraryLayout& layout, int x, int y);
// Wheel steps (positive: away from the user) over the list scroll it. 1
// when the list moved.
int library_view_wheel(LibraryView* view, const RomLibrary* library, const LibraryLayout& layout, int x, int y,
                       int steps);
