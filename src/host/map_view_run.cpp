/*
 * Connects the session to the map view. app_map_view_run packs the settings, display,
 * inventory-open flag, frame index and terrain callback into a new MapViewRun for each call, so
 * every map step sees current values. The callback runs the terrain capture step with the session
 * as its context.
 */
#include "host/map_view_run.h"

#include "host/capture.h"
#include "host/session.h"
#include "mapview/map_mouse.h"
#include "mapview/map_pass.h"

namespace {

void terrain_drawn(void* session) { capture_terrain_step(static_cast<GameSession*>(session)); }

}  // namespace

MapViewRun app_map_view_run(GameSession* s) {
  return MapViewRun{&s->settings, &s->display, s->inventory.inv.open, s->pacing.frame_index, terrain_drawn, s};
}

void app_map_pass_draw(GameSession* s) {
  const MapViewRun run = app_map_view_run(s);
  // The tick counts for each stage are added to the performance totals that the run reports.
  const MapPassTicks ticks = map_pass_draw(&s->map, &s->game, &s->pictures, &run);
  s->pacing.perf.terrain += ticks.terrain;
  s->pacing.perf.alignment += ticks.alignment;
  s->pacing.perf.units += ticks.units;
}

int app_map_mouse_event(GameSession* s, const SDL_Event* event) {
  if (!s) return 0;
  const MapViewRun run = app_map_view_run(s);
  return xmap_mouse_event(&s->map, &s->game, &s->pictures, &run, event);
}

void app_map_mouse_retarget(GameSession* s) {
  if (!s) return;
  const MapViewRun run = app_map_view_run(s);
  xmap_mouse_retarget(&s->map, &s->game, &s->pictures, &run);
}
