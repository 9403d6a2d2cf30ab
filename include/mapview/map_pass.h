// The large map view's share of the runner's pass: its record kept from pass
// to pass, the per-pass block that renders the map (or the backdrop) and
// places the GBA picture, and the reset of everything derived from the map.
#pragma once

#include <cstdint>

#include "display/display.h"
#include "game/game_data.h"
#include "mapview/alignment.h"
#include "mapview/hud.h"
#include "mapview/map_mouse.h"
#include "mapview/map_run.h"
#include "mapview/terrain.h"
#include "mapview/view_state.h"
#include "mapview/viewport.h"
#include "shared/pictures.h"

// The map the large view last rendered.
struct MapIdentity {
  uint8_t map_id;
  uint16_t map_w, map_h;
  uint32_t metatile_rows;
  uint32_t tileset_addr;
};

// The last active large-map canvas, shown again while the game covers its
// map with windows.
struct CachedRender {
  uint32_t* pixels;
  uint64_t capacity;  // pixels
  int32_t width, height;
  FramePlacement placement;
};

// What the large map view keeps from pass to pass.
struct MapViewSession {
  HudOverlay* hud;
  TerrainTileCache* tile_cache;
  PaletteLearning learning;
  XmapViewState view_state;
  XmapViewport viewport;
  MapRenderDesc render_desc;
  CachedRender cached_render;
  int32_t cached_render_valid;
  MapIdentity map_identity;
  int32_t map_identity_known;
  // Set by a state load or a settings change: the next enabled pass keeps
  // the learning and the tile cache only when the map and the colours they
  // were made from are still the same.
  int32_t map_recheck;
  uint32_t map_palette_digest;  // of the last active pass
  int16_t prev_camera_x, prev_camera_y;
  int32_t prev_camera_known;
  int32_t hp_bars_known;
  int32_t last_pass_active;
  int32_t inactive_reported;
  int32_t map_shown;        // the large map was shown in this pass
  uint32_t sprites_drawn;   // unit sprites drawn in this pass
  XmapMouseState map_mouse;
};

// Allocates the HUD record (zero-filled) and the tile cache. 0 when memory is
// short (what was allocated stays for map_view_free).
int map_view_init(MapViewSession* map);
// Frees the HUD, the tile cache and the cached picture, and zeroes the record.
void map_view_free(MapViewSession* map);
// Reallocates the canvas to the display's canvas size and recentres the GBA
// origin; the viewport takes the new size. 0 (old canvas kept) when memory
// is short.
int map_view_resize_canvas(MapViewSession* map, SessionPictures* pictures, const Display* display);
// Puts the GBA picture at the centred place the last canvas resize computed.
void map_view_centre(MapViewSession* map, const SessionPictures* pictures);
// map_view_resize_canvas, then what a new canvas size makes stale: a view
// state that was not yet active starts over, the cached map picture is
// dropped, and the picture goes to the centre until the map places it
// again. 0 when the canvas could not be resized.
int map_view_follow_canvas(MapViewSession* map, SessionPictures* pictures, const Display* display);
// Sets the map windows' starting size in percent and whether they are lifted
// out of the picture at all.
void map_view_set_hud(MapViewSession* map, int32_t hud_percent, int32_t extraction);
// A state was loaded: the panels are dropped, nothing published stays on
// screen, and what was derived from the map goes stale.
void map_view_state_loaded(MapViewSession* map);

// A map pixel to keep at a canvas point through a change of the canvas size.
struct CanvasAnchor {
  int32_t known;  // the map snapshot was valid when the point was taken
  int32_t map_x, map_y;
};
// The map pixel now under canvas point (x, y).
CanvasAnchor map_view_anchor_take(const MapViewSession* map, const GameData* game, int32_t x, int32_t y);
// Moves the map so that the anchor's pixel lies at canvas point (x, y), kept
// inside the map; nothing for an anchor that is not known.
void map_view_anchor_place(MapViewSession* map, const GameData* game, const SessionPictures* pictures,
                           const CanvasAnchor* anchor, int32_t x, int32_t y);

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

// Runs after the snapshot of the pass; returns where its time went.
MapPassTicks map_pass_draw(MapViewSession* map, GameData* game, SessionPictures* pictures, const MapViewRun* run);
// The map changed: forgets what was derived from it. Every occasion drops
// the view state and the cached picture; the others as the occasion needs:
// the map's identity, palette learning and tile cache (a new map; after a
// state load or a settings change only when the next pass finds another map
// or other colours in the learned palettes), the previous camera (state
// load, settings), the flag that the last pass was active (all but a new
// map, whose pass sets it) and the map mouse's walk, drag and hover
// (settings, the hotkey).
void map_pass_forget(MapViewSession* map, MapChange change);

// The map's size and camera from the snapshot: where the map is placed, for
// drawing it and for finding the cell under a point alike.
void map_pass_place(MapRenderDesc* desc, const MapSnapshot* snapshot);

// Copies the 240×160 picture (stride 240) to canvas (x, y), clipped to the
// canvas.
void canvas_blit_frame(uint32_t* canvas, int canvas_w, int canvas_h, const uint32_t* picture, int x, int y);
void canvas_fill(uint32_t* canvas, int canvas_w, int canvas_h, uint32_t value);
