// The canvas follows the display: it is reallocated to the display's canvas
// size, the GBA picture's centred place is recomputed, and a resize or a zoom
// keeps the map pixel under a chosen canvas point (the centre, the pointer)
// under that point.
#pragma once

#include <cstdint>

#include "mapview/map_pass.h"

struct GameSession;

// Reallocates the canvas to the display's canvas size and recentres the GBA
// origin. 0 (old canvas kept) when memory is short.
int app_resize_canvas(GameSession* session);

// Puts the GBA picture at the centred place the last resize computed.
void app_centre_viewport(GameSession* session);

// The map pixel now under canvas point (x, y).
CanvasAnchor app_anchor_take(const GameSession* session, int32_t x, int32_t y);
// app_resize_canvas, then what a new canvas size makes stale: a view state
// that was not yet active starts over, the cached map picture is dropped,
// and the picture goes to the centre until the map places it again. 0 when
// the canvas could not be resized.
int app_canvas_follow_display(GameSession* session);
// Moves the map so that the anchor's pixel lies at canvas point (x, y), kept
// inside the map; nothing for an anchor that is not known.
void app_anchor_place(GameSession* session, const CanvasAnchor* anchor, int32_t x, int32_t y);
