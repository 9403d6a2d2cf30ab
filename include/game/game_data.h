// The game data model over the run's core: the memory view with its reader
// and writer, the recognised build, the ROM's texts, the tactical map's
// header and snapshot, the army's roster and the private stats core.
#pragma once

#include <cstdint>

#include "game/memory.h"
#include "game/profile.h"
#include "game/rom_text.h"
#include "game/roster.h"
#include "game/snapshot.h"
#include "game/stats_core.h"

struct mCore;

struct GameData {
  MemoryView view;
  ByteReader reader;
  ByteWriter writer;
  const GameProfile* profile;
  RomTextContext text;
  int32_t rom_is_fe8;
  MapHeader header;
  int32_t header_ok;
  MapSnapshot snapshot;
  int32_t snapshot_ok;
  RosterSnapshot roster;
  StatsCore* stats;
};

// Puts the model over `core`: memory view, reader and writer, build
// profile, ROM text (a ROM without it is told on standard error) and the
// supported-game test. The stats core is started apart, by
// game_data_start_stats, so that the caller can report the build between.
void game_data_init(GameData* data, struct mCore* core);
void game_data_start_stats(GameData* data, struct mCore* core);
// Tests again whether the core runs the supported game (rom_is_fe8).
void game_data_recognise(GameData* data);
// Reads the tactical map's header of this moment; header_ok says whether it
// holds (never for a game that is not the supported one).
void game_data_read_header(GameData* data);
// Reads the map snapshot of this moment; snapshot_ok says whether it holds
// (never for a game that is not the supported one).
void game_data_read_snapshot(GameData* data);
// The map view found the game's HP bars drawn over its units (the snapshot's
// own test sees only the ROM's hook): the snapshot says so until the next
// read.
void game_data_note_hp_bars(GameData* data);
// Destroys the stats core.
void game_data_free(GameData* data);
