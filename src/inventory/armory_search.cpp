/*
 * Edits the search text and matches entries against it. Appending and backspacing work only while
 * search_focused; clearing always works. Each edit keeps state->search valid UTF-8 and then resets
 * the three list scrolls and the hover. armory_search_match splits the search on whitespace, and
 * every word must appear, ignoring ASCII case, in the item name, the owner's name or class, or the
 * item's type chip label. armory_unit_matches_search applies this to roster cards.
 */
#include <cstring>

#include "game/roster.h"
#include "inventory/armory.h"
#include "inventory/armory_filters.h"

namespace {

constexpr const char* SUPPLY_OWNER_CLASS = "Convoy";

// A space, or tab through carriage return.
bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot
// start one.
int sequence_length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 0;
}

// Every list starts again from its first row under the new search.
void search_changed(InventoryState* state) {
  state->roster_scroll = 0;
  state->supply_scroll = 0;
  state->list_scroll = 0;
  inv_hover_clear(state);
}

// Steps *p to the next word of a search: true with the word's start and
// length, false at the end.
bool next_word(const char** p, const char** word, int32_t* length) {
  const char* q = *p;
  while (is_space(static_cast<unsigned char>(*q))) ++q;
  // Only whitespace was left, so there are no more words.
  if (!*q) return false;
  *word = q;
  while (*q && !is_space(static_cast<unsigned char>(*q))) ++q;
  *length = static_cast<int32_t>(q - *word);
  *p = q;
  return true;
}

}  // namespace

int32_t armory_type_chip(const ItemInfo* info) {
  // Weapons and staves map to chip weapon_type + 1. Null info, other items and out-of-range weapon
  // types go to TYPE_CHIP_ITEMS.
  if (info && (info->attributes & (ITEM_ATTR_WEAPON | ITEM_ATTR_STAFF)) && info->weapon_type < WEAPON_TYPE_COUNT)
    return info->weapon_type + 1;
  return TYPE_CHIP_ITEMS;
}

void armory_search_append(InventoryState* state, const char* text) {
  if (!state || !text || !state->search_focused) return;
  size_t pos = strnlen(state->search, INV_SEARCH_MAX - 1);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const int length = sequence_length(*p);
    // Invalid lead bytes, stray continuation bytes, control characters and DEL are dropped one
    // byte at a time.
    if (length == 0 || *p < 0x20 || *p == 0x7F) {
      ++p;
      continue;
    }
    int k = 1;
    while (k < length && is_continuation(p[k])) ++k;
    // For a truncated sequence only the lead byte is dropped; the bytes after it are judged on
    // their own.
    if (k < length) {
      ++p;
      continue;
    }
    // Stops at the first character that does not fit whole while leaving room for the terminator.
    // With INV_SEARCH_MAX 32 and pos 30, a two-byte character gives 32 >= 32, so it stops.
    if (pos + static_cast<size_t>(length) >= INV_SEARCH_MAX) break;
    std::memcpy(state->search + pos, p, static_cast<size_t>(length));
    pos += static_cast<size_t>(length);
    p += length;
  }
  state->search[pos] = 0;
  search_changed(state);
}

void armory_search_backspace(InventoryState* state) {
  if (!state || !state->search_focused || !state->search[0]) return;
  // Steps back over continuation bytes to the lead byte, so a whole multi-byte character is
  // removed.
  size_t end = strnlen(state->search, INV_SEARCH_MAX - 1) - 1;
  while (end > 0 && is_continuation(static_cast<unsigned char>(state->search[end]))) --end;
  state->search[end] = 0;
  search_changed(state);
}

void armory_search_clear(InventoryState* state) {
  if (!state) return;
  state->search[0] = 0;
  search_changed(state);
}

int32_t armory_text_contains_ci(const char* text, const char* word, int32_t length) {
  // An empty word matches anything. Comparison is byte by byte, folding only A to Z.
  if (length <= 0) return 1;
  if (!text || !word) return 0;
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
  for (const char* start = text; *start; ++start) {
    int32_t k = 0;
    while (k < length && start[k] && fold(static_cast<unsigned char>(start[k])) ==
                                          fold(static_cast<unsigned char>(word[k])))
      ++k;
    if (k == length) return 1;
  }
  return 0;
}

int32_t armory_search_match(const char* search, const ItemListEntry* entry, const RosterSnapshot* roster) {
  if (!entry) return 0;
  if (!search) return 1;
  // An owner index outside the roster, as supply entries have, matches against the supply owner
  // name and the Convoy class.
  const char* owner_name = INV_SUPPLY_OWNER_NAME;
  const char* owner_class = SUPPLY_OWNER_CLASS;
  if (roster && entry->owner_index >= 0 && entry->owner_index < roster->unit_count) {
    owner_name = roster->units[entry->owner_index].name;
    owner_class = roster->units[entry->owner_index].class_name;
  }
  const ItemInfo* info = entry->info;
  const char* item_name = info ? info->name : "";
  const char* word = nullptr;
  int32_t length = 0;
  for (const char* p = search; next_word(&p, &word, &length);) {
    if (armory_text_contains_ci(item_name, word, length) || armory_text_contains_ci(owner_name, word, length) ||
        armory_text_contains_ci(owner_class, word, length))
      continue;
    // A word found nowhere fails the entry. Without info the type label is not tried.
    if (!info || !armory_text_contains_ci(TYPE_CHIP_LABEL[armory_type_chip(info)], word, length)) return 0;
  }
  return 1;
}

// A unit matches when the search fits its name and class alone, or together with any item it
// carries.
int32_t armory_unit_matches_search(const InventoryState* state, const RosterSnapshot* roster, int32_t unit_index) {
  if (!state || !roster || unit_index < 0 || unit_index >= roster->unit_count || unit_index >= ARMY_UNIT_COUNT)
    return 0;
  const RosterUnit& unit = roster->units[unit_index];
  ItemListEntry entry{};
  entry.ref = SlotRef{SLOT_KIND_UNIT, unit.record_addr, 0};
  entry.owner_index = unit_index;
  if (armory_search_match(state->search, &entry, roster)) return 1;
  for (int slot = 0; slot < UNIT_ITEM_SLOTS; ++slot) {
    if (!unit.items[slot]) continue;
    entry.ref.slot = slot;
    entry.info = &unit.item_infos[slot];
    entry.word = unit.items[slot];
    if (armory_search_match(state->search, &entry, roster)) return 1;
  }
  return 0;
}

// Active when the search text is non-empty, type_filter is non-zero, or usable_by is set.
int32_t armory_filters_active(const InventoryState* state) {
  return state && (state->search[0] || state->type_filter != 0 || state->usable_by) ? 1 : 0;
}
