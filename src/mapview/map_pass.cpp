// The large map's block of the runner's pass: decide whether the map is
// shown, keep learning, cache and viewport on the map the game is on, render
// and align, draw the overlays, keep the last good picture for the moments
// the game covers its map, and place the GBA picture on the canvas.
#include "mapview/map_pass.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "mapview/overlays.h"
#include "shared/settings.h"

namespace {

// What each MapChange forgets besides the view state and the cached picture.
// A state load or a settings change usually leaves the game on the same map:
// what was learned of it stays unless the next pass finds the map or its
// colours changed (recheck), for off-screen fog cells are drawn only from
// what earlier passes learned.
struct MapForgetting {
  bool map;      // identity, palette learning, tile cache
  bool recheck;  // the next pass compares the map's colours as well
  bool camera;   // the previous camera
  bool active;   // the last pass ended active
  bool mouse;    // walk, queued press, drag and hover
};
constexpr std::array<MapForgetting, MAP_CHANGE_COUNT> MAP_FORGETTING = {{
    {false, true, true, true, false},    // state loaded
    {false, true, true, true, true},     // settings
    {false, false, false, true, true},   // renderer toggled
    {true, false, false, false, false},  // new map
}};

uint32_t profile_tileset(const GameData& game) { return game.profile ? game.profile->tileset_addr : 0; }

MapIdentity identity_of(const GameData& game) {
  return MapIdentity{game.snapshot.map_id, game.snapshot.map_w, game.snapshot.map_h, game.snapshot.metatile_rows,
                     profile_tileset(game)};
}

bool same_identity(const MapIdentity& a, const MapIdentity& b) {
  return a.map_id == b.map_id && a.map_w == b.map_w && a.map_h == b.map_h && a.metatile_rows == b.metatile_rows &&
         a.tileset_addr == b.tileset_addr;
}

void probe_hp_bars(MapViewSession& map, GameData& game) {
  if (game.snapshot.flags & SNAP_HP_BARS) {
    map.hp_bars_known = 1;
  } else if (map.hp_bars_known) {
    game_data_note_hp_bars(&game);
  } else if (xmap_detect_hp_bars(&game.reader, &game.snapshot)) {
    map.hp_bars_known = 1;
    std::fprintf(stderr, "Extended unit HP bars detected\n");
    game_data_note_hp_bars(&game);
  }
}

MapRenderDesc build_render_desc(MapViewSession& map, const GameData& game) {
  MapRenderDesc d{};
  map_pass_place(&d, &game.snapshot);
  d.metatile_rows = game.snapshot.metatile_rows;
  d.fog_rows = game.snapshot.fog_rows;
  d.tileset = profile_tileset(game);
  d.bg_tile_base = TERRAIN_BG_TILE_BASE;
  d.bg_palette_base = TERRAIN_BG_PALETTE_BASE;
  d.learning = &map.learning;
  d.cache = map.tile_cache;
  return d;
}

bool cached_render_fits_canvas(const MapViewSession& map, const SessionPictures& pictures) {
  return map.cached_render_valid && map.cached_render.pixels && map.cached_render.width == pictures.canvas_w &&
         map.cached_render.height == pictures.canvas_h;
}

size_t canvas_pixels(const SessionPictures& pictures) {
  return static_cast<size_t>(pictures.canvas_w) * static_cast<size_t>(pictures.canvas_h);
}

void restore_cached_render(const MapViewSession& map, SessionPictures& pictures) {
  std::memcpy(pictures.canvas, map.cached_render.pixels, canvas_pixels(pictures) * sizeof(uint32_t));
}

// Grown only, never shrunk, so a steady canvas costs one copy per pass and no
// allocation. A failed growth keeps the previous picture.
void save_cached_render(MapViewSession& map, const SessionPictures& pictures, const FramePlacement& placement) {
  const size_t needed = canvas_pixels(pictures);
  CachedRender& c = map.cached_render;
  if (c.capacity < needed) {
    auto* grown = static_cast<uint32_t*>(std::realloc(c.pixels, needed * sizeof(uint32_t)));
    if (!grown) return;
    c.pixels = grown;
    c.capacity = needed;
  }
  std::memcpy(c.pixels, pictures.canvas, needed * sizeof(uint32_t));
  c.width = pictures.canvas_w;
  c.height = pictures.canvas_h;
  c.placement = placement;
  map.cached_render_valid = 1;
}

uint64_t ticks() { return SDL_GetPerformanceCounter(); }

// Learning, rendering and alignment of one enabled pass that is not the
// frozen shortcut. Returns whether the map is shown; *placement is the
// pass's placement and match.
int learn_and_render(MapViewSession& map, const GameData& game, SessionPictures& pictures, const MapViewRun& run,
                     MapPassTicks& spent, FramePlacement* placement) {
  const unsigned learned = terrain_learn_palettes(&game.reader, &map.render_desc, pictures.frame, GBA_SCREEN_W);
  if (learned > 0) {
    std::fprintf(stderr, "Terrain palette: learned %u bank%s (normal=%04X fog=%04X)\n", learned,
                 learned == 1 ? "" : "s", map.learning.learned[0], map.learning.learned[1]);
  }

  uint64_t start = ticks();
  const bool rendered =
      terrain_render_map(&game.reader, &map.render_desc, &map.viewport, pictures.canvas, pictures.canvas_w);
  spent.terrain += ticks() - start;

  int map_like = 0;
  if (rendered) {
    const bool camera_moved = map.prev_camera_known && (game.snapshot.camera_x != map.prev_camera_x ||
                                                        game.snapshot.camera_y != map.prev_camera_y);
    const int radius = camera_moved ? XMAP_FOLLOW_RADIUS : 0;
    start = ticks();
    *placement =
        align_find_offset(pictures.frame, GBA_SCREEN_W, GBA_SCREEN_H, GBA_SCREEN_W, pictures.canvas, pictures.canvas_w,
                          pictures.canvas_h, pictures.canvas_w, map.viewport.gba_x, map.viewport.gba_y, radius);
    spent.alignment += ticks() - start;
    map_like = placement->match >= XMAP_MATCH_MAP_LIKE;
  } else {
    *placement = FramePlacement{pictures.gba_origin_x, pictures.gba_origin_y, 0};
  }
  // The game's range squares cover so much of the map that the picture no
  // longer matches it, yet it is still the map.
  if (xmap_range_overlay_available(&game.snapshot)) map_like = 1;

  const int32_t before = map.view_state.state;
  const int32_t state =
      xmap_view_state_update(&map.view_state, rendered ? 1 : 0, map_like, game.snapshot.windows_visible != 0);
  int shown = state == XMAP_STATE_ACTIVE;
  map.last_pass_active = shown;

  if (state == XMAP_STATE_FROZEN && map.cached_render_valid) {
    // A cached picture of another size would not line up with this canvas;
    // without it the pass shows no map.
    if (cached_render_fits_canvas(map, pictures)) {
      restore_cached_render(map, pictures);
      *placement = map.cached_render.placement;
      shown = 1;
    }
  } else if (state == XMAP_STATE_ACTIVE) {
    start = ticks();
    xmap_draw_range_overlay(&game.reader, &game.snapshot, &map.viewport, pictures.canvas, pictures.canvas_w);
    const int sprites = xmap_draw_units(&game.reader, &game.snapshot, &map.viewport, pictures.canvas,
                                        pictures.canvas_w, run.frame_index);
    spent.units += ticks() - start;
    map.sprites_drawn = sprites > 0 ? static_cast<uint32_t>(sprites) : 0;
    save_cached_render(map, pictures, *placement);
    // The picture matched the map, so these are the map's own colours.
    map.map_palette_digest = terrain_learned_palette_digest(&game.reader, &map.render_desc);
  }

  // The placement holds the alignment's match, the cached picture's when
  // that is shown, and 0 when nothing was rendered.
  if (state != before)
    std::fprintf(stderr, "Extended renderer %s (visual match %u%%)\n", xmap_view_state_name(state), placement->match);
  if (run.terrain_drawn) run.terrain_drawn(run.context);
  return shown;
}

// One enabled pass; returns whether the map is shown.
int enabled_pass(MapViewSession& map, const GameData& game, SessionPictures& pictures, const MapViewRun& run,
                 MapPassTicks& spent, FramePlacement* placement) {
  const MapIdentity identity = identity_of(game);
  bool same_map = map.map_identity_known && same_identity(identity, map.map_identity);

  const MapHeader header = snap_header_of(&game.snapshot);
  const bool follow = map.prev_camera_known && same_map && map.last_pass_active && game.snapshot.input_lock == 0 &&
                      game.snapshot.chapter_byte15 == 0 && game.snapshot.windows_visible == 0;
  if (follow) {
    xmap_viewport_follow(&map.map_mouse.origin_x, &map.map_mouse.origin_y, &header, &map.viewport,
                         pictures.gba_origin_x, pictures.gba_origin_y, map.prev_camera_x, map.prev_camera_y);
  } else {
    xmap_viewport_clamp(&map.map_mouse.origin_x, &map.map_mouse.origin_y, &header, &map.viewport, pictures.gba_origin_x,
                        pictures.gba_origin_y);
  }

  map.render_desc = build_render_desc(map, game);
  if (same_map && map.map_recheck)
    same_map = terrain_learned_palette_digest(&game.reader, &map.render_desc) == map.map_palette_digest;
  map.map_recheck = 0;
  if (!same_map) {
    map_pass_forget(&map, MAP_CHANGE_NEW_MAP);
    map.map_identity = identity;
    map.map_identity_known = 1;
  }

  int shown = 0;
  if (game.snapshot.windows_visible && map.view_state.state == XMAP_STATE_FROZEN &&
      cached_render_fits_canvas(map, pictures)) {
    // The game covers its map: show the last good picture, and learn nothing
    // from a frame that is mostly windows.
    restore_cached_render(map, pictures);
    xmap_view_state_update(&map.view_state, 1, 0, 1);
    *placement = map.cached_render.placement;
    shown = 1;
    map.last_pass_active = 0;
  } else {
    shown = learn_and_render(map, game, pictures, run, spent, placement);
  }

  map.prev_camera_x = game.snapshot.camera_x;
  map.prev_camera_y = game.snapshot.camera_y;
  map.prev_camera_known = 1;
  return shown;
}

}  // namespace

void canvas_fill(uint32_t* canvas, int canvas_w, int canvas_h, uint32_t value) {
  if (!canvas || canvas_w <= 0 || canvas_h <= 0) return;
  std::fill_n(canvas, static_cast<size_t>(canvas_w) * static_cast<size_t>(canvas_h), value);
}

void canvas_blit_frame(uint32_t* canvas, int canvas_w, int canvas_h, const uint32_t* picture, int x, int y) {
  if (!canvas || !picture || canvas_w <= 0 || canvas_h <= 0) return;
  const int x0 = std::max(x, 0), x1 = std::min(x + GBA_SCREEN_W, canvas_w);
  const int y0 = std::max(y, 0), y1 = std::min(y + GBA_SCREEN_H, canvas_h);
  if (x0 >= x1 || y0 >= y1) return;
  for (int cy = y0; cy < y1; ++cy) {
    const uint32_t* src = picture + static_cast<size_t>(cy - y) * GBA_SCREEN_W + (x0 - x);
    std::memcpy(canvas + static_cast<size_t>(cy) * canvas_w + x0, src, static_cast<size_t>(x1 - x0) * 4);
  }
}

void map_pass_place(MapRenderDesc* desc, const MapSnapshot* snapshot) {
  desc->map_w = snapshot->map_w;
  desc->map_h = snapshot->map_h;
  desc->camera_x = snapshot->camera_x;
  desc->camera_y = snapshot->camera_y;
}

void map_pass_forget(MapViewSession* map, MapChange change) {
  if (!map || change < 0 || change >= MAP_CHANGE_COUNT) return;
  const MapForgetting& forget = MAP_FORGETTING[change];
  if (forget.map) {
    map->map_identity_known = 0;
    terrain_reset_learning(&map->learning);
    terrain_cache_invalidate(map->tile_cache);
  }
  if (forget.recheck) map->map_recheck = 1;
  xmap_view_state_reset(&map->view_state);
  map->cached_render_valid = 0;
  if (forget.camera) map->prev_camera_known = 0;
  if (forget.active) map->last_pass_active = 0;
  if (forget.mouse) xmap_mouse_reset(&map->map_mouse);
}

MapPassTicks map_pass_draw(MapViewSession* map, GameData* game, SessionPictures* pictures, const MapViewRun* run) {
  MapPassTicks spent{};
  map->map_shown = 0;
  map->sprites_drawn = 0;

  if (game->snapshot_ok) probe_hp_bars(*map, *game);

  const int enabled = run->settings->extended && game->snapshot_ok && !run->inventory_open;
  FramePlacement placement{pictures->gba_origin_x, pictures->gba_origin_y, 0};
  int shown = 0;
  // The item manager covers the canvas while the game stands still under
  // it: what the map view had reached, active or frozen with its picture,
  // still holds when it closes, so the first frame after shows the map.
  const int held = run->inventory_open;
  if (enabled) {
    shown = enabled_pass(*map, *game, *pictures, *run, spent, &placement);
  } else {
    if (!held) xmap_view_state_reset(&map->view_state);
    map->prev_camera_known = 0;
    map->last_pass_active = 0;
  }

  if (!map->last_pass_active) {
    xmap_mouse_stop_walk(&map->map_mouse);
    map->map_mouse.panning = 0;
  }

  if (!shown) {
    map_view_centre(map, pictures);
    if (!held) map->cached_render_valid = 0;
    map->prev_camera_known = 0;
    map->map_mouse.origin_x = 0;
    map->map_mouse.origin_y = 0;
    canvas_fill(pictures->canvas, pictures->canvas_w, pictures->canvas_h, XMAP_BACKDROP);
    if (game->rom_is_fe8 && !map->inactive_reported) {
      std::fprintf(stderr, "Extended renderer inactive: no validated tactical-map state\n");
      map->inactive_reported = 1;
    }
  }
  map->map_shown = shown;

  placement = xmap_frame_placement(shown, pictures->canvas_w, pictures->canvas_h, &placement);
  const LetterboxFrame output = display_letterbox_frame(run->display);
  const int hud_enabled = game->snapshot_ok && map->last_pass_active && !run->inventory_open;
  const uint32_t* picture = hud_build_overlay(map->hud, &output, &game->reader, &game->snapshot, pictures->frame,
                                              hud_enabled, placement.x, placement.y);
  canvas_blit_frame(pictures->canvas, pictures->canvas_w, pictures->canvas_h, picture, placement.x, placement.y);
  return spent;
}

int map_view_init(MapViewSession* map) {
  map->hud = static_cast<HudOverlay*>(std::calloc(1, sizeof(HudOverlay)));
  map->tile_cache = terrain_cache_create();
  return map->hud && map->tile_cache ? 1 : 0;
}

void map_view_free(MapViewSession* map) {
  std::free(map->cached_render.pixels);
  terrain_cache_free(map->tile_cache);
  hud_free_overlay(map->hud);
  std::free(map->hud);
  *map = MapViewSession{};
}

void map_view_centre(MapViewSession* map, const SessionPictures* pictures) {
  map->viewport.gba_x = pictures->gba_origin_x;
  map->viewport.gba_y = pictures->gba_origin_y;
}

int map_view_resize_canvas(MapViewSession* map, SessionPictures* pictures, const Display* display) {
  const int w = display->canvas_w, h = display->canvas_h;
  if (!pictures_resize_canvas(pictures, w, h)) return 0;
  map->viewport.canvas_w = w;
  map->viewport.canvas_h = h;
  return 1;
}

int map_view_follow_canvas(MapViewSession* map, SessionPictures* pictures, const Display* display) {
  if (!map_view_resize_canvas(map, pictures, display)) return 0;
  if (map->view_state.state != XMAP_STATE_ACTIVE) {
    xmap_view_state_reset(&map->view_state);
    map->last_pass_active = 0;
  }
  map->cached_render_valid = 0;
  map_view_centre(map, pictures);
  return 1;
}

void map_view_set_hud(MapViewSession* map, int32_t hud_percent, int32_t extraction) {
  map->hud->hud_percent = hud_percent;
  map->hud->extraction_enabled = extraction ? 1 : 0;
}

void map_view_state_loaded(MapViewSession* map) {
  hud_reset_panels(map->hud);
  map->hud->published.pixels = nullptr;
  map_pass_forget(map, MAP_CHANGE_STATE_LOADED);
}

CanvasAnchor map_view_anchor_take(const MapViewSession* map, const GameData* game, int32_t x, int32_t y) {
  if (!game->snapshot_ok) return CanvasAnchor{0, 0, 0};
  return CanvasAnchor{1, game->snapshot.camera_x + x - map->viewport.gba_x,
                      game->snapshot.camera_y + y - map->viewport.gba_y};
}

void map_view_anchor_place(MapViewSession* map, const GameData* game, const SessionPictures* pictures,
                           const CanvasAnchor* anchor, int32_t x, int32_t y) {
  if (!anchor->known) return;
  XmapMouseState& mouse = map->map_mouse;
  mouse.origin_x = anchor->map_x - game->snapshot.camera_x - x + pictures->gba_origin_x;
  mouse.origin_y = anchor->map_y - game->snapshot.camera_y - y + pictures->gba_origin_y;
  const MapHeader header = snap_header_of(&game->snapshot);
  xmap_viewport_clamp(&mouse.origin_x, &mouse.origin_y, &header, &map->viewport, pictures->gba_origin_x,
                      pictures->gba_origin_y);
}
