// The stat tooltip: over a unit's stat cell or its HP it compares the
// verified total with the stored base; over the stats-mode button it
// explains the two modes. It only reads state, and maps the pointer onto
// the same cells the sidebar and the unit cards draw.
#include <algorithm>
#include <cstdio>

#include "game/roster.h"
#include "inventory/armory_hit.h"
#include "inventory/armory_views.h"

namespace {

constexpr int32_t TIP_W = 340;
constexpr int32_t TIP_H = 104;
// The stats-mode button's explanation takes two lines: as one it is wider
// than the tooltip.
constexpr int32_t TIP_LINE_H = 20;
// The tooltip keeps at least this distance from the window's right and bottom edges and its own
// left floor.
constexpr int32_t TIP_MARGIN = 12;
// The tooltip never starts above this y.
constexpr int32_t TIP_MIN_Y = 48;

// Indexed by stat id, the same id that the targeting functions write into stat.
constexpr const char* STAT_LONG_NAME[STAT_COUNT] = {"Power",   "Skill",      "Speed",        "Luck",      "Defense",
                                                    "Resistance", "Constitution", "Movement", "Maximum HP"};
constexpr const char* BUTTON_TITLE = "Base / total unit stats";
constexpr const char* BUTTON_LINES[2] = {"Click to switch.", "Hover a stat for its net modifier."};
constexpr const char* BUTTON_NOTE =
    "Totals use the ROM's current stat-screen rules. Base only means no verified calculation is available.";
constexpr const char* TOTAL_NOTE =
    "Net gear, skills and active effects. Not a combat forecast; battle-only effects are excluded.";
constexpr const char* BASE_NOTE =
    "This ROM or game state has no verified calculation. Equipment and skill bonuses are not included.";

// The unit and stat under logical (px, py) in the by-unit roster.
void target_by_unit(const InventoryState* s, const RosterSnapshot* roster, const ArmoryLayout& l, int32_t px,
                    int32_t py, int32_t* unit, int32_t* stat) {
  // When the pointer is outside the roster area, unit and stat keep the caller's -1.
  const int32_t x = l.unit_view_x, w = l.unit_view_w;
  if (px < x || px >= x + w || py < l.roster_y || py >= l.footer_y) return;
  ArmoryRosterSections sec;
  // Recomputes the sections with the same call the view draws from, so the row found is the card
  // under the pointer.
  armory_roster_layout(s, roster, &l, &sec);
  int32_t top = 0;
  const int32_t found = armory_roster_row_at(&sec, py, &top);
  // A hit inside the card's main row, above its stat band, gives no target.
  if (found < 0 || py < top + sec.section_card_h) return;
  *unit = found;
  const bool in_band = py < top + sec.pitch;
  // Maps x onto the band's eight equal cells, drawn from x + 96 across w - 112. Example: w = 912
  // gives an 800-wide strip, and a pointer 250 past its start lands in cell 8 * 250 / 800 = 2.
  // From x + 12 to x + 89 lies the HP label and value; in the band that targets HP, and elsewhere
  // stat becomes -1 with unit already set.
  if (px >= x + 96 && px < x + w - 16 && in_band)
    *stat = (8 * (px - x - 96)) / (w - 112);
  else if (px >= x + 12 && px < x + 89)
    *stat = in_band ? STAT_HP : -1;
}

// The unit and stat under logical (px, py) on the recipient's card.
void target_by_item(const InventoryState* s, const RosterSnapshot* roster, const ArmoryLayout& l, int32_t px,
                    int32_t py, int32_t* unit, int32_t* stat) {
  // Without a recipient there is no card, so nothing is targeted. Otherwise the unit is the
  // recipient even if no stat is hit.
  if (!inv_recipient(s, roster)) return;
  *unit = s->recipient;
  const int32_t sw = l.sidebar_w, st = l.stats_y, sr = l.stat_row_h;
  // The strip starts at 22 and is sw - 24 wide with four cells per row, so the column is 4 * (px -
  // 22) / (sw - 24) and each row adds four. Example: sw = 224, px = 130 and a pointer in the
  // second row give 432 / 200 + 4 = 6. The other branch covers the card's HP line, 68 to 84 below
  // body_top.
  if (px >= 22 && py >= st && px < sw - 2 && py < st + 2 * sr && sw > 24 && sr > 0)
    *stat = (4 * px - 88) / (sw - 24) + ((py - st) / sr) * 4;
  else if (px >= 106 && px < sw + 2 && py >= l.body_top + 68 && py < l.body_top + 84)
    *stat = STAT_HP;
}

}  // namespace

void armory_stat_tooltip_at(const InventoryState* state, const RosterSnapshot* roster, const ArmoryLayout* layout,
                            float scale, ArmoryTooltip* out) {
  if (!out) return;
  *out = ArmoryTooltip{ARMORY_TOOLTIP_NONE, -1, -1, 0, 0};
  if (!state || !roster || !layout || scale <= 0.0f) return;
  // No tooltip is shown while a popup, a drag or the details overlay is active.
  if (state->popup_open || state->dragging || layout->details_overlay) return;
  const ArmoryLayout& l = *layout;
  const int32_t px = armory_logical(scale, state->cursor_x), py = armory_logical(scale, state->cursor_y);
  int32_t unit = -1, stat = -1;
  if (state->view == ARMORY_VIEW_BY_UNIT)
    target_by_unit(state, roster, l, px, py, &unit, &stat);
  else
    target_by_item(state, roster, l, px, py, &unit, &stat);
  // The button check comes after targeting and wins over any stat target.
  if (armory_rect_contains(ARMORY_STATS_MODE_RECT, px, py)) {
    out->mode = ARMORY_TOOLTIP_BUTTON;
  } else if (unit >= 0 && stat >= 0 && stat < STAT_COUNT) {
    out->mode = ARMORY_TOOLTIP_STAT;
    out->unit = unit;
    out->stat = stat;
  } else {
    return;
  }
  // Placed 12 right of the pointer but pulled back to fit, with TIP_MARGIN as the floor. Example:
  // width 1280 and px 1200 give min(1212, 928) = 928.
  out->x = std::max(TIP_MARGIN, std::min(px + 12, l.width - TIP_W - TIP_MARGIN));
  const int32_t tip_h = TIP_H + (out->mode == ARMORY_TOOLTIP_BUTTON ? TIP_LINE_H : 0);
  // Vertical placement works the same way, using the taller button tooltip's height and a floor of
  // TIP_MIN_Y.
  out->y = std::max(TIP_MIN_Y, std::min(py + 18, l.height - tip_h - TIP_MARGIN));
}

void armory_draw_stat_tooltip(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                              const ArmoryLayout* layout) {
  if (!canvas) return;
  ArmoryTooltip tip;
  // Recomputes the tooltip with the canvas scale, so the drawing matches what
  // armory_stat_tooltip_at reports.
  armory_stat_tooltip_at(state, roster, layout, canvas->scale, &tip);
  if (tip.mode == ARMORY_TOOLTIP_NONE) return;
  char title[96], line[160];
  const char* note = BUTTON_NOTE;
  const bool button = tip.mode == ARMORY_TOOLTIP_BUTTON;
  if (button) {
    std::snprintf(title, sizeof title, "%s", BUTTON_TITLE);
    std::snprintf(line, sizeof line, "%s", BUTTON_LINES[0]);
  } else {
    const RosterUnit* u = &roster->units[tip.unit];
    // The total is asked for without the base-only flag, whatever the stats mode.
    const int base = roster_unit_base_stat(u, tip.stat), total = roster_unit_stat(u, tip.stat, 0);
    std::snprintf(title, sizeof title, "%s \xC2\xB7 %s", u->name, STAT_LONG_NAME[tip.stat]);
    if (u->totals_valid) {
      // %+d always prints the sign: base 10 with total 12 reads +2, and base 12 with total 10
      // reads -2.
      std::snprintf(line, sizeof line, "Total %d = Base %d %+d", total, base, total - base);
      note = TOTAL_NOTE;
    } else {
      std::snprintf(line, sizeof line, "Base %d \xC2\xB7 Total unavailable", base);
      note = BASE_NOTE;
    }
  }
  // The button tooltip shifts the note down by one extra line.
  const int32_t x = tip.x, y = tip.y, extra = button ? TIP_LINE_H : 0;
  armory_fill_cut_rect(canvas, x, y, TIP_W, TIP_H + extra, ARMORY_COLOUR_BUTTON);
  armory_draw_rect_outline(canvas, x, y, TIP_W, TIP_H + extra, ARMORY_COLOUR_TRACK);
  armory_text(canvas, x + 12, y + 9, 316, 20, title, ARMORY_COLOUR_TEXT, 13.0f, 1, 0);
  armory_text(canvas, x + 12, y + 33, 316, 20, line, ARMORY_COLOUR_ACCENT, 12.0f, 1, 0);
  if (button) armory_text(canvas, x + 12, y + 33 + TIP_LINE_H, 316, 20, BUTTON_LINES[1], ARMORY_COLOUR_ACCENT, 12.0f, 1, 0);
  armory_text(canvas, x + 12, y + 59 + extra, 316, 40, note, ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 0, 1);
}
