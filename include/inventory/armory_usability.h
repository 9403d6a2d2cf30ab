// The one-line verdict on whether a unit can use an item, shown beside items
// in the browser, the sidebar, the details and the unit cards.
#pragma once

#include <cstddef>

struct ItemInfo;
struct RosterUnit;
struct RosterSnapshot;

// Writes the verdict into out (size bytes, NUL-terminated, cut to fit).
// unit and item may be null; without a roster a lock is never named after a
// unit. Nothing is written when out is null or size is 0.
void armory_usability_text(const RosterSnapshot* roster, const RosterUnit* unit, const ItemInfo* item, char* out,
                           size_t size);
