// The exchange popup: giving to a unit whose five slots are full asks which
// of them goes back where the moving item came from. It is the frame's last
// layer: everything drawn before it is dimmed, then the chooser is drawn on
// top.
#include <cstdio>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "game/roster.h"
#include "inventory/armory_draw.h"
#include "uitext/font.h"

namespace {

constexpr int32_t POPUP_ROW_H = 37;
constexpr uint32_t POPUP_SHADOW = 0xff10151e;

// Every colour channel to floor(3v/5), alpha kept: the screen behind the
// popup at 60 %. For a byte v, (v x 39322) >> 16 is floor(3v/5) exactly
// (the error stays below 0.0016 where the fraction is at most 0.8). The
// whole canvas is rewritten every frame the popup is open, so four pixels
// are done at a time where the processor allows (every x86-64 one does).
constexpr uint32_t DIM_FACTOR = 39322;
constexpr uint32_t ALPHA_MASK = 0xff000000u;

uint32_t dimmed(uint32_t p) {
  const uint32_t c0 = ((p & 0xffu) * DIM_FACTOR) >> 16, c1 = (((p >> 8) & 0xffu) * DIM_FACTOR) >> 16,
                 c2 = (((p >> 16) & 0xffu) * DIM_FACTOR) >> 16;
  return (p & ALPHA_MASK) | c2 << 16 | c1 << 8 | c0;
}

void dim_row(uint32_t* line, int32_t width) {
  int32_t col = 0;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(DIM_FACTOR)), zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(ALPHA_MASK));
  for (; col + 4 <= width; col += 4) {
    __m128i* at = reinterpret_cast<__m128i*>(line + col);
    const __m128i v = _mm_loadu_si128(at);
    const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(v, zero), factor);
    const __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(v, zero), factor);
    const __m128i d = _mm_packus_epi16(lo, hi);
    _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(alpha, d), _mm_and_si128(alpha, v)));
  }
#endif
  for (; col < width; ++col) line[col] = dimmed(line[col]);
}

void dim_canvas(ArmoryCanvas* canvas) {
  for (int32_t row = 0; row < canvas->height; ++row)
    dim_row(canvas->pixels + static_cast<size_t>(row) * static_cast<size_t>(canvas->stride), canvas->width);
}

}  // namespace

void armory_draw_exchange_popup(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                                const ArmoryLayout* layout) {
  if (!canvas || !state || !roster || !layout || !state->popup_open || !state->moving) return;
  const RosterUnit* target = inv_unit_by_addr(roster, state->popup_unit, nullptr);
  if (!target) return;
  const ItemInfo* source = inv_item_info_at_ref(roster, state->popup_ref);
  const char* source_owner_name = inv_owner_name(roster, state->popup_ref);

  // The text binding is let go while the pixels are rewritten under it.
  uitext_end(&canvas->text);
  dim_canvas(canvas);
  if (!uitext_begin(&canvas->text, canvas->pixels, canvas->stride, canvas->width, canvas->height)) return;

  const ArmoryLayout& l = *layout;
  const int32_t px = l.popup_x, py = l.popup_y, pw = l.popup_w, ph = l.popup_h, rt = l.popup_rows_y;
  armory_fill_cut_rect(canvas, px + 4, py + 5, pw, ph, POPUP_SHADOW);
  armory_fill_cut_rect(canvas, px, py, pw, ph, ARMORY_COLOUR_BUTTON);
  armory_draw_rect_outline(canvas, px, py, pw, ph, ARMORY_COLOUR_ACCENT);

  char text[ARMORY_TEXT_MAX];
  std::snprintf(text, sizeof text, "Swap with %s", target->name);
  armory_text(canvas, px + 16, py + 12, pw - 64, 26, text, ARMORY_COLOUR_TEXT, 20.0f, 1, 0);
  armory_text(canvas, px + pw - 30, py + 15, 20, 20, "\xC3\x97", ARMORY_COLOUR_TEXT_SECONDARY, 17.0f, 0, 0);
  std::snprintf(text, sizeof text, "%s \xE2\x86\x92 %s", source ? source->name : "Item", target->name);
  armory_text(canvas, px + 16, py + 44, pw - 32, 22, text, ARMORY_COLOUR_ACCENT, 12.0f, 1, 0);

  const auto pointer_x = static_cast<int32_t>(static_cast<float>(state->cursor_x) / canvas->scale);
  const auto pointer_y = static_cast<int32_t>(static_cast<float>(state->cursor_y) / canvas->scale);
  for (int32_t k = 0; k < UNIT_ITEM_SLOTS; ++k) {
    const int32_t y = rt + ARMORY_POPUP_ROW_PITCH * k;
    const bool hovered = pointer_y >= y && pointer_y < y + ARMORY_POPUP_ROW_PITCH &&
                         pointer_x >= px + ARMORY_POPUP_MARGIN && pointer_x < px + pw - ARMORY_POPUP_MARGIN;
    const bool empty = target->items[k] == 0;
    const bool exchangeable = empty || target->item_infos[k].movable;
    armory_fill_cut_rect(canvas, px + ARMORY_POPUP_MARGIN, y, pw - 2 * ARMORY_POPUP_MARGIN, POPUP_ROW_H,
                         hovered ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_PANEL);
    std::snprintf(text, sizeof text, "%d  %s", k + 1, empty ? "Empty slot" : target->item_infos[k].name);
    armory_text(canvas, px + 22, y + 4, pw - 48, 20, text,
                exchangeable ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY, 12.0f, 1, 0);
    // An exchanged item goes where the moving item came from.
    if (empty)
      std::snprintf(text, sizeof text, "Give without exchange");
    else if (exchangeable)
      std::snprintf(text, sizeof text, "\xE2\x86\x92 %s", source_owner_name);
    else
      std::snprintf(text, sizeof text, "Fixed \xC2\xB7 cannot exchange");
    armory_text(canvas, px + 38, y + 22, pw - 64, 16, text,
                exchangeable ? ARMORY_COLOUR_TEXT_SECONDARY : ARMORY_COLOUR_RED, 10.0f, 0, 0);
  }
  armory_text(canvas, px + 16, py + ph - 27, pw - 32, 18, "Choose an exchange \xC2\xB7 Esc or outside click cancels",
              ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 0, 0);
}
