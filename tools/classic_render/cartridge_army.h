// The test cartridge's army as the inventory manager reads it: the cartridge
// run on the core until its map is up, then the roster snapshot taken.
#pragma once

#include "game/roster.h"

// 1 with `roster` filled; 0 with a message on stderr when the ROM cannot be
// run or its army cannot be read.
int cartridge_army_read(const char* rom_path, RosterSnapshot* roster);
