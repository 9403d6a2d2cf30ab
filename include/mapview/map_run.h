// What the large map view's pass and mouse rules read of the rest of the run
// besides the map view's own record, the game data and the pictures, and
// where the pass reports.
#pragma once

#include <cstdint>

struct Display;
struct Settings;

struct MapViewRun {
  const Settings* settings;
  const Display* display;
  int32_t inventory_open;  // the inventory manager is open: the map rests
  uint32_t frame_index;    // frames emulated so far (the units' animation)
  // The ticks the pass spends on the terrain, the alignment and the units
  // are added here.
  uint64_t* terrain_ticks;
  uint64_t* alignment_ticks;
  uint64_t* units_ticks;
  // Called once the terrain is on the canvas, before anything is drawn over
  // it (the terrain capture); may be null.
  void (*terrain_drawn)(void* context);
  void* context;
};
