/*
 * Connects SDL to the inventory manager: opening and closing it, moving the display between the
 * Armory and the classic panel, turning events into state changes, and drawing each frame. Keys
 * enter through inventory_handle_event, where handle_key_early applies the early route and reports
 * through *taken whether the key was consumed. inventory_handle_key applies the late route. A left
 * press is hit-tested, counted as a click, and offered to the Armory through armory_press and
 * armory_dispatch. A release goes through armory_release. Either way, a click the Armory does not
 * claim falls to inventory_click_action. Transfers and undo share the inventory state, the journal
 * and the roster through transfer_context.
 */
#include "inventory/inventory_pass.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "inventory/armory.h"
#include "inventory/armory_layout.h"
#include "inventory/inventory_input.h"
#include "inventory/inventory_screen.h"
#include "inventory/transfer.h"

namespace {

constexpr const char* MSG_SELECTION_CLEARED = "Selection cleared";

// The input module uses its own key constants. These asserts tie them to SDL's, so key_input can
// copy the SDL scancode, keycode and mod values as they are.
static_assert(INV_SCANCODE_A == SDL_SCANCODE_A && INV_SCANCODE_D == SDL_SCANCODE_D &&
              INV_SCANCODE_I == SDL_SCANCODE_I && INV_SCANCODE_S == SDL_SCANCODE_S &&
              INV_SCANCODE_U == SDL_SCANCODE_U && INV_SCANCODE_RETURN == SDL_SCANCODE_RETURN &&
              INV_SCANCODE_ESCAPE == SDL_SCANCODE_ESCAPE && INV_SCANCODE_BACKSPACE == SDL_SCANCODE_BACKSPACE &&
              INV_SCANCODE_SLASH == SDL_SCANCODE_SLASH && INV_SCANCODE_KP_ENTER == SDL_SCANCODE_KP_ENTER);
static_assert(INV_KEYCODE_PLUS == SDLK_PLUS && INV_KEYCODE_EQUALS == SDLK_EQUALS && INV_KEYCODE_MINUS == SDLK_MINUS &&
              INV_KEYCODE_0 == SDLK_0 && INV_KEYCODE_KP_PLUS == SDLK_KP_PLUS && INV_KEYCODE_KP_MINUS == SDLK_KP_MINUS &&
              INV_KEYCODE_KP_0 == SDLK_KP_0);
static_assert(INV_MOD_CTRL == KMOD_CTRL && INV_MOD_GUI == KMOD_GUI);

// Bundles everything a transfer or an undo touches: the inventory state, the journal, the game
// reader, writer and roster, and the stats refresh hook.
TransferContext transfer_context(const InventoryLoop* s) {
  return TransferContext{&s->inventory.inv,    &s->inventory.journal, &s->game.reader, &s->game.writer, s->game.profile,
                         &s->game.text,   &s->game.roster,  s->game.stats,   s->core,    s->inventory.stats_refresh};
}

void refresh_dpr(const InventoryLoop* s) {
  int window_w = 0, window_h = 0;
  if (s->display.window) SDL_GetWindowSize(s->display.window, &window_w, &window_h);
  // dpr is canvas width over window width: a 1920-wide canvas in a 960-wide window gives 2.0. With
  // no window or a zero width, it falls back to 1.
  s->inventory.inv.dpr = window_w > 0 ? static_cast<float>(s->pictures.canvas_w) / static_cast<float>(window_w) : 1.0f;
}

// +1 enlarges, -1 shrinks, 0 resets.
int32_t scale_step_of(int32_t action) {
  if (action == INV_KEY_SCALE_UP) return 1;
  return action == INV_KEY_SCALE_DOWN ? -1 : 0;
}

// Text input runs only while the search box has the keyboard.
void follow_search_focus(const InventoryLoop* s) {
  if (s->inventory.inv.search_focused) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void report_switch_failure() { std::fprintf(stderr, "Inventory manager: display switch failed: %s\n", SDL_GetError()); }

// The Armory at the display's own resolution. 0 when the runner could not
// switch; the manager then stays on the classic panel.
int take_over_display(const InventoryLoop* s) {
  // Passing true asks the runner for the Armory display. armory_active, dpr and scale change only
  // if that succeeds.
  if (!s->display_switch.run(s->display_switch.host, true)) return 0;
  s->inventory.inv.armory_active = 1;
  refresh_dpr(s);
  // Each successful switch resets the classic scale to 1.
  s->inventory.inv.classic_scale = 1;
  return 1;
}

void give_display_back(const InventoryLoop* s) {
  // The drag and the mouse capture are released before switching, even when the switch then fails.
  armory_cancel_drag(&s->inventory.inv);
  SDL_CaptureMouse(SDL_FALSE);
  // On failure, armory_active stays as it was and the error is printed.
  if (!s->display_switch.run(s->display_switch.host, false)) {
    report_switch_failure();
    return;
  }
  s->inventory.inv.armory_active = 0;
  refresh_dpr(s);
  s->inventory.inv.classic_scale = 1;
}

void print_opened(const InventoryLoop* s, const char* how) {
  std::fprintf(stderr, "Inventory manager: %s (%u units, %u supply items, supply=%08X/%u)\n", how,
               unsigned(s->game.roster.unit_count), unsigned(s->game.roster.supply_used),
               unsigned(s->game.roster.supply_addr), unsigned(s->game.roster.supply_capacity));
}

// What the openings share before the display is taken over.
void open_manager(const InventoryLoop* s) {
  (s->inventory.stats_refresh ? s->inventory.stats_refresh : stats_probe_refresh)(s->game.stats, s->core,
                                                                                  &s->game.roster);
  // Refreshes the roster's stats first, using stats_refresh when it is set and stats_probe_refresh
  // otherwise, then opens the state on that roster.
  inv_open(&s->inventory.inv, &s->game.roster);
  SDL_StopTextInput();
}

uint32_t close_manager(const InventoryLoop* s) {
  // Open, move and search flags are cleared before the display is given back.
  s->inventory.inv.open = 0;
  s->inventory.inv.moving = 0;
  s->inventory.inv.search_focused = 0;
  SDL_StopTextInput();
  give_display_back(s);
  return INV_OUTCOME_CLOSED;
}

void undo_if_any(const InventoryLoop* s) {
  // With an empty journal there is nothing to undo.
  if (s->inventory.journal.count == 0) return;
  const TransferContext ctx = transfer_context(s);
  inv_undo_last(&ctx);
}

void choose_recipient(const InventoryLoop* s, int32_t index) {
  // An index outside the roster leaves the recipient unchanged.
  if (index < 0 || index >= s->game.roster.unit_count) return;
  s->inventory.inv.recipient = index;
  const char* name = s->game.roster.units[index].name;
  if (s->inventory.inv.moving) {
    std::snprintf(s->inventory.inv.message, sizeof s->inventory.inv.message, "Choose a destination on %s", name);
  } else if (s->inventory.journal.count == 0) {
    // With transfers in the journal the last report stays in view.
    std::snprintf(s->inventory.inv.message, sizeof s->inventory.inv.message, "Choose an item for %s", name);
  }
}

InvKeyInput key_input(const SDL_Event* event) {
  InvKeyInput key{};
  // Text events carry only their kind. Any other event type leaves a zeroed key.
  if (event->type == SDL_TEXTINPUT) {
    key.kind = INV_KEY_KIND_TEXT;
  } else if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) {
    key.kind = event->type == SDL_KEYDOWN ? INV_KEY_KIND_DOWN : INV_KEY_KIND_UP;
    key.scancode = event->key.keysym.scancode;
    key.keycode = event->key.keysym.sym;
    key.repeat = event->key.repeat ? 1 : 0;
    key.mod = event->key.keysym.mod;
  }
  return key;
}

InvKeyContext key_context(const InventoryState& inv) {
  return InvKeyContext{inv.armory_active, inv.drag_armed, inv.dragging, inv.search_focused, inv.moving};
}

// 1 when the key went no further.
int handle_key_early(const InventoryLoop* s, const SDL_Event* event) {
  InventoryState* inv = &s->inventory.inv;
  const InvKeyRoute route = inv_key_route_early(key_context(*inv), key_input(event));
  if (route.cancel_drag) {
    // The drag cancel is applied before the action, whatever that action is.
    armory_cancel_all(inv);
    SDL_CaptureMouse(SDL_FALSE);
  }
  switch (route.action) {
    // PASS returns 0, so the caller does not take the key. Every other action counts as taken.
    case INV_KEY_PASS: return 0;
    case INV_KEY_DRAG_CANCELLED: inv_set_message(inv, INV_MSG_MOVE_CANCELLED); break;
    // event->text is valid here because SEARCH_TEXT comes only from text events.
    case INV_KEY_SEARCH_TEXT: armory_search_append(inv, event->text.text); break;
    case INV_KEY_SEARCH_BACKSPACE: armory_search_backspace(inv); break;
    case INV_KEY_SEARCH_CLEAR: armory_search_clear(inv); break;
    case INV_KEY_SEARCH_LEAVE:
      inv->search_focused = 0;
      SDL_StopTextInput();
      break;
    case INV_KEY_SEARCH_FOCUS:
      inv->search_focused = 1;
      SDL_StartTextInput();
      break;
    case INV_KEY_MOVE_CANCEL:
      armory_cancel_all(inv);
      inv_set_message(inv, INV_MSG_MOVE_CANCELLED);
      break;
    default: break;
  }
  return 1;
}

uint32_t handle_left_button(const InventoryLoop* s, const SDL_MouseButtonEvent& button) {
  InventoryState* inv = &s->inventory.inv;
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  int x = 0, y = 0;
  // Converts window coordinates to canvas coordinates and reports whether the point lies on the
  // canvas.
  const int inside = display_canvas_contains(&s->display, button.x, button.y, &x, &y);
  if (!down) {
    SDL_CaptureMouse(SDL_FALSE);
    // A release outside the canvas cancels the drag and any move.
    if (!inside) armory_cancel_all(inv);
  }
  if (!inside) return INV_OUTCOME_NONE;

  int32_t index = -1;
  int32_t result = 0;
  if (down) {
    int32_t code = inv_hit_test(inv, &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h, x, y, &index);
    // Clicks are counted on the raw hit code, before inv_click_code can turn it into an action.
    const int32_t clicks = inv_press_clicks(inv, code, index, x, y, button.clicks);
    code = inv_click_code(code, clicks, inv->moving, inv->armory_active);
    if (code == INV_CLICK_IGNORED) return INV_OUTCOME_NONE;
    const int32_t armed_before = inv->drag_armed;
    armory_press(inv, &s->game.roster, code, index, x, y);
    // The mouse is captured only when this press newly armed a drag, so the release still arrives
    // if the pointer leaves the window.
    if (inv->drag_armed && !armed_before) SDL_CaptureMouse(SDL_TRUE);
    // A nonzero dispatch result means the Armory handled the press. Otherwise, the possibly
    // rewritten code and index go to inventory_click_action.
    result = armory_dispatch(inv, &s->game.roster, &code, &index);
    follow_search_focus(s);
    return result ? INV_OUTCOME_NONE : inventory_click_action(s, code, index);
  }
  // On release, motion is updated first, then the point under the release is hit-tested for
  // armory_release.
  armory_motion(inv, &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h, x, y);
  int32_t code = inv_hit_test(inv, &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h, x, y, &index);
  result = armory_release(inv, &s->game.roster, &code, &index);
  follow_search_focus(s);
  return result ? INV_OUTCOME_NONE : inventory_click_action(s, code, index);
}

uint32_t handle_pointer_event(const InventoryLoop* s, const SDL_Event* event) {
  InventoryState* inv = &s->inventory.inv;
  int32_t index = -1;
  switch (event->type) {
    case SDL_MOUSEMOTION: {
      // Hover uses the loop's stored pointer position, not the event's coordinates.
      const int32_t code = inv_hit_test(inv, &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h,
                                        s->pointer_x, s->pointer_y, &index);
      inv_hover_set(inv, &s->game.roster, code, index);
      armory_motion(inv, &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h, s->pointer_x,
                    s->pointer_y);
      break;
    }
    case SDL_MOUSEWHEEL: {
      const int32_t delta = inv_wheel_delta(event->wheel.y, event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
      armory_wheel(inv, &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h, s->pointer_x,
                   s->pointer_y, delta);
      // Motion is re-run at the same pointer after the scroll, so hover tracks the content now
      // under it.
      armory_motion(inv, &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h, s->pointer_x,
                    s->pointer_y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event->button.button == SDL_BUTTON_LEFT) {
        return handle_left_button(s, event->button);
      } else if (event->button.button == SDL_BUTTON_RIGHT && event->type == SDL_MOUSEBUTTONDOWN) {
        // A right press cancels the drag and any move, and shows "Selection cleared".
        armory_cancel_all(inv);
        SDL_CaptureMouse(SDL_FALSE);
        inv_drop_move(inv, MSG_SELECTION_CLEARED);
      }
      break;
    case SDL_WINDOWEVENT:
      if (inv->armory_active &&
          (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST || event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        // As Escape does: the drag's or the move's hint must not outlive it.
        const bool cancelled = inv->dragging || inv->moving;
        armory_cancel_all(inv);
        SDL_CaptureMouse(SDL_FALSE);
        if (cancelled) inv_set_message(inv, INV_MSG_MOVE_CANCELLED);
      }
      break;
    default: break;
  }
  return INV_OUTCOME_NONE;
}

}  // namespace

uint32_t inventory_try_auto_open(const InventoryLoop* s) {
  // Auto-open needs an FE8 ROM and a readable roster. Otherwise it does nothing.
  if (!s || !s->game.rom_is_fe8) return INV_OUTCOME_NONE;
  if (!roster_snapshot_read(&s->game.reader, s->game.profile, &s->game.text, &s->game.roster)) return INV_OUTCOME_NONE;
  open_manager(s);
  if (!take_over_display(s)) {
    report_switch_failure();
    // The manager is already open at this point, and pending_inventory is left set.
    return INV_OUTCOME_RELEASE_BUTTONS | INV_OUTCOME_SWITCH_FAILED;
  }
  s->inventory.pending_inventory = 0;
  print_opened(s, "auto-opened");
  return INV_OUTCOME_OPENED | INV_OUTCOME_RELEASE_BUTTONS;
}

uint32_t inventory_open_by_key(const InventoryLoop* s) {
  if (!s) return INV_OUTCOME_NONE;
  if (!s->game.rom_is_fe8 || !roster_snapshot_read(&s->game.reader, s->game.profile, &s->game.text, &s->game.roster)) {
    std::fprintf(stderr, "Inventory manager unavailable: no active FE8 roster\n");
    return INV_OUTCOME_NONE;
  }
  open_manager(s);
  // Opening by key also releases hotkeys and stops walking, which auto-open does not.
  uint32_t outcome = INV_OUTCOME_OPENED | INV_OUTCOME_RELEASE_BUTTONS | INV_OUTCOME_RELEASE_HOTKEYS |
                     INV_OUTCOME_STOP_WALK;
  if (!take_over_display(s)) {
    // The manager stays open on whatever screen it has.
    report_switch_failure();
    outcome |= INV_OUTCOME_SWITCH_FAILED;
  }
  // Only opening by key empties the undo journal, and it does so even when the display switch
  // failed.
  s->inventory.journal.count = 0;
  print_opened(s, "opened");
  return outcome;
}

uint32_t inventory_close_by_key(const InventoryLoop* s) {
  if (!s) return INV_OUTCOME_NONE;
  const uint32_t outcome = close_manager(s);
  std::fprintf(stderr, "Inventory manager: closed\n");
  return outcome;
}

void inventory_close_for_state_load(const InventoryLoop* s) {
  if (!s) return;
  // The display is given back only if the manager was open.
  if (s->inventory.inv.open) give_display_back(s);
  s->inventory.inv.open = 0;
  s->inventory.inv.search_focused = 0;
  SDL_StopTextInput();
  // The undo history is dropped along with the closed manager.
  inventory_forget_undo(&s->inventory);
}

uint32_t inventory_handle_event(const InventoryLoop* s, const SDL_Event* event, int* taken) {
  *taken = 1;
  if (!s || !event) return INV_OUTCOME_NONE;
  refresh_dpr(s);
  switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    // Key and text events are taken only when the early route consumed them. Every other event is
    // reported as taken.
    case SDL_TEXTINPUT: *taken = handle_key_early(s, event); return INV_OUTCOME_NONE;
    default: return handle_pointer_event(s, event);
  }
}

uint32_t inventory_handle_key(const InventoryLoop* s, const SDL_Event* event) {
  if (!s || !event) return INV_OUTCOME_NONE;
  InventoryState* inv = &s->inventory.inv;
  const int32_t action = inv_key_route_late(key_context(*inv), key_input(event));
  switch (action) {
    case INV_KEY_SCALE_UP:
    case INV_KEY_SCALE_DOWN:
    case INV_KEY_SCALE_RESET:
      // A step of +1 or -1 changes the scale, and 0 resets it. The effective percent is then
      // logged.
      armory_scale_step(inv, scale_step_of(action), s->pictures.canvas_w, s->pictures.canvas_h);
      std::fprintf(stderr, "Inventory UI scale: %d%%\n",
                   armory_effective_percent(inv, s->pictures.canvas_w, s->pictures.canvas_h));
      break;
    case INV_KEY_CLOSE: return inventory_close_by_key(s);
    case INV_KEY_SUPPLY_TOGGLE: inv_toggle_supply_only(inv, &s->game.roster); break;
    case INV_KEY_SORT_CYCLE: inv_cycle_sort(inv, &s->game.roster); break;
    case INV_KEY_DENSITY: armory_toggle_density(inv); break;
    case INV_KEY_UNDO: undo_if_any(s); break;
    default: break;
  }
  return INV_OUTCOME_NONE;
}

uint32_t inventory_click_action(const InventoryLoop* s, int32_t code, int32_t index) {
  if (!s || !s->inventory.inv.open) return INV_OUTCOME_NONE;
  InventoryState* inv = &s->inventory.inv;
  switch (code) {
    case INV_HIT_UNDO: undo_if_any(s); break;
    case INV_HIT_CLOSE: return close_manager(s);
    case INV_HIT_DENSITY: armory_toggle_density(inv); break;
    case INV_HIT_SORT_COLUMN:
      // Sort-column indexes outside SORT_BY_TYPE..SORT_BY_OWNER are ignored.
      if (index >= SORT_BY_TYPE && index <= SORT_BY_OWNER) {
        inv->sort_key = index;
        // A new sort key returns the list to its top before it is rebuilt.
        inv->list_scroll = 0;
        inv_list_build(inv, &s->game.roster);
      }
      break;
    case INV_HIT_SUPPLY_TOGGLE: inv_toggle_supply_only(inv, &s->game.roster); break;
    case INV_HIT_SORT_CYCLE: inv_cycle_sort(inv, &s->game.roster); break;
    case INV_HIT_UNIT_ROW:
    case INV_HIT_UNIT_ROW_DETAIL: choose_recipient(s, index); break;
    case INV_HIT_RECIPIENT_SLOT:
    case INV_HIT_LIST_ROW: {
      const TransferContext ctx = transfer_context(s);
      inv_transfer_click(&ctx, code, index);
      break;
    }
    default: break;
  }
  return INV_OUTCOME_NONE;
}

void inventory_pass_begin(const InventoryLoop* s) {
  if (s && s->inventory.inv.open) refresh_dpr(s);
}

void inventory_pass_draw(const InventoryLoop* s) {
  if (!s || !s->inventory.inv.open) return;
  InventoryState* inv = &s->inventory.inv;
  int wx = 0, wy = 0, x = 0, y = 0;
  // The pointer counts as over the canvas only when the window exists, has mouse focus, and maps
  // the pointer onto the canvas. The comma operator reads the mouse state before the mapping.
  const int over = s->display.window && SDL_GetMouseFocus() == s->display.window &&
                   (SDL_GetMouseState(&wx, &wy), display_window_to_canvas(&s->display, wx, wy, &x, &y));
  // The undo count is copied from the journal each frame for drawing.
  inv->undo_count = static_cast<int32_t>(s->inventory.journal.count);
  if (over) {
    int32_t index = -1;
    const int32_t code = inv_hit_test(inv, &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h, x, y, &index);
    inv_hover_set(inv, &s->game.roster, code, index);
    armory_motion(inv, &s->game.roster, s->pictures.canvas_w, s->pictures.canvas_h, x, y);
  } else {
    // Off the canvas, hover is cleared and the cursor is set to -1,-1.
    inv_hover_set(inv, &s->game.roster, INV_HIT_NONE, -1);
    inv->cursor_x = -1;
    inv->cursor_y = -1;
  }
  inv_draw(inv, &s->game.roster, s->pictures.canvas, s->pictures.canvas_w, s->pictures.canvas_w, s->pictures.canvas_h);
  // Highlight frames count down once per drawn frame.
  if (inv->highlight_frames > 0) --inv->highlight_frames;
}
