#include "host/capture.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/file_replace.h"
#include "host/session.h"

int capture_save_bmp(const char* path, const uint32_t* pixels, int w, int h) {
  if (!path || !pixels || w <= 0 || h <= 0) return 0;
  // SDL only reads the pixels; the surface merely wraps them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32, w * 4,
                                                            SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return 0;
  const int result = SDL_SaveBMP_RW(surface, SDL_RWFromFile(path, "wb"), 1);
  SDL_FreeSurface(surface);
  return result == 0;
}

int capture_composed_due(const CommandLineOptions* options, uint32_t frame_index, uint64_t frames_presented,
                         int inventory_open, int large_map_ready) {
  if (!options || !options->capture) return 0;
  if (options->seek_large_map) return large_map_ready || frame_index >= SEEK_LARGE_MAP_FRAME_LIMIT;
  // No frame runs while the inventory manager is open, so presented frames
  // count instead.
  return frame_index >= options->capture_after || (inventory_open && frames_presented >= options->capture_after);
}

void capture_state_out_step(GameSession* s) {
  if (!s->large_map_ready || !s->options.state_out || s->state_out_done) return;
  // Written beside the target and renamed over it, so a failed write never
  // leaves a truncated state where a good one was.
  if (state_write_named(s->core, s->options.state_out)) {
    std::fprintf(stderr, "Saved large-map state: %s\n", s->options.state_out);
  } else {
    std::fprintf(stderr, "Unable to save large-map state: %s\n", s->options.state_out);
    s->capture_failed = 1;
  }
  s->state_out_done = 1;
}

void capture_composed_step(GameSession* s) {
  if (!capture_composed_due(&s->options, s->frame_index, s->perf.frames_presented, s->inv.open,
                            s->large_map_ready))
    return;
  uint32_t* image = hud_compose_capture(s->hud, &s->display, s->canvas);
  const int w = image ? s->hud->published.width : s->canvas_w;
  const int h = image ? s->hud->published.height : s->canvas_h;
  if (capture_save_bmp(s->options.capture, image ? image : s->canvas, w, h)) {
    std::fprintf(stderr, "Saved capture: %s (extended=%s, map=%ux%u, sprites=%u)\n", s->options.capture,
                 s->map_shown ? "yes" : "no", s->snapshot_ok ? s->snapshot.map_w : 0u,
                 s->snapshot_ok ? s->snapshot.map_h : 0u, s->sprites_drawn);
  } else {
    std::fprintf(stderr, "Unable to save capture '%s': %s\n", s->options.capture, SDL_GetError());
    s->capture_failed = 1;
  }
  std::free(image);
  if (s->snapshot_ok)
    std::fprintf(stderr, "Final FE8 cursor: %u,%u\n", s->snapshot.cursor_x, s->snapshot.cursor_y);
  s->running = 0;
}

void capture_terrain_step(GameSession* s) {
  if (!s->options.capture_terrain || s->terrain_capture_done || s->frame_index < s->options.capture_after) return;
  if (capture_save_bmp(s->options.capture_terrain, s->canvas, s->canvas_w, s->canvas_h)) {
    std::fprintf(stderr,
                 "Saved terrain capture: %s (map=%ux%u, rows=%08X, config=%08X, palette-banks=%04X/%04X)\n",
                 s->options.capture_terrain, s->snapshot.map_w, s->snapshot.map_h, s->snapshot.metatile_rows,
                 s->render_desc.tileset, s->learning.learned[0], s->learning.learned[1]);
  } else {
    std::fprintf(stderr, "Unable to save terrain capture '%s': %s\n", s->options.capture_terrain, SDL_GetError());
    s->capture_failed = 1;
  }
  s->terrain_capture_done = 1;
}
