// Drawing the Armory: the target of one frame, the palette, and the
// primitives every screen element is drawn with. Positions and sizes are
// logical units; colours are 0xAARRGGBB and are converted to the canvas's
// order (bytes R, G, B, A in memory) as they are written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "inventory/armory_layout.h"
#include "uitext/font.h"

struct ItemInfo;
struct RosterSnapshot;
struct RosterUnit;

// Room for any one text an Armory element draws, NUL included.
constexpr size_t ARMORY_TEXT_MAX = 160;

// The palette, by role.
constexpr uint32_t ARMORY_COLOUR_BACKGROUND = 0xff10151e;
constexpr uint32_t ARMORY_COLOUR_PANEL = 0xff181f2b;  // also an empty loadout slot
constexpr uint32_t ARMORY_COLOUR_STRIPE = 0xff1b2330;
constexpr uint32_t ARMORY_COLOUR_BUTTON = 0xff202a38;
constexpr uint32_t ARMORY_COLOUR_ACTIVE = 0xff233f42;
constexpr uint32_t ARMORY_COLOUR_TRACK = 0xff2b3747;  // scrollbar and durability track, separators
constexpr uint32_t ARMORY_COLOUR_BUTTON_EDGE = 0xff3e5068;  // the frame of a row's action button
constexpr uint32_t ARMORY_COLOUR_ACCENT = 0xff96e0cc;
constexpr uint32_t ARMORY_COLOUR_TEXT = 0xffecf1f7;
constexpr uint32_t ARMORY_COLOUR_TEXT_SECONDARY = 0xff9baabc;
constexpr uint32_t ARMORY_COLOUR_TEXT_DIM = 0xff69798d;
constexpr uint32_t ARMORY_COLOUR_GOLD = 0xffe9c58a;
constexpr uint32_t ARMORY_COLOUR_AMBER = 0xfff1ba85;
constexpr uint32_t ARMORY_COLOUR_RED = 0xffeba6aa;

// 0xAARRGGBB to the canvas's 0xAABBGGRR.
constexpr uint32_t armory_canvas_colour(uint32_t c) {
  return (c & 0xff00ff00u) | ((c >> 16) & 0xffu) | ((c & 0xffu) << 16);
}

// The colour of an item's usability for a unit (RESTRICT_ITEM, and a missing
// unit or item, in the secondary text colour).
uint32_t armory_restriction_colour(const RosterUnit* unit, const ItemInfo* info);

// The target of one Armory frame.
struct ArmoryCanvas {
  UiTextContext text;  // bound to the same pixels with uitext_begin
  uint32_t* pixels;
  int32_t stride;  // pixels from one row to the next
  int32_t width;
  int32_t height;
  float scale;  // canvas pixels per logical unit
};

// Logical coordinate to canvas pixel: trunc(v x scale + 0.5), so rectangles
// that share a logical edge share a pixel edge at any scale.
int32_t armory_px(const ArmoryCanvas* canvas, int32_t v);

void armory_fill_rect(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
// One logical unit thick.
void armory_draw_rect_outline(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
// A solid rectangle with stepped corners: the cut box.
void armory_fill_cut_rect(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
// Logical units the first line of text needs at this canvas's scale, as the
// text renderer measures it, with one unit to spare for the rounding of the
// box's edges.
int32_t armory_text_units(const ArmoryCanvas* canvas, const char* text, float size, int32_t bold);
// UTF-8 text in a box; size in logical units.
void armory_text(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
                 uint32_t colour, float size, int32_t bold, int32_t wrap);
// A button's one-line label: inset units in from the box's sides, its
// capitals centred on the box's height, as every Armory button sets its label.
void armory_button_label(ArmoryCanvas* canvas, const ArmoryRect& box, int32_t inset, const char* text,
                         uint32_t colour, float size, int32_t bold);
// The one-word action of a list row, drawn over its click box: filled in the
// active colour when a click can act, framed in an edge colour that no row's
// own fill uses, so that the button shows on every row, plain, striped,
// hovered or selected.
void armory_draw_row_action(ArmoryCanvas* canvas, const ArmoryRect& box, const char* label, uint32_t colour,
                            bool actionable);
// Type chip `chip` with its item count over its click box: the active fill
// when chosen, else the button fill.
void armory_draw_type_chip(ArmoryCanvas* canvas, const ArmoryRect& box, int32_t chip, int32_t count, bool chosen);
// The unit's portrait, or its initial when it has none; unit may be null.
void armory_draw_portrait(ArmoryCanvas* canvas, const RosterUnit* unit, int32_t x, int32_t y, int32_t w, int32_t h);
// 'S', 'A', 'B', 'C', 'D', 'E' or '-' for a weapon-rank value.
char armory_rank_letter(uint32_t points);
// A vertical scrollbar three units wide; first is the first visible row.
void armory_draw_scrollbar(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t track_h, int32_t total,
                           int32_t visible, int32_t first);
// A durability bar two units high for an item word and its info (may be null).
void armory_draw_uses_bar(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, uint16_t word,
                          const ItemInfo* info);

// One text call as the text renderer receives it: canvas pixels, the pixel
// size and the colour in the canvas's order.
struct ArmoryTextCall {
  const char* text;
  int32_t x, y, w, h;
  float size;
  uint32_t colour;
  int32_t bold;
  int32_t wrap;
};
using ArmoryTextRecorder = void (*)(void* user, const ArmoryTextCall& call);
// Every Armory text call is also handed to the recorder while one is set (a
// test's view of what the screen says); null removes it.
void armory_text_recorder_set(ArmoryTextRecorder recorder, void* user);
// The one place the Armory calls the text renderer; drawing code that binds
// its own text context passes it here with pixel values.
void armory_uitext_draw(UiTextContext* ctx, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, float size,
                        uint32_t colour, int32_t bold, int32_t wrap);

// The views and overlays the frame hands its body to, in drawing order.
void armory_draw_sidebar(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                         const ArmoryLayout* layout);
void armory_draw_browser(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                         const ArmoryLayout* layout);
void armory_draw_unit_view(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                           const ArmoryLayout* layout);
void armory_draw_details(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                         const ArmoryLayout* layout);
void armory_draw_stat_tooltip(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                              const ArmoryLayout* layout);
void armory_draw_exchange_popup(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                                const ArmoryLayout* layout);
