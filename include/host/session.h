// Everything one run of the game runner owns, from start-up to shutdown: the
// components it owns outright, and one sub-record per role (run control,
// pictures, game data, large map view, inventory manager, input, loop and
// pacing). A sub-record that sets something up or holds memory has its init
// and free in the file that owns it; the others start zero-filled with the
// session. It holds the map and roster snapshots by value, so it is large
// and lives on the heap.
#pragma once

#include "display/display.h"
#include "game/game_data.h"
#include "host/audio.h"
#include "host/cli.h"
#include "host/input.h"
#include "host/inventory_run.h"
#include "inventory/inventory_pass.h"
#include "mapview/map_pass.h"
#include "host/pacing.h"
#include "host/run_outputs.h"
#include "host/run_control.h"
#include "platform/mgba.h"
#include "shared/pictures.h"
#include "shared/settings.h"

struct GameSession {
  // Owned components.
  struct mCore* core;
  CommandLineOptions options;
  Settings settings;
  Display display;
  AudioOutput audio;
  struct mStandardLogger logger;

  RunControl run;
  SessionPictures pictures;
  GameData game;
  MapViewSession map;
  InventorySession inventory;
  ArmoryWindowMinimum armory_minimum;
  SessionInput input;
  LoopPacing pacing;
  RunOutputs outputs;
};
