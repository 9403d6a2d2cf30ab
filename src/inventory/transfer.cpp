/*
 * Links the inventory UI to the game's memory through a TransferContext that bundles the UI state,
 * undo journal, roster snapshot, reader, writer and stats hook. A transfer takes two clicks: the
 * first records the source in the state, and the second runs armory_transfer. On success the move
 * is reported, undo_count is synced and the roster is re-read. Undo pops the journal in the same
 * way.
 */
#include "inventory/transfer.h"

#include <memory>
#include <new>

#include "game/roster.h"
#include "game/stats_core.h"
#include "inventory/armory.h"

namespace {

constexpr const char* MSG_SPELL_FIXED = "Learned spells are fixed and cannot be moved";
constexpr const char* MSG_CHOOSE_DESTINATION = "Choose a destination - right-click to cancel";
constexpr const char* MSG_IDENTICAL = "No change: these items are identical.";
constexpr const char* MSG_CHANGED = "Move rejected - game state changed";
constexpr const char* MSG_UNDO_REJECTED = "Undo rejected: the inventory changed. No items were overwritten.";

// Only state, journal and roster are required; the reader, writer and profile are passed on as
// given.
bool context_usable(const TransferContext* ctx) { return ctx && ctx->state && ctx->journal && ctx->roster; }

}  // namespace

int32_t inv_roster_refresh(const TransferContext* ctx) {
  if (!context_usable(ctx)) return 0;
  // The read clears its record before it can fail, so it reads into a
  // scratch copy; the list keeps pointing into the roster it was built from.
  std::unique_ptr<RosterSnapshot> scratch(new (std::nothrow) RosterSnapshot);
  if (!scratch || !roster_snapshot_read(ctx->reader, ctx->profile, ctx->text, scratch.get())) return 0;
  *ctx->roster = *scratch;
  (ctx->refresh_stats ? ctx->refresh_stats : stats_probe_refresh)(ctx->stats, ctx->live_core, ctx->roster);
  inv_list_build(ctx->state, ctx->roster);
  return 1;
}

void inv_transfer_click(const TransferContext* ctx, int32_t code, int32_t index) {
  if (!context_usable(ctx)) return;
  InventoryState* state = ctx->state;
  const SlotRef ref = inv_hit_to_ref(state, ctx->roster, code, index);
  inv_hover_set(state, ctx->roster, code, index);
  const uint16_t dst_word = inv_item_at_ref(ctx->roster, ref);
  // The fixed-slot check applies to both clicks, so a fixed item can be neither the source nor the
  // target.
  if (dst_word && !inv_slot_not_fixed(ctx->roster, ref)) {
    inv_set_message(state, MSG_SPELL_FIXED);
    return;
  }
  if (!state->moving) {
    state->moving_ref = ref;
    state->moving = 1;
    inv_set_message(state, MSG_CHOOSE_DESTINATION);
    return;
  }
  const SlotRef src = state->moving_ref;
  const uint16_t src_word = inv_item_at_ref(ctx->roster, src);
  // The move ends before the transfer is tried, so a failed swap also drops it.
  state->moving = 0;
  if (armory_transfer(ctx->journal, ctx->reader, ctx->writer, ctx->profile, src, src_word, ref, dst_word)) {
    // The report runs before the refresh because it reads the pre-swap snapshot, where the source
    // still holds src_word and the target dst_word.
    armory_report_transfer(state, ctx->roster, src, ref, 0);
    state->undo_count = int32_t(ctx->journal->count);
    inv_roster_refresh(ctx);
  } else {
    // Equal words, which include a click on the source slot itself, mean nothing would change. Any
    // other rejection is reported as changed state.
    inv_set_message(state, src_word == dst_word ? MSG_IDENTICAL : MSG_CHANGED);
  }
}

void inv_undo_last(const TransferContext* ctx) {
  if (!context_usable(ctx) || ctx->journal->count == 0 || ctx->journal->count > UNDO_JOURNAL_MAX) return;
  InventoryState* state = ctx->state;
  armory_cancel_all(state);
  // The entry is copied because armory_undo pops it on success.
  const UndoEntry newest = ctx->journal->entries[ctx->journal->count - 1];
  if (armory_undo(ctx->journal, ctx->reader, ctx->writer, ctx->profile)) {
    // The refs are passed reversed and the roster is not yet refreshed, so the message describes
    // the undone move in the right direction.
    armory_report_transfer(state, ctx->roster, newest.dst, newest.src, 1);
    inv_roster_refresh(ctx);
  } else {
    inv_set_message(state, MSG_UNDO_REJECTED);
  }
  // Synced on both branches, since a failed undo leaves the journal as it was.
  state->undo_count = int32_t(ctx->journal->count);
}
