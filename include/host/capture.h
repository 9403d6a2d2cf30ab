// Screen captures as 32-bit BMP files, and the rules that decide when a
// capture run takes its picture.
#pragma once

#include <cstdint>

#include "host/cli.h"

// Frame after which a --seek-large-map capture is taken even when the large
// map never became ready.
constexpr uint32_t SEEK_LARGE_MAP_FRAME_LIMIT = 3600;

// Writes w × h canvas pixels (bytes R, G, B, A; rows top to bottom) to
// `path`. Prints nothing; on 0 the caller reports SDL_GetError().
int capture_save_bmp(const char* path, const uint32_t* pixels, int w, int h);

// Whether the composed capture is due in this pass.
int capture_composed_due(const CommandLineOptions* options, uint32_t frame_index, uint64_t frames_presented,
                         int inventory_open, int large_map_ready);

struct GameSession;

// The pass's state-out and composed-capture steps, and the terrain capture
// that the large map's block takes after rendering. A capture that cannot be
// written marks the run as failed.
void capture_state_out_step(GameSession* session);
void capture_composed_step(GameSession* session);
void capture_terrain_step(GameSession* session);
