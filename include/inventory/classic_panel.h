// The classic inventory panel: roster, the selected unit's slots and the item
// list at a whole-pixel scale, shown while the Armory is not active.
#pragma once

#include <cstddef>
#include <cstdint>

#include "inventory/inventory_state.h"

struct ItemInfo;
struct RosterUnit;

// The panel's geometry in panel units (one unit is classic_scale canvas
// pixels), computed from the panel size alone. Drawing and hit testing read
// the same record, so what is drawn is what is clicked.
struct ClassicLayout {
  int32_t width;     // W
  int32_t height;    // H
  int32_t top;       // first row of the three columns
  int32_t bottom;    // end of the columns, start of the footer
  int32_t roster_w;  // d
  int32_t unit_w;    // f
  int32_t list_x;
  int32_t list_w;
  int32_t chip1_x;  // supply chip
  int32_t chip1_w;
  int32_t chip2_x;  // sort chip
  int32_t chip2_w;
  int32_t slot_h;  // one item-slot row of the unit column
  int32_t label_x;
  int32_t label_w;
  int32_t character_y;
  int32_t class_y;
};

constexpr int32_t CLASSIC_TOP = 46;
constexpr int32_t CLASSIC_MARGIN = 8;
constexpr int32_t CLASSIC_ROSTER_ROW_OFFSET = 22;  // from top to the first roster row
constexpr int32_t CLASSIC_ROSTER_PITCH = 30;
constexpr int32_t CLASSIC_SLOT_OFFSET = 72;  // from top to the first slot row
constexpr int32_t CLASSIC_CHIP_OFFSET = 20;  // from top to the chips
constexpr int32_t CLASSIC_CHIP_H = 18;
constexpr int32_t CLASSIC_LIST_OFFSET = 40;  // from top to the first list row
constexpr int32_t CLASSIC_LIST_PITCH = 32;
constexpr int32_t CLASSIC_LIST_SCROLLBAR_W = 13;  // the last units of the width
constexpr int32_t CLASSIC_LABEL_H = 14;

// Pure.
ClassicLayout invp_layout(int32_t width, int32_t height);

// The scale a state asks for: classic_scale, where 0 (or less) counts as 1.
int32_t invp_scale(const InventoryState* state);

// Visible rows of the roster and the item list, and the first one shown for
// a scroll value (clamped so the last page stays full).
int32_t invp_roster_rows(const ClassicLayout& layout);
int32_t invp_list_rows(const ClassicLayout& layout);
int32_t invp_first_row(int32_t scroll, int32_t total, int32_t visible);

// The classic panel's hit test, in canvas pixels; *index is already -1.
int32_t invp_hit_test(const InventoryState* state, const RosterSnapshot* roster, int32_t canvas_w, int32_t canvas_h,
                      int32_t x, int32_t y, int32_t* index);
// Draws the classic panel over the canvas.
void invp_draw(InventoryState* state, const RosterSnapshot* roster, uint32_t* pixels, int32_t stride, int32_t width,
               int32_t height);

// The drawing pieces of one frame. Positions and sizes are panel units of the
// current draw's scale (1 outside a draw); width and height are the panel's
// size in units, and everything is clipped to it. Fill colours are 0xAARRGGBB
// and are written without blending in the canvas's order (red and blue
// exchanged). Text is drawn only inside a draw, through its bound target.
void invp_fill_rect(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w,
                    int32_t h, uint32_t colour);
void invp_draw_scrollbar(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                         int32_t visible, int32_t pitch, int32_t total, int32_t first);
void invp_draw_chip(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w,
                    const char* label, int32_t highlighted);
// A name label with its dotted underline; colour is 0xAARRGGBB.
void invp_draw_label_line(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                          int32_t w, const char* text, uint32_t colour, int32_t highlighted);
// One item-list row; recipient is the selected unit or null.
void invp_draw_list_row(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                        int32_t w, const RosterSnapshot* roster, const RosterUnit* recipient,
                        const ItemListEntry* entry, int32_t moving_match, int32_t hover_match);
// One of the selected unit's five slots.
void invp_draw_slot_row(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                        int32_t w, const RosterUnit* unit, const ItemInfo* info, uint16_t word, int32_t moving_match,
                        int32_t hover_match, int32_t row_h);
// A RestrictionCode badge, 44 x 14 units.
void invp_draw_status_badge(uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                            int32_t code);

// Footer sentences, bounded and NUL-terminated (nothing is written when size
// is 0).
void invp_restriction_text(char* out, size_t size, const RosterUnit* unit, const ItemInfo* info);
void invp_item_stats_line(char* out, size_t size, uint16_t word, const ItemInfo* info);
// The slot row's second line: type and rank for weapons and staves, uses, and
// " / fixed" for an item that cannot be moved.
void invp_slot_detail_line(char* out, size_t size, uint16_t word, const ItemInfo* info);
// The list row's owner line: the owning unit's name or "Supply", and
// " / fixed" unless the item is known to be movable.
void invp_owner_line(char* out, size_t size, const RosterSnapshot* roster, const ItemListEntry* entry);

enum ClassicFooterKind : int32_t {
  CLASSIC_FOOTER_IDLE = 0,
  CLASSIC_FOOTER_CHARACTER = 1,
  CLASSIC_FOOTER_CLASS = 2,
  CLASSIC_FOOTER_ITEM = 3,
};

constexpr size_t CLASSIC_TEXT_MAX = 160;  // bytes of one drawn text, NUL included

// What the footer says about the hovered unit label or row, else the hovered
// item, else the picked-up item, else how to start.
struct ClassicFooter {
  int32_t kind;                        // ClassicFooterKind
  char heading[CLASSIC_TEXT_MAX];      // "Character  /  name", the item's name, or the hint
  char restriction[CLASSIC_TEXT_MAX];  // items only: the sentence for the chosen unit
  char stats[CLASSIC_TEXT_MAX];        // items only
  const char* body;                    // a description inside the roster, or a fixed sentence
};
void invp_footer_text(const InventoryState* state, const RosterSnapshot* roster, ClassicFooter* out);

// The letter of a weapon-rank value: '-', then E, D, C, B, A and S.
char inv_rank_letter(uint32_t points);
// "Sword" .. "Dark"; "Gear" for types above 7.
const char* invp_weapon_type_name(uint32_t type);
// "SWD" .. "DRK"; "GEAR" for types above 7.
const char* invp_weapon_type_short(uint32_t type);
// 1 when the item counts as a weapon or staff for the panel's texts.
int32_t invp_item_is_weapon(const ItemInfo* info);
