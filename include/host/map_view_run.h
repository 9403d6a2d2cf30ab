// The runner's calls into the large map view: what the view reads of the
// session besides its own record, and the pass and mouse steps over it.
#pragma once

#include "mapview/map_run.h"

struct GameSession;
union SDL_Event;

// The settings, display, inventory flag, frame count, performance totals and
// terrain capture of the session, as the map view sees them.
MapViewRun app_map_view_run(GameSession* session);
// map_pass_draw, xmap_mouse_event and xmap_mouse_retarget over the session.
void app_map_pass_draw(GameSession* session);
int app_map_mouse_event(GameSession* session, const SDL_Event* event);
void app_map_mouse_retarget(GameSession* session);
