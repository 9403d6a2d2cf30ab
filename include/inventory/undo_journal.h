// The short journal of item transfers that the inventory manager can undo.
#pragma once

#include <cstdint>

#include "shared.h"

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
