// The test cartridge's army as the runner reads it when the inventory
// manager opens: the core runs until the roster can be read, then the
// stats core (when the build has one) verifies the totals.
#pragma once

#include <string>

#include "roster_fixture.h"

// The path of build/test-cartridge.gba.
std::string cartridge_army_rom();
// Reads the army of the ROM at `rom`; null when the ROM cannot be run or no
// roster appears within a few seconds of emulated time.
RosterHolder cartridge_army_read(const std::string& rom);
