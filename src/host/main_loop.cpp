// One pass per presented frame: apply what changed, poll events, emulate,
// build the canvas, present, test the capture conditions, wait.
#include <SDL2/SDL.h>

#include <cstdio>

#include "host/canvas.h"
#include "host/capture.h"
#include "host/events.h"
#include "host/inventory_run.h"
#include "host/main_loop.h"
#include "host/map_view_run.h"
#include "host/pointer.h"
#include "host/session.h"
#include "host/state_files.h"
#include "mapview/map_pass.h"
#include "shell/menu.h"

namespace {

// ORed into every copied pixel so the canvas never takes whatever the core left in the top byte.
constexpr uint32_t OPAQUE_ALPHA = 0xff000000u;

uint64_t counter_now(void*) { return SDL_GetPerformanceCounter(); }
void counter_delay(void*, uint32_t ms) { SDL_Delay(ms); }
// Adapts SDL's counter and delay to the PacingClock that pacing_end_pass drives. The context is
// unused.
constexpr PacingClock SDL_CLOCK = {nullptr, counter_now, counter_delay};

void on_state_loaded(GameSession* s) {
  // Recording the generation first makes each load handled once, however many checks follow in the
  // pass.
  s->pacing.last_state_generation = state_generation;
  const InventoryLoop inventory = app_inventory_loop(s);
  inventory_close_for_state_load(&inventory);
  map_view_state_loaded(&s->map);
}

// 0 when the canvas could not follow the window (the loop then ends).
int on_resize(GameSession* s) {
  // Taken before the canvas changes size, so it names the map point under the old centre.
  const CanvasAnchor centre = app_anchor_take(s, s->pictures.canvas_w / 2, s->pictures.canvas_h / 2);
  if (!app_canvas_follow_display(s)) {
    std::fprintf(stderr, "Unable to resize host canvas\n");
    return 0;
  }
  // Keep the map pixel that was at the centre at the centre.
  if (!s->inventory.inv.open) app_anchor_place(s, &centre, s->pictures.canvas_w / 2, s->pictures.canvas_h / 2);
  // Canvas coordinates changed, so a remembered hover cell no longer matches the pointer.
  xmap_mouse_forget_hover(&s->map.map_mouse);
  pointer_after_resize(s);
  return 1;
}

void apply_settings(GameSession* s) {
  Settings* st = &s->settings;
  // Held keys and speed-up are dropped because the new settings may bind keys differently.
  s->input.held_buttons = 0;
  s->input.held_hotkeys = 0;
  if (s->input.speedup_active) app_set_speedup(s, 0);
  if (st->mouse != s->input.last_mouse_setting) {
    s->input.pointer_in_canvas = 0;
    s->input.last_mouse_setting = st->mouse;
    if (!st->mouse && s->input.system_cursor_hidden) {
      SDL_ShowCursor(SDL_ENABLE);
      s->input.system_cursor_hidden = 0;
    }
  }
  if (s->run.audio_opened) audio_set_enabled(&s->audio, st->audio);
  if (!display_set_vsync(&s->display, st->vsync))
    std::fprintf(stderr, "Unable to change VSync: %s\n", SDL_GetError());
  // The filter stays off while the inventory manager is open, matching its native-resolution
  // display.
  if (!display_set_filter(&s->display, s->inventory.inv.open ? 0 : st->filter))
    std::fprintf(stderr, "Unable to apply shader '%s'\n", display_filter_name(st->filter));
  game_data_recognise(&s->game);
  map_pass_forget(&s->map, MAP_CHANGE_SETTINGS);
  // Matching the counter makes app_run_pass apply each settings change once.
  s->pacing.last_change_counter = st->change_counter;
  // The deadline restarts at now, so time spent applying is not caught up with a burst of passes.
  pacing_restart(&s->pacing, SDL_GetPerformanceCounter());
  std::fprintf(stderr,
               "Settings applied: audio=%s VSync=%s extensions=%s mouse=%s shader=%s zoom=%.1f%% speed-up=%s\n",
               settings_on_off(st->audio), settings_on_off(s->display.vsync), settings_on_off(st->extended),
               settings_on_off(st->mouse), display_filter_name(st->filter), st->zoom_sensitivity * 100.0,
               settings_speed_name(st->speed));
}

// Runs one frame per pass at normal speed, factor frames during speed-up, and for factor 0 up to
// PASS_MAX_FRAMES, stopping early once the pass budget is spent. Example: a speed factor of 3 runs
// 3 frames per pass.
void emulate(GameSession* s) {
  inventory_forget_undo(&s->inventory);
  const int factor = s->input.speedup_active ? settings_speed_factor(s->settings.speed) : 1;
  const uint32_t frames = app_frames_per_pass(s->input.speedup_active, factor);
  const uint64_t burst_start = SDL_GetPerformanceCounter();
  for (uint32_t i = 0; i < frames; ++i) {
    const uint64_t start = SDL_GetPerformanceCounter();
    ++s->pacing.frame_index;
    // Scripted keys run only until the large map is ready.
    const uint32_t script =
        s->options.auto_continue && !s->pacing.large_map_ready ? auto_continue_keys(s->pacing.frame_index) : 0;
    const uint32_t path_keys = mouse_path_step(&s->map.map_mouse.path, &s->game.header,
                                               s->settings.mouse && s->game.header_ok && s->map.last_pass_active);
    // A tapped button is pressed for every frame of this pass.
    s->core->setKeys(s->core, script | path_keys | s->input.held_buttons | s->input.tapped_buttons);
    s->core->runFrame(s->core);
    ++s->pacing.perf.frames_emulated;
    s->pacing.perf.emulation += SDL_GetPerformanceCounter() - start;
    // The next frame's path step must see where the cursor went.
    game_data_read_header(&s->game);
    if (factor == 0 &&
        app_pass_budget_exceeded(i + 1, SDL_GetPerformanceCounter() - burst_start, s->pacing.perf_frequency))
      break;
  }
}

// Copies all GBA_SCREEN_W x GBA_SCREEN_H pixels of the core's buffer into the frame the map pass
// draws from.
void copy_frame(GameSession* s) {
  constexpr size_t pixels = static_cast<size_t>(GBA_SCREEN_W) * GBA_SCREEN_H;
  for (size_t i = 0; i < pixels; ++i) s->pictures.frame[i] = s->pictures.video_buffer[i] | OPAQUE_ALPHA;
}

void present(GameSession* s) {
  // The overlay is finished before presenting, so the frame shows this pass's HUD.
  hud_finish_overlay(s->map.hud);
  const uint64_t start = SDL_GetPerformanceCounter();
  const int ok = display_present(&s->display, s->pictures.canvas, &s->map.hud->published);
  s->pacing.perf.present += SDL_GetPerformanceCounter() - start;
  ++s->pacing.perf.frames_presented;
  // A failed present stops the loop through running, after its time is still counted.
  if (!ok) {
    std::fprintf(stderr, "Video presentation failed: %s\n", SDL_GetError());
    s->run.running = 0;
  }
}

}  // namespace

PassEnd app_run_pass(GameSession* s) {
  app_inventory_pass_begin(s);
  if (state_generation != s->pacing.last_state_generation) on_state_loaded(s);
  // A canvas that cannot follow a resize ends the loop before any event or emulation.
  if (display_on_resize(&s->display) && !on_resize(s)) return PASS_END_LOOP;
  if (s->settings.change_counter != s->pacing.last_change_counter) apply_settings(s);
  game_data_read_header(&s->game);
  // A failed automatic open ends the loop; the exit code is already set to 1.
  if (s->inventory.pending_inventory && s->game.rom_is_fe8 && app_inventory_try_auto_open(s) < 0)
    return PASS_END_LOOP;
  app_map_mouse_retarget(s);

  // Tested each pass until the readiness streak completes, and the message is printed only on the
  // pass that completes it.
  if (!s->pacing.large_map_ready) {
    const int qualifies =
        large_map_pass_qualifies(s->game.snapshot_ok, s->map.last_pass_active, s->game.snapshot.input_lock,
                                 s->game.snapshot.map_w, s->game.snapshot.map_h);
    if (large_map_readiness_step(&s->pacing.ready_streak, &s->pacing.large_map_ready, qualifies))
      std::fprintf(stderr, "Large interactive map ready: %ux%u\n", s->game.snapshot.map_w, s->game.snapshot.map_h);
  }

  SDL_Event event;
  while (shell_poll_event(&event)) {
    // A handler returning 0 stops polling; events still queued wait for the next pass.
    if (!app_handle_event(s, &event)) break;
  }
  // A state an event just loaded (F8, Load state...) is taken in before this
  // pass's map step, which would otherwise record the loaded colours as the
  // ones the recheck compares with.
  if (state_generation != s->pacing.last_state_generation) on_state_loaded(s);

  // The game is paused while the inventory manager is open: no frames run and no scripted keys
  // advance.
  if (!s->inventory.inv.open) emulate(s);
  // A tap reaches only the frames of the pass it came in; one made just
  // before the inventory manager opened must not fire when it closes.
  s->input.tapped_buttons = 0;
  copy_frame(s);
  if (s->run.audio_opened) audio_pump(&s->audio);

  const uint64_t snapshot_start = SDL_GetPerformanceCounter();
  // Read after emulation so the map and inventory drawing see the frame just made.
  game_data_read_snapshot(&s->game);
  s->pacing.perf.snapshot += SDL_GetPerformanceCounter() - snapshot_start;
  app_map_pass_draw(s);
  app_inventory_pass_draw(s);
  pointer_pass_draw(s);

  present(s);
  capture_state_out_step(s);
  capture_composed_step(s);

  // Speed factor 0 is unlimited speed-up, which app_pass_end runs unpaced.
  const int unlimited = s->input.speedup_active && settings_speed_factor(s->settings.speed) == 0;
  return app_pass_end(&s->options, s->run.running, s->outputs.terrain_capture_done, unlimited);
}

void app_run_loop(GameSession* s) {
  for (;;) {
    const PassEnd end = app_run_pass(s);
    if (end == PASS_END_LOOP) break;
    // Only paced passes wait; unpaced passes go straight to the next one.
    if (end == PASS_NEXT_PACED)
      pacing_end_pass(&s->pacing.deadline, s->pacing.period, s->pacing.perf_frequency, &SDL_CLOCK);
    // running is read again because a pass may clear it while still returning a next-pass value.
    if (!s->run.running) break;
  }
  // A failed capture makes the run exit with 1 even when the loop ended normally.
  if (s->outputs.capture_failed) s->run.exit_code = 1;
}
