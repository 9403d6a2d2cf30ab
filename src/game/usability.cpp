#include "game/usability.h"

#include <array>

#include "game/rom_data.h"
#include "game/roster.h"

namespace {

constexpr uint32_t ITEM_ATTR_STATUS_WEAPON = 0x2;  // with the weapon bit: barred by status 3
constexpr uint32_t ITEM_ATTR_UNIT_ONLY = 0x400;    // usable exactly by units with UNIT_ATTR_UNIT_ONLY
constexpr uint32_t UNIT_ATTR_UNIT_ONLY = 0x40000;
constexpr uint32_t ITEM_ATTRS_LOCKED_FOR_ALL = 0x2000 | 0x10000;  // no unit qualifies for these
constexpr uint8_t WEAPON_STATUS_BARRED = 3;

struct AttributeLockPair {
  uint32_t item_bit;
  uint32_t unit_bit;  // the unit's attributes must hold it
};

constexpr std::array<AttributeLockPair, 6> ATTRIBUTE_LOCK_PAIRS = {{
    {0x800, 0x10000},
    {0x1000, 0x20000},
    {0x40000, 0x10000000},
    {0x80000, 0x20000000},
    {0x100000, 0x40000000},
    {0x200000, 0x80000000},
}};

bool staff_status_barred(uint8_t status) { return status == 2 || status == 3 || status == 4; }

}  // namespace

RestrictionCode roster_item_restriction(const RosterUnit* unit, const ItemInfo* info) {
  if (!unit || !info || info->id == 0) return RESTRICT_ITEM;
  const uint32_t attrs = info->attributes;
  if (!(attrs & (ITEM_ATTR_WEAPON | ITEM_ATTR_STAFF))) return RESTRICT_ITEM;
  if (info->lock_kind == LOCK_KIND_UNKNOWN) return RESTRICT_UNKNOWN;
  if (info->lock_kind == LOCK_KIND_CHARACTER || info->lock_kind == LOCK_KIND_CLASS) {
    uint8_t n = info->lock_kind == LOCK_KIND_CHARACTER ? unit->character_id : unit->class_id;
    // Number 0 names nobody, whatever bit 0 of the list says.
    if (n == 0 || !rom_item_lock_has(info, n)) return RESTRICT_LOCK;
  }
  for (const AttributeLockPair& pair : ATTRIBUTE_LOCK_PAIRS) {
    if ((attrs & pair.item_bit) && !(unit->attributes & pair.unit_bit)) return RESTRICT_LOCK;
  }
  // A unit-only item skips the status and rank rules altogether.
  if (attrs & ITEM_ATTR_UNIT_ONLY) return (unit->attributes & UNIT_ATTR_UNIT_ONLY) ? RESTRICT_READY : RESTRICT_LOCK;
  if (attrs & ITEM_ATTRS_LOCKED_FOR_ALL) return RESTRICT_LOCK;
  if ((attrs & ITEM_ATTR_STAFF) && staff_status_barred(unit->status)) return RESTRICT_STATUS;
  if ((attrs & ITEM_ATTR_WEAPON) && (attrs & ITEM_ATTR_STATUS_WEAPON) && unit->status == WEAPON_STATUS_BARRED) {
    return RESTRICT_STATUS;
  }
  if (info->weapon_type >= WEAPON_TYPE_COUNT) return RESTRICT_RANK;
  if (unit->ranks[info->weapon_type] < info->required_rank) return RESTRICT_RANK;
  return RESTRICT_READY;
}
