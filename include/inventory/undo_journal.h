// The short journal of item transfers that the inventory manager can undo,
// and the two operations that write game memory through it. Every transfer
// is one validated exchange of two item words.
#pragma once

#include <cstdint>

#include "game/item_rules.h"
#include "game/memory.h"
#include "game/profile.h"

struct InventoryState;
struct RosterSnapshot;

constexpr uint32_t UNDO_JOURNAL_MAX = 32;

struct UndoEntry {
  SlotRef src;
  SlotRef dst;
  uint16_t src_word;  // what stood in src before the transfer
  uint16_t dst_word;  // what stood in dst before (0 when empty)
};

struct UndoJournal {
  UndoEntry entries[UNDO_JOURNAL_MAX];  // oldest first
  uint32_t count;
};

// Exchanges the items at src and dst, expecting src_word and dst_word there,
// and records the exchange (dropping the oldest entry when full). False, with
// memory and journal untouched, when the words are equal, the slots are one,
// or the validated swap refuses.
bool armory_transfer(UndoJournal* journal, const ByteReader* reader, const ByteWriter* writer,
                     const GameProfile* profile, SlotRef src, uint16_t src_word, SlotRef dst, uint16_t dst_word);
// Reverses the newest entry and removes it; on refusal the entry stays.
bool armory_undo(UndoJournal* journal, const ByteReader* reader, const ByteWriter* writer, const GameProfile* profile);
// Writes the status message for a transfer from `from` to `to` (or its undo)
// and selects and highlights `to`. The roster must be the one read before the
// change.
void armory_report_transfer(InventoryState* state, const RosterSnapshot* roster, SlotRef from, SlotRef to,
                            int32_t undo);
