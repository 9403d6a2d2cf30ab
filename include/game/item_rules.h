// The game's codes around units' items: why a unit cannot use an item, the
// stat order, the weapon types, the item attribute bits, and a reference to
// one item slot.
#pragma once

#include <cstdint>

// Why a unit cannot use an item.
enum RestrictionCode : int {
  RESTRICT_ITEM = 0,
  RESTRICT_READY = 1,
  RESTRICT_RANK = 2,
  RESTRICT_LOCK = 3,
  RESTRICT_STATUS = 4,
  RESTRICT_UNKNOWN = 5,
};

// Stat order.
enum StatIndex : int {
  STAT_POW = 0,
  STAT_SKL,
  STAT_SPD,
  STAT_LCK,
  STAT_DEF,
  STAT_RES,
  STAT_CON,
  STAT_MOV,
  STAT_HP,
  STAT_COUNT,
};

// Weapon types index both an item's type and a unit's weapon ranks; 8 and
// above is none.
enum WeaponType : int {
  WEAPON_TYPE_SWORD = 0,
  WEAPON_TYPE_LANCE = 1,
  WEAPON_TYPE_AXE = 2,
  WEAPON_TYPE_BOW = 3,
  WEAPON_TYPE_STAFF = 4,
  WEAPON_TYPE_ANIMA = 5,
  WEAPON_TYPE_LIGHT = 6,
  WEAPON_TYPE_DARK = 7,
  WEAPON_TYPE_COUNT = 8,
};

// Item attribute bits the inventory manager tests.
constexpr uint32_t ITEM_ATTR_WEAPON = 0x1;
constexpr uint32_t ITEM_ATTR_STAFF = 0x4;
constexpr uint32_t ITEM_ATTR_UNBREAKABLE = 0x8;

// A slot that holds one u16 item word: in a unit record or in the convoy.
enum SlotKind : int {
  SLOT_KIND_UNIT = 0,
  SLOT_KIND_SUPPLY = 1,
};

struct SlotRef {
  int kind;        // SLOT_KIND_UNIT or SLOT_KIND_SUPPLY
  uint32_t owner;  // GBA address of the unit record or of the convoy
  int slot;
};
