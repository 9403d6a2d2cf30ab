// The two runner flows that change the game: the two-click transfer (pick an
// item up, then drop it on a slot) and the undo command. They work on what
// the runner holds, gathered in a small context, so tests can run them on
// any memory.
#pragma once

#include <cstdint>

#include "game/memory.h"
#include "game/profile.h"
#include "game/rom_text.h"
#include "inventory/inventory_state.h"
#include "inventory/undo_journal.h"

struct RosterSnapshot;
struct StatsCore;
struct mCore;

// Recomputes the roster's verified totals (stats_probe_refresh's shape).
using StatsRefresh = bool (*)(StatsCore* stats, struct mCore* live_core, RosterSnapshot* roster);

struct TransferContext {
  InventoryState* state;
  UndoJournal* journal;
  const ByteReader* reader;
  const ByteWriter* writer;
  const GameProfile* profile;
  const RomTextContext* text;
  RosterSnapshot* roster;
  StatsCore* stats;  // may be null: no verified totals
  struct mCore* live_core;
  StatsRefresh refresh_stats;  // null: stats_probe_refresh
};

// A click on an item slot (INV_HIT_RECIPIENT_SLOT or INV_HIT_LIST_ROW): picks
// the slot up, or transfers the picked-up item onto it.
void inv_transfer_click(const TransferContext* ctx, int32_t code, int32_t index);
// Reverses the newest transfer; does nothing while the journal is empty.
void inv_undo_last(const TransferContext* ctx);
// Reads the roster again after a change; the old roster and list stay when
// the read fails. 1 when the roster was replaced.
int32_t inv_roster_refresh(const TransferContext* ctx);
