// The program's name as people see it: the title of the game window and of
// the boxes about starting a game, and the folder that keeps the settings
// and each game's data (so renaming it moves those folders).
#pragma once

inline constexpr const char* PROGRAM_NAME = "Vantorin";
