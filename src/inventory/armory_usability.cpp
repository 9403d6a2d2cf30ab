/*
 * Builds a short line of text telling why a roster unit can or cannot use an item, and writes it
 * into a caller's buffer. armory_usability_text checks its inputs, then asks
 * roster_item_restriction for a restriction code and picks the text for that code. Rank refusals
 * go to rank_text, which compares rank letters. Lock refusals go to lock_text, which tries to name
 * the one unit or class the lock allows. Every write goes through snprintf, so text longer than
 * the buffer is cut to fit.
 */
#include "inventory/armory_usability.h"

#include <cstdio>

#include "game/roster.h"
#include "game/usability.h"
#include "inventory/armory_draw.h"

namespace {

constexpr const char* WEAPON_TYPE_WORD[WEAPON_TYPE_COUNT] = {"sword", "lance", "axe",   "bow",
                                                             "staff", "anima", "light", "dark"};
constexpr uint8_t STATUS_SLEEP = 2;
constexpr uint8_t STATUS_SILENCE = 3;

// The single id of a lock list, or -1 when it holds none or several.
int single_lock_id(const ItemInfo* item) {
  int found = -1;
  for (int n = 0; n < LOCK_TABLE_ENTRIES; ++n) {
    if (!rom_item_lock_has(item, uint8_t(n))) continue;
    // A second hit means the list allows several ids. For example, with ids 3 and 7 set, found is
    // already 3 when 7 matches, so the result is -1.
    if (found >= 0) return -1;
    found = n;
  }
  return found;
}

// Lock kinds other than character or class, or a unit whose own id is on the list, give the
// generic text. Otherwise it names the first roster unit or class holding the list's single id,
// and falls back to a text by kind.
void lock_text(const RosterSnapshot* roster, const RosterUnit* unit, const ItemInfo* item, char* out, size_t size) {
  const bool by_character = item->lock_kind == LOCK_KIND_CHARACTER;
  const bool by_class = item->lock_kind == LOCK_KIND_CLASS;
  // A unit on the list was refused by one of the attribute rules: naming
  // the list's holder would name the unit itself.
  const uint8_t own = by_character ? unit->character_id : unit->class_id;
  if ((!by_character && !by_class) || (own && rom_item_lock_has(item, own))) {
    std::snprintf(out, size, "Use restricted");
    return;
  }
  // With no roster, id stays -1, so the loop below never reads roster->unit_count.
  int id = roster ? single_lock_id(item) : -1;
  for (int i = 0; id >= 0 && i < roster->unit_count; ++i) {
    const RosterUnit& holder = roster->units[i];
    const char* name = by_character ? holder.name : holder.class_name;
    // A matching holder with an empty name is passed over, and a later unit with the same id can
    // still be named.
    if ((by_character ? holder.character_id : holder.class_id) == id && name[0]) {
      std::snprintf(out, size, "%s only", name);
      return;
    }
  }
  std::snprintf(out, size, "%s", by_character ? "Personal weapon" : "Class restricted");
}

void rank_text(const RosterUnit* unit, const ItemInfo* item, char* out, size_t size) {
  // A zero rank in the item's weapon type is reported ahead of any letter comparison.
  if (item->weapon_type < WEAPON_TYPE_COUNT && unit->ranks[item->weapon_type] == 0) {
    // Only weapons and staves use their type word, so other items read "No item proficiency".
    bool typed = item->attributes & (ITEM_ATTR_WEAPON | ITEM_ATTR_STAFF);
    std::snprintf(out, size, "No %s proficiency", typed ? WEAPON_TYPE_WORD[item->weapon_type] : "item");
    return;
  }
  // A weapon type the unit has no rank slot for shows a dash as its rank.
  const char has = item->weapon_type < WEAPON_TYPE_COUNT ? armory_rank_letter(unit->ranks[item->weapon_type]) : '-';
  std::snprintf(out, size, "Needs %c \xC2\xB7 has %c", armory_rank_letter(item->required_rank), has);
}

}  // namespace

void armory_usability_text(const RosterSnapshot* roster, const RosterUnit* unit, const ItemInfo* item, char* out,
                           size_t size) {
  // Without a buffer, or with no room even for the terminator, nothing is written.
  if (!out || size == 0) return;
  // An item id of 0 is treated the same as no item.
  if (!item || item->id == 0) {
    std::snprintf(out, size, "%s", ROM_UNKNOWN_ITEM_NAME);
    return;
  }
  if (!unit) {
    std::snprintf(out, size, "Select an ally");
    return;
  }
  // Any code not matched by a case falls through to "Use in game".
  switch (roster_item_restriction(unit, item)) {
    case RESTRICT_READY:
      std::snprintf(out, size, "Can use");
      break;
    case RESTRICT_RANK:
      rank_text(unit, item, out, size);
      break;
    case RESTRICT_LOCK:
      lock_text(roster, unit, item, out, size);
      break;
    case RESTRICT_STATUS:
      // Status values other than the two named constants share the generic text.
      std::snprintf(out, size, "%s",
                    unit->status == STATUS_SILENCE ? "Silenced"
                    : unit->status == STATUS_SLEEP ? "Asleep"
                                                   : "Blocked by status");
      break;
    case RESTRICT_UNKNOWN:
      std::snprintf(out, size, "Restriction unknown");
      break;
    default:
      std::snprintf(out, size, "Use in game");
      break;
  }
}
