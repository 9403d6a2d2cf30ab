// The sentences the classic panel shows about an item and a unit.
#include <array>
#include <cstdio>

#include "game/roster.h"
#include "game/usability.h"
#include "inventory/armory_draw.h"
#include "inventory/armory_filters.h"
#include "inventory/classic_panel.h"

namespace {

// Indexed by weapon type. Types at or past WEAPON_TYPE_COUNT use GEAR_SHORT instead.
constexpr std::array<const char*, WEAPON_TYPE_COUNT> WEAPON_TYPE_SHORT = {"SWD", "LNC", "AXE", "BOW",
                                                                          "STF", "ANI", "LGT", "DRK"};
constexpr const char* GEAR_NAME = "Gear";
constexpr const char* GEAR_SHORT = "GEAR";
constexpr const char* FIXED_SUFFIX = " / fixed";
constexpr const char* FOOTER_IDLE = "Hover a name, class or item to inspect it.";
constexpr const char* FOOTER_IDLE_BODY = "Choose a unit, then click an item and its destination slot.";
constexpr const char* FOOTER_MOVING_BODY = "Your item stays selected while you browse. Click a slot to move it.";
constexpr const char* NO_ITEM_DESCRIPTION = "No item description is available in this ROM.";

// A null info, or an item that is not movable, counts as fixed and gets the suffix.
const char* fixed_suffix(const ItemInfo* info) { return info && info->movable ? "" : FIXED_SUFFIX; }

// "INF uses" for an unbreakable item, else the uses the word carries.
void uses_part(char (&out)[16], uint16_t word, const ItemInfo* info) {
  // The use count is the item word's high byte, so a word of 0x2D01 shows "45 uses". The 16-byte
  // buffer fits up to "255 uses".
  if (info && (info->attributes & ITEM_ATTR_UNBREAKABLE))
    std::snprintf(out, sizeof out, "INF uses");
  else
    std::snprintf(out, sizeof out, "%u uses", unsigned(word >> 8));
}

}  // namespace

// Both screens letter ranks alike.
char inv_rank_letter(uint32_t points) { return armory_rank_letter(points); }

// The weapon types' chips follow "All" in the chip order.
const char* invp_weapon_type_name(uint32_t type) {
  // Weapon type 0 reads chip label 1. Any type at or past WEAPON_TYPE_COUNT reads as "Gear".
  return type < WEAPON_TYPE_COUNT ? TYPE_CHIP_LABEL[type + 1] : GEAR_NAME;
}

const char* invp_weapon_type_short(uint32_t type) {
  return type < WEAPON_TYPE_COUNT ? WEAPON_TYPE_SHORT[type] : GEAR_SHORT;
}

int32_t invp_item_is_weapon(const ItemInfo* info) {
  // Either the weapon or the staff attribute counts. A null info returns 0.
  return info && (info->attributes & (ITEM_ATTR_WEAPON | ITEM_ATTR_STAFF)) ? 1 : 0;
}

void invp_item_stats_line(char* out, size_t size, uint16_t word, const ItemInfo* info) {
  // A null or zero-size buffer is left untouched.
  if (!out || !size) return;
  char uses[16];
  uses_part(uses, word, info);
  // Non-weapons show only their uses. Weapons get type, rank letter, might, hit, crit, weight,
  // range and uses, which snprintf truncates to size.
  if (!invp_item_is_weapon(info)) {
    std::snprintf(out, size, "%s", uses);
    return;
  }
  std::snprintf(out, size, "%s %c / Mt %u  Hit %u  Crit %u  Wt %u  Rng %u-%u  %s",
                invp_weapon_type_name(info->weapon_type), inv_rank_letter(info->required_rank), unsigned(info->might),
                unsigned(info->hit), unsigned(info->crit), unsigned(info->weight), unsigned(info->range_min),
                unsigned(info->range_max), uses);
}

void invp_slot_detail_line(char* out, size_t size, uint16_t word, const ItemInfo* info) {
  if (!out || !size) return;
  char uses[16];
  uses_part(uses, word, info);
  // This is the shorter slot form: type and rank with uses, and no combat numbers. It adds the
  // fixed suffix, which the stats line omits.
  if (invp_item_is_weapon(info))
    std::snprintf(out, size, "%s %c / %s%s", invp_weapon_type_name(info->weapon_type),
                  inv_rank_letter(info->required_rank), uses, fixed_suffix(info));
  else
    std::snprintf(out, size, "%s%s", uses, fixed_suffix(info));
}

void invp_owner_line(char* out, size_t size, const RosterSnapshot* roster, const ItemListEntry* entry) {
  if (!out || !size) return;
  const ItemInfo* info = entry ? entry->info : nullptr;
  // An owner index outside the roster, such as a negative one, names the supply owner instead of a
  // unit.
  const bool unit_owner = roster && entry && entry->owner_index >= 0 && entry->owner_index < roster->unit_count;
  std::snprintf(out, size, "%s%s", unit_owner ? roster->units[entry->owner_index].name : INV_SUPPLY_OWNER_NAME,
                fixed_suffix(info));
}

void invp_restriction_text(char* out, size_t size, const RosterUnit* unit, const ItemInfo* info) {
  if (!out || !size) return;
  // The empty string is set first, so the early returns leave empty text.
  out[0] = '\0';
  // An item id of 0 means no item, so no restriction text is produced.
  if (!info || info->id == 0) return;
  if (!unit) {
    std::snprintf(out, size, "Choose a target unit");
    return;
  }
  const char* suffix = fixed_suffix(info);
  switch (roster_item_restriction(unit, info)) {
    case RESTRICT_READY:
      std::snprintf(out, size, "Ready for %s%s", unit->name, suffix);
      break;
    case RESTRICT_RANK: {
      // The rank lookup happens only for real weapon types, so ranks[] is never indexed past them.
      // Untyped items show '-'.
      const bool typed = info->weapon_type < WEAPON_TYPE_COUNT;
      std::snprintf(out, size, "Needs %s %c / %s has %c%s", invp_weapon_type_name(info->weapon_type),
                    inv_rank_letter(info->required_rank), unit->name,
                    typed ? inv_rank_letter(unit->ranks[info->weapon_type]) : '-', suffix);
      break;
    }
    case RESTRICT_LOCK:
      std::snprintf(out, size, "Locked for %s%s", unit->name, suffix);
      break;
    case RESTRICT_STATUS:
      std::snprintf(out, size, "Blocked by %s's status%s", unit->name, suffix);
      break;
    case RESTRICT_UNKNOWN:
      std::snprintf(out, size, "Restriction data unavailable");
      break;
    // Any other restriction result is treated as an item that needs no weapon rank.
    default:
      std::snprintf(out, size, "Item / no weapon rank required%s", suffix);
      break;
  }
}

void invp_footer_text(const InventoryState* state, const RosterSnapshot* roster, ClassicFooter* out) {
  if (!out) return;
  *out = ClassicFooter{};
  out->kind = CLASSIC_FOOTER_IDLE;
  if (!state || !roster) {
    std::snprintf(out->heading, sizeof out->heading, "%s", FOOTER_IDLE);
    out->body = FOOTER_IDLE_BODY;
    return;
  }
  const int32_t type = state->hover_type;
  // A unit row or character label describes the character. A class label or row detail describes
  // the class.
  const bool character = type == INV_HIT_UNIT_ROW || type == INV_HIT_UNIT_CHARACTER;
  const bool job = type == INV_HIT_UNIT_CLASS || type == INV_HIT_UNIT_ROW_DETAIL;
  const RosterUnit* unit = character || job ? inv_unit_by_addr(roster, state->hover_unit, nullptr) : nullptr;
  if (unit) {
    out->kind = character ? CLASSIC_FOOTER_CHARACTER : CLASSIC_FOOTER_CLASS;
    std::snprintf(out->heading, sizeof out->heading, "%s  /  %s", character ? "Character" : "Class",
                  character ? unit->name : unit->class_name);
    const char* description = character ? unit->description : unit->class_description;
    // An empty text from the ROM falls back to the matching "no description" text.
    out->body = description[0] ? description : character ? ROM_NO_CHARACTER_DESCRIPTION : ROM_NO_CLASS_DESCRIPTION;
    return;
  }
  // A hovered slot speaks for itself, even when empty: the picked-up item
  // shows only while nothing is hovered.
  const ItemListEntry item = state->hover_valid ? inv_list_entry_resolve(roster, state->hover_ref)
                             : state->moving    ? inv_list_entry_resolve(roster, state->moving_ref)
                                                : ItemListEntry{};
  // Both a nonzero id and a nonzero word are required. An empty slot falls through to the idle
  // footer.
  if (item.info && item.info->id != 0 && item.word != 0) {
    out->kind = CLASSIC_FOOTER_ITEM;
    std::snprintf(out->heading, sizeof out->heading, "%s", item.info->name);
    const RosterUnit* recipient = inv_recipient(state, roster);
    // The restriction is judged against the current recipient. Without one, it reads "Choose a
    // target unit".
    invp_restriction_text(out->restriction, sizeof out->restriction, recipient, item.info);
    invp_item_stats_line(out->stats, sizeof out->stats, item.word, item.info);
    out->body = item.info->description[0] ? item.info->description : NO_ITEM_DESCRIPTION;
    return;
  }
  std::snprintf(out->heading, sizeof out->heading, "%s", FOOTER_IDLE);
  // The idle body changes while an item is being moved.
  out->body = state->moving ? FOOTER_MOVING_BODY : FOOTER_IDLE_BODY;
}
