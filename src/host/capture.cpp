#include "host/capture.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/file_checks.h"
#include "platform/file_replace.h"
#include "host/session.h"

namespace {

// SDL's file header and its largest info header (BITMAPV5), above the
// pixels of a 32-bit picture.
constexpr size_t BMP_HEADERS_MAX = 14 + 124;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

int capture_save_bmp(const char* path, const uint32_t* pixels, int w, int h) {
  if (!path || !pixels || w <= 0 || h <= 0) return 0;
  // SDL only reads the pixels; the surface merely wraps them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32, w * 4,
                                                            SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return 0;
  // The picture is made in memory and written like a state: through a
  // temporary file renamed over the target, so a full disk never leaves a
  // fragment where the old picture was.
  const size_t room = BMP_HEADERS_MAX + static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  std::unique_ptr<uint8_t, FreeDeleter> bytes(
      room <= static_cast<size_t>(INT32_MAX) ? static_cast<uint8_t*>(std::malloc(room)) : nullptr);
  SDL_RWops* memory = bytes ? SDL_RWFromMem(bytes.get(), static_cast<int>(room)) : nullptr;
  int saved = memory && SDL_SaveBMP_RW(surface, memory, 0) == 0;
  const Sint64 size = memory ? SDL_RWtell(memory) : -1;
  if (memory) SDL_RWclose(memory);
  SDL_FreeSurface(surface);
  if (!bytes) SDL_OutOfMemory();
  if (!saved || size <= 0) return 0;
  int opened = 0;
  if (!file_replace_write(path, bytes.get(), static_cast<size_t>(size), &opened)) {
    // Told as SDL tells a file it cannot open, with the reason, or why the
    // write failed.
    const char* reason = file_error_text(errno);
    if (opened)
      SDL_SetError("%s", reason);
    else
      SDL_SetError("Couldn't open %s: %s", path, reason);
    return 0;
  }
  return 1;
}

int capture_composed_due(const CommandLineOptions* options, uint32_t frame_index, uint64_t frames_presented,
                         int inventory_open, int large_map_ready) {
  if (!options || !options->capture) return 0;
  if (options->seek_large_map && large_map_ready) return 1;
  // A seek that finds no large map gives up after a fixed count. No frame
  // runs while the inventory manager is open, so presented frames count
  // instead, for that count as for --capture-after.
  const uint32_t due = options->seek_large_map ? SEEK_LARGE_MAP_FRAME_LIMIT : options->capture_after;
  return frame_index >= due || (inventory_open && frames_presented >= due);
}

void capture_state_out_step(GameSession* s) {
  if (!s->pacing.large_map_ready || !s->options.state_out || s->outputs.state_out_done) return;
  // Written beside the target and renamed over it, so a failed write never
  // leaves a truncated state where a good one was.
  if (state_write_named(s->core, s->options.state_out)) {
    std::fprintf(stderr, "Saved large-map state: %s\n", s->options.state_out);
  } else {
    std::fprintf(stderr, "Unable to save large-map state: %s: %s\n", s->options.state_out, file_error_text(errno));
    s->outputs.capture_failed = 1;
  }
  s->outputs.state_out_done = 1;
}

void capture_composed_step(GameSession* s) {
  if (!capture_composed_due(&s->options, s->pacing.frame_index, s->pacing.perf.frames_presented, s->inventory.inv.open,
                            s->pacing.large_map_ready))
    return;
  uint32_t* image = hud_compose_capture(s->map.hud, &s->display, s->pictures.canvas);
  const int w = image ? s->map.hud->published.width : s->pictures.canvas_w;
  const int h = image ? s->map.hud->published.height : s->pictures.canvas_h;
  if (capture_save_bmp(s->options.capture, image ? image : s->pictures.canvas, w, h)) {
    std::fprintf(stderr, "Saved capture: %s (extended=%s, map=%ux%u, sprites=%u)\n", s->options.capture,
                 s->map.map_shown ? "yes" : "no", s->game.snapshot_ok ? s->game.snapshot.map_w : 0u,
                 s->game.snapshot_ok ? s->game.snapshot.map_h : 0u, s->map.sprites_drawn);
  } else {
    std::fprintf(stderr, "Unable to save capture '%s': %s\n", s->options.capture, SDL_GetError());
    s->outputs.capture_failed = 1;
  }
  std::free(image);
  if (s->game.snapshot_ok)
    std::fprintf(stderr, "Final FE8 cursor: %u,%u\n", s->game.snapshot.cursor_x, s->game.snapshot.cursor_y);
  s->run.running = 0;
}

void capture_terrain_step(GameSession* s) {
  if (!s->options.capture_terrain || s->outputs.terrain_capture_done || s->pacing.frame_index < s->options.capture_after)
    return;
  if (capture_save_bmp(s->options.capture_terrain, s->pictures.canvas, s->pictures.canvas_w, s->pictures.canvas_h)) {
    std::fprintf(stderr, "Saved terrain capture: %s (map=%ux%u, rows=%08X, config=%08X, palette-banks=%04X/%04X)\n",
                 s->options.capture_terrain, s->game.snapshot.map_w, s->game.snapshot.map_h,
                 s->game.snapshot.metatile_rows, s->map.render_desc.tileset, s->map.learning.learned[0],
                 s->map.learning.learned[1]);
    // The canvas is drawn only from palettes the game has shown; before any,
    // it is one colour, which the user would otherwise take for the map.
    if (!s->map.learning.learned[0] && !s->map.learning.learned[1])
      std::fprintf(stderr,
                   "No terrain had been learned yet by frame %u: the terrain capture holds no map. "
                   "Take it later, once the game shows the map (--capture-after N).\n",
                   s->pacing.frame_index);
  } else {
    std::fprintf(stderr, "Unable to save terrain capture '%s': %s\n", s->options.capture_terrain, SDL_GetError());
    s->outputs.capture_failed = 1;
  }
  s->outputs.terrain_capture_done = 1;
}
