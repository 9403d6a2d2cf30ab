#include "inventory/armory.h"

// The search box is not built yet: typing changes nothing.

void armory_search_append(InventoryState* state, const char* text) { (void)state, (void)text; }

void armory_search_backspace(InventoryState* state) { (void)state; }

void armory_search_clear(InventoryState* state) { (void)state; }
