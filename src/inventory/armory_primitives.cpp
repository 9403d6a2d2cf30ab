/*
 * Drawing helpers for the Armory canvas, all taking positions and sizes in logical units.
 * armory_px scales a logical value by canvas->scale and rounds it to a pixel. Rectangles are then
 * clipped to the canvas and filled, and text goes to the uitext layer at the scaled size. Panels
 * with cut corners, outlines, row buttons, type chips, scrollbars, uses bars and portraits are all
 * built from armory_fill_rect and armory_text. Every text call passes through armory_uitext_draw,
 * which first reports it to the one recorder held at file level by armory_text_recorder_set. Two
 * small mappers turn a unit's restriction on an item into a colour and rank points into a letter.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/roster.h"
#include "game/usability.h"
#include "inventory/armory_draw.h"
#include "inventory/armory_filters.h"
#include "uitext/text.h"

namespace {

// Shortest thumb in logical units, so that a very long list still shows a visible thumb.
constexpr int32_t SCROLL_THUMB_MIN = 12;
constexpr int32_t SCROLLBAR_W = 3;
constexpr int32_t USES_BAR_H = 2;
constexpr float ROW_ACTION_TEXT_SIZE = 11.0f;
constexpr int32_t ROW_ACTION_INSET = 3;
constexpr float CHIP_TEXT_SIZE = 11.0f;
constexpr int32_t CHIP_INSET = 7;

// Shared by every canvas: while it is set, each text draw is reported to it before the text is
// drawn.
ArmoryTextRecorder text_recorder = nullptr;
void* text_recorder_user = nullptr;

}  // namespace

// Ready items get the accent colour, rank, status and unknown restrictions amber, and locks red.
// Any other result, or a missing unit or info, gets the secondary text colour.
uint32_t armory_restriction_colour(const RosterUnit* unit, const ItemInfo* info) {
  if (!unit || !info) return ARMORY_COLOUR_TEXT_SECONDARY;
  switch (roster_item_restriction(unit, info)) {
    case RESTRICT_READY:
      return ARMORY_COLOUR_ACCENT;
    case RESTRICT_RANK:
    case RESTRICT_STATUS:
    case RESTRICT_UNKNOWN:
      return ARMORY_COLOUR_AMBER;
    case RESTRICT_LOCK:
      return ARMORY_COLOUR_RED;
    default:
      return ARMORY_COLOUR_TEXT_SECONDARY;
  }
}

// Adds 0.5 and truncates toward zero, so non-negative values round halves up: at scale 1.5, v = 3
// gives 4.5 and then 5.
int32_t armory_px(const ArmoryCanvas* canvas, int32_t v) {
  return static_cast<int32_t>(static_cast<float>(v) * canvas->scale + 0.5f);
}

void armory_fill_rect(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  if (!canvas || !canvas->pixels) return;
  // Each edge is scaled on its own rather than scaling w, so two rects sharing a logical edge meet
  // on the same pixel. Clamping to the canvas makes a rect that lies fully off-screen fill
  // nothing.
  const int32_t left = std::clamp(armory_px(canvas, x), 0, canvas->width);
  const int32_t right = std::clamp(armory_px(canvas, x + w), 0, canvas->width);
  const int32_t top = std::clamp(armory_px(canvas, y), 0, canvas->height);
  const int32_t bottom = std::clamp(armory_px(canvas, y + h), 0, canvas->height);
  // Negative sizes and rects clipped away entirely stop here.
  if (right <= left || bottom <= top) return;
  // The colour is converted once per rect, not once per pixel.
  const uint32_t value = armory_canvas_colour(colour);
  for (int32_t row = top; row < bottom; ++row) {
    uint32_t* p = canvas->pixels + static_cast<size_t>(row) * static_cast<size_t>(canvas->stride) + left;
    uint32_t* const end = p + (right - left);
    // Four stores a step, which the compiler merges into one vector store:
    // fills are most of an Armory frame's time.
    for (; end - p >= 4; p += 4) p[0] = p[1] = p[2] = p[3] = value;
    // The 0 to 3 pixels left over after the four-wide steps.
    for (; p < end; ++p) *p = value;
  }
}

// Four one-unit lines drawn just inside the box, with each corner pixel written twice.
void armory_draw_rect_outline(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  armory_fill_rect(canvas, x, y, w, 1, colour);
  armory_fill_rect(canvas, x, y + h - 1, w, 1, colour);
  armory_fill_rect(canvas, x, y, 1, h, colour);
  armory_fill_rect(canvas, x + w - 1, y, 1, h, colour);
}

// Fills a box with stepped corners: 3 units are cut on the outermost row and 1 unit on the two
// rows next to it, at both the top and the bottom.
void armory_fill_cut_rect(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  if (w <= 0 || h <= 0) return;
  // Below 6 units on a side, the band sizes would not be positive. The three overlapping rects
  // draw whatever still fits, and armory_fill_rect skips the empty ones; w = 4 leaves only the
  // full-width middle and the two inner columns.
  if (w < 6 || h < 6) {
    armory_fill_rect(canvas, x + 3, y, w - 6, h, colour);
    armory_fill_rect(canvas, x, y + 3, w, h - 6, colour);
    armory_fill_rect(canvas, x + 1, y + 1, w - 2, h - 2, colour);
    return;
  }
  // The same three rectangles' union, band by band, so that every pixel is
  // written once: panels cover most of the screen.
  armory_fill_rect(canvas, x + 3, y, w - 6, 1, colour);
  armory_fill_rect(canvas, x + 1, y + 1, w - 2, 2, colour);
  armory_fill_rect(canvas, x, y + 3, w, h - 6, colour);
  armory_fill_rect(canvas, x + 1, y + h - 3, w - 2, 2, colour);
  armory_fill_rect(canvas, x + 3, y + h - 1, w - 6, 1, colour);
}

// A null recorder stops the recording; user is passed back unchanged on every call.
void armory_text_recorder_set(ArmoryTextRecorder recorder, void* user) {
  text_recorder = recorder;
  text_recorder_user = user;
}

void armory_uitext_draw(UiTextContext* ctx, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, float size,
                        uint32_t colour, int32_t bold, int32_t wrap) {
  // The recorder gets the same pixel box, pixel size and converted colour that uitext_draw gets.
  if (text_recorder) text_recorder(text_recorder_user, ArmoryTextCall{text, x, y, w, h, size, colour, bold, wrap});
  uitext_draw(ctx, x, y, w, h, text, size, colour, bold, wrap);
}

// Measures at pixel size, converts back to logical units rounding up, and adds one spare unit: 23
// px at scale 2 gives ceil(11.5) = 12, then 13. Returns 0 for a missing canvas or text, or a
// non-positive scale.
int32_t armory_text_units(const ArmoryCanvas* canvas, const char* text, float size, int32_t bold) {
  if (!canvas || !text || canvas->scale <= 0.0f) return 0;
  const float px = static_cast<float>(uitext_text_width(text, size * canvas->scale, bold ? 1 : 0));
  return static_cast<int32_t>(std::ceil(px / canvas->scale)) + 1;
}

void armory_text(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
                 uint32_t colour, float size, int32_t bold, int32_t wrap) {
  if (!canvas || w <= 0 || h <= 0) return;
  // Width and height are the scaled far edges minus the scaled near ones, matching where fills
  // land.
  const int32_t left = armory_px(canvas, x), top = armory_px(canvas, y);
  armory_uitext_draw(&canvas->text, left, top, armory_px(canvas, x + w) - left, armory_px(canvas, y + h) - top, text,
                     size * canvas->scale, armory_canvas_colour(colour), bold ? 1 : 0, wrap);
}

// Centres one line vertically in the box, with inset kept clear on both sides. A box no wider than
// two insets draws nothing.
void armory_button_label(ArmoryCanvas* canvas, const ArmoryRect& box, int32_t inset, const char* text,
                         uint32_t colour, float size, int32_t bold) {
  if (!canvas || box.w <= 2 * inset || box.h <= 0) return;
  const int32_t left = armory_px(canvas, box.x + inset), right = armory_px(canvas, box.x + box.w - inset);
  const int32_t top = armory_px(canvas, box.y), bottom = armory_px(canvas, box.y + box.h);
  const float px = size * canvas->scale;
  const int32_t line = uitext_centred_line_top(top, bottom - top, px, bold ? 1 : 0);
  // The line's own box, at least one line tall, so that a label never
  // vanishes for want of room below its capitals.
  const int32_t h = std::max(bottom - line, uitext_pixel_size(px) + 1);
  armory_uitext_draw(&canvas->text, left, line, right - left, h, text, px, armory_canvas_colour(colour), bold ? 1 : 0,
                     0);
}

// A two-layer button: the edge colour fills the whole box, then a face inset by one unit is drawn
// in the active colour when actionable. The label is bold.
void armory_draw_row_action(ArmoryCanvas* canvas, const ArmoryRect& box, const char* label, uint32_t colour,
                            bool actionable) {
  if (box.w <= 2 || box.h <= 2) return;
  armory_fill_cut_rect(canvas, box.x, box.y, box.w, box.h, ARMORY_COLOUR_BUTTON_EDGE);
  armory_fill_cut_rect(canvas, box.x + 1, box.y + 1, box.w - 2, box.h - 2,
                       actionable ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
  armory_button_label(canvas, box, ROW_ACTION_INSET, label, colour, ROW_ACTION_TEXT_SIZE, 1);
}

// The label is the chip name followed by its count. A chosen chip is bold in the accent colour;
// the others are secondary when their count is non-zero and dim when it is zero. A chip index out
// of range draws nothing.
void armory_draw_type_chip(ArmoryCanvas* canvas, const ArmoryRect& box, int32_t chip, int32_t count, bool chosen) {
  if (box.w <= 0 || chip < 0 || chip >= TYPE_CHIP_COUNT) return;
  armory_fill_cut_rect(canvas, box.x, box.y, box.w, box.h, chosen ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
  char label[ARMORY_TEXT_MAX];
  std::snprintf(label, sizeof label, "%s %d", TYPE_CHIP_LABEL[chip], count);
  const uint32_t colour = chosen  ? ARMORY_COLOUR_ACCENT
                          : count ? ARMORY_COLOUR_TEXT_SECONDARY
                                  : ARMORY_COLOUR_TEXT_DIM;
  armory_button_label(canvas, box, CHIP_INSET, label, colour, CHIP_TEXT_SIZE, chosen ? 1 : 0);
}

// The background is always filled. A valid portrait is scaled nearest-neighbour from its
// PORTRAIT_W by PORTRAIT_H palette indices. Index 0 and indices at or past PORTRAIT_PALETTE_SIZE
// leave the background showing.
void armory_draw_portrait(ArmoryCanvas* canvas, const RosterUnit* unit, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!canvas) return;
  armory_fill_cut_rect(canvas, x, y, w, h, ARMORY_COLOUR_BUTTON);
  if (unit && unit->portrait_valid) {
    const int32_t left = armory_px(canvas, x), top = armory_px(canvas, y);
    const int32_t pw = armory_px(canvas, x + w) - left, ph = armory_px(canvas, y + h) - top;
    if (ph < 1 || pw < 1 || !canvas->pixels) return;
    // Only the rows and columns inside the canvas are walked.
    const int32_t i0 = std::max(0, -top), i1 = std::min(ph, canvas->height - top);
    const int32_t j0 = std::max(0, -left), j1 = std::min(pw, canvas->width - left);
    for (int32_t i = i0; i < i1; ++i) {
      // The source row is i * PORTRAIT_H / ph, so when ph is twice PORTRAIT_H each source row
      // fills two canvas rows.
      const uint8_t* source = unit->portrait + static_cast<size_t>(i * PORTRAIT_H / ph) * PORTRAIT_W;
      uint32_t* line = canvas->pixels + static_cast<size_t>(top + i) * static_cast<size_t>(canvas->stride) + left;
      for (int32_t j = j0; j < j1; ++j) {
        const uint8_t index = source[j * PORTRAIT_W / pw];
        if (index >= 1 && index < PORTRAIT_PALETTE_SIZE) line[j] = unit->palette[index];
      }
    }
    return;
  }
  // Without a portrait, the first byte of the name (or '?') is drawn at a third of the box height,
  // but only when half the box is at least one unit.
  if (w / 2 < 1 || h / 2 < 1) return;
  char initial[2] = {'?', 0};
  if (unit && unit->name[0]) initial[0] = unit->name[0];
  armory_text(canvas, x + w / 3, y + h / 4, w / 2, h / 2, initial, ARMORY_COLOUR_TEXT_SECONDARY,
              static_cast<float>(h) / 3.0f, 1, 0);
}

// The thresholds are exclusive: 250 points gives A and 251 gives S. Values from 1 to 30 give E,
// and 0 gives '-'.
char armory_rank_letter(uint32_t points) {
  if (points > 250) return 'S';
  if (points > 180) return 'A';
  if (points > 120) return 'B';
  if (points > 70) return 'C';
  if (points > 30) return 'D';
  return points ? 'E' : '-';
}

// The thumb is sized by visible / total, at least SCROLL_THUMB_MIN and at most track_h. With track
// 100, total 40 and visible 10, the thumb is 25, and first = 15 places it at 15 * 75 / 30 = 37.
// Nothing is drawn when every row fits.
void armory_draw_scrollbar(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t track_h, int32_t total,
                           int32_t visible, int32_t first) {
  if (total <= visible || visible <= 0 || track_h <= 0) return;
  int32_t thumb = static_cast<int32_t>(static_cast<int64_t>(track_h) * visible / total);
  thumb = std::min(std::max(thumb, SCROLL_THUMB_MIN), track_h);
  armory_fill_rect(canvas, x, y, SCROLLBAR_W, track_h, ARMORY_COLOUR_TRACK);
  const auto offset = static_cast<int32_t>(static_cast<int64_t>(first) * (track_h - thumb) / (total - visible));
  armory_fill_rect(canvas, x, y + offset, SCROLLBAR_W, thumb, ARMORY_COLOUR_TEXT_SECONDARY);
}

// The high byte of the word is the uses left. The fill width is w * min(uses, max) / max, and it
// turns amber at a quarter or less: with max 40, uses 10 gives 40 <= 40, so amber. An empty word,
// zero max uses or an unbreakable item draws nothing.
void armory_draw_uses_bar(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, uint16_t word,
                          const ItemInfo* info) {
  if (!info || !word || !info->max_uses || (info->attributes & ITEM_ATTR_UNBREAKABLE)) return;
  const int32_t uses = word >> 8, max = info->max_uses;
  armory_fill_rect(canvas, x, y, w, USES_BAR_H, ARMORY_COLOUR_TRACK);
  const uint32_t colour = uses * 4 <= max ? ARMORY_COLOUR_AMBER : ARMORY_COLOUR_TEXT_SECONDARY;
  armory_fill_rect(canvas, x, y, w * std::min(uses, max) / max, USES_BAR_H, colour);
}
