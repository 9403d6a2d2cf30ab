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

// Runs after the snapshot of the pass.
void map_pass_draw(GameSession* session);
// Forgets the map: identity, learning, tile cache, view state, cached
// render, previous camera and the active flag.
void map_pass_reset(GameSession* session);

// Copies the 240×160 picture (stride 240) to canvas (x, y), clipped to the
// canvas.
void canvas_blit_frame(uint32_t* canvas, int canvas_w, int canvas_h, const uint32_t* picture, int x, int y);
void canvas_fill(uint32_t* canvas, int canvas_w, int canvas_h, uint32_t value);
