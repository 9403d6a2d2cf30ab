// Whether a unit can use an item, and if not, why. Decided from the decoded
// item and the unit's roster entry alone; no game memory is read.
#pragma once

#include "game/item_rules.h"

struct RosterUnit;
struct ItemInfo;

// RESTRICT_ITEM for a null unit or item. Pure.
RestrictionCode roster_item_restriction(const RosterUnit* unit, const ItemInfo* info);
