/*
 * Splits the by-unit roster column into a pinned section on top and a scrolling section of search
 * matches below. armory_roster_layout builds ArmoryRosterSections from the state's pins, search
 * text, pin page and roster scroll, using the layout's card sizes. armory_roster_row_at turns a
 * logical y into a unit index using whatever sections it is given.
 */
#include <algorithm>

#include "game/roster.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"

namespace {

// Cards shorter than this are not drawn at all.
constexpr int32_t SECTION_CARD_MIN_H = 40;

}  // namespace

void armory_roster_layout(const InventoryState* state, const RosterSnapshot* roster, const ArmoryLayout* layout,
                          ArmoryRosterSections* sections) {
  if (!sections) return;
  *sections = ArmoryRosterSections{};
  if (!state || !roster || !layout) return;
  ArmoryRosterSections* s = sections;
  // Capped at ARMY_UNIT_COUNT so that indices stay inside taken.
  const int32_t n = std::min<int32_t>(roster->unit_count, ARMY_UNIT_COUNT);
  bool taken[ARMY_UNIT_COUNT] = {};
  const int32_t pins = std::clamp(state->pin_count, 0, ARMORY_PIN_MAX);
  // Each pin claims the first unclaimed unit whose record address and character id both match; a
  // zero address never matches. A pin with no unit is skipped, so pinned_count can be lower than
  // pin_count.
  for (int32_t p = 0; p < pins; ++p) {
    const ArmoryPin& pin = state->pins[p];
    for (int32_t j = 0; j < n; ++j) {
      const RosterUnit& unit = roster->units[j];
      if (taken[j] || !unit.record_addr || unit.record_addr != pin.unit || unit.character_id != pin.character)
        continue;
      s->pinned[s->pinned_count++] = j;
      taken[j] = true;
      break;
    }
  }
  // match_total counts every matching unit, pinned or not; matching lists only unpinned matches,
  // in roster order.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t match = armory_unit_matches_search(state, roster, i);
    s->match_total += match;
    if (taken[i]) continue;
    ++s->unpinned_count;
    if (match) s->matching[s->matching_count++] = i;
  }
  s->pinned_top = s->matching_top = layout->roster_y;
  s->pitch = layout->card_pitch;
  s->section_card_h = layout->card_h;
  s->matching_rows = layout->visible_cards;
  if (s->pinned_count > 0) {
    const int32_t gap = s->unpinned_count > 0 ? ARMORY_SECTION_GAP : 0;
    const int32_t room = std::max(0, layout->footer_y - gap - layout->roster_y);
    // At least one pinned and one scrolling card must fit: shrink them.
    if (s->unpinned_count > 0 && room < 2 * s->pitch) {
      // With room 150 and pitch 100, the pitch becomes 75 and the card height shrinks by the same
      // 25.
      s->pitch = room / 2;
      s->section_card_h = layout->card_h - (layout->card_pitch - s->pitch);
    }
    // Cards shorter than the minimum would follow, so both sections show no rows.
    if (s->pitch <= 0 || s->section_card_h < SECTION_CARD_MIN_H) {
      s->pinned_rows = s->matching_rows = 0;
      return;
    }
    const int32_t rows = room / s->pitch;
    // While unpinned units exist, pins get at most half the rows, and at least one. With 5 rows, 3
    // pins and 10 unpinned units, reserve is 2, so 3 rows match and 2 are pinned.
    const int32_t reserve = s->unpinned_count > 0 ? std::max(1, rows / 2) : rows;
    s->matching_rows = std::min(s->unpinned_count, std::max(0, rows - std::min(s->pinned_count, reserve)));
    s->pinned_rows = std::min(s->pinned_count, std::max(0, rows - s->matching_rows));
    s->matching_top = layout->roster_y + s->pitch * s->pinned_rows + gap;
  }
  // The first shown pin and match are clamped so that the last page is full: 12 matches in 3 rows
  // allow a first match of at most 9.
  s->pinned_first = std::clamp(state->pin_page, 0, std::max(0, s->pinned_count - s->pinned_rows));
  s->matching_first = std::clamp(state->roster_scroll, 0, std::max(0, s->matching_count - s->matching_rows));
}

// Returns -1 outside both sections or below the last match. Otherwise *top, when given, receives
// the card's top y.
int32_t armory_roster_row_at(const ArmoryRosterSections* sections, int32_t y, int32_t* top) {
  if (!sections || sections->pitch <= 0) return -1;
  const ArmoryRosterSections& s = *sections;
  if (y >= s.pinned_top && y < s.pinned_top + s.pitch * s.pinned_rows) {
    const int32_t r = (y - s.pinned_top) / s.pitch;
    if (top) *top = s.pinned_top + s.pitch * r;
    return s.pinned[s.pinned_first + r];
  }
  if (y >= s.matching_top && y < s.matching_top + s.pitch * s.matching_rows) {
    const int32_t r = (y - s.matching_top) / s.pitch;
    if (s.matching_first + r >= s.matching_count) return -1;
    if (top) *top = s.matching_top + s.pitch * r;
    return s.matching[s.matching_first + r];
  }
  return -1;
}
