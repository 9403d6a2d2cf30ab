// The inventory manager's share of the runner's pass: its three openings and
// its closings, which ask the runner for the display at its own resolution
// and back, its events while open, and its hover and drawing over the canvas.
#pragma once

#include <cstdint>

#include "display/display.h"
#include "game/game_data.h"
#include "inventory/inventory_state.h"
#include "inventory/transfer.h"
#include "inventory/undo_journal.h"
#include "shared/pictures.h"

union SDL_Event;

// What the inventory manager keeps for the run.
struct InventorySession {
  InventoryState inv;
  UndoJournal journal;
  int32_t pending_inventory;
  // How the verified totals are recomputed on opening the manager and after
  // every transfer; null means stats_probe_refresh (a test counts them).
  StatsRefresh stats_refresh;
};

// On a zero-filled record: the manager's state as it starts (closed), with
// the --inventory opening pending when `open_when_ready` is set.
void inventory_session_init(InventorySession* inventory, int32_t open_when_ready);
// The game ran on: the transfers made so far can no longer be undone.
void inventory_forget_undo(InventorySession* inventory);

// The runner's switch of the display, which the manager's openings and
// closings ask for, lent with a handle of the runner's that the manager only
// hands back: `native` true for the display's own resolution with the window
// at least ARMORY_MIN_WIDTH x ARMORY_MIN_HEIGHT, false for the scaled picture
// with the window's minimum as it was; the canvas follows. True when the
// display and the canvas switched; the manager reports a failure.
struct InventoryDisplaySwitch {
  void* host;
  bool (*run)(void* host, bool native);
};

// What the manager's calls read of the run and work on, lent by the runner
// for one call: its own record, the game data its transfers change, the
// canvas it draws on, the window the pointer is over, where the pointer is,
// and the runner's display switch.
struct InventoryLoop {
  InventorySession& inventory;
  GameData& game;
  const SessionPictures& pictures;
  struct mCore* core;
  const Display& display;
  int32_t pointer_x, pointer_y;  // on the canvas
  InventoryDisplaySwitch display_switch;
};

// What a call of the manager leaves the runner to do, as bits.
enum InventoryOutcome : uint32_t {
  INV_OUTCOME_NONE = 0,
  INV_OUTCOME_OPENED = 1u << 0,
  // The manager closed: the paced loop does not catch up on the time it was
  // open.
  INV_OUTCOME_CLOSED = 1u << 1,
  // The display could not be switched: the run ends after this pass.
  INV_OUTCOME_SWITCH_FAILED = 1u << 2,
  // The held GBA buttons, and the held hotkeys, are let go: the manager took
  // the keyboard without their key-ups reaching the game.
  INV_OUTCOME_RELEASE_BUTTONS = 1u << 3,
  INV_OUTCOME_RELEASE_HOTKEYS = 1u << 4,
  // The map mouse's walk of the game's cursor stops.
  INV_OUTCOME_STOP_WALK = 1u << 5,
};

// The --inventory opening, tried at start-up and once per pass while it is
// pending: OPENED (with RELEASE_BUTTONS), nothing while still pending, or
// SWITCH_FAILED (the run then ends with exit code 1).
uint32_t inventory_try_auto_open(const InventoryLoop* loop);

// The I key's first press while the manager is closed (the menu's "&Armory"
// sends the same press). On a failed switch the manager stays open on the
// screen it has.
uint32_t inventory_open_by_key(const InventoryLoop* loop);
// I or Escape, not a repeat, while the manager is open.
uint32_t inventory_close_by_key(const InventoryLoop* loop);
// A state was loaded: the display goes back if the manager was open, then it
// is closed and its journal emptied, without a line.
void inventory_close_for_state_load(const InventoryLoop* loop);

// Every event while the manager is open, first. Sets *taken to 1 when the
// manager took it; a key event it leaves goes on to the extended-renderer
// hotkey and the I key, and then to inventory_handle_key.
uint32_t inventory_handle_event(const InventoryLoop* loop, const SDL_Event* event, int* taken);
// A key event while open that nothing before it took.
uint32_t inventory_handle_key(const InventoryLoop* loop, const SDL_Event* event);
// The runner's action for a left click that the Armory's dispatcher left to
// it (code and index as the dispatcher left them).
uint32_t inventory_click_action(const InventoryLoop* loop, int32_t code, int32_t index);

// The top of every pass: while open, the pixel ratio follows the window.
void inventory_pass_begin(const InventoryLoop* loop);
// After the picture is on the canvas: while open, the hover under the
// pointer, the manager's screen and the transfer highlight's countdown.
void inventory_pass_draw(const InventoryLoop* loop);
