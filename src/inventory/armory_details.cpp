// The Armory's inspector: the item being acted on (or the one under the
// pointer), whom it belongs to, whether the recipient can use it, its
// weapon statistics and a comparison with another weapon, its description,
// and the give, move and store buttons. Inspecting changes nothing.
#include <algorithm>
#include <cstdio>

#include "game/roster.h"
#include "game/usability.h"
#include "inventory/armory_filters.h"
#include "inventory/armory_hit.h"
#include "inventory/armory_usability.h"
#include "inventory/armory_views.h"
#include "uitext/text.h"

namespace {

constexpr size_t USABILITY_MAX = 96;
constexpr size_t COMPARE_TITLE_MAX = 128;
constexpr int32_t DESCRIPTION_LINE_H = 12;
constexpr float DESCRIPTION_SIZE = 12.0f;
// Below this height the panel draws two text lines in place of stat boxes.
constexpr int32_t TALL_PANEL_H = 610;
constexpr int32_t COMPARE_MIN_ROOM = 120;
constexpr int32_t COMPARE_FULL_ROOM = 220;
constexpr int32_t DESCRIPTION_MIN_ROOM = 28;

constexpr const char* NO_ITEM_DESCRIPTION = "No description provided by this ROM.";
constexpr const char* BROWSE_HINT =
    "Browse the army's equipment or drag between loadout slots. Inspecting an item never changes the inventory.";
constexpr const char* COMPARE_PROMPT = "Choose a carried weapon's vs control to compare.";

// Tests only the unbreakable attribute bit; the uses line and the uses count both branch on it.
bool unbreakable(const ItemInfo* info) { return info->attributes & ITEM_ATTR_UNBREAKABLE; }

// The slot's item when it holds one.
const ItemInfo* item_at(const RosterSnapshot* roster, SlotRef ref, uint16_t* word) {
  // The item word is always written through word, even when no item info exists. The slot counts
  // as holding an item only when both the info lookup succeeds and the word is nonzero, so an
  // empty slot whose lookup still returns info yields nullptr.
  const ItemInfo* info = inv_item_info_at_ref(roster, ref);
  *word = inv_item_at_ref(roster, ref);
  return info && *word ? info : nullptr;
}

// Weight is never coloured: lighter is not always better.
uint32_t difference_colour(int32_t d, bool weight) {
  // Index 2 of the comparison (weight) passes weight=true. A positive difference, meaning the
  // inspected item is higher, gets the accent colour, a negative one red, and zero stays
  // secondary.
  if (weight || d == 0) return ARMORY_COLOUR_TEXT_SECONDARY;
  return d > 0 ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_RED;
}

// This is the one-row form used when the layout asks for a strip. It has a title line with the
// item and its owner, then a second line with either the weapon deltas or the usability verdict,
// plus a Details toggle on the right. It draws no action buttons.
void draw_strip(ArmoryCanvas* c, const InventoryState* s, const RosterSnapshot* roster, const ArmoryLayout& l,
                const ArmoryDetailsView& v) {
  const int32_t x = l.details_x + 16, y = l.details_y + 12, cw = l.details_w - 32;
  const RosterUnit* rec = inv_recipient(s, roster);
  // Room for the longest verdict with the recipient's name.
  char text[ARMORY_TEXT_MAX + USABILITY_MAX];
  // With no item, either inspected or hovered, the strip shows fixed prompt text in place of the
  // two item lines.
  if (v.item) {
    std::snprintf(text, sizeof text, "%s \xC2\xB7 %s", v.item->name, inv_owner_name(roster, v.ref));
    armory_text(c, x, y - 4, cw - 110, 22, text, ARMORY_COLOUR_TEXT, 14.0f, 1, 0);
    // Deltas are the inspected item minus the comparison. For example, might 8 against 5 prints
    // "Mt +3", and %+d keeps the sign on zero and positive values. A non-weapon item falls through
    // to the usability line even when a comparison is set.
    if ((v.item->attributes & ITEM_ATTR_WEAPON) && v.compare) {
      std::snprintf(text, sizeof text,
                    "vs %s \xC2\xB7 Mt %+d   Hit %+d   Wt %+d \xC2\xB7 Raw item stats", v.compare->name,
                    v.item->might - v.compare->might, v.item->hit - v.compare->hit,
                    v.item->weight - v.compare->weight);
    } else {
      char usability[USABILITY_MAX];
      armory_usability_text(roster, rec, v.item, usability, sizeof usability);
      // Without a recipient, both trailing strings are empty, so the line reads just the verdict
      // followed by the compare hint.
      std::snprintf(text, sizeof text, "%s%s%s \xC2\xB7 Click vs on a weapon to compare", usability,
                    rec ? " \xC2\xB7 For " : "", rec ? rec->name : "");
    }
    armory_text(c, x, y + 19, cw - 110, 18, text, ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 0, 0);
  } else {
    armory_text(c, x, y - 2, cw - 110, 22, "Select an item to inspect", ARMORY_COLOUR_TEXT, 14.0f, 1, 0);
    armory_text(c, x, y + 20, cw - 110, 18, "Drag to a slot, ally or Supply. Use vs to choose a comparison.",
                ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 0, 0);
  }
  const int32_t rx = l.details_x + l.details_w;
  // The toggle sits 12 px in from the panel's right edge and is 96 px wide. The text lines above
  // are narrowed by 110 px so they stop short of it.
  const ArmoryRect toggle{rx - 108, l.details_y + 9, 96, 30};
  armory_fill_cut_rect(c, toggle.x, toggle.y, toggle.w, toggle.h, ARMORY_COLOUR_BUTTON);
  armory_button_label(c, toggle, 10, "Details", ARMORY_COLOUR_TEXT, 12.0f, 0);
}

void draw_item(ArmoryCanvas* c, const InventoryState* s, const RosterSnapshot* roster, const ArmoryLayout& l,
               const ArmoryDetailsView& v) {
  // by is the top of the action buttons. Every section below is placed only if it still fits above
  // by.
  const int32_t x = l.details_x + 16, y = l.details_y + 12, cw = l.details_w - 32, by = l.details_actions_y;
  // Panels shorter than TALL_PANEL_H use smaller headings, a shorter usability box and two stat
  // text lines.
  const bool short_panel = l.details_h < TALL_PANEL_H;
  const ItemInfo* item = v.item;
  const RosterUnit* rec = inv_recipient(s, roster);
  char text[ARMORY_TEXT_MAX];
  // The header switches to an accented "MOVING ITEM" while a move is in progress.
  armory_text(c, x, y, cw, 16, s->moving ? "MOVING ITEM" : "ITEM DETAILS",
              s->moving ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 1, 0);
  armory_text(c, x, y + 22, cw, 32, item->name, ARMORY_COLOUR_TEXT, short_panel ? 20.0f : 23.0f, 1, 0);
  // Immovable items get a trailing "Fixed" tag after the type and owner.
  std::snprintf(text, sizeof text, "%s \xC2\xB7 %s%s", TYPE_CHIP_LABEL[armory_type_chip(item)],
                inv_owner_name(roster, v.ref), item->movable ? "" : " \xC2\xB7 Fixed");
  armory_text(c, x, y + 58, cw, 20, text, ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 0, 0);
  char uses[32];
  if (unbreakable(item))
    std::snprintf(uses, sizeof uses, "--");
  else
    std::snprintf(uses, sizeof uses, "%u/%u", unsigned(v.word >> 8), unsigned{item->max_uses});
  // %.24s caps the uses text so it cannot crowd out the rest of the line.
  std::snprintf(text, sizeof text, "%.24s uses%s", uses, unbreakable(item) ? " \xC2\xB7 Unbreakable" : "");
  armory_text(c, x, y + 82, cw, 20, text, ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 0, 0);
  armory_draw_uses_bar(c, x, y + 106, cw, v.word, item);

  armory_fill_cut_rect(c, x, y + 120, cw, short_panel ? 34 : 52, ARMORY_COLOUR_BUTTON);
  // The cw > 20 guards keep the inset width cw - 20 positive before any text is drawn into the
  // box.
  if (!short_panel && cw > 20) {
    std::snprintf(text, sizeof text, "FOR %s", rec ? rec->name : "RECIPIENT");
    armory_text(c, x + 10, y + 125, cw - 20, 14, text, ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 1, 0);
  }
  if (cw > 20) {
    char usability[USABILITY_MAX];
    armory_usability_text(roster, rec, item, usability, sizeof usability);
    armory_text(c, x + 10, short_panel ? y + 120 : y + 143, cw - 20, 22, usability,
                armory_restriction_colour(rec, item), 13.0f, 1, 0);
  }
  // d is the running top of the next section. Each block advances it by the height it used.
  int32_t d = short_panel ? y + 150 : y + 188;
  if (item->attributes & (ITEM_ATTR_WEAPON | ITEM_ATTR_STAFF)) {
    // Weapon and staff stats share this block. Other items skip straight to the comparison and
    // description checks.
    if (short_panel) {
      std::snprintf(text, sizeof text, "Mt %u   Hit %u   Crit %u   Wt %u", unsigned{item->might}, unsigned{item->hit},
                    unsigned{item->crit}, unsigned{item->weight});
      armory_text(c, x, d, cw, 20, text, ARMORY_COLOUR_TEXT, 11.0f, 1, 0);
      std::snprintf(text, sizeof text, "Range %u-%u \xC2\xB7 Rank %c", unsigned{item->range_min},
                    unsigned{item->range_max}, armory_rank_letter(item->required_rank));
      armory_text(c, x, d + 22, cw, 20, text, ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 0, 0);
      d += 48;
    } else {
      static constexpr const char* LABEL[6] = {"MIGHT", "HIT", "CRIT", "WEIGHT", "RANGE", "RANK"};
      // Six stat boxes are laid out three per row in two rows, 58 px apart, so d advances 126. For
      // example, cw 300 gives sb 100, and each box is 94 px wide, leaving a 6 px gap.
      const int32_t sb = cw / 3;
      for (int32_t i = 0; i < 6; ++i) {
        const int32_t bx = x + (i % 3) * sb, bty = d + (i / 3) * 58;
        if (sb > 6) armory_fill_cut_rect(c, bx, bty, sb - 6, 52, ARMORY_COLOUR_BUTTON);
        armory_text(c, bx + 8, bty + 7, sb - 16, 14, LABEL[i], ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 1, 0);
        switch (i) {
          case 0: std::snprintf(text, sizeof text, "%u", unsigned{item->might}); break;
          case 1: std::snprintf(text, sizeof text, "%u", unsigned{item->hit}); break;
          case 2: std::snprintf(text, sizeof text, "%u", unsigned{item->crit}); break;
          case 3: std::snprintf(text, sizeof text, "%u", unsigned{item->weight}); break;
          case 4:
            std::snprintf(text, sizeof text, "%u-%u", unsigned{item->range_min}, unsigned{item->range_max});
            break;
          default: std::snprintf(text, sizeof text, "%c", armory_rank_letter(item->required_rank)); break;
        }
        armory_text(c, bx + 8, bty + 24, sb - 16, 26, text, ARMORY_COLOUR_TEXT, 18.0f, 1, 0);
      }
      d += 126;
    }
  }
  // The comparison is drawn only with more than 120 px left above the buttons, and in compact form
  // below 220. For example, 150 px of room gives the compact form.
  if ((item->attributes & ITEM_ATTR_WEAPON) && by - d > COMPARE_MIN_ROOM) {
    const int32_t compact = by - d < COMPARE_FULL_ROOM ? 1 : 0;
    armory_draw_compare(c, s, roster, item, x, d, cw, compact);
    // These advances mirror the heights armory_draw_compare uses: 52 for the compact deltas, 106
    // for the boxes (26 + 70 plus margin), and 48 for the prompt when nothing is compared.
    d += v.compare ? (compact ? 52 : 106) : 48;
  }
  // The description takes whatever height remains, less a 12 px margin, and scrolls by
  // details_scroll. An empty description is replaced by the fallback text.
  if (by - d > DESCRIPTION_MIN_ROOM)
    armory_draw_text_box(c, x, d, cw, by - d - 12, item->description[0] ? item->description : NO_ITEM_DESCRIPTION,
                         s->details_scroll);
}

// This is shown when no item is inspected or hovered. A hovered unit row shows that unit's
// character or class text; otherwise it shows the browsing hint.
void draw_nothing_shown(ArmoryCanvas* c, const InventoryState* s, const RosterSnapshot* roster,
                        const ArmoryLayout& l) {
  const int32_t x = l.details_x + 16, y = l.details_y + 12, cw = l.details_w - 32;
  const char* name = nullptr;
  const char* about = inv_hover_description(s, roster, &name);
  armory_text(c, x, y, cw, 18, about ? "ALLY DETAILS" : "ITEM DETAILS", ARMORY_COLOUR_TEXT_SECONDARY, 10.0f, 1, 0);
  armory_text(c, x, y + 30, cw, 64, about ? name : "Choose an item", ARMORY_COLOUR_TEXT, 22.0f, 1, 1);
  // The text box ends 16 px above the action buttons (y + 102 + height = actions_y - 16).
  armory_draw_text_box(c, x, y + 102, cw, l.details_actions_y - y - 118, about ? about : BROWSE_HINT,
                       s->details_scroll);
}

void draw_buttons(ArmoryCanvas* c, const InventoryState* s, const RosterSnapshot* roster, const ArmoryLayout& l,
                  const ArmoryDetailsView& v) {
  const int32_t bx = l.details_inner_x, by = l.details_actions_y, bw = l.details_inner_w;
  const RosterUnit* rec = inv_recipient(s, roster);
  char text[ARMORY_TEXT_MAX];
  // The action rects come from the same helper indices 0, 1 and 2, so the drawn buttons line up
  // with whatever hit testing uses those indices.
  const ArmoryRect give = armory_details_action_rect(l, 0), move = armory_details_action_rect(l, 1),
                   store = armory_details_action_rect(l, 2);
  armory_fill_cut_rect(c, give.x, give.y, give.w, give.h, v.give ? ARMORY_COLOUR_ACTIVE : ARMORY_COLOUR_BUTTON);
  // An available give action gets a 2 px accent underline along the button's bottom edge.
  if (v.give) armory_fill_rect(c, give.x, give.y + give.h - 2, give.w, 2, ARMORY_COLOUR_ACCENT);
  armory_give_label(&v, rec, text, sizeof text);
  armory_button_label(c, give, 10, text, v.give ? ARMORY_COLOUR_ACCENT : ARMORY_COLOUR_TEXT_SECONDARY, 12.0f, 1);
  armory_fill_cut_rect(c, move.x, move.y, move.w, move.h, ARMORY_COLOUR_BUTTON);
  armory_button_label(c, move, 10, s->moving ? "Cancel move" : "Move / swap...",
                      s->moving || v.can_act ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY, 12.0f, 0);
  armory_fill_cut_rect(c, store.x, store.y, store.w, store.h, ARMORY_COLOUR_BUTTON);
  // The store label reflects only whether supply has a free slot. Its colour follows v.store,
  // which also requires a movable current item outside supply.
  armory_button_label(c, store, 10, armory_first_empty_supply(s) >= 0 ? "Store in supply" : "Supply full",
                      v.store ? ARMORY_COLOUR_TEXT : ARMORY_COLOUR_TEXT_SECONDARY, 12.0f, 0);
  // The footer hint is placed 98 px below the top of the action row.
  if (bw > 0)
    armory_text(c, bx, by + 98, bw, 16, "Carrying and using are separate \xC2\xB7 Scroll details",
                ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 0, 0);
}

}  // namespace

// A moving item takes priority over a selection. The function returns 1 only when the chosen slot
// holds an item. With neither moving nor selected, ref is left untouched.
int32_t armory_current_item(const InventoryState* state, const RosterSnapshot* roster, SlotRef* ref) {
  if (!state || !roster || !ref) return 0;
  if (state->moving)
    *ref = state->moving_ref;
  else if (state->selected)
    *ref = state->selected_ref;
  else
    return 0;
  // This applies the same info-plus-nonzero-word test as item_at.
  return inv_item_info_at_ref(roster, *ref) && inv_item_at_ref(roster, *ref) ? 1 : 0;
}

// *name is cleared first, so callers see nullptr on every early return. Only the four unit hover
// kinds produce text.
const char* inv_hover_description(const InventoryState* state, const RosterSnapshot* roster, const char** name) {
  if (name) *name = nullptr;
  if (!state || !roster || !state->open) return nullptr;
  bool character = false;
  switch (state->hover_type) {
    // Row and character hovers show the unit's own name and description. Class and row-detail
    // hovers show the class name and class description.
    case INV_HIT_UNIT_ROW:
    case INV_HIT_UNIT_CHARACTER:
      character = true;
      break;
    case INV_HIT_UNIT_CLASS:
    case INV_HIT_UNIT_ROW_DETAIL:
      break;
    default:
      return nullptr;
  }
  // The unit is matched by record address, and the first match wins. No match returns nullptr.
  for (int32_t i = 0; i < roster->unit_count; ++i) {
    const RosterUnit& u = roster->units[i];
    if (u.record_addr != state->hover_unit) continue;
    if (name) *name = character ? u.name : u.class_name;
    const char* text = character ? u.description : u.class_description;
    // An empty description falls back to the matching no-description constant, so a found unit
    // always yields non-null text.
    return text[0] ? text : character ? ROM_NO_CHARACTER_DESCRIPTION : ROM_NO_CLASS_DESCRIPTION;
  }
  return nullptr;
}

void armory_draw_text_box(ArmoryCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
                          int32_t scroll_lines) {
  if (!canvas || !canvas->pixels || !text) return;
  // Edges are converted to pixels and clamped to the canvas. Right and bottom are clamped to at
  // least left and top, so boxes that are off-canvas or have negative size collapse to empty and
  // return.
  const int32_t left = std::clamp(armory_px(canvas, x), 0, canvas->width);
  const int32_t top = std::clamp(armory_px(canvas, y), 0, canvas->height);
  const int32_t right = std::clamp(armory_px(canvas, x + w), left, canvas->width);
  const int32_t bottom = std::clamp(armory_px(canvas, y + h), top, canvas->height);
  if (right <= left || bottom <= top) return;
  UiTextContext box{};
  // The text context draws into a sub-rectangle of the canvas starting at this pixel, using the
  // full canvas stride.
  uint32_t* origin = canvas->pixels + static_cast<size_t>(top) * static_cast<size_t>(canvas->stride) + left;
  if (!uitext_begin(&box, origin, canvas->stride, right - left, bottom - top)) return;
  // Scroll lines are converted to scaled pixels with rounding. For example, 3 lines × 12 × scale
  // 1.5 = 54 px.
  const auto v = static_cast<int32_t>(static_cast<float>(scroll_lines * DESCRIPTION_LINE_H) * canvas->scale + 0.5f);
  // The text starts v pixels above the box and is made v taller, so the scrolled-off lines are
  // clipped at the top while the bottom edge stays in place.
  armory_uitext_draw(&box, 0, -v, right - left, bottom - top + v, text, DESCRIPTION_SIZE * canvas->scale,
                     armory_canvas_colour(ARMORY_COLOUR_TEXT_SECONDARY), 0, 1);
  uitext_end(&box);
}

// The comparison target is recomputed from state rather than passed in. With a null state or
// roster the view stays empty and only the prompt is drawn.
void armory_draw_compare(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                         const ItemInfo* item, int32_t x, int32_t y, int32_t w, int32_t compact) {
  if (!canvas || !item || !(item->attributes & ITEM_ATTR_WEAPON)) return;
  ArmoryDetailsView v{};
  if (state && roster) armory_details_view(state, roster, &v);
  if (!v.compare) {
    armory_text(canvas, x, y, w, compact ? 28 : 42, COMPARE_PROMPT, ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 0, 1);
    return;
  }
  const ItemInfo* ref = v.compare;
  char text[COMPARE_TITLE_MAX];
  std::snprintf(text, sizeof text, "vs %s's %s", inv_owner_name(roster, v.compare_ref), ref->name);
  armory_text(canvas, x, y, w, 20, text, ARMORY_COLOUR_TEXT_SECONDARY, 11.0f, 1, 0);
  static constexpr const char* SHORT_LABEL[3] = {"Mt", "Hit", "Wt"};
  static constexpr const char* LONG_LABEL[3] = {"MIGHT", "HIT", "WEIGHT"};
  // Index 2 is weight, which difference_colour leaves uncoloured.
  const int32_t mine[3] = {item->might, item->hit, item->weight};
  const int32_t theirs[3] = {ref->might, ref->hit, ref->weight};
  const int32_t third = w / 3;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t d = mine[i] - theirs[i];
    const uint32_t colour = difference_colour(d, i == 2);
    if (compact) {
      // The compact form is a single row of signed deltas in three equal columns, 20 px high.
      std::snprintf(text, sizeof text, "%s %+d", SHORT_LABEL[i], d);
      armory_text(canvas, x + i * third, y + 22, third, 20, text, colour, 12.0f, 1, 0);
      continue;
    }
    // Computing (i * w) / 3 spreads the remainder of w across the columns. For example, w 101 puts
    // the third box at 67 rather than 66.
    const int32_t bx = x + (i * w) / 3;
    if (third > 6) armory_fill_cut_rect(canvas, bx, y + 26, third - 6, 70, ARMORY_COLOUR_BUTTON);
    if (third > 16)
      armory_text(canvas, bx + 8, y + 33, third - 16, 14, LONG_LABEL[i], ARMORY_COLOUR_TEXT_SECONDARY, 9.0f, 1, 0);
    // Each box reads "compared value → inspected value", then the signed difference beneath it.
    std::snprintf(text, sizeof text, "%d\xE2\x86\x92%d", theirs[i], mine[i]);
    armory_text(canvas, bx + 8, y + 51, third - 16, 20, text, ARMORY_COLOUR_TEXT, 11.0f, 1, 0);
    std::snprintf(text, sizeof text, "%+d", d);
    armory_text(canvas, bx + 8, y + 74, third - 16, 18, text, colour, 11.0f, 1, 0);
  }
}

void armory_details_view(const InventoryState* state, const RosterSnapshot* roster, ArmoryDetailsView* out) {
  if (!out) return;
  *out = ArmoryDetailsView{};
  if (!state || !roster) return;
  ArmoryDetailsView& v = *out;
  v.current = armory_current_item(state, roster, &v.ref);
  // The hovered slot is shown only when nothing is selected or moving. It fills ref but leaves
  // current at 0.
  if (!v.current && state->hover_valid) v.ref = state->hover_ref;
  v.item = item_at(roster, v.ref, &v.word);
  // During a drag or with the popup open the panel compares against what
  // the item would land on.
  const bool drop_reference = (state->dragging || state->popup_open) && state->drop_hover_valid;
  if (drop_reference || state->compare_set) {
    v.compare_ref = drop_reference ? state->drop_hover_ref : state->compare_ref;
    v.compare = item_at(roster, v.compare_ref, &v.compare_word);
    // A non-weapon target is dropped, so compare is either null or a weapon.
    if (v.compare && !(v.compare->attributes & ITEM_ATTR_WEAPON)) v.compare = nullptr;
  }
  const RosterUnit* rec = inv_recipient(state, roster);
  // Acting requires a selected or moving item, so a merely hovered item never enables give, move
  // or store.
  v.can_act = v.current && v.item && v.item->movable;
  // An item is carried when it sits in a unit slot owned by the recipient.
  v.carried = rec && v.item && v.ref.kind == SLOT_KIND_UNIT && v.ref.owner == rec->record_addr;
  v.give = v.can_act && rec && !v.carried;
  // Storing needs an item outside supply and a free supply slot.
  v.store = v.can_act && v.ref.kind != SLOT_KIND_SUPPLY && armory_first_empty_supply(state) >= 0;
}

// The label is written in every case once out and size are valid, so callers always get text.
void armory_give_label(const ArmoryDetailsView* view, const RosterUnit* recipient, char* out, size_t size) {
  if (!view || !out || !size) return;
  if (view->give && recipient) {
    // The recipient counts as full when none of the unit's item slots is zero.
    const bool full = std::find(recipient->items, recipient->items + UNIT_ITEM_SLOTS, uint16_t{0}) ==
                      recipient->items + UNIT_ITEM_SLOTS;
    const bool typed = view->item->attributes & (ITEM_ATTR_WEAPON | ITEM_ATTR_STAFF);
    // Precedence runs full, then restricted, then plain. A full recipient always gets "Swap with".
    // Otherwise, a weapon or staff the recipient is not ready to use gets "Carry on", and anything
    // else gets "Give to".
    const char* verb = full                                                                   ? "Swap with"
                       : typed && roster_item_restriction(recipient, view->item) != RESTRICT_READY ? "Carry on"
                                                                                                  : "Give to";
    std::snprintf(out, size, "%s %s", verb, recipient->name);
  } else if (view->carried && recipient) {
    std::snprintf(out, size, "Carried by %s", recipient->name);
  } else {
    std::snprintf(out, size, "Give to recipient");
  }
}

void armory_draw_details(ArmoryCanvas* canvas, const InventoryState* state, const RosterSnapshot* roster,
                         const ArmoryLayout* layout) {
  if (!canvas || !state || !roster || !layout) return;
  const ArmoryLayout& l = *layout;
  armory_fill_cut_rect(canvas, l.details_x, l.details_y, l.details_w, l.details_h, ARMORY_COLOUR_PANEL);
  // Overlay layouts add an outline so the panel stands apart from what it covers.
  if (l.details_overlay)
    armory_draw_rect_outline(canvas, l.details_x, l.details_y, l.details_w, l.details_h, ARMORY_COLOUR_TRACK);
  ArmoryDetailsView v;
  armory_details_view(state, roster, &v);
  // Strip mode returns before the buttons, because draw_strip draws its own toggle.
  if (l.details_strip) {
    draw_strip(canvas, state, roster, l, v);
    return;
  }
  if (v.item)
    draw_item(canvas, state, roster, l, v);
  else
    draw_nothing_shown(canvas, state, roster, l);
  // The buttons are drawn whether or not an item is shown. Their colours come from the view flags,
  // which are all false when nothing is current.
  draw_buttons(canvas, state, roster, l, v);
}
