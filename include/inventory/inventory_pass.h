// The inventory manager's share of the runner's pass: its three openings and
// its closings, the display switch to native resolution and back, its events
// while open, and its hover and drawing over the canvas.
#pragma once

#include <cstdint>

#include "display/display.h"
#include "game/game_data.h"
#include "inventory/inventory_state.h"
#include "inventory/transfer.h"
#include "inventory/undo_journal.h"
#include "mapview/map_pass.h"
#include "shared/input.h"
#include "shared/pictures.h"
#include "shared/run_control.h"
#include "shared/settings.h"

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

// On a zero-filled record: the manager's state as it starts (closed).
void inventory_session_init(InventorySession* inventory);
// Closed, an empty journal, nothing pending; the refresh a test put in stays.
void inventory_session_reset(InventorySession* inventory);
// Owns no memory; kept for the lifecycle every sub-record shares.
void inventory_session_free(InventorySession* inventory);

// What the manager's loop works on, lent by the runner for one call: its own
// record and those of the run it reads or writes, under the names the
// session gives them.
struct InventoryLoop {
  InventorySession& inventory;
  GameData& game;
  SessionPictures& pictures;
  MapViewSession& map;  // the map mouse's walk; the viewport on a display switch
  SessionInput& input;
  RunControl& run;
  struct mCore* core;
  Display& display;
  const Settings& settings;
  // Restarts the runner's pacing when the manager closes.
  void (*restart_pacing)(void* context);
  void* context;
};

// The --inventory opening, tried at start-up and once per pass while it is
// pending. 1 opened, 0 still pending, -1 the display could not be switched
// (the run then ends with exit code 1).
int inventory_try_auto_open(const InventoryLoop* loop);

// The I key's first press while the manager is closed (the menu's "&Armory"
// sends the same press).
void inventory_open_by_key(const InventoryLoop* loop);
// I or Escape, not a repeat, while the manager is open.
void inventory_close_by_key(const InventoryLoop* loop);
// A state was loaded: the display goes back if the manager was open, then it
// is closed and its journal emptied, without a line.
void inventory_close_for_state_load(const InventoryLoop* loop);

// Every event while the manager is open, first. 1 when the manager took it;
// a key event it leaves goes on to the extended-renderer hotkey and the I
// key, and then to inventory_handle_key.
int inventory_handle_event(const InventoryLoop* loop, const SDL_Event* event);
// A key event while open that nothing before it took.
void inventory_handle_key(const InventoryLoop* loop, const SDL_Event* event);
// The runner's action for a left click that the Armory's dispatcher left to
// it (code and index as the dispatcher left them).
void inventory_click_action(const InventoryLoop* loop, int32_t code, int32_t index);

// The top of every pass: while open, the pixel ratio follows the window.
void inventory_pass_begin(const InventoryLoop* loop);
// After the picture is on the canvas: while open, the hover under the
// pointer, the manager's screen and the transfer highlight's countdown.
void inventory_pass_draw(const InventoryLoop* loop);
