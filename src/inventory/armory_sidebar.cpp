// The by-item view's left column: the recipient's card with its ranks,
// stats and loadout, and the list of every unit with its verdict on the item
// in hand. It only reads state; the hit test uses the same rectangles.
#include <algorithm>
#include <cstdio>

#include "game/roster.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_usability.h"
#include "inventory/armory_views.h"

namespace {

// The sidebar's left edge and the inset of its rows.
constexpr int32_t SIDE_X = 12;
constexpr int32_t ROW_X = 18;
constexpr int32_t CHIP_X = 22;
constexpr int32_t CHIP_PITCH = 48;
constexpr int32_t CARD_TEXT_X = ARMORY_CARD_TEXT_X;
// Heights from which the portrait grows and the headings appear.
constexpr int32_t TALL_PORTRAIT_H = 600;
constexpr int32_t LOADOUT_HEADING_H = 600;
constexpr int32_t STATS_HEADING_H = 720;
constexpr int32_t STRIP_CELL_NARROW_W = 60;

constexpr const char* STAT_LABEL[STAT_MOV + 1] = {"Pow", "Skl", "Spd", "Lck", "Def", "Res", "Con", "Mov"};

// Builds the reference from the unit's record address, so a highlight follows the unit's record
// and not its position in the roster list.
bool unit_slot_is(const SlotRef& ref, const RosterUnit& unit, int32_t slot) {
  return slot_ref_equal(ref, SlotRef{SLOT_KIND_UNIT, unit.record_addr, slot});
}

// The item the player holds: the moving slot, else the selected one.
const ItemInfo* item_in_hand(const InventoryState* s, const RosterSnapshot* roster) {
  // Moving takes priority over selected: while an item is being moved, its slot is the one used
  // even if another slot is selected.
  if (!s->moving && !s->selected) return nullptr;
  const SlotRef ref = s->moving ? s->moving_ref : s->selected_ref;
  const ItemInfo* info = inv_item_info_at_ref(roster, ref);
  // Returns null both when the reference has no item info and when the slot it names is empty, so
  // callers can treat null as nothing in hand.
  return info && inv_item_at_ref(roster, ref) ? info : nullptr;
}

// Draws the recipient's card: portrait, name, class, level and HP lines, weapon-rank chips and a
// two-row stat strip. The strip starts at CHIP_X and is sidebar_w - 24 wide, the same origin and
// width the tooltip's hit test divides by.
void draw_card(ArmoryCanvas* c, const InventoryState* s, const RosterUnit& u, const ArmoryLayout& l) {
  const int32_t t = l.body_top, sw = l.sidebar_w;
  const bool base_only = s->stats_mode == STATS_MODE_BASE;
  // Windows shorter than TALL_PORTRAIT_H get the 72 by 64 portrait; from that height on it grows
  // to 80 by 72.
  if (l.height < TALL_PORTRAIT_H)
    armory_draw_portrait(c, &u, 20, t + 6, 72, 64);
  else
    armory_draw_portrait(c, &u, 20, t + 6, 80, 72);
  char text[ARMORY_TEXT_MAX];
  // The text column starts at CARD_TEXT_X and is drawn only when the sidebar reaches past it; w is
  // the width left beyond that point.
  if (sw > CARD_TEXT_X - 2) {
    const int32_t w = sw - (CARD_TEXT_X - 2);
    const ArmoryRect name = armory_recipient_name_rect(l), class_line = armory_recipient_class_rect(l);
    armory_text(c, name.x, name.y, name.w, name.h, u.name, ARMORY_COLOUR_TEXT, 19.0f, 1, 0);
    armory_text(c, class_line.x, class_line.y, class_line.w, class_line.h, u.class_name, ARMORY_COLOUR_TEXT_SECONDARY,
                12.0f, 0, 0);
    armory_level_text(&u, text, sizeof text);
    armory_text(c, CARD_TEXT_X, t + 51, w, 16, text, ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 0, 0);
    // HP shows current over maximum. The maximum comes from roster_unit_stat with the base-only
    // flag taken from the stats mode.
    std::snprintf(text, sizeof text, "HP %u / %d", unsigned{u.hp}, roster_unit_stat(&u, STAT_HP, base_only));
    armory_text(c, CARD_TEXT_X, t + 68, w, 16, text, ARMORY_COLOUR_ACCENT, 11.0f, 1, 0);
  }
  int32_t chips = 0;
  // One chip for each weapon type with a nonzero rank, placed left to right. Drawing stops once a
  // chip would start within 22 units of the sidebar's edge. Example: sw = 200 fits chips at 22,
  // 70, 118 and 166, and a fifth at 214 is skipped.
  for (int32_t i = 0; i < WEAPON_TYPE_COUNT; ++i) {
    if (!u.ranks[i]) continue;
    const int32_t cx = CHIP_X + CHIP_PITCH * chips;
    if (cx >= sw - 22) break;
    armory_fill_cut_rect(c, cx, t + 86, 44, 20, ARMORY_COLOUR_BUTTON);
    // Weapon type i uses chip entry i + 1 for its label and colour. %.2s keeps only the label's
    // first two characters, followed by the rank letter.
    std::snprintf(text, sizeof text, "%.2s %c", TYPE_CHIP_LABEL[i + 1], armory_rank_letter(u.ranks[i]));
    armory_text(c, cx + 6, t + 88, 32, 16, text, TYPE_CHIP_COLOUR[i + 1], 11.0f, 1, 0);
    ++chips;
  }
  // Shown when no chip was drawn, which includes a sidebar too narrow for even the first chip.
  if (chips == 0 && sw > 20)
    armory_text(c, CHIP_X, t + 88, sw - 20, 16, "No weapon ranks", ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 0, 0);
  // The heading sits 18 units above the strip and appears only in windows at least STATS_HEADING_H
  // tall. It reads BASE whenever totals are not valid, even in total mode.
  if (l.height >= STATS_HEADING_H && sw > 20)
    armory_text(c, CHIP_X, l.stats_y - 18, sw - 20, 16,
                base_only || !u.totals_valid ? "BASE STATS" : "TOTAL STATS \xC2\xB7 Hover for modifiers",
                ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 1, 0);
  // The background is sized for two stat rows, matching the strip below, which draws four cells
  // per row.
  armory_fill_cut_rect(c, ROW_X, l.stats_y, sw - ROW_X, 2 * l.stat_row_h, ARMORY_COLOUR_BUTTON);
  armory_draw_stat_strip(c, s, &u, CHIP_X, l.stats_y, sw - 24, 4, l.stat_row_h);
}

// Draws one row per item slot from loadout_y, each slot_h tall, with its number, name, uses and
// drag and transfer marks.
void draw_loadout(ArmoryCanvas* c, const InventoryState* s, const RosterUnit& u, const ArmoryLayout& l) {
  const int32_t sw = l.sidebar_w, sh = l.slot_h;
  char text[ARMORY_TEXT_MAX];
  if (l.height >= LOADOUT_HEADING_H && sw > 20) {
    // Counts nonzero item words; a zero word means an empty slot everywhere in this file.
    const auto carried = std::count_if(u.items, u.items + UNIT_ITEM_SLOTS, [](uint16_t w) { return w != 0; });
    std::snprintf(text, sizeof text, "LOADOUT   %d / 5", static_cast<int>(carried));
    armory_text(c, CHIP_X, l.loadout_y - 16, sw - 20, 16, text, ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 1, 0);
  }
  for (int32_t slot = 0; slot < UNIT_ITEM_SLOTS; ++slot) {
    const int32_t y = l.loadout_y + slot * sh;
    const uint16_t word = u.items[slot];
    const ItemInfo& info = u.item_infos[slot];
    // Moving outranks selected for the row colour; either one adds the accent bar at the row's
    // left.
    const bool moving = s->moving && unit_slot_is(s->moving_ref, u, slot);
    const bool selected = s->selected && unit_slot_is(s->selected_ref, u, slot);
    // Skipped when the row would have no width or no height.
    if (sw > ROW_X && sh > 2) {
      armory_fill_cut_rect(c, ROW_X, y + 1, sw - ROW_X, sh - 2,
                           moving     ? ARMORY_COLOUR_ACTIVE
                           : selected ? ARMORY_COLOUR_BUTTON
                                      : ARMORY_COLOUR_PANEL);
      if (moving || selected) armory_fill_rect(c, ROW_X, y + 3, 2, sh - 6, ARMORY_COLOUR_ACCENT);
    }
    // While dragging over this slot, the outline is red only when the slot holds an item that is
    // not movable. An empty slot or a movable item gets the accent outline.
    if (s->dragging && s->drop_code == INV_HIT_RECIPIENT_SLOT && s->drop_index == slot)
      armory_draw_rect_outline(c, ROW_X, y + 1, sw - ROW_X, sh - 2,
                               !word || info.movable ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_RED);
    // Slot numbers are shown 1-based.
    std::snprintf(text, sizeof text, "%d", slot + 1);
    armory_text(c, 24, y + 5, 18, 16, text, ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 0, 0);
    // Empty slots show a prompt instead of item details; the prompt changes while an item is being
    // moved.
    if (!word) {
      if (sw > 56)
        armory_text(c, 44, y + 4, sw - 56, 20, s->moving ? "+ Place item here" : "+ Empty slot",
                    s->moving ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT_SECONDARY, 12.0f, 0, 0);
      continue;
    }
    armory_text(c, 44, y + 4, sw - 126, 22, info.name, ARMORY_COLOUR_TEXT, 12.0f, selected ? 1 : 0, 0);
    // Only weapons get the vs control. Its rectangle comes from armory_loadout_compare_rect, which
    // the hit test also uses, and it turns gold when this slot is the comparison reference.
    if (info.attributes & ITEM_ATTR_WEAPON) {
      const bool compared = s->compare_set && unit_slot_is(s->compare_ref, u, slot);
      const ArmoryRect vs = armory_loadout_compare_rect(l, slot);
      armory_text(c, vs.x, vs.y, vs.w, vs.h, "vs", compared ? ARMORY_COLOUR_GOLD : ARMORY_COLOUR_TEXT_SECONDARY,
                  10.0f, 1, 0);
    }
    // A gold outline marks the slot that received the last transfer while highlight_frames is
    // above zero.
    if (s->highlight_frames > 0 && unit_slot_is(s->last_transfer_ref, u, slot))
      armory_draw_rect_outline(c, ROW_X, y + 1, sw - ROW_X, sh - 2, ARMORY_COLOUR_GOLD);
    // Remaining uses are the item word's high byte: word 0x1E01 gives 30. Unbreakable items show
    // -- instead of uses over maximum.
    const bool unbreakable = info.attributes & ITEM_ATTR_UNBREAKABLE;
    if (unbreakable)
      std::snprintf(text, sizeof text, "--");
    else
      std::snprintf(text, sizeof text, "%u/%u", unsigned(word >> 8), unsigned{info.max_uses});
    // Immovable items keep the secondary colour; the others take the restriction colour for this
    // unit.
    armory_text(c, sw - 50, y + 5, 48, 18, text,
                info.movable ? armory_restriction_colour(&u, &info) : ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 0, 0);
    armory_draw_uses_bar(c, 44, y + sh - 4, sw - 100, word, &info);
  }
}

// Lists the roster under the card. With an item in hand, each row shows that unit's verdict on it;
// otherwise it shows the unit's class.
void draw_recipients(ArmoryCanvas* c, const InventoryState* s, const RosterSnapshot* roster, const ArmoryLayout& l) {
  const int32_t sw = l.sidebar_w, sh = l.slot_h, rows = l.recipient_rows, n = roster->unit_count;
  // Clamps the stored scroll so that the last page stays full. With 12 units and 5 rows, first
  // lies in 0..7; with fewer units than rows it is 0.
  const int32_t first = std::clamp(s->recipient_scroll, 0, std::max(0, n - rows));
  const ItemInfo* item = item_in_hand(s, roster);
  char text[ARMORY_TEXT_MAX];
  if (item)
    std::snprintf(text, sizeof text, "CAN USE %s?", item->name);
  else
    std::snprintf(text, sizeof text, "RECIPIENTS   %u", unsigned(n));
  if (sw > 20)
    armory_text(c, CHIP_X, l.recipients_y - 20, sw - 20, 18, text, ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 1, 0);
  // Stops after the visible number of rows or at the end of the roster, whichever comes first.
  for (int32_t r = first; r - first < rows && r < n; ++r) {
    const int32_t y = l.recipients_y + (r - first) * sh;
    const ArmoryRect detail = armory_recipient_detail_rect(l, y);
    const int32_t c2 = detail.x, w2 = detail.w;
    const RosterUnit& unit = roster->units[r];
    const bool chosen = r == s->recipient;
    if (chosen) {
      if (sw > ROW_X && sh > 2) armory_fill_cut_rect(c, ROW_X, y, sw - ROW_X, sh - 2, ARMORY_COLOUR_ACTIVE);
      armory_fill_rect(c, ROW_X, y + 3, 2, sh - 8, ARMORY_COLOUR_ACCENT);
    }
    // Either unit-row hit code, name or detail column, outlines the whole row as the drop target.
    if (s->dragging && (s->drop_code == INV_HIT_UNIT_ROW || s->drop_code == INV_HIT_UNIT_ROW_DETAIL) &&
        s->drop_index == r)
      armory_draw_rect_outline(c, ROW_X, y, sw - ROW_X, sh - 2, ARMORY_COLOUR_ACCENT);
    // The name runs up to the detail column, 28 units short of its left edge.
    armory_text(c, 24, y + 4, c2 - 28, 20, unit.name, chosen ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT, 12.0f,
                chosen ? 1 : 0, 0);
    // When the detail column has no width, only the name is drawn.
    if (w2 <= 0) continue;
    if (item) {
      armory_usability_text(roster, &unit, item, text, sizeof text);
      armory_text(c, c2, y + 4, w2, 18, text, armory_restriction_colour(&unit, item), 11.0f, 0, 0);
    } else {
      armory_text(c, c2, y + 5, w2, 18, unit.class_name, ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 0, 0);
    }
  }
  // The scrollbar sits just right of the sidebar and spans the visible rows.
  armory_draw_scrollbar(c, sw + 6, l.recipients_y, rows * sh, n, rows, first);
}

}  // namespace

// Returns without writing when any argument is missing or the buffer size is zero. An exp of 255
// prints -- in place of the number.
void armory_level_text(const RosterUnit* unit, char* out, size_t size) {
  if (!unit || !out || size == 0) return;
  if (unit->exp == 255)
    std::snprintf(out, size, "Lv %u \xC2\xB7 EXP --", unsigned{unit->level});
  else
    std::snprintf(out, size, "Lv %u \xC2\xB7 EXP %u", unsigned{unit->level}, unsigned{unit->exp});
}

// Lays out stats STAT_POW to STAT_MOV in per_row equal columns across w, wrapping to a new row
// every per_row cells. Column edges come from integer division of w * col, so the last edge lands
// exactly on x + w. Example: w = 200 and per_row = 4 put the columns at x, x + 50, x + 100 and x +
// 150.
void armory_draw_stat_strip(ArmoryCanvas* canvas, const InventoryState* state, const RosterUnit* unit, int32_t x,
                            int32_t y, int32_t w, int32_t per_row, int32_t row_h) {
  if (!canvas || !state || !unit || per_row <= 0) return;
  // These offsets centre the 14-tall label and the 16-tall value in the row: row_h 24 gives 5 and
  // 4.
  const int32_t lo = (row_h - 14) / 2, vo = (row_h - 16) / 2;
  const float value_size = row_h >= 22 ? 12.0f : 11.0f;
  const bool base_only = state->stats_mode == STATS_MODE_BASE;
  char text[16];
  for (int32_t i = STAT_POW; i <= STAT_MOV; ++i) {
    const int32_t col = i % per_row;
    const int32_t x0 = x + w * col / per_row, x1 = x + w * (col + 1) / per_row;
    const int32_t cy = y + (i / per_row) * row_h;
    // The value is right-aligned in the last 25 units before re. The label gets what remains to
    // its left, less a 2-unit gap, and is dropped when nothing remains. Example: a 50-wide cell
    // has inset 2, which leaves 19 for the label.
    const int32_t inset = x1 - x0 < STRIP_CELL_NARROW_W ? 2 : 4, re = x1 - inset;
    const int base = roster_unit_base_stat(unit, i), shown = roster_unit_stat(unit, i, base_only);
    // The value is drawn in the accent colour above base, red below base and plain text when
    // equal.
    const uint32_t colour = shown > base   ? ARMORY_COLOUR_ACCENT
                            : shown < base ? ARMORY_COLOUR_RED
                                           : ARMORY_COLOUR_TEXT;
    if (re - 27 > x0 + inset)
      armory_text(canvas, x0 + inset, cy + lo, re - 27 - (x0 + inset), 14, STAT_LABEL[i],
                  ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 0, 0);
    std::snprintf(text, sizeof text, "%d", shown);
    armory_text(canvas, re - 25, cy + vo, 25, 16, text, colour, value_size, 1, 0);
    // Thin separators between cells; none follows a row's last column or the last stat.
    if (col != per_row - 1 && i != STAT_MOV)
      armory_fill_rect(canvas, x1 - 1, cy + 4, 1, row_h - 8, ARMORY_COLOUR_TRACK);
  }
}

// Fills the sidebar panel and draws the card and loadout only when a recipient resolves. The
// recipient list is drawn in both cases.
void armory_draw_sidebar(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                         const ArmoryLayout* layout) {
  if (!canvas || !state || !roster || !layout) return;
  const ArmoryLayout& l = *layout;
  armory_fill_cut_rect(canvas, SIDE_X, l.body_top, l.sidebar_w, l.body_bottom - l.body_top, ARMORY_COLOUR_PANEL);
  if (const RosterUnit* recipient = inv_recipient(state, roster)) {
    const RosterUnit& u = *recipient;
    draw_card(canvas, state, u, l);
    draw_loadout(canvas, state, u, l);
  } else if (l.sidebar_w > 32) {
    armory_text(canvas, 28, l.body_top + 20, l.sidebar_w - 32, 80, "No allies available",
                ARMORY_COLOUR_TEXT_SECONDARY, 16.0f, 1, 1);
  }
  draw_recipients(canvas, state, roster, l);
}
