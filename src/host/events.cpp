// The event step of the pass: every pending SDL event, in the order the
// handlers must see it — pointer bookkeeping, the open inventory manager,
// the HUD size keys, the keys of the extended renderer and the inventory
// manager, quit, the wheel zoom, the map mouse (HUD panels first) and last
// the keyboard's GBA buttons and hotkeys. Resizes need no event: every pass
// asks the display.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/canvas.h"
#include "host/events.h"
#include "host/inventory_run.h"
#include "host/keyboard.h"
#include "host/map_view_run.h"
#include "host/pointer.h"
#include "host/session.h"
#include "host/state_files.h"
#include "mapview/map_pass.h"
#include "shell/menu.h"
#include "shell/settings_store.h"

namespace {

constexpr double WHEEL_STEPS_MAX = 1.0;

void toggle_extended_renderer(GameSession* s) {
  // The counter the toggle bumps makes the next pass apply the settings.
  shell_toggle_extended(&s->settings);
  map_pass_forget(&s->map, MAP_CHANGE_RENDERER_TOGGLED);
  std::fprintf(stderr, "Extended renderer: %s\n", settings_on_off(s->settings.extended));
}

KeyOutcome dispatch(const GameSession* s, const KeyEvent& key) {
  const KeyboardState before{s->input.held_buttons, s->input.tapped_buttons, s->input.held_hotkeys,
                             s->input.speedup_active};
  return keyboard_dispatch(&s->settings, key, before, s->inventory.inv.open, s->options.quick_state != nullptr);
}

// The menu's rule, checked at each use: the quick state may have become a
// link to the running ROM or its battery save while the game ran, and a key
// must never write a state over them or read one from them.
int quick_state_refused(const GameSession* s) {
  return shell_refuse_state_target(s->options.quick_state, s->options.rom, s->options.save);
}

void apply_keys(GameSession* s, const KeyOutcome& k) {
  if (k.quick_save && !quick_state_refused(s)) state_save_file(s->core, s->options.quick_state);
  // Only a load that succeeded counts; a refused file leaves the game as it was.
  if (k.quick_load && !quick_state_refused(s)) state_load_announced(s->core, s->options.quick_state);
  if (k.stop_mouse_walk) {
    xmap_mouse_forget_hover(&s->map.map_mouse);
    xmap_mouse_cancel_walk(&s->map.map_mouse);
  }
  s->input.held_buttons = k.after.held_buttons;
  s->input.tapped_buttons = k.after.tapped_buttons;
  s->input.held_hotkeys = k.after.held_hotkeys;
  if (k.speedup_changed) app_set_speedup(s, k.after.speedup_active);
}

// The routes that the open and the closed inventory manager share. 1 when
// the outcome was carried out here.
int apply_shared_route(GameSession* s, const KeyOutcome& k) {
  if (k.route == KEY_ROUTE_EXTENDED) {
    if (k.toggle_extended) toggle_extended_renderer(s);
    return 1;
  }
  if (k.route == KEY_ROUTE_INVENTORY) {
    app_inventory_toggle(s);
    return 1;
  }
  return 0;
}

void handle_with_inventory_open(GameSession* s, const SDL_Event* event) {
  if (event->type == SDL_QUIT) {
    s->run.running = 0;
    return;
  }
  const InventoryLoop inventory = app_inventory_loop(s);
  int taken = 0;
  app_inventory_outcome(s, inventory_handle_event(&inventory, event, &taken));
  if (taken) return;
  const KeyEvent key = keyboard_event_of(event);
  if (key.kind == KEY_KIND_NONE) return;
  if (apply_shared_route(s, dispatch(s, key))) return;
  app_inventory_outcome(s, inventory_handle_key(&inventory, event));
}

int hud_size_key(GameSession* s, const SDL_Event* event) {
  if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP) return 0;
  const int scancode = event->key.keysym.scancode;
  const int bound = settings_button_mask(&s->settings, scancode) || settings_hotkey_mask(&s->settings, scancode);
  const HudSizeAction action =
      keyboard_hud_size_action(event->type == SDL_KEYDOWN, event->key.keysym.sym, event->key.keysym.mod, bound);
  return action != HUD_SIZE_NONE && hud_apply_size_action(s->map.hud, action) ? 1 : 0;
}

// 0 when the canvas could not follow the zoom: polling stops and the run
// ends after this pass.
int wheel_zoom(GameSession* s, const SDL_MouseWheelEvent& wheel) {
  const double steps = event_wheel_steps(wheel.preciseY, wheel.direction);

  // The map pixel under the pointer stays under it through the zoom.
  int wx = 0, wy = 0, cx = 0, cy = 0;
  SDL_GetMouseState(&wx, &wy);
  CanvasAnchor under_pointer{0, 0, 0};
  if (display_window_to_canvas(&s->display, wx, wy, &cx, &cy)) under_pointer = app_anchor_take(s, cx, cy);

  if (!display_zoom(&s->display, steps, s->settings.zoom_sensitivity)) return 1;
  if (!app_canvas_follow_display(s)) {
    s->run.running = 0;
    return 0;
  }
  xmap_mouse_forget_cell(&s->map.map_mouse);

  if (display_window_to_canvas(&s->display, wx, wy, &cx, &cy)) {
    app_anchor_place(s, &under_pointer, cx, cy);
    s->input.pointer_x = cx;
    s->input.pointer_y = cy;
    if (s->settings.mouse) {
      xmap_mouse_hover_point(&s->map.map_mouse, cx, cy);
      s->input.pointer_in_canvas = 1;
    }
  }
  const DisplayScale& model = s->display.scale_model;
  std::fprintf(stderr, "Display zoom: %.2fx (scale %.2fx, canvas %dx%d)\n", model.zoom, model.scale,
               s->pictures.canvas_w, s->pictures.canvas_h);
  return 1;
}

int is_mouse_event(const SDL_Event* event) {
  return event->type == SDL_MOUSEMOTION || event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP;
}

}  // namespace

void app_set_speedup(GameSession* s, int32_t active) {
  s->input.speedup_active = active;
  if (!display_set_vsync(&s->display, s->settings.vsync && !active))
    std::fprintf(stderr, "Unable to change VSync for speed-up: %s\n", SDL_GetError());
  // Switching sound back on drops what the core made meanwhile, so it
  // resumes in step with the picture.
  if (s->run.audio_opened) audio_set_enabled(&s->audio, s->settings.audio && !active);
  // Without this the paced loop would catch up on the unpaced passes.
  pacing_restart(&s->pacing, SDL_GetPerformanceCounter());
  std::fprintf(stderr, "Speed Up: %s (%s)\n", settings_on_off(active), settings_speed_name(s->settings.speed));
}

double event_wheel_steps(float precise_y, uint32_t direction) {
  double steps = static_cast<double>(precise_y);
  if (std::isnan(steps)) return 0.0;
  if (direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
  return std::clamp(steps, -WHEEL_STEPS_MAX, WHEEL_STEPS_MAX);
}

int app_handle_event(GameSession* s, const SDL_Event* event) {
  if (!s || !event) return 1;
  pointer_track_event(s, event);
  if (s->inventory.inv.open) {
    handle_with_inventory_open(s, event);
    return 1;
  }
  if (hud_size_key(s, event)) return 1;

  const KeyEvent key = keyboard_event_of(event);
  if (key.kind != KEY_KIND_NONE) {
    const KeyOutcome k = dispatch(s, key);
    if (!apply_shared_route(s, k)) apply_keys(s, k);
    return 1;
  }

  if (event->type == SDL_QUIT) {
    // The rest of the pass still runs; the loop ends after it.
    s->run.running = 0;
    return 1;
  }
  if (event->type == SDL_MOUSEWHEEL) return wheel_zoom(s, event->wheel);
  if (is_mouse_event(event) && app_map_mouse_event(s, event)) return 1;

  // Any other event lets the speed-up follow the held keys, which the
  // inventory manager's opening empties without a key-up.
  apply_keys(s, dispatch(s, KeyEvent{KEY_KIND_NONE, 0, 0}));
  return 1;
}
