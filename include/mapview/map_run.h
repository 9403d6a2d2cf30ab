// What the large map view's pass and mouse rules read of the rest of the run
// besides the map view's own record, the game data and the pictures, and
// what the pass reports.
#pragma once

#include <cstdint>

struct Display;
struct Settings;

struct MapViewRun {
  const Settings* settings;
  const Display* display;
  int32_t inventory_open;  // the inventory manager is open: the map rests
  uint32_t frame_index;    // frames emulated so far (the units' animation)
  // Called once the terrain is on the canvas, before anything is drawn over
  // it (the terrain capture); may be null.
  void (*terrain_drawn)(void* context);
  void* context;
};

// The performance counter ticks one pass spent on the terrain, the alignment
// and the units.
struct MapPassTicks {
  uint64_t terrain;
  uint64_t alignment;
  uint64_t units;
};
