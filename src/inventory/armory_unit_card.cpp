// One unit's card in the by-unit view: identity and pin button on the left,
// the stat band under it, and the five item slots side by side. It only
// reads state; the pin button, the slot boxes and the "vs" control come
// from the rectangle functions the hit test uses.
#include <algorithm>
#include <cstdio>

#include "game/roster.h"
#include "game/usability.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_usability.h"
#include "inventory/armory_views.h"

namespace {

// Buffer size for a slot's verdict text.
constexpr size_t USABILITY_MAX = 80;
// Card height classes, and the widths from which extras appear.
constexpr int32_t CARD_MEDIUM_H = 58;
constexpr int32_t CARD_TALL_H = 80;
constexpr int32_t CARD_TYPE_LABEL_H = 96;

// Slots at least this wide get a verdict beside the uses and a 12-point name.
constexpr int32_t USABILITY_SLOT_W = 130;

// Three sizes picked by the card's height class.
int32_t by_height(int32_t h, int32_t short_v, int32_t medium_v, int32_t tall_v) {
  // Example: h = 70 is medium, since it is at least 58 but under 80.
  return h < CARD_MEDIUM_H ? short_v : h < CARD_TALL_H ? medium_v : tall_v;
}

// Whether a filled slot passes each active filter: type chip, usable by the recipient and the
// search text. Slots that fail are drawn in the secondary colour, not hidden.
bool slot_matches(const InventoryState* s, const RosterSnapshot* roster, const RosterUnit* recipient,
                  int32_t unit_index, int32_t slot) {
  const RosterUnit& unit = roster->units[unit_index];
  const uint16_t word = unit.items[slot];
  if (!word) return false;
  const ItemInfo* info = &unit.item_infos[slot];
  if (s->type_filter != TYPE_CHIP_ALL && s->type_filter != armory_type_chip(info)) return false;
  // With the usable filter on and no recipient, no slot matches.
  if (s->usable_by && (!recipient || roster_item_restriction(recipient, info) != RESTRICT_READY)) return false;
  // Wraps the slot as an ItemListEntry so that armory_search_match can judge it.
  const ItemListEntry entry{SlotRef{SLOT_KIND_UNIT, unit.record_addr, slot}, info, word, unit_index};
  return armory_search_match(s->search, &entry, roster) != 0;
}

// The pinned mark, the name, the pin button, the class, the level and, on a
// tall card, how many items the unit carries.
void draw_identity(ArmoryCanvas* c, const ArmoryLayout& l, const RosterUnit& u, int32_t y, int32_t pinned,
                   bool is_recipient) {
  const int32_t x = l.unit_view_x, w = l.unit_view_w, n = l.card_info_w;
  const int32_t h = l.card_h, p = l.card_pitch;
  const bool short_card = h < CARD_MEDIUM_H;
  char text[ARMORY_TEXT_MAX];

  // A pinned card gets a tinted band over its full pitch, stat band included, with an accent bar
  // at the left.
  if (pinned) {
    armory_fill_cut_rect(c, x + 3, y + 2, w - 9, p - 3, 0xff1d3038);
    armory_fill_rect(c, x + 3, y + 7, 2, p - 14, ARMORY_COLOUR_ACCENT);
  }
  if (is_recipient) armory_fill_cut_rect(c, x + 4, y + 4, n - 10, h - 8, ARMORY_COLOUR_ACTIVE);
  // The portrait appears only when the info column is wide enough. The name then starts at x + 56
  // and narrows by the portrait's room.
  const bool portrait = n >= ARMORY_CARD_PORTRAIT_MIN_INFO_W;
  const ArmoryRect face = armory_card_portrait_rect(l, y);
  if (portrait) armory_draw_portrait(c, &u, face.x, face.y, face.w, face.h);
  const int32_t nx = portrait ? x + 56 : x + 10;
  armory_text(c, nx, y + by_height(h, 3, 6, 10), portrait ? n - 108 : n - 64, 20, u.name,
              is_recipient ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT, short_card ? 11.0f : 13.0f, 1, 0);

  const ArmoryRect pin = armory_card_pin_rect(l, y);
  armory_fill_cut_rect(c, pin.x, pin.y, pin.w, pin.h, pinned ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
  if (pinned) armory_fill_rect(c, pin.x, pin.y + pin.h - 2, pin.w, 2, ARMORY_COLOUR_ACCENT);
  armory_button_label(c, pin, 3, pinned ? "Unpin" : "Pin", pinned ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT, 10.0f,
                      pinned ? 1 : 0);

  armory_text(c, nx, h < CARD_TALL_H ? y + 24 : y + 30, portrait ? n - 62 : n - 18, short_card ? 12 : 16,
              u.class_name, ARMORY_COLOUR_TEXT_SECONDARY, short_card ? 9.0f : 10.0f, 0, 0);
  armory_level_text(&u, text, sizeof text);
  // Under the portrait where the card is tall enough, else beside it under
  // the class, clear of the portrait's foot.
  const int32_t level_y = y + by_height(h, 36, 40, 48);
  // The level line goes beside the portrait only when it would start above the portrait's bottom
  // edge; otherwise it moves to the left margin.
  const bool beside = portrait && level_y < face.y + face.h;
  armory_text(c, beside ? nx : x + 10, level_y, beside ? n - 62 : n - 20, short_card ? 12 : 16, text,
              ARMORY_COLOUR_TEXT_SECONDARY, short_card ? 8.0f : 10.0f, 0, 0);
  // Tall cards also show how many slots hold an item.
  if (h >= CARD_TALL_H) {
    const auto carried = std::count_if(u.items, u.items + UNIT_ITEM_SLOTS, [](uint16_t v) { return v != 0; });
    std::snprintf(text, sizeof text, "%d / 5 items", static_cast<int>(carried));
    armory_text(c, x + 10, y + 65, n - 20, 14, text, ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 0, 0);
  }
}

// The stat band under the main row.
void draw_stat_band(ArmoryCanvas* c, const InventoryState* s, const ArmoryLayout& l, const RosterUnit& u, int32_t y,
                    bool is_recipient) {
  const int32_t x = l.unit_view_x, w = l.unit_view_w;
  // The band fills the gap between card_h and card_pitch, and its text is centred in it: band_h 24
  // puts the text at band_y + 4.
  const int32_t band_y = y + l.card_h, band_h = l.card_pitch - l.card_h, band_text_y = band_y + (band_h - 16) / 2;
  char text[ARMORY_TEXT_MAX];
  armory_fill_cut_rect(c, x + 6, band_y, w - 16, band_h - 2, is_recipient ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_PANEL);
  armory_text(c, x + 12, band_text_y, 20, 16, "HP", ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 0, 0);
  std::snprintf(text, sizeof text, "%u/%d", unsigned{u.hp},
                roster_unit_stat(&u, STAT_HP, s->stats_mode == STATS_MODE_BASE));
  armory_text(c, x + 33, band_text_y, 56, 16, text, ARMORY_COLOUR_ACCENT, 11.0f, 1, 0);
  // Eight cells in one row from x + 96 across w - 112, the geometry that the tooltip's by-unit hit
  // test divides by.
  armory_draw_stat_strip(c, s, &u, x + 96, band_y, w - 112, 8, band_h);
}

// One item slot of the card: its marks, then the item's name, uses and
// verdict, or the empty slot's prompt.
void draw_slot(ArmoryCanvas* c, const InventoryState* s, const RosterSnapshot* roster, const RosterUnit* recipient,
               const ArmoryLayout& l, int32_t unit_index, int32_t y, int32_t i) {
  const RosterUnit& u = roster->units[unit_index];
  const int32_t h = l.card_h;
  const bool short_card = h < CARD_MEDIUM_H;
  char text[ARMORY_TEXT_MAX];
  // The slot's box comes from armory_card_slot_rect, which the hit test also uses.
  const ArmoryRect box = armory_card_slot_rect(l, i, y, h);
  const int32_t sx = box.x, b = box.w;
  const SlotRef ref{SLOT_KIND_UNIT, u.record_addr, i};
  const uint16_t word = u.items[i];
  const ItemInfo& info = u.item_infos[i];
  const bool selected = s->selected && slot_ref_equal(s->selected_ref, ref);
  const bool moving = s->moving && slot_ref_equal(s->moving_ref, ref);
  const bool compared = s->compare_set && slot_ref_equal(s->compare_ref, ref);
  // Drop targets use a flat index of unit_index * 5 + slot, so unit 3, slot 2 is 17.
  const bool drop = s->dragging && s->drop_code == INV_HIT_UNIT_SLOT && s->drop_index == unit_index * 5 + i;
  const bool match = slot_matches(s, roster, recipient, unit_index, i);
  armory_fill_cut_rect(c, sx, box.y, b, box.h, selected || moving ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
  if (selected || moving) armory_fill_rect(c, sx, y + 8, 2, h - 16, ARMORY_COLOUR_ACCENT);
  // Outlines are drawn in order: compare, last transfer, then drop target, so the drop outline
  // lands on top.
  if (compared) armory_draw_rect_outline(c, sx, box.y, b, box.h, ARMORY_COLOUR_GOLD);
  if (s->highlight_frames > 0 && slot_ref_equal(s->last_transfer_ref, ref))
    armory_draw_rect_outline(c, sx, box.y, b, box.h, ARMORY_COLOUR_GOLD);
  if (drop)
    armory_draw_rect_outline(c, sx, box.y, b, box.h, !word || info.movable ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_RED);
  // Empty slots show only a prompt, which changes while an item is being moved.
  if (!word) {
    armory_text(c, sx + 8, y + 24, b - 16, 20, s->moving ? "+ Drop here" : "+ Empty",
                s->moving ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT_SECONDARY, 12.0f, 0, 0);
    return;
  }
  const bool weapon = info.attributes & ITEM_ATTR_WEAPON;
  // Weapons leave 38 units at the slot's right for the vs control.
  armory_text(c, sx + 8, y + by_height(h, 4, 6, 12), weapon ? b - 38 : b - 16, short_card ? 24 : 28, info.name,
              match ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY,
              short_card ? 10.0f : b >= USABILITY_SLOT_W ? 12.0f : 11.0f, selected ? 1 : 0, 1);
  if (weapon) {
    const ArmoryRect vs = armory_card_compare_rect(l, i, y);
    armory_text(c, vs.x, vs.y, vs.w, vs.h, "vs", compared ? ARMORY_COLOUR_GOLD : ARMORY_COLOUR_TEXT_SECONDARY, 10.0f,
                1, 0);
  }
  // The uses line's offset depends on card height. Unbreakable items show -- instead of high-byte
  // uses over maximum.
  const int32_t a = by_height(h, 28, 32, 42);
  if (info.attributes & ITEM_ATTR_UNBREAKABLE)
    std::snprintf(text, sizeof text, "--");
  else
    std::snprintf(text, sizeof text, "%u/%u", unsigned(word >> 8), unsigned{info.max_uses});
  armory_text(c, sx + 8, y + a, b - 16, short_card ? 16 : 18, text,
              match ? TYPE_CHIP_COLOUR[armory_type_chip(&info)] : ARMORY_COLOUR_TEXT_SECONDARY,
              short_card ? 10.0f : 11.0f, 1, 0);
  // Only wide slots show a verdict; an immovable item shows Fixed instead of its usability.
  if (b >= USABILITY_SLOT_W) {
    char verdict[USABILITY_MAX];
    if (info.movable)
      armory_usability_text(roster, &u, &info, verdict, sizeof verdict);
    else
      std::snprintf(verdict, sizeof verdict, "Fixed");
    armory_text(c, sx + 62, y + a, b - 68, short_card ? 16 : 18, verdict, armory_restriction_colour(&u, &info), 10.0f,
                0, 0);
  }
  // Inside the slot box, which ends four units above the card's foot.
  armory_draw_uses_bar(c, sx + 8, y + h - by_height(h, 6, 6, 14), b - 16, word, &info);
  // Tall cards add the item's type label.
  if (h >= CARD_TYPE_LABEL_H)
    armory_text(c, sx + 8, y + 63, b - 16, 18, TYPE_CHIP_LABEL[armory_type_chip(&info)], ARMORY_COLOUR_TEXT_SECONDARY,
                10.0f, 0, 0);
}

}  // namespace

void armory_draw_unit_card(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                           const ArmoryLayout* layout, int32_t unit_index, int32_t y, int32_t pinned) {
  // Missing arguments or an out-of-range index draw nothing.
  if (!canvas || !state || !roster || !layout || unit_index < 0 || unit_index >= roster->unit_count) return;
  const RosterUnit* recipient = inv_recipient(state, roster);
  // A card counts as the recipient's only when a recipient actually resolves, not just when the
  // indices match.
  const bool is_recipient = unit_index == state->recipient && recipient;
  draw_identity(canvas, *layout, roster->units[unit_index], y, pinned, is_recipient);
  draw_stat_band(canvas, state, *layout, roster->units[unit_index], y, is_recipient);
  for (int32_t i = 0; i < UNIT_ITEM_SLOTS; ++i) draw_slot(canvas, state, roster, recipient, *layout, unit_index, y, i);
}
