/*
 * Paints the classic inventory panel into a 32-bit pixel buffer. invp_draw takes a scale from the
 * state and builds a layout in scaled units. draw_frame then fills backdrop and panel, binds the
 * text target, and draws header, roster, the recipient's unit column, item list and footer before
 * unbinding. Each position passed around is in units: fill_units and draw_text multiply by the
 * scale kept in g_draw, and invp_draw resets that after every draw, so text drawn outside a draw
 * is skipped. Fill colours are given as 0xAARRGGBB and converted through armory_canvas_colour;
 * text colours are stored already converted.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/roster.h"
#include "game/usability.h"
#include "inventory/armory_draw.h"
#include "inventory/classic_panel.h"
#include "uitext/font.h"
#include "uitext/text.h"

namespace {

// Fills, 0xAARRGGBB.
constexpr uint32_t BACKDROP = 0xff0d141d;
constexpr uint32_t PANEL = 0xff161f2a;
constexpr uint32_t SEPARATOR = 0xff303e4e;
constexpr uint32_t SCROLL_TRACK = 0xff25313f;
constexpr uint32_t SCROLL_THUMB = 0xff6c8ba6;
constexpr uint32_t CHIP = 0xff273545;
constexpr uint32_t CHIP_HIGHLIGHT = 0xff354c64;
constexpr uint32_t LABEL_HIGHLIGHT = 0xff2d4055;
constexpr uint32_t LABEL_DOT = 0xff41546a;
constexpr uint32_t LABEL_DOT_HIGHLIGHT = 0xff9bc9f7;
constexpr uint32_t ROW_MOVING = 0xff225ea8;
constexpr uint32_t ROW_MOVING_BAR = 0xff65a9ff;
constexpr uint32_t ROW_HOVER_LINE = 0xff6c8ba6;
constexpr uint32_t ROW_MOVABLE = 0xff202b38;
constexpr uint32_t ROW_FIXED = 0xff292d35;
constexpr uint32_t SLOT_EMPTY = 0xff171d25;
constexpr uint32_t LIST_EMPTY = 0xff17212b;
constexpr uint32_t ROSTER_RECIPIENT = 0xff283d53;
constexpr uint32_t ROSTER_HOVER = 0xff223142;
constexpr uint32_t ROSTER_RECIPIENT_BAR = 0xff6cb6f5;
constexpr uint32_t PORTRAIT_MISSING = 0xff253e57;
constexpr uint32_t FOOTER = 0xff1c2a39;
constexpr uint32_t FOOTER_LINE = 0xff3a526b;
// Indexed by weapon type for weapons, with the last entry kept for everything else.
constexpr uint32_t TYPE_BADGE[] = {0xff5a3c32, 0xff334d67, 0xff5d4530, 0xff365741, 0xff67542b,
                                   0xff49395f, 0xff6a6037, 0xff403a55, 0xff34404d};
// Index of the last TYPE_BADGE entry, used for non-weapons and weapon types out of range.
constexpr int32_t TYPE_BADGE_OTHER = 8;

// Label line colours, 0xAARRGGBB (the label line converts them).
constexpr uint32_t LABEL_NAME = 0xffffe49a;
constexpr uint32_t LABEL_CLASS = 0xffacceef;

// Text colours, already in the canvas's order (red in the low byte).
constexpr uint32_t TEXT_TITLE = 0xfffaf7f4;
constexpr uint32_t TEXT_SUPPLY = 0xffd4b99d;
constexpr uint32_t TEXT_MESSAGE = 0xffbfaf9e;
constexpr uint32_t TEXT_MESSAGE_MOVING = 0xff90d8ff;
constexpr uint32_t TEXT_HEADER = 0xffe8b48a;
constexpr uint32_t TEXT_UNIT_NAME = 0xfffaf7f4;
constexpr uint32_t TEXT_UNIT_CLASS = 0xffc7b099;
constexpr uint32_t TEXT_LEVEL = 0xfffaf7f3;
constexpr uint32_t TEXT_STATS = 0xffdccab8;
constexpr uint32_t TEXT_CHIP = 0xffead9c9;
constexpr uint32_t TEXT_ITEM_MOVABLE = 0xfffaf7f3;
constexpr uint32_t TEXT_ITEM_FIXED = 0xffc0ab9e;
constexpr uint32_t TEXT_ITEM_DETAIL = 0xffe0ccb8;
constexpr uint32_t TEXT_COUNT = 0xffe0ccb8;
constexpr uint32_t TEXT_EMPTY_SLOT = 0xff9a8673;
constexpr uint32_t TEXT_EMPTY_SUPPLY = 0xffd8c7b7;
constexpr uint32_t TEXT_TYPE_BADGE = 0xfffaf7f4;
constexpr uint32_t TEXT_USES = 0xff6ad4ff;
constexpr uint32_t TEXT_OWNER = 0xffc4b09c;
constexpr uint32_t TEXT_FOOTER_HEADING = 0xff9ae4ff;
constexpr uint32_t TEXT_RESTRICTION = 0xffe9d2b8;
constexpr uint32_t TEXT_ITEM_STATS = 0xffc4b19f;
constexpr uint32_t TEXT_FOOTER_HINT = 0xffeee1d1;
constexpr uint32_t TEXT_FOOTER_BODY = 0xffdccebe;
constexpr uint32_t TEXT_KEY_HINT = 0xffbea891;

// Label and colours of one restriction badge; the fill is converted when drawn, the text colour is
// not.
struct StatusBadgeStyle {
  const char* label;
  uint32_t fill;
  uint32_t text;
};
// Indexed directly by restriction code, so the order must follow the values of those codes.
constexpr StatusBadgeStyle STATUS_BADGE[] = {
    {"ITEM", 0xff34404d, 0xffe6dcd2}, {"READY", 0xff1e5138, 0xffd8f7c9},  {"RANK", 0xff5b461d, 0xffa3e2ff},
    {"LOCK", 0xff592d32, 0xffc8c4ff}, {"STATUS", 0xff49365c, 0xffffc9e7}, {"UNKNOWN", 0xff34404d, 0xffe6dcd2},
};
// Badge size in units; the label box sits 3 units inside it and is 38 units wide.
constexpr int32_t STATUS_BADGE_W = 44;
constexpr int32_t STATUS_BADGE_H = 14;

constexpr float TEXT_SIZE = 9.5f;
constexpr float TITLE_SIZE = 16.0f;
constexpr int32_t TITLE_H = 20;
// Text buffers are TEXT_CUT + 1 bytes so the terminator always fits.
constexpr size_t TEXT_CUT = CLASSIC_TEXT_MAX - 1;  // bytes of any one text
constexpr int32_t ROSTER_ROW_INSET = 1;            // a roster row's fill starts this far below its hit row
constexpr int32_t ROSTER_ROW_H = 28;
constexpr int32_t LIST_ROW_INNER_H = 30;
constexpr int32_t PORTRAIT_X_OFFSET = 12;  // from the roster's width

// Shown on the last line of the footer.
constexpr const char* KEY_HINT = "A: All/Supply   S: Sort   U: Undo   Right-click: Cancel   I/Esc: Close";

// What every drawing function of one draw shares: the scale and the bound
// text target. Outside a draw the scale is 1 and no text is drawn.
struct ClassicDraw {
  // Units to pixels; 1 outside a draw so fills are unscaled.
  int32_t scale = 1;
  UiTextContext text{};
  // True only between a successful uitext_begin and the end of that draw.
  bool text_bound = false;
};
// Set at the start of invp_draw and reset at its end; every helper here reads it.
ClassicDraw g_draw;

// A rectangle in units, scaled and clipped to the panel, of a value already
// in the canvas's order. 64-bit so that no scale can wrap a coordinate.
void fill_units(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w,
                int32_t h, uint32_t value) {
  // Clips only at the panel's top-left edge and at width*s by height*s. For example, with scale 2,
  // x -3, w 10 and width 100, the span runs from 0 to 14 pixels.
  if (!pixels || w <= 0 || h <= 0) return;
  const int64_t s = g_draw.scale;
  const int64_t x0 = std::max<int64_t>(x * s, 0), y0 = std::max<int64_t>(y * s, 0);
  const int64_t x1 = std::min<int64_t>((int64_t(x) + w) * s, int64_t(width) * s);
  const int64_t y1 = std::min<int64_t>((int64_t(y) + h) * s, int64_t(height) * s);
  if (x0 >= x1 || y0 >= y1) return;
  // stride counts pixels per row; the 64-bit row index keeps row * stride from wrapping.
  for (int64_t row = y0; row < y1; ++row) std::fill(pixels + row * stride + x0, pixels + row * stride + x1, value);
}

// Copies at most `cut` bytes of text, never ending inside a UTF-8 sequence.
void cut_text(char (&buf)[TEXT_CUT + 1], const char* text, size_t cut) {
  // Stops at the terminator or the cut. When byte len is a UTF-8 continuation byte, the character
  // straddles the cut, and the loop backs up to its lead byte so it is dropped whole. At the
  // string's end text[len] is the terminator, so nothing is trimmed.
  size_t len = strnlen(text, std::min(cut, TEXT_CUT));
  while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80) --len;
  std::memcpy(buf, text, len);
  buf[len] = '\0';
}

// In brace form the second value is the byte cut, so {TEXT_CHIP, 20} keeps at most 20 bytes.
struct TextStyle {
  uint32_t colour;
  size_t cut = TEXT_CUT;
  int32_t box_h = CLASSIC_LABEL_H;
  float size = TEXT_SIZE;
  int bold = 0;
  int wrap = 0;
};

// One text of a draw at unit position (x, y) in a box box_w units wide.
// Game names are only ever the text, never a format.
void draw_text(int32_t x, int32_t y, int32_t box_w, const char* text, TextStyle style) {
  // Text is drawn only while a draw has bound the text target.
  if (!g_draw.text_bound || !text || box_w <= 0 || style.box_h <= 0) return;
  char buf[TEXT_CUT + 1];
  cut_text(buf, text, style.cut);
  const int32_t s = g_draw.scale;
  // Position, box and font size are all multiplied by the same scale, so text grows with the
  // panel.
  uitext_draw(&g_draw.text, x * s, y * s, box_w * s, style.box_h * s, buf, style.size * float(s), style.colour,
              style.bold, style.wrap);
}

// Returns 1 or 0 to fit the int32_t flag arguments of the row drawers.
int32_t moving_match(const InventoryState* state, SlotRef ref) {
  return state->moving && slot_ref_equal(state->moving_ref, ref) ? 1 : 0;
}

int32_t hover_match(const InventoryState* state, SlotRef ref) {
  return state->hover_valid && slot_ref_equal(state->hover_ref, ref) ? 1 : 0;
}

bool movable(const ItemInfo* info) { return info && info->movable; }

// The background, moving bar and hover line shared by slot and list rows.
void draw_row_backdrop(uint32_t* pixels, int32_t stride, int32_t W, int32_t H, int32_t x, int32_t y, int32_t w,
                       int32_t inner_h, uint32_t fill, int32_t moving, int32_t hover) {
  // The fill is inset 2 units on each side and 1 from the top; a moving row replaces the fill
  // colour.
  invp_fill_rect(pixels, stride, W, H, x + 2, y + 1, w - 4, inner_h, moving ? ROW_MOVING : fill);
  if (moving) invp_fill_rect(pixels, stride, W, H, x + 2, y + 1, 3, inner_h, ROW_MOVING_BAR);
  // The hover line is a single unit tall across the top of the row, inset past the moving bar.
  if (hover) invp_fill_rect(pixels, stride, W, H, x + 5, y + 1, w - 10, 1, ROW_HOVER_LINE);
}

}  // namespace

void invp_fill_rect(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w,
                    int32_t h, uint32_t colour) {
  // Converts the 0xAARRGGBB colour to canvas order before filling.
  fill_units(pixels, stride, width, height, x, y, w, h, armory_canvas_colour(colour));
}

void invp_draw_scrollbar(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                         int32_t visible, int32_t pitch, int32_t total, int32_t first) {
  // No bar when every row fits. That also keeps total - visible above zero for the division below.
  if (total <= visible || visible <= 0) return;
  const int32_t track = visible * pitch;
  // Thumb length follows the visible share, is at least 12 units and at most the track. For
  // example, visible 10, pitch 30, total 40 gives a track of 300 and a thumb of 75, and first 30
  // places the thumb at 225, its lowest point.
  const int32_t thumb = std::min(std::max(track * visible / total, 12), track);
  invp_fill_rect(pixels, stride, width, height, x, y, 2, track, SCROLL_TRACK);
  invp_fill_rect(pixels, stride, width, height, x, y + (track - thumb) * first / (total - visible), 2, thumb,
                 SCROLL_THUMB);
}

void invp_draw_chip(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w,
                    const char* label, int32_t highlighted) {
  invp_fill_rect(pixels, stride, width, height, x, y, w, CLASSIC_CHIP_H, highlighted ? CHIP_HIGHLIGHT : CHIP);
  // Chips narrower than 9 units show only the fill.
  if (w > 8) draw_text(x + 4, y + 3, w - 8, label, {TEXT_CHIP, 20});
}

void invp_draw_label_line(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                          int32_t w, const char* text, uint32_t colour, int32_t highlighted) {
  // The highlight reaches 2 units past each end of the text and is drawn even when there is no
  // room for text.
  if (highlighted) invp_fill_rect(pixels, stride, width, height, x - 2, y - 1, w + 4, 15, LABEL_HIGHLIGHT);
  if (w <= 0) return;
  draw_text(x, y, w, text, {armory_canvas_colour(colour)});
  const uint32_t dot = highlighted ? LABEL_DOT_HIGHLIGHT : LABEL_DOT;
  // A dotted underline, one unit every 4, 12 units below the text.
  for (int32_t k = 0; k < w; k += 4) invp_fill_rect(pixels, stride, width, height, x + k, y + 12, 1, 1, dot);
}

void invp_draw_status_badge(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                            int32_t code) {
  // Codes outside the ready-to-unknown range use the RESTRICT_ITEM style.
  const StatusBadgeStyle& style =
      code >= RESTRICT_READY && code <= RESTRICT_UNKNOWN ? STATUS_BADGE[code] : STATUS_BADGE[RESTRICT_ITEM];
  invp_fill_rect(pixels, stride, width, height, x, y, STATUS_BADGE_W, STATUS_BADGE_H, style.fill);
  draw_text(x + 3, y + 3, 38, style.label, {style.text, 7});
}

void invp_draw_slot_row(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                        int32_t w, const RosterUnit* unit, const ItemInfo* info, uint16_t word, int32_t moving,
                        int32_t hover, int32_t row_h) {
  const bool item_movable = movable(info);
  // A zero word marks an empty slot; otherwise the fill shows whether the item can be moved.
  const uint32_t fill = !word ? SLOT_EMPTY : item_movable ? ROW_MOVABLE : ROW_FIXED;
  draw_row_backdrop(pixels, stride, width, height, x, y, w, row_h - 2, fill, moving, hover);
  if (!word) {
    if (w > 16) draw_text(x + 8, y + 9, w - 16, "EMPTY SLOT", {TEXT_EMPTY_SLOT});
    return;
  }
  // Rows narrower than 64 units show only backdrop and badge. The 63-unit cut keeps the text clear
  // of the badge placed 49 units from the right.
  if (w >= 64) {
    const char* name = info ? info->name : ROM_UNKNOWN_ITEM_NAME;
    draw_text(x + 8, y + 2, w - 63, name, {item_movable ? TEXT_ITEM_MOVABLE : TEXT_ITEM_FIXED, 24});
    char detail[64];
    invp_slot_detail_line(detail, sizeof detail, word, info);
    draw_text(x + 8, y + 13, w - 63, detail, {TEXT_ITEM_DETAIL, 28});
  }
  // The badge is centred vertically; with row_h 30 it sits 8 units down.
  invp_draw_status_badge(pixels, stride, width, height, x + w - 49, y + (row_h - STATUS_BADGE_H) / 2,
                         roster_item_restriction(unit, info));
}

void invp_draw_list_row(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                        int32_t w, const RosterSnapshot* roster, const RosterUnit* recipient,
                        const ItemListEntry* entry, int32_t moving, int32_t hover) {
  if (!entry) return;
  const ItemInfo* info = entry->info;
  if (!entry->word) {
    // Empty entries never get the hover line.
    draw_row_backdrop(pixels, stride, width, height, x, y, w, LIST_ROW_INNER_H, LIST_EMPTY, moving, 0);
    if (w > 16) {
      draw_text(x + 8, y + 4, w - 16, "Empty supply slot", {TEXT_EMPTY_SUPPLY});
      draw_text(x + 8, y + 17, w - 16, "Store an item here", {TEXT_EMPTY_SLOT});
    }
    return;
  }
  const bool item_movable = movable(info);
  draw_row_backdrop(pixels, stride, width, height, x, y, w, LIST_ROW_INNER_H, item_movable ? ROW_MOVABLE : ROW_FIXED,
                    moving, hover);

  const bool weapon = invp_item_is_weapon(info);
  // Non-weapons and out-of-range weapon types share the last badge colour.
  const int32_t group = weapon && info->weapon_type < WEAPON_TYPE_COUNT ? info->weapon_type : TYPE_BADGE_OTHER;
  invp_fill_rect(pixels, stride, width, height, x + 7, y + 17, 34, 13, TYPE_BADGE[group]);
  draw_text(x + 10, y + 19, 28, weapon ? invp_weapon_type_short(info->weapon_type) : "ITEM", {TEXT_TYPE_BADGE, 4});

  if (w >= 53)
    draw_text(x + 8, y + 2, w - 52, info ? info->name : ROM_UNKNOWN_ITEM_NAME,
              {item_movable ? TEXT_ITEM_MOVABLE : TEXT_ITEM_FIXED, 28});
  char text[48];
  // Unbreakable items read INF; any other item shows the word's high byte, so a word of 0x1E05
  // shows 30.
  if (info && (info->attributes & ITEM_ATTR_UNBREAKABLE))
    std::snprintf(text, sizeof text, "INF");
  else
    std::snprintf(text, sizeof text, "%u", unsigned(entry->word >> 8));
  draw_text(x + w - 37, y + 3, 30, text, {TEXT_USES, 4});

  invp_owner_line(text, sizeof text, roster, entry);
  // With a recipient, the owner text gives up 44 more units to leave room for the restriction
  // badge.
  const int32_t owner_w = recipient ? w - 102 : w - 58;
  if (owner_w > 0) draw_text(x + 45, y + 19, owner_w, text, {TEXT_OWNER, 34});

  // The badge needs both a recipient to judge and item info to judge it by.
  if (recipient && info)
    invp_draw_status_badge(pixels, stride, width, height, x + w - 49, y + 16, roster_item_restriction(recipient, info));
}

namespace {

// The inputs of one draw; l is already in units.
struct Frame {
  InventoryState* state;
  const RosterSnapshot* roster;
  uint32_t* pixels;
  int32_t stride;
  ClassicLayout l;
};

void draw_header(const Frame& f) {
  const int32_t W = f.l.width;
  // The title is drawn only when the panel is wider than 164 units.
  if (W > 164)
    draw_text(18, 12, W - 164, f.roster->preparations ? "Preparations" : "Inventory",
              {.colour = TEXT_TITLE, .box_h = TITLE_H, .size = TITLE_SIZE, .bold = 1});
  char text[48];
  std::snprintf(text, sizeof text, "Supply  %u / %u", unsigned(f.roster->supply_used),
                unsigned(f.roster->supply_capacity));
  draw_text(W - 127, 17, 112, text, {TEXT_SUPPLY});
  // The message changes colour while an item is being moved.
  if (W > 36) draw_text(18, 33, W - 36, f.state->message, {f.state->moving ? TEXT_MESSAGE_MOVING : TEXT_MESSAGE});
}

void draw_roster(const Frame& f) {
  const ClassicLayout& l = f.l;
  const int32_t d = l.roster_w;
  const InventoryState* state = f.state;
  const RosterSnapshot* roster = f.roster;
  if (d > 14) {
    char text[32];
    std::snprintf(text, sizeof text, "Roster  %u", unsigned(roster->unit_count));
    draw_text(15, l.top + 5, d - 14, text, {TEXT_HEADER});
  }
  // first is the index of the top visible unit, derived from the roster scroll.
  const int32_t rows = invp_roster_rows(l);
  const int32_t first = invp_first_row(state->recipient_scroll, roster->unit_count, rows);
  // Roster hover highlighting applies only to hits on a roster row or its detail.
  const bool hover_row = state->hover_type == INV_HIT_UNIT_ROW || state->hover_type == INV_HIT_UNIT_ROW_DETAIL;
  for (int32_t i = 0; i < rows && first + i < roster->unit_count; ++i) {
    const int32_t index = first + i;
    const RosterUnit& unit = roster->units[index];
    // Rows start below the header and sit CLASSIC_ROSTER_PITCH units apart.
    const int32_t y = l.top + CLASSIC_ROSTER_ROW_OFFSET + ROSTER_ROW_INSET + CLASSIC_ROSTER_PITCH * i;
    // The recipient's highlight takes precedence over hover.
    if (index == state->recipient) {
      invp_fill_rect(f.pixels, f.stride, l.width, l.height, 10, y, d - 8, ROSTER_ROW_H, ROSTER_RECIPIENT);
      invp_fill_rect(f.pixels, f.stride, l.width, l.height, 10, y, 2, ROSTER_ROW_H, ROSTER_RECIPIENT_BAR);
    } else if (hover_row && unit.record_addr == state->hover_unit) {
      invp_fill_rect(f.pixels, f.stride, l.width, l.height, 10, y, d - 8, ROSTER_ROW_H, ROSTER_HOVER);
    }
    if (d > 20) {
      draw_text(16, y + 3, d - 20, unit.name, {TEXT_UNIT_NAME});
      draw_text(16, y + 17, d - 20, unit.class_name, {TEXT_UNIT_CLASS});
    }
  }
  // The scrollbar sits just right of the roster column.
  invp_draw_scrollbar(f.pixels, f.stride, l.width, l.height, d + 4, l.top + CLASSIC_ROSTER_ROW_OFFSET, rows,
                      CLASSIC_ROSTER_PITCH, roster->unit_count, first);
}

void draw_portrait(const Frame& f, const RosterUnit& unit) {
  const ClassicLayout& l = f.l;
  const int32_t x0 = l.roster_w + PORTRAIT_X_OFFSET, y0 = l.top;
  // Without a valid portrait, the area is a solid block.
  if (!unit.portrait_valid) {
    invp_fill_rect(f.pixels, f.stride, l.width, l.height, x0, y0, PORTRAIT_W, PORTRAIT_H, PORTRAIT_MISSING);
    return;
  }
  // Palette entries are canvas colours already: they go in unconverted.
  for (int32_t py = 0; py < PORTRAIT_H; ++py) {
    for (int32_t px = 0; px < PORTRAIT_W; ++px) {
      const uint8_t cell = unit.portrait[py * PORTRAIT_W + px];
      // Cells outside the palette, or whose palette entry is 0, are skipped, so the panel shows
      // through them.
      if (cell >= PORTRAIT_PALETTE_SIZE || !unit.palette[cell]) continue;
      // Each portrait cell is one unit, so the portrait scales with the panel.
      fill_units(f.pixels, f.stride, l.width, l.height, x0 + px, y0 + py, 1, 1, unit.palette[cell]);
    }
  }
}

void draw_unit_column(const Frame& f, const RosterUnit& unit) {
  const ClassicLayout& l = f.l;
  const InventoryState* state = f.state;
  draw_portrait(f, unit);
  // Label highlighting needs the hovered unit to be this one and the hit type to name that label.
  const bool hovered = state->hover_unit == unit.record_addr;
  invp_draw_label_line(f.pixels, f.stride, l.width, l.height, l.label_x, l.character_y, l.label_w, unit.name,
                       LABEL_NAME, hovered && state->hover_type == INV_HIT_UNIT_CHARACTER);
  invp_draw_label_line(f.pixels, f.stride, l.width, l.height, l.label_x, l.class_y, l.label_w, unit.class_name,
                       LABEL_CLASS, hovered && state->hover_type == INV_HIT_UNIT_CLASS);
  if (l.label_w > 0) {
    char text[48];
    std::snprintf(text, sizeof text, "Lv %u  HP %u/%u", unsigned(unit.level), unsigned(unit.hp), unsigned(unit.max_hp));
    draw_text(l.label_x, l.top + 34, l.label_w, text, {TEXT_LEVEL});
    std::snprintf(text, sizeof text, "Pow %u  Spd %u", unsigned(unit.pow), unsigned(unit.spd));
    draw_text(l.label_x, l.top + 47, l.label_w, text, {TEXT_STATS});
    std::snprintf(text, sizeof text, "Def %u  Res %u", unsigned(unit.def), unsigned(unit.res));
    draw_text(l.label_x, l.top + 60, l.label_w, text, {TEXT_STATS});
  }
  for (int32_t slot = 0; slot < UNIT_ITEM_SLOTS; ++slot) {
    const int32_t y = l.top + CLASSIC_SLOT_OFFSET + slot * l.slot_h;
    // A slot that would pass l.bottom ends the loop, so no later slot is drawn either.
    if (y + l.slot_h > l.bottom) break;
    // Identifies the slot by record address and index for the moving and hover checks.
    const SlotRef ref{SLOT_KIND_UNIT, unit.record_addr, slot};
    invp_draw_slot_row(f.pixels, f.stride, l.width, l.height, l.roster_w + 8, y, l.unit_w, &unit,
                       &unit.item_infos[slot], unit.items[slot], moving_match(state, ref), hover_match(state, ref),
                       l.slot_h);
  }
}

void draw_list(const Frame& f) {
  const ClassicLayout& l = f.l;
  const InventoryState* state = f.state;
  const RosterSnapshot* roster = f.roster;
  if (l.list_w > 53)
    draw_text(l.list_x + 7, l.top + 5, l.list_w - 53, state->supply_only ? "Supply items" : "All items", {TEXT_HEADER});
  // A list that ends with the convoy's first empty slot counts only items.
  const int32_t count = state->item_count - (roster->supply_first_empty < roster->supply_capacity ? 1 : 0);
  char text[48];
  std::snprintf(text, sizeof text, "%d", count);
  draw_text(l.list_x + l.list_w - 37, l.top + 5, 30, text, {TEXT_COUNT});

  const int32_t chips_y = l.top + CLASSIC_CHIP_OFFSET;
  std::snprintf(text, sizeof text, "A: %s", state->supply_only ? "Supply" : "All");
  invp_draw_chip(f.pixels, f.stride, l.width, l.height, l.chip1_x, chips_y, l.chip1_w, text,
                 state->hover_type == INV_HIT_SUPPLY_TOGGLE);
  std::snprintf(text, sizeof text, "S: %s", inv_sort_key_name(state->sort_key));
  invp_draw_chip(f.pixels, f.stride, l.width, l.height, l.chip2_x, chips_y, l.chip2_w, text,
                 state->hover_type == INV_HIT_SORT_CYCLE);

  const RosterUnit* recipient = inv_recipient(state, roster);
  const int32_t rows = invp_list_rows(l);
  // first is the index of the top visible entry, derived from the list scroll.
  const int32_t first = invp_first_row(state->list_scroll, state->item_count, rows);
  for (int32_t i = 0; i < rows && first + i < state->item_count; ++i) {
    const ItemListEntry& entry = state->items[first + i];
    invp_draw_list_row(f.pixels, f.stride, l.width, l.height, l.list_x,
                       l.top + CLASSIC_LIST_OFFSET + CLASSIC_LIST_PITCH * i, l.list_w - 5, roster, recipient, &entry,
                       moving_match(state, entry.ref), hover_match(state, entry.ref));
  }
  invp_draw_scrollbar(f.pixels, f.stride, l.width, l.height, l.width - 11, l.top + CLASSIC_LIST_OFFSET, rows,
                      CLASSIC_LIST_PITCH, state->item_count, first);
}

void draw_footer(const Frame& f) {
  const ClassicLayout& l = f.l;
  const int32_t W = l.width, H = l.height;
  // The footer runs from l.bottom down to 8 units above the panel's bottom edge.
  invp_fill_rect(f.pixels, f.stride, W, H, 8, l.bottom, W - 16, H - l.bottom - 8, FOOTER);
  invp_fill_rect(f.pixels, f.stride, W, H, 8, l.bottom, W - 16, 1, FOOTER_LINE);

  ClassicFooter footer;
  invp_footer_text(f.state, f.roster, &footer);
  int32_t body_top = l.bottom + 23;
  // An item footer uses three lines, so its body starts 9 units lower than in the other kinds.
  if (footer.kind == CLASSIC_FOOTER_ITEM) {
    draw_text(18, l.bottom + 5, 132, footer.heading, {TEXT_FOOTER_HEADING});
    if (W > 174) draw_text(156, l.bottom + 5, W - 174, footer.restriction, {TEXT_RESTRICTION});
    if (W > 36) draw_text(18, l.bottom + 18, W - 36, footer.stats, {TEXT_ITEM_STATS});
    body_top = l.bottom + 32;
  } else if (W > 36) {
    draw_text(18, l.bottom + 7, W - 36, footer.heading,
              {footer.kind == CLASSIC_FOOTER_IDLE ? TEXT_FOOTER_HINT : TEXT_FOOTER_HEADING});
  }
  // The body wraps inside a box that stops 22 units above the bottom, clear of the key hint at H -
  // 19.
  draw_text(18, body_top, W - 36, footer.body, {.colour = TEXT_FOOTER_BODY, .box_h = H - body_top - 22, .wrap = 1});
  if (W > 36) draw_text(18, H - 19, W - 36, KEY_HINT, {TEXT_KEY_HINT});
}

// The backdrop goes only where the panel does not cover it: on a large
// canvas each full-size fill costs as much as the rest of the frame.
void draw_backdrop_and_panel(const Frame& f) {
  const int32_t W = f.l.width, H = f.l.height, m = CLASSIC_MARGIN;
  // When the margins leave no panel area, the whole canvas is backdrop.
  if (W - 2 * m <= 0 || H - 2 * m <= 0) {
    invp_fill_rect(f.pixels, f.stride, W, H, 0, 0, W, H, BACKDROP);
    return;
  }
  // Top and bottom strips span the full width; the side strips fill only between them.
  invp_fill_rect(f.pixels, f.stride, W, H, 0, 0, W, m, BACKDROP);
  invp_fill_rect(f.pixels, f.stride, W, H, 0, H - m, W, m, BACKDROP);
  invp_fill_rect(f.pixels, f.stride, W, H, 0, m, m, H - 2 * m, BACKDROP);
  invp_fill_rect(f.pixels, f.stride, W, H, W - m, m, m, H - 2 * m, BACKDROP);
  invp_fill_rect(f.pixels, f.stride, W, H, m, m, W - 2 * m, H - 2 * m, PANEL);
}

void draw_frame(const Frame& f, int32_t canvas_w, int32_t canvas_h) {
  const ClassicLayout& l = f.l;
  draw_backdrop_and_panel(f);
  // The text target is bound to the canvas in pixels, while draw_text scales its own units.
  g_draw.text_bound = uitext_begin(&g_draw.text, f.pixels, f.stride, canvas_w, canvas_h) != 0;
  // If binding fails only the backdrop and panel remain, and uitext_end is not called.
  if (!g_draw.text_bound) return;
  draw_header(f);
  const int32_t column_h = l.bottom - l.top;
  // Column separators between roster, unit column and list.
  invp_fill_rect(f.pixels, f.stride, l.width, l.height, l.roster_w + 7, l.top, 1, column_h, SEPARATOR);
  invp_fill_rect(f.pixels, f.stride, l.width, l.height, l.list_x - 1, l.top, 1, column_h, SEPARATOR);
  draw_roster(f);
  // The unit column is drawn only when a recipient is selected.
  if (const RosterUnit* recipient = inv_recipient(f.state, f.roster)) draw_unit_column(f, *recipient);
  draw_list(f);
  draw_footer(f);
  uitext_end(&g_draw.text);
}

}  // namespace

void invp_draw(InventoryState* state, const RosterSnapshot* roster, uint32_t* pixels, int32_t stride, int32_t width,
               int32_t height) {
  if (!state || !roster || !pixels) return;
  // The scale must be set before the layout, which is built from the canvas size divided by it.
  g_draw.scale = invp_scale(state);
  // Integer division drops any remainder. For example, a 1000-pixel width at scale 3 gives 333
  // units, and fills clip at 999 pixels.
  const Frame f{state, roster, pixels, stride, invp_layout(width / g_draw.scale, height / g_draw.scale)};
  // A scale larger than the canvas leaves no panel unit to draw in.
  if (f.l.width > 0 && f.l.height > 0) draw_frame(f, width, height);
  // Restores scale 1 and unbinds text, so later helper calls outside a draw skip text.
  g_draw = ClassicDraw{};
}
