/*
 * Performs and reverses item swaps in the game through game_swap_items, and writes the result into
 * the inventory message. UndoJournal is a bounded stack of UndoEntry {src, dst, src_word,
 * dst_word}. A successful transfer pushes an entry, dropping the oldest when the stack is full.
 * armory_undo swaps the newest entry back and pops it. armory_report_transfer writes the message,
 * selects the destination and starts its highlight.
 */
#include "inventory/undo_journal.h"

#include <cstdio>
#include <cstring>

#include "game/roster.h"
#include "game/swap.h"
#include "inventory/inventory_state.h"

namespace {

// Each name in a report is cut to this many bytes.
constexpr int REPORT_NAME_MAX = 27;

const char* item_name(const RosterSnapshot* roster, SlotRef ref) {
  const ItemInfo* info = inv_item_info_at_ref(roster, ref);
  // Returns "Item" when the ref no longer resolves to item info.
  return info ? info->name : "Item";
}

}  // namespace

bool armory_transfer(UndoJournal* journal, const ByteReader* reader, const ByteWriter* writer,
                     const GameProfile* profile, SlotRef src, uint16_t src_word, SlotRef dst, uint16_t dst_word) {
  // A transfer whose words or refs are equal would change nothing, so it is refused before any
  // write.
  if (!journal || journal->count > UNDO_JOURNAL_MAX || src_word == dst_word || slot_ref_equal(src, dst)) return false;
  if (!game_swap_items(reader, writer, profile, src, src_word, dst, dst_word)) return false;
  // The game is written before the journal is touched, so a failed swap records nothing.
  if (journal->count == UNDO_JOURNAL_MAX) {
    // Full journal: the oldest entry shifts out and the count drops to UNDO_JOURNAL_MAX - 1, so
    // the push below restores it to the maximum.
    std::memmove(&journal->entries[0], &journal->entries[1], sizeof(UndoEntry) * (UNDO_JOURNAL_MAX - 1));
    journal->count = UNDO_JOURNAL_MAX - 1;
  }
  journal->entries[journal->count++] = UndoEntry{src, dst, src_word, dst_word};
  return true;
}

bool armory_undo(UndoJournal* journal, const ByteReader* reader, const ByteWriter* writer, const GameProfile* profile) {
  if (!journal || journal->count < 1 || journal->count > UNDO_JOURNAL_MAX) return false;
  const UndoEntry& e = journal->entries[journal->count - 1];
  // After the transfer src holds what dst held, and dst the moved item.
  if (!game_swap_items(reader, writer, profile, e.src, e.dst_word, e.dst, e.src_word)) return false;
  // The entry is popped only when the swap back succeeds, so a failed undo can be tried again.
  --journal->count;
  return true;
}

// The words are read from the roster as passed, so the caller must report before re-reading it.
// The to_word and from_word cases split the message into a swap (both filled) or a one-way move.
void armory_report_transfer(InventoryState* state, const RosterSnapshot* roster, SlotRef from, SlotRef to,
                            int32_t undo) {
  if (!state) return;
  const uint16_t from_word = inv_item_at_ref(roster, from);
  const uint16_t to_word = inv_item_at_ref(roster, to);
  if (to_word && from_word) {
    // Each %.*s takes REPORT_NAME_MAX as its precision, which caps each name at 27 bytes.
    std::snprintf(state->message, sizeof state->message, "%s%.*s → %.*s · %.*s → %.*s",
                  undo ? "Undid swap: " : "Swapped: ", REPORT_NAME_MAX, item_name(roster, from), REPORT_NAME_MAX,
                  inv_owner_name(roster, to), REPORT_NAME_MAX, item_name(roster, to), REPORT_NAME_MAX,
                  inv_owner_name(roster, from));
  } else if (to_word) {
    // An empty slot was picked up: the one item went the other way.
    std::snprintf(state->message, sizeof state->message, "%s%.*s moved from %.*s to %.*s.", undo ? "Undo: " : "",
                  REPORT_NAME_MAX, item_name(roster, to), REPORT_NAME_MAX, inv_owner_name(roster, to),
                  REPORT_NAME_MAX, inv_owner_name(roster, from));
  } else {
    std::snprintf(state->message, sizeof state->message, "%s%.*s moved from %.*s to %.*s.", undo ? "Undo: " : "",
                  REPORT_NAME_MAX, item_name(roster, from), REPORT_NAME_MAX, inv_owner_name(roster, from),
                  REPORT_NAME_MAX, inv_owner_name(roster, to));
  }
  // Selecting the destination also resets the details scroll. The highlight then runs for
  // TRANSFER_HIGHLIGHT_FRAMES frames.
  state->last_transfer_ref = to;
  inv_select(state, to);
  state->highlight_frames = TRANSFER_HIGHLIGHT_FRAMES;
  state->drop_hover_valid = 0;
  state->popup_open = 0;
}
