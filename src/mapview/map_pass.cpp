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

// The records one pass works on, under the names the session gives them.
struct Pass {
  MapViewSession& map;
  GameData& game;
  SessionPictures& pictures;
  const MapViewRun& run;
  MapPassTicks ticks;
};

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

uint32_t profile_tileset(const Pass* s) { return s->game.profile ? s->game.profile->tileset_addr : 0; }

MapIdentity identity_of(const Pass* s) {
  return MapIdentity{s->game.snapshot.map_id, s->game.snapshot.map_w, s->game.snapshot.map_h,
                     s->game.snapshot.metatile_rows, profile_tileset(s)};
}

bool same_identity(const MapIdentity& a, const MapIdentity& b) {
  return a.map_id == b.map_id && a.map_w == b.map_w && a.map_h == b.map_h && a.metatile_rows == b.metatile_rows &&
         a.tileset_addr == b.tileset_addr;
}

void probe_hp_bars(Pass* s) {
  if (s->game.snapshot.flags & SNAP_HP_BARS) {
    s->map.hp_bars_known = 1;
  } else if (s->map.hp_bars_known) {
    s->game.snapshot.flags |= SNAP_HP_BARS;
  } else if (xmap_detect_hp_bars(&s->game.map_reader, &s->game.snapshot)) {
    s->map.hp_bars_known = 1;
    std::fprintf(stderr, "Extended unit HP bars detected\n");
    s->game.snapshot.flags |= SNAP_HP_BARS;
  }
}

MapRenderDesc build_render_desc(Pass* s) {
  MapRenderDesc d{};
  map_pass_place(&d, &s->game.snapshot);
  d.metatile_rows = s->game.snapshot.metatile_rows;
  d.fog_rows = s->game.snapshot.fog_rows;
  d.tileset = profile_tileset(s);
  d.bg_tile_base = TERRAIN_BG_TILE_BASE;
  d.bg_palette_base = TERRAIN_BG_PALETTE_BASE;
  d.learning = &s->map.learning;
  d.cache = s->map.tile_cache;
  return d;
}

bool cached_render_fits_canvas(const Pass* s) {
  return s->map.cached_render_valid && s->map.cached_render.pixels &&
         s->map.cached_render.width == s->pictures.canvas_w && s->map.cached_render.height == s->pictures.canvas_h;
}

size_t canvas_pixels(const Pass* s) {
  return static_cast<size_t>(s->pictures.canvas_w) * static_cast<size_t>(s->pictures.canvas_h);
}

void restore_cached_render(Pass* s) {
  std::memcpy(s->pictures.canvas, s->map.cached_render.pixels, canvas_pixels(s) * sizeof(uint32_t));
}

// Grown only, never shrunk, so a steady canvas costs one copy per pass and no
// allocation. A failed growth keeps the previous picture.
void save_cached_render(Pass* s, const FramePlacement& placement) {
  const size_t needed = canvas_pixels(s);
  CachedRender& c = s->map.cached_render;
  if (c.capacity < needed) {
    auto* grown = static_cast<uint32_t*>(std::realloc(c.pixels, needed * sizeof(uint32_t)));
    if (!grown) return;
    c.pixels = grown;
    c.capacity = needed;
  }
  std::memcpy(c.pixels, s->pictures.canvas, needed * sizeof(uint32_t));
  c.width = s->pictures.canvas_w;
  c.height = s->pictures.canvas_h;
  c.placement = placement;
  s->map.cached_render_valid = 1;
}

uint64_t ticks() { return SDL_GetPerformanceCounter(); }

// Learning, rendering and alignment of one enabled pass that is not the
// frozen shortcut. Returns whether the map is shown; *placement is the
// pass's placement and match.
int learn_and_render(Pass* s, FramePlacement* placement) {
  const unsigned learned =
      terrain_learn_palettes(&s->game.map_reader, &s->map.render_desc, s->pictures.frame, GBA_SCREEN_W);
  if (learned > 0) {
    std::fprintf(stderr, "Terrain palette: learned %u bank%s (normal=%04X fog=%04X)\n", learned,
                 learned == 1 ? "" : "s", s->map.learning.learned[0], s->map.learning.learned[1]);
  }

  uint64_t start = ticks();
  const bool rendered = terrain_render_map(&s->game.map_reader, &s->map.render_desc, &s->map.viewport,
                                           s->pictures.canvas, s->pictures.canvas_w);
  s->ticks.terrain += ticks() - start;

  int map_like = 0;
  if (rendered) {
    const bool camera_moved = s->map.prev_camera_known && (s->game.snapshot.camera_x != s->map.prev_camera_x ||
                                                       s->game.snapshot.camera_y != s->map.prev_camera_y);
    const int radius = camera_moved ? XMAP_FOLLOW_RADIUS : 0;
    start = ticks();
    *placement = align_find_offset(s->pictures.frame, GBA_SCREEN_W, GBA_SCREEN_H, GBA_SCREEN_W, s->pictures.canvas,
                                   s->pictures.canvas_w, s->pictures.canvas_h, s->pictures.canvas_w,
                                   s->map.viewport.gba_x, s->map.viewport.gba_y, radius);
    s->ticks.alignment += ticks() - start;
    map_like = placement->match >= XMAP_MATCH_MAP_LIKE;
  } else {
    *placement = FramePlacement{s->pictures.gba_origin_x, s->pictures.gba_origin_y, 0};
  }
  // The game's range squares cover so much of the map that the picture no
  // longer matches it, yet it is still the map.
  if (xmap_range_overlay_available(&s->game.snapshot)) map_like = 1;

  const int32_t before = s->map.view_state.state;
  const int32_t state =
      xmap_view_state_update(&s->map.view_state, rendered ? 1 : 0, map_like, s->game.snapshot.windows_visible != 0);
  int shown = state == XMAP_STATE_ACTIVE;
  s->map.last_pass_active = shown;

  if (state == XMAP_STATE_FROZEN && s->map.cached_render_valid) {
    // A cached picture of another size would not line up with this canvas;
    // without it the pass shows no map.
    if (cached_render_fits_canvas(s)) {
      restore_cached_render(s);
      *placement = s->map.cached_render.placement;
      shown = 1;
    }
  } else if (state == XMAP_STATE_ACTIVE) {
    start = ticks();
    xmap_draw_range_overlay(&s->game.map_reader, &s->game.snapshot, &s->map.viewport, s->pictures.canvas,
                            s->pictures.canvas_w);
    const int sprites = xmap_draw_units(&s->game.map_reader, &s->game.snapshot, &s->map.viewport, s->pictures.canvas,
                                        s->pictures.canvas_w, s->run.frame_index);
    s->ticks.units += ticks() - start;
    s->map.sprites_drawn = sprites > 0 ? static_cast<uint32_t>(sprites) : 0;
    save_cached_render(s, *placement);
    // The picture matched the map, so these are the map's own colours.
    s->map.map_palette_digest = terrain_learned_palette_digest(&s->game.map_reader, &s->map.render_desc);
  }

  // The placement holds the alignment's match, the cached picture's when
  // that is shown, and 0 when nothing was rendered.
  if (state != before)
    std::fprintf(stderr, "Extended renderer %s (visual match %u%%)\n", xmap_view_state_name(state),
                 placement->match);
  if (s->run.terrain_drawn) s->run.terrain_drawn(s->run.context);
  return shown;
}

// One enabled pass; returns whether the map is shown.
int enabled_pass(Pass* s, FramePlacement* placement) {
  const MapIdentity identity = identity_of(s);
  bool same_map = s->map.map_identity_known && same_identity(identity, s->map.map_identity);

  const MapHeader header = snap_header_of(&s->game.snapshot);
  const bool follow = s->map.prev_camera_known && same_map && s->map.last_pass_active &&
                      s->game.snapshot.input_lock == 0 && s->game.snapshot.chapter_byte15 == 0 &&
                      s->game.snapshot.windows_visible == 0;
  if (follow) {
    xmap_viewport_follow(&s->map.map_mouse.origin_x, &s->map.map_mouse.origin_y, &header, &s->map.viewport,
                         s->pictures.gba_origin_x, s->pictures.gba_origin_y, s->map.prev_camera_x,
                         s->map.prev_camera_y);
  } else {
    xmap_viewport_clamp(&s->map.map_mouse.origin_x, &s->map.map_mouse.origin_y, &header, &s->map.viewport,
                        s->pictures.gba_origin_x, s->pictures.gba_origin_y);
  }

  s->map.render_desc = build_render_desc(s);
  if (same_map && s->map.map_recheck)
    same_map = terrain_learned_palette_digest(&s->game.map_reader, &s->map.render_desc) == s->map.map_palette_digest;
  s->map.map_recheck = 0;
  if (!same_map) {
    map_pass_forget(&s->map, MAP_CHANGE_NEW_MAP);
    s->map.map_identity = identity;
    s->map.map_identity_known = 1;
  }

  int shown = 0;
  if (s->game.snapshot.windows_visible && s->map.view_state.state == XMAP_STATE_FROZEN &&
      cached_render_fits_canvas(s)) {
    // The game covers its map: show the last good picture, and learn nothing
    // from a frame that is mostly windows.
    restore_cached_render(s);
    xmap_view_state_update(&s->map.view_state, 1, 0, 1);
    *placement = s->map.cached_render.placement;
    shown = 1;
    s->map.last_pass_active = 0;
  } else {
    shown = learn_and_render(s, placement);
  }

  s->map.prev_camera_x = s->game.snapshot.camera_x;
  s->map.prev_camera_y = s->game.snapshot.camera_y;
  s->map.prev_camera_known = 1;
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
  Pass pass{*map, *game, *pictures, *run, MapPassTicks{}};
  Pass* s = &pass;
  s->map.map_shown = 0;
  s->map.sprites_drawn = 0;

  if (s->game.snapshot_ok) probe_hp_bars(s);

  const int enabled = s->run.settings->extended && s->game.snapshot_ok && !s->run.inventory_open;
  FramePlacement placement{s->pictures.gba_origin_x, s->pictures.gba_origin_y, 0};
  int shown = 0;
  if (enabled) {
    shown = enabled_pass(s, &placement);
  } else {
    xmap_view_state_reset(&s->map.view_state);
    s->map.prev_camera_known = 0;
    s->map.last_pass_active = 0;
  }

  if (!s->map.last_pass_active) {
    xmap_mouse_stop_walk(&s->map.map_mouse);
    s->map.map_mouse.panning = 0;
  }

  if (!shown) {
    map_view_centre(&s->map, &s->pictures);
    s->map.cached_render_valid = 0;
    s->map.prev_camera_known = 0;
    s->map.map_mouse.origin_x = 0;
    s->map.map_mouse.origin_y = 0;
    canvas_fill(s->pictures.canvas, s->pictures.canvas_w, s->pictures.canvas_h, XMAP_BACKDROP);
    if (s->game.rom_is_fe8 && !s->map.inactive_reported) {
      std::fprintf(stderr, "Extended renderer inactive: no validated tactical-map state\n");
      s->map.inactive_reported = 1;
    }
  }
  s->map.map_shown = shown;

  placement = xmap_frame_placement(shown, s->pictures.canvas_w, s->pictures.canvas_h, &placement);
  const LetterboxFrame output = display_letterbox_frame(s->run.display);
  const int hud_enabled = s->game.snapshot_ok && s->map.last_pass_active && !s->run.inventory_open;
  const uint32_t* picture = hud_build_overlay(s->map.hud, &output, &s->game.map_reader, &s->game.snapshot,
                                              s->pictures.frame, hud_enabled, placement.x, placement.y);
  canvas_blit_frame(s->pictures.canvas, s->pictures.canvas_w, s->pictures.canvas_h, picture, placement.x, placement.y);
  return s->ticks;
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
