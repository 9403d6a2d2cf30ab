// The strip and the popups drawn into pixel buffers, in the light colours
// of a desktop menu.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "shell/menu_bar.h"
#include "shell/surface.h"
#include "uitext/font.h"
#include "uitext/text.h"

namespace {

// Packed colours: the pressed ones mark the bar item passed as pressed, the hot ones the
// highlighted row (greyed if that row is greyed), and the greyed text is for greyed items.
constexpr uint32_t STRIP_BACKGROUND = shell_rgb(0xf3, 0xf3, 0xf3);
constexpr uint32_t STRIP_RULE = shell_rgb(0xda, 0xda, 0xda);
constexpr uint32_t PRESSED_FILL = shell_rgb(0xcc, 0xe8, 0xff);
constexpr uint32_t PRESSED_EDGE = shell_rgb(0x99, 0xd1, 0xff);
constexpr uint32_t POPUP_BACKGROUND = shell_rgb(0xf2, 0xf2, 0xf2);
constexpr uint32_t POPUP_EDGE = shell_rgb(0xcc, 0xcc, 0xcc);
constexpr uint32_t HOT_FILL = shell_rgb(0x91, 0xc9, 0xf7);
constexpr uint32_t HOT_GREYED_FILL = shell_rgb(0xe6, 0xe6, 0xe6);
constexpr uint32_t SEPARATOR_RULE = shell_rgb(0xd7, 0xd7, 0xd7);
constexpr uint32_t TEXT = shell_rgb(0x00, 0x00, 0x00);
constexpr uint32_t GREYED_TEXT = shell_rgb(0x6d, 0x6d, 0x6d);

// A one-pixel outline.
void frame(const ShellSurface& t, const MenuRect& r, uint32_t colour) { shell_frame(t, r.x, r.y, r.w, r.h, colour, 1); }

// One line of text centred vertically in the box.
void label(const MenuView& view, const ShellSurface& t, const char* text, int x, int y, int w, int h, uint32_t colour) {
  char visible[MENU_LABEL_SIZE];
  shell_menu_visible_label(text, visible, sizeof visible);
  const float size = MENU_TEXT_SIZE * view.scale;
  const int px = uitext_pixel_size(size);
  const int top = y + std::max(0, (h - px) / 2 - shell_menu_scaled(view, 2));
  UiTextContext ctx{};
  if (!uitext_begin(&ctx, t.pixels, t.w, t.w, t.h)) return;
  uitext_draw(&ctx, x, top, w, y + h - top, visible, size, colour, 0, 0);
  uitext_end(&ctx);
}

// Steps along the longer axis, one square per step, so a steep or flat line has no gaps; a
// zero-length stroke is one square. Each square is width pixels, anchored at its top-left.
void stroke(const ShellSurface& t, int x0, int y0, int x1, int y1, int width, uint32_t colour) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = x0 + (steps ? (x1 - x0) * i / steps : 0);
    const int y = y0 + (steps ? (y1 - y0) * i / steps : 0);
    shell_fill(t, x, y, width, width, colour);
  }
}

// A tick drawn as two strokes, so it needs no glyph of the font.
void tick(const ShellSurface& t, int cx, int cy, int unit, uint32_t colour) {
  // Unit 1 gives 2 pixel strokes: from (cx-4, cy) down to (cx-1, cy+3), then up to (cx+4, cy-3).
  const int width = unit + unit / 2 + 1;
  stroke(t, cx - 4 * unit, cy, cx - unit, cy + 3 * unit, width, colour);
  stroke(t, cx - unit, cy + 3 * unit, cx + 4 * unit, cy - 3 * unit, width, colour);
}

// A small right-pointing triangle.
void arrow(const ShellSurface& t, int cx, int cy, int unit, uint32_t colour) {
  // Columns shrink left to right around cy; at unit 1 they run from cx-2 to cx+1 and are 8, 6, 4
  // and 2 pixels tall.
  const int half = 4 * unit;
  for (int i = 0; i < half; ++i) shell_fill(t, cx - half / 2 + i, cy - (half - i), 1, 2 * (half - i), colour);
}

// A small triangle pointing up (dir -1) or down (dir 1), on a cut popup's
// edge where more rows lie.
void scroll_mark(const ShellSurface& t, int cx, int cy, int dir, int unit, uint32_t colour) {
  // Rows narrow in the direction of dir: at unit 1 they are 6, 4 and 2 wide. With dir -1 the
  // widest lies at cy+1 and the narrowest at cy-1, so the mark points up.
  const int half = 3 * unit;
  for (int i = 0; i < half; ++i) shell_fill(t, cx - (half - i), cy + dir * (i - half / 2), 2 * (half - i), 1, colour);
}

// The bar label's access letter underlined.
void underline_access(const MenuView& view, const ShellSurface& t, const char* text, int x, int y, int h,
                      uint32_t colour) {
  // at is the access letter's place in the visible text. The line starts after the width of the
  // text before it, as wide as that letter (at least 1), one scaled pixel below the glyphs. The
  // top is worked out as in label, so the line sits under the same text.
  char visible[MENU_LABEL_SIZE];
  const int at = shell_menu_visible_label(text, visible, sizeof visible);
  if (at < 0 || !view.measure) return;
  // before is zeroed, so copying at bytes leaves it terminated.
  char before[MENU_LABEL_SIZE] = {}, letter[2] = {visible[at], '\0'};
  std::memcpy(before, visible, static_cast<size_t>(at));
  const float size = MENU_TEXT_SIZE * view.scale;
  const int top = y + std::max(0, (h - uitext_pixel_size(size)) / 2 - shell_menu_scaled(view, 2));
  shell_fill(t, x + view.measure(before, size), top + uitext_pixel_size(size) + shell_menu_scaled(view, 1),
             std::max(1, view.measure(letter, size)), shell_menu_scaled(view, 1), colour);
}

}  // namespace

void shell_menu_draw_strip(const MenuView& view, const MenuBarLayout& bar, int pressed, uint32_t* pixels, int w,
                           int h) {
  // Fills the strip, then draws a rule on its last row. The pressed item's fill and frame stop one
  // row short, so the rule stays visible.
  if (!view.menu || !pixels || w <= 0 || h <= 0) return;
  const ShellSurface t{pixels, w, h};
  shell_fill(t, 0, 0, w, h, STRIP_BACKGROUND);
  shell_fill(t, 0, h - 1, w, 1, STRIP_RULE);
  const int pad = shell_menu_scaled(view, MENU_BAR_PAD);
  for (int i = 0; i < bar.count; ++i) {
    const MenuRect& r = bar.rect[i];
    if (bar.item[i] == pressed) {
      shell_fill(t, r.x, r.y, r.w, r.h - 1, PRESSED_FILL);
      frame(t, MenuRect{r.x, r.y, r.w, r.h - 1}, PRESSED_EDGE);
    }
    label(view, t, view.menu->items[bar.item[i]].label, r.x + pad, r.y, r.w - pad, r.h, TEXT);
    underline_access(view, t, view.menu->items[bar.item[i]].label, r.x + pad, r.y, r.h, TEXT);
  }
}

// Draws the popup at the origin of its own buffer, so every rect here is worked out with the popup
// at (0,0).
void shell_menu_draw_popup(const MenuView& view, int popup, int hot, int32_t scroll, uint32_t* pixels, int w, int h) {
  if (!view.menu || !pixels || w <= 0 || h <= 0) return;
  const ShellSurface t{pixels, w, h};
  const MenuRect rect{0, 0, w, h};
  shell_fill(t, 0, 0, w, h, POPUP_BACKGROUND);
  const int tick_w = shell_menu_scaled(view, MENU_TICK_COLUMN);
  const int arrow_w = shell_menu_scaled(view, MENU_ARROW_COLUMN);
  const int unit = std::max(1, shell_menu_scaled(view, 1));
  for (int i = shell_menu_next_child(view.menu, popup, MENU_NO_ITEM); i != MENU_NO_ITEM;
       i = shell_menu_next_child(view.menu, popup, i)) {
    const MenuItem& item = view.menu->items[i];
    // Rows are drawn at their scrolled places, even outside the band; the fills below cover them
    // again.
    const MenuRect r = shell_menu_row_rect(view, popup, rect, i, scroll);
    if (item.kind == MENU_ITEM_SEPARATOR) {
      // A separator is a rule across the middle of its row, from the tick column to 4 units short
      // of the right edge.
      shell_fill(t, r.x + tick_w, r.y + r.h / 2, r.w - tick_w - unit * 4, unit, SEPARATOR_RULE);
      continue;
    }
    // A greyed row that is highlighted gets a neutral fill instead of the highlight colour.
    if (i == hot) shell_fill(t, r.x, r.y, r.w, r.h, item.greyed ? HOT_GREYED_FILL : HOT_FILL);
    const uint32_t colour = item.greyed ? GREYED_TEXT : TEXT;
    if (item.checked) tick(t, r.x + tick_w / 2, r.y + r.h / 2, unit, colour);
    if (item.kind == MENU_ITEM_POPUP) arrow(t, r.x + r.w - arrow_w / 2, r.y + r.h / 2, unit, colour);
    label(view, t, item.label, r.x + tick_w, r.y, r.w - tick_w - arrow_w, r.h, colour);
  }
  // A cut popup's rows go no further than where they show: the strips beyond
  // are the marks' own.
  const MenuRect rows = shell_menu_popup_rows(view, popup, rect);
  // Repainting above and below the band erases rows drawn past it. The frame and the marks go on
  // after, so they stay visible.
  shell_fill(t, 0, 0, w, rows.y, POPUP_BACKGROUND);
  shell_fill(t, 0, rows.y + rows.h, w, h - rows.y - rows.h, POPUP_BACKGROUND);
  frame(t, rect, POPUP_EDGE);
  // Each mark in the middle of its strip.
  const int mark_h = shell_menu_scaled(view, MENU_SCROLL_MARK_HEIGHT);
  // Up mark while scrolled, down mark while rows remain below. The centre is half a mark strip
  // from the band: with mark_h 12, the up mark's centre is at rows.y - 6.
  if (scroll > 0) scroll_mark(t, w / 2, rows.y - (mark_h + 1) / 2, -1, unit, TEXT);
  if (scroll < shell_menu_popup_scroll_max(view, popup, rect))
    scroll_mark(t, w / 2, rows.y + rows.h + (mark_h - 1) / 2, 1, unit, TEXT);
}
