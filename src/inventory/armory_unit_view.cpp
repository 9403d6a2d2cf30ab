// The by-unit view: every unit's card under a filter row, a pinned section
// that stays in place above the scrolling roster, the convoy's panel in wide
// windows and the footer that takes a drop into the convoy. It only reads
// state; its controls come from the rectangle functions the hit test uses.
#include <algorithm>
#include <cstdio>

#include "game/roster.h"
#include "game/usability.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"
#include "inventory/armory_views.h"

namespace {

// Below this width the search box is left out.
constexpr int32_t SEARCH_MIN_W = 180;
// Width from which the pinned heading adds its scroll hint.
constexpr int32_t PIN_HINT_MIN_W = 800;
// Minimum free height under the empty message for the longer hint to appear.
constexpr int32_t EMPTY_HINT_MIN_H = 64;

constexpr const char* SEARCH_PLACEHOLDER = "Find units, classes or equipment...";
constexpr const char* EMPTY_HINT = "Try a unit name, class or carried item. Clear filters below to show the roster.";
constexpr const char* SUPPLY_EMPTY_HINT = "Drag carried equipment to the Supply bar below to store it.";

// Bundles the draw arguments. It holds a reference to the layout, so it must not outlive the call
// that built it.
struct View {
  ArmoryCanvas* c;
  const InventoryState* s;
  const RosterSnapshot* roster;
  const ArmoryLayout& l;
  const RosterUnit* recipient;
};

void draw_filters(const View& v) {
  ArmoryCanvas* c = v.c;
  const InventoryState* s = v.s;
  const int32_t x = v.l.unit_view_x, w = v.l.unit_view_w, t = v.l.body_top;
  char text[ARMORY_TEXT_MAX];
  // An empty search shows the placeholder, and focus appends a caret mark.
  if (w > SEARCH_MIN_W) {
    const ArmoryRect box = armory_unit_search_rect(v.l);
    armory_fill_cut_rect(c, box.x, box.y, box.w, box.h, ARMORY_COLOUR_BUTTON);
    if (s->search_focused) armory_draw_rect_outline(c, box.x, box.y, box.w, box.h, ARMORY_COLOUR_ACCENT);
    std::snprintf(text, sizeof text, "%s%s", s->search[0] ? s->search : SEARCH_PLACEHOLDER,
                  s->search_focused ? " |" : "");
    armory_text(c, x + 10, t + 6, w - 200, 20, text, s->search[0] ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY,
                12.0f, 0, 0);
  }
  // The usable button shows as on only when there is a recipient. Its label is bold whenever the
  // filter flag is set, and greyed when there is no recipient.
  const bool on = s->usable_by && v.recipient;
  const ArmoryRect usable = armory_unit_usable_rect(v.l);
  armory_fill_cut_rect(c, usable.x, usable.y, usable.w, usable.h, on ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
  if (on) armory_fill_rect(c, usable.x, usable.y + usable.h - 2, usable.w, 2, ARMORY_COLOUR_ACCENT);
  std::snprintf(text, sizeof text, "Usable by %s", v.recipient ? v.recipient->name : "ally");
  armory_button_label(c, usable, 10, text,
                      !v.recipient ? ARMORY_COLOUR_TEXT_SECONDARY
                      : on         ? ARMORY_COLOUR_ACCENT
                                   : ARMORY_COLOUR_TEXT,
                      12.0f, s->usable_by ? 1 : 0);

  int32_t counts[TYPE_CHIP_COUNT];
  // armory_type_counts fills one count per type chip, and each chip shows its count.
  armory_type_counts(s, v.roster, counts);
  for (int32_t i = 0; i < TYPE_CHIP_COUNT; ++i)
    armory_draw_type_chip(c, armory_unit_chip_rect(v.l, i), i, counts[i], i == s->type_filter);

  // Column headings line up with the card's info column and its five slot columns, card_slot_w
  // apart.
  const int32_t r = v.l.roster_y, n = v.l.card_info_w, sw = v.l.card_slot_w;
  armory_text(c, x + 10, r - 20, n - 14, 18, "ALLY / RECIPIENT", ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 1, 0);
  for (int32_t i = 0; i < UNIT_ITEM_SLOTS; ++i) {
    std::snprintf(text, sizeof text, "SLOT %d", i + 1);
    armory_text(c, x + n + i * sw + 8, r - 20, sw - 16, 18, text, ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 1, 0);
  }
}

void draw_small_button(ArmoryCanvas* c, const ArmoryRect& r, const char* label, uint32_t colour) {
  armory_fill_cut_rect(c, r.x, r.y, r.w, r.h, ARMORY_COLOUR_BUTTON);
  armory_button_label(c, r, 3, label, colour, 10.0f, 0);
}

// Draws the pinned section above roster_y and the scrolling matching section from matching_top, as
// armory_roster_layout arranged them.
void draw_roster(const View& v, const ArmoryRosterSections& sec) {
  ArmoryCanvas* c = v.c;
  const InventoryState* s = v.s;
  const int32_t x = v.l.unit_view_x, w = v.l.unit_view_w, r = v.l.roster_y, ut = sec.matching_top;
  // The cards draw with the height and pitch the sections settled on.
  ArmoryLayout cards = v.l;
  cards.card_h = sec.section_card_h;
  cards.card_pitch = sec.pitch;
  char text[ARMORY_TEXT_MAX];
  if (sec.pinned_count > 0) {
    // The pinned heading band sits just above roster_y.
    const int32_t hy = r - ARMORY_PIN_BAND_H;
    armory_fill_rect(c, x, hy, w, ARMORY_PIN_BAND_H, ARMORY_COLOUR_PANEL);
    std::snprintf(text, sizeof text, "PINNED \xC2\xB7 %d%s", sec.pinned_count,
                  w >= PIN_HINT_MIN_W ? " \xC2\xB7 Stays visible while you scroll" : "");
    armory_text(c, x + 10, hy + 2, w - 230, 18, text, ARMORY_COLOUR_ACCENT, 10.0f, 1, 0);
    draw_small_button(c, armory_unpin_all_rect(v.l), "Unpin all", ARMORY_COLOUR_TEXT);
    // Paging controls appear only when some but not all pinned cards fit. Example: pinned_first 3,
    // pinned_rows 3 and pinned_count 8 show 4 to 6 of 8, with both arrows active.
    if (sec.pinned_rows > 0 && sec.pinned_rows < sec.pinned_count) {
      const bool back = sec.pinned_first > 0, on = sec.pinned_first + sec.pinned_rows < sec.pinned_count;
      draw_small_button(c, armory_pin_page_rect(v.l, false), "<", back ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY);
      std::snprintf(text, sizeof text, "%d\xE2\x80\x93%d / %d", sec.pinned_first + 1, sec.pinned_first + sec.pinned_rows,
                    sec.pinned_count);
      armory_text(c, x + w - 180, hy + 3, 60, 16, text, ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 0, 0);
      draw_small_button(c, armory_pin_page_rect(v.l, true), ">", on ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY);
    }
    // Pinned cards are drawn with pinned set to 1, which gives them the tint and the Unpin label.
    for (int32_t j = 0; j < sec.pinned_rows; ++j)
      armory_draw_unit_card(c, s, v.roster, &cards, sec.pinned[sec.pinned_first + j], r + j * sec.pitch, 1);
    if (sec.unpinned_count > 0) {
      armory_fill_rect(c, x + 6, ut - 22, w - 14, 1, ARMORY_COLOUR_TRACK);
      // With a search, the heading shows matches out of the unpinned units; without one it shows
      // only the count.
      if (s->search[0])
        std::snprintf(text, sizeof text, "MATCHING UNITS \xC2\xB7 %d / %d", sec.matching_count, sec.unpinned_count);
      else
        std::snprintf(text, sizeof text, "OTHER UNITS \xC2\xB7 %d", sec.matching_count);
      armory_text(c, x + 10, ut - 18, 180, 16, text, ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 1, 0);
      armory_text(c, x + 190, ut - 18, w - 206, 16, "Scroll roster \xC2\xB7 Pins stay above",
                  ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 0, 0);
    }
  }
  // Bounded both by the rows that fit and by the matching count.
  for (int32_t j = 0; j < sec.matching_rows && sec.matching_first + j < sec.matching_count; ++j)
    armory_draw_unit_card(c, s, v.roster, &cards, sec.matching[sec.matching_first + j], ut + j * sec.pitch, 0);
  armory_draw_scrollbar(c, x + w - 4, ut, sec.matching_rows * sec.pitch, sec.matching_count, sec.matching_rows,
                        sec.matching_first);
  // Shown only when there are unpinned units but none match and at least one row fits. A
  // match_total above zero means every match is pinned.
  if (sec.matching_count == 0 && sec.unpinned_count > 0 && sec.matching_rows > 0) {
    armory_text(c, x + 18, ut + 8, w - 36, 26, sec.match_total > 0 ? "Matching units are pinned above" : "No matching units",
                ARMORY_COLOUR_TEXT, 16.0f, 1, 0);
    const int32_t f = v.l.footer_y;
    // The longer hint needs EMPTY_HINT_MIN_H of free height above the footer.
    if (f - ut >= EMPTY_HINT_MIN_H)
      armory_text(c, x + 18, ut + 38, w - 36, f - ut - 42, EMPTY_HINT, ARMORY_COLOUR_TEXT_SECONDARY, 12.0f, 0, 1);
  }
}

// The one-word action of a convoy row for the recipient, its colour, and
// whether a click on it can act.
bool supply_action(const View& v, const ItemInfo* info, const char** label, uint32_t* colour) {
  // Immovable or unknown items read Fixed and cannot act. Without a recipient, a greyed Give is
  // shown, and it also cannot act.
  const RosterUnit* rec = v.recipient;
  if (!info || !info->movable) {
    *label = "Fixed";
    *colour = ARMORY_COLOUR_TEXT_SECONDARY;
    return false;
  }
  if (!rec) {
    *label = "Give";
    *colour = ARMORY_COLOUR_TEXT_SECONDARY;
    return false;
  }
  // Only weapons and staves can be not ready; other items read Give or Swap.
  const bool not_ready = (info->attributes & (ITEM_ATTR_WEAPON | ITEM_ATTR_STAFF)) &&
                         roster_item_restriction(rec, info) != RESTRICT_READY;
  // Full means that no zero item word is left among the recipient's slots.
  const bool full = std::find(rec->items, rec->items + UNIT_ITEM_SLOTS, uint16_t{0}) == rec->items + UNIT_ITEM_SLOTS;
  *label = full ? "Swap" : not_ready ? "Carry" : "Give";
  *colour = not_ready ? ARMORY_COLOUR_AMBER : ARMORY_COLOUR_ACCENT;
  // Swap wins over Carry, and the amber colour still marks a not-ready item when the label is
  // Swap.
  return true;
}

void draw_supply(const View& v) {
  ArmoryCanvas* c = v.c;
  const InventoryState* s = v.s;
  const ArmoryLayout& l = v.l;
  const int32_t px = l.supply_x, pw = l.supply_w, t = l.body_top, r = l.roster_y;
  char text[ARMORY_TEXT_MAX];
  armory_fill_cut_rect(c, px, t, pw, l.body_bottom - t, ARMORY_COLOUR_PANEL);
  armory_text(c, px + 14, t + 8, 150, 26, "Supply", ARMORY_COLOUR_TEXT, 20.0f, 1, 0);
  std::snprintf(text, sizeof text, "%u / %u", unsigned{v.roster->supply_used}, unsigned{v.roster->supply_capacity});
  armory_text(c, px + pw - 88, t + 12, 74, 20, text, ARMORY_COLOUR_GOLD, 11.0f, 1, 0);
  std::snprintf(text, sizeof text, "Give to %s", v.recipient ? v.recipient->name : "selected ally");
  armory_text(c, px + 14, t + 43, pw - 28, 24, text, ARMORY_COLOUR_ACCENT, 12.0f, 1, 0);
  armory_text(c, px + 14, r - 20, pw - 28, 18, "OR DRAG TO ANY LOADOUT SLOT", ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 1, 0);

  int32_t rows[ITEM_LIST_MAX];
  // rows receives indices into s->items for the supply entries that pass the filters, and kept is
  // their count.
  const int32_t kept = armory_visible_supply_rows(s, v.roster, rows);
  // The number of rows that fit between roster_y and the footer, never negative. The scroll is
  // then clamped so that the last page stays full.
  const int32_t shown = std::max(0, (l.footer_y - r) / ARMORY_SUPPLY_ROW_H);
  const int32_t first = std::clamp(s->supply_scroll, 0, std::max(0, kept - shown));
  for (int32_t k = 0; k < shown && first + k < kept; ++k) {
    const ItemListEntry& e = s->items[rows[first + k]];
    const ItemInfo* info = e.info;
    const int32_t y = r + ARMORY_SUPPLY_ROW_H * k;
    const bool selected = s->selected && slot_ref_equal(s->selected_ref, e.ref);
    // Odd rows get zebra shading; a selected row takes the active colour instead.
    if (k % 2 == 1 || selected)
      armory_fill_rect(c, px + 4, y, pw - 8, 31, selected ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
    armory_text(c, px + 12, y + 5, pw - 74, 20, info ? info->name : ROM_UNKNOWN_ITEM_NAME, ARMORY_COLOUR_TEXT, 12.0f,
                selected ? 1 : 0, 0);
    const char* label = nullptr;
    uint32_t colour = 0;
    const bool actionable = supply_action(v, info, &label, &colour);
    // Drawn as the button it is clicked as, as the browser's rows draw theirs:
    // a bare word would take clicks on the blank beside and below it.
    armory_draw_row_action(c, armory_supply_row_action_rect(l, y), label, colour, actionable);
    // The bar needs a nonzero maximum, which the division below depends on, and a nonzero word.
    if (info && info->max_uses && !(info->attributes & ITEM_ATTR_UNBREAKABLE) && e.word) {
      const int32_t uses = e.word >> 8, max = info->max_uses;
      armory_fill_rect(c, px + 12, y + 27, pw - 76, 2, ARMORY_COLOUR_TRACK);
      // The filled width is proportional to uses, capped at the maximum, and turns amber once uses
      // are at most a quarter of it. Example: max 40 and uses 10 fill a quarter of pw - 76 in
      // amber.
      armory_fill_rect(c, px + 12, y + 27, (pw - 76) * std::min(uses, max) / max, 2,
                       uses * 4 <= max ? ARMORY_COLOUR_AMBER : ARMORY_COLOUR_TEXT_SECONDARY);
    }
  }
  // A supply_used above zero means the filters hid every item; otherwise the supply is empty.
  if (kept == 0) {
    armory_text(c, px + 18, r + 14, pw - 36, 28, v.roster->supply_used > 0 ? "No matching items" : "Supply is empty",
                ARMORY_COLOUR_TEXT, 16.0f, 1, 0);
    armory_text(c, px + 18, r + 54, pw - 36, 76, SUPPLY_EMPTY_HINT, ARMORY_COLOUR_TEXT_SECONDARY, 12.0f, 0, 1);
  }
  armory_draw_scrollbar(c, px + pw - 4, r, shown * ARMORY_SUPPLY_ROW_H, kept, shown, first);
}

// Footer text by priority: search with pins, search alone, type or usable filter, then the default
// hint.
void draw_footer(const View& v, const ArmoryRosterSections& sec) {
  ArmoryCanvas* c = v.c;
  const InventoryState* s = v.s;
  const ArmoryLayout& l = v.l;
  const int32_t f = l.footer_y;
  armory_fill_rect(c, 12, f, l.width - 24, 1, ARMORY_COLOUR_TRACK);
  char text[ARMORY_TEXT_MAX];
  if (s->search[0] && sec.pinned_count > 0)
    std::snprintf(text, sizeof text, "%d match%s \xC2\xB7 %d pinned \xC2\xB7 Clear filters", sec.match_total,
                  sec.match_total == 1 ? "" : "es", sec.pinned_count);
  else if (s->search[0])
    std::snprintf(text, sizeof text, "%d matching unit%s \xC2\xB7 Clear filters", sec.match_total,
                  sec.match_total == 1 ? "" : "s");
  else if (s->type_filter || s->usable_by)
    std::snprintf(text, sizeof text, "Matching items highlighted \xC2\xB7 Clear filters");
  else
    std::snprintf(text, sizeof text, "All five slots stay visible \xC2\xB7 Drag between allies");
  armory_text(c, 20, f + 8, l.unit_view_w - 196, 20, text, ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 0, 0);
  const ArmoryRect bar = armory_supply_bar_rect(l);
  armory_fill_cut_rect(c, bar.x, bar.y, bar.w, bar.h, ARMORY_COLOUR_ACTIVE);
  // With no empty supply slot, the bar reads Supply full in grey; otherwise its label depends on
  // whether an item is being moved.
  const bool space = armory_first_empty_supply(s) >= 0;
  armory_button_label(c, bar, 12,
                      !space      ? "Supply full"
                      : s->moving ? "Drop to store in Supply"
                                  : "Browse Supply \xE2\x86\x92",
                      space ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 1);
}

}  // namespace

// Draws the panel, filter row and roster, then the supply panel only when the layout gives it
// width, then the footer. The sections are computed once and shared by the roster and the footer.
void armory_draw_unit_view(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                           const ArmoryLayout* layout) {
  if (!canvas || !state || !roster || !layout) return;
  const ArmoryLayout& l = *layout;
  const RosterUnit* recipient = inv_recipient(state, roster);
  const View v{canvas, state, roster, l, recipient};
  armory_fill_cut_rect(canvas, l.unit_view_x, l.body_top, l.unit_view_w, l.body_bottom - l.body_top,
                       ARMORY_COLOUR_PANEL);
  draw_filters(v);
  ArmoryRosterSections sections;
  armory_roster_layout(state, roster, layout, &sections);
  draw_roster(v, sections);
  if (l.supply_w > 0) draw_supply(v);
  draw_footer(v, sections);
}
