// The large map view's share of the runner's pass: the per-pass block that
// renders the map (or the backdrop) and places the GBA picture, and the
// reset of everything derived from the map.
#pragma once

#include <cstdint>

struct GameSession;

// A frame matching this percent of the rendered map is taken for the map.
constexpr uint32_t XMAP_MATCH_MAP_LIKE = 15;
// How far the frame is searched for after the camera moved (canvas pixels).
constexpr int XMAP_FOLLOW_RADIUS = 8;

// The occasions on which what was derived from the map goes stale.
enum MapChange : int32_t {
  MAP_CHANGE_STATE_LOADED = 0,      // a state load: another moment, perhaps another map
  MAP_CHANGE_SETTINGS = 1,          // the settings were applied
  MAP_CHANGE_RENDERER_TOGGLED = 2,  // the extended-renderer hotkey
  MAP_CHANGE_NEW_MAP = 3,           // the pass found another map than the one last rendered
  MAP_CHANGE_COUNT = 4,
};

// Runs after the snapshot of the pass.
void map_pass_draw(GameSession* session);
// The map changed: forgets what was derived from it. Every occasion drops
// the view state and the cached picture; the others as the occasion needs:
// the map's identity, palette learning and tile cache (a new map; after a
// state load or a settings change only when the next pass finds another map
// or other colours in the learned palettes), the previous camera (state
// load, settings), the flag that the last pass was active (all but a new
// map, whose pass sets it) and the map mouse's walk, drag and hover
// (settings, the hotkey).
void map_pass_forget(GameSession* session, MapChange change);

// Copies the 240×160 picture (stride 240) to canvas (x, y), clipped to the
// canvas.
void canvas_blit_frame(uint32_t* canvas, int canvas_w, int canvas_h, const uint32_t* picture, int x, int y);
void canvas_fill(uint32_t* canvas, int canvas_w, int canvas_h, uint32_t value);
