// One whole Armory screen, drawn from scratch every frame over its own
// background: the top bar, the guidance line, the active view, the details
// area, the status line and the undo button, then the drag ghost and the
// overlays on top.
#include <algorithm>
#include <cstdio>

#include "game/roster.h"
#include "inventory/armory.h"
#include "inventory/armory_draw.h"
#include "uitext/font.h"

namespace {

constexpr const char* ENLARGE_MESSAGE = "Enlarge the window to use the Armory. Press I or Esc to return to the game.";
constexpr const char* PAUSED_HINT = "Your game is paused. Drag to transfer; use vs to compare.";
constexpr const char* GUIDANCE_BY_UNIT = "ARMY LOADOUTS · Pin allies to keep their loadouts visible";
constexpr const char* GUIDANCE_BY_ITEM = "RECIPIENT / LOADOUT";
constexpr const char* GUIDANCE_MOVING = "MOVING ITEM · Choose a destination or cancel";
constexpr const char* GUIDANCE_BROWSE = "Click to inspect · Double-click to transfer · Drag to move";
constexpr const char* GHOST_FALLBACK = "Moving item";
constexpr const char* GHOST_HINT = "Drop to transfer · Esc cancels";

constexpr float TOP_BAR_TEXT_SIZE = 12.0f;
constexpr int32_t BUTTON_LABEL_INSET = 10;
// The least padding left to either side of a label measured wider than the
// usual inset allows.
constexpr int32_t BUTTON_LABEL_MIN_INSET = 4;
// From this height the title grows and the guidance line appears.
constexpr int32_t FRAME_TALL_H = 600;
// From this width the army counts fit in the top bar.
constexpr int32_t ARMY_COUNTS_MIN_W = 900;
constexpr int32_t GHOST_W = 216;
constexpr int32_t GHOST_H = 46;

// A top-bar or undo button: its cut box, an underline along its bottom when
// active, and its label centred on the box's height. A label the usual inset
// would cut ("Mixed stats", "Hide details" at some scales) takes what it
// needs of the padding, centred, so a control's own name is never cut.
void draw_button(ArmoryCanvas* canvas, const ArmoryRect& r, const char* label, bool active, bool underline,
                 uint32_t rest_colour = ARMORY_COLOUR_TEXT) {
  armory_fill_cut_rect(canvas, r.x, r.y, r.w, r.h, active ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
  if (active && underline) armory_fill_rect(canvas, r.x, r.y + r.h - 2, r.w, 2, ARMORY_COLOUR_ACCENT);
  int32_t inset = BUTTON_LABEL_INSET;
  const int32_t needed = armory_text_units(canvas, label, TOP_BAR_TEXT_SIZE, active ? 1 : 0);
  if (needed > r.w - 2 * inset) inset = std::max(BUTTON_LABEL_MIN_INSET, (r.w - needed) / 2);
  armory_button_label(canvas, r, inset, label, active ? ARMORY_COLOUR_ACCENT : rest_colour, TOP_BAR_TEXT_SIZE,
                      active ? 1 : 0);
}

void draw_stats_mode(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster) {
  int32_t verified = 0;
  for (int i = 0; i < roster->unit_count; ++i) verified += roster->units[i].totals_valid ? 1 : 0;
  const char* label = "Base stats";
  bool active = false;
  if (state->stats_mode != STATS_MODE_BASE) {
    active = verified > 0;
    label = verified == 0 ? "Base only" : verified == roster->unit_count ? "Total stats" : "Mixed stats";
  }
  draw_button(canvas, ARMORY_STATS_MODE_RECT, label, active, true);
}

void draw_top_bar(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                  const ArmoryLayout& l) {
  armory_text(canvas, 16, 14, 150, 36, "Armory", ARMORY_COLOUR_TEXT, l.height < FRAME_TALL_H ? 24.0f : 28.0f, 1, 0);
  draw_button(canvas, ARMORY_TAB_BY_ITEM_RECT, "By item", state->view == ARMORY_VIEW_BY_ITEM, true);
  draw_button(canvas, ARMORY_TAB_BY_UNIT_RECT, "By unit", state->view == ARMORY_VIEW_BY_UNIT, true);
  draw_stats_mode(canvas, state, roster);
  if (l.width >= ARMY_COUNTS_MIN_W) {
    char counts[64];
    std::snprintf(counts, sizeof counts, "%u allies · Supply %u / %u", unsigned{roster->unit_count},
                  unsigned{roster->supply_used}, unsigned{roster->supply_capacity});
    armory_text(canvas, l.width - 444, 19, 236, 22, counts, ARMORY_COLOUR_GOLD, TOP_BAR_TEXT_SIZE, 1, 0);
  }
  // The wide layout's details column is always there and needs no button.
  if (l.details_strip || l.details_overlay)
    draw_button(canvas, armory_details_button_rect(l), state->details_open ? "Hide details" : "Details",
                state->details_open != 0, true);
  draw_button(canvas, armory_close_button_rect(l), "Close", false, false);
}

void draw_guidance(ArmoryCanvas* canvas, const InventoryState* state, const ArmoryLayout& l) {
  const bool by_unit = state->view == ARMORY_VIEW_BY_UNIT;
  const int32_t left_w = by_unit ? l.width - 32 : l.sidebar_w;
  if (left_w > 0)
    armory_text(canvas, 16, 54, left_w, 18, by_unit ? GUIDANCE_BY_UNIT : GUIDANCE_BY_ITEM,
                ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 1, 0);
  if (by_unit || l.browser_w <= 0) return;
  armory_text(canvas, l.browser_x, 54, l.browser_w, 18, state->moving ? GUIDANCE_MOVING : GUIDANCE_BROWSE,
              state->moving ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 1, 0);
}

void draw_footer(ArmoryCanvas* canvas, const InventoryState* state, const ArmoryLayout& l) {
  if (l.width > 158)
    armory_text(canvas, 16, l.height - 29, l.width - 158, 22, state->message[0] ? state->message : PAUSED_HINT,
                state->moving ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 0, 0);
  char undo[32];
  std::snprintf(undo, sizeof undo, "Undo %d · U", state->undo_count);
  draw_button(canvas, armory_undo_button_rect(l), undo, false, false,
              state->undo_count >= 1 ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY);
}

// The dragged item follows the pointer, below and to its right, and never
// leaves the screen.
void draw_drag_ghost(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                     const ArmoryLayout& l) {
  int32_t gx = static_cast<int32_t>(static_cast<float>(state->drag_x) / canvas->scale) + 14;
  gx = gx < 8 ? 8 : std::min(gx, l.width - GHOST_W - 8);
  int32_t gy = static_cast<int32_t>(static_cast<float>(state->drag_y) / canvas->scale) + 16;
  gy = gy < 8 ? 8 : std::min(gy, l.height - GHOST_H - 8);
  armory_fill_cut_rect(canvas, gx, gy, GHOST_W, GHOST_H, ARMORY_COLOUR_ACTIVE);
  armory_draw_rect_outline(canvas, gx, gy, GHOST_W, GHOST_H, ARMORY_COLOUR_ACCENT);
  const ItemInfo* info = inv_item_info_at_ref(roster, state->drag_ref);
  armory_text(canvas, gx + 10, gy + 6, 196, 20, info ? info->name : GHOST_FALLBACK, ARMORY_COLOUR_TEXT, 13.0f, 1, 0);
  armory_text(canvas, gx + 10, gy + 27, 196, 16, GHOST_HINT, ARMORY_COLOUR_ACCENT, 10.0f, 0, 0);
}

}  // namespace

void armory_draw(InventoryState* state, const RosterSnapshot* roster, uint32_t* pixels, int32_t stride, int32_t width,
                 int32_t height) {
  if (!state || !roster || !pixels || width <= 0 || height <= 0 || stride < width) return;
  ArmoryCanvas canvas{UiTextContext{}, pixels, stride, width, height, armory_scale(state, width, height)};
  ArmoryLayout l;
  armory_layout(state, width, height, &l);
  // One unit more than the logical size: the rounding of the last unit must
  // leave no canvas pixel unpainted.
  armory_fill_rect(&canvas, 0, 0, l.width + 1, l.height + 1, ARMORY_COLOUR_BACKGROUND);
  if (!uitext_begin(&canvas.text, pixels, stride, width, height)) return;
  if (l.width < ARMORY_MIN_WIDTH || l.height < ARMORY_MIN_HEIGHT) {
    if (l.width > 32 && l.height > 32)
      armory_text(&canvas, 16, 16, l.width - 32, l.height - 32, ENLARGE_MESSAGE, ARMORY_COLOUR_TEXT, 16.0f, 0, 1);
    uitext_end(&canvas.text);
    return;
  }
  draw_top_bar(&canvas, state, roster, l);
  if (l.height >= FRAME_TALL_H) draw_guidance(&canvas, state, l);
  if (state->view == ARMORY_VIEW_BY_UNIT) {
    armory_draw_unit_view(&canvas, state, roster, &l);
  } else {
    armory_draw_sidebar(&canvas, state, roster, &l);
    armory_draw_browser(&canvas, state, roster, &l);
  }
  armory_draw_details(&canvas, state, roster, &l);
  draw_footer(&canvas, state, l);
  if (state->dragging) draw_drag_ghost(&canvas, state, roster, l);
  armory_draw_stat_tooltip(&canvas, state, roster, &l);
  armory_draw_exchange_popup(&canvas, state, roster, &l);
  uitext_end(&canvas.text);
}
