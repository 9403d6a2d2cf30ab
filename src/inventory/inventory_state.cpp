/*
 * Keeps the inventory screen's item list and UI state in step with a roster snapshot.
 * inv_list_build gathers each occupied unit slot and every convoy entry as an ItemListEntry, then
 * sorts them with a stable insertion sort. Each entry points into the snapshot's info arrays, so a
 * rebuild must follow any change to the roster. Hit codes from the views become SlotRefs through
 * inv_hit_to_ref. The hover, selection and move fields are reset together by inv_open and the
 * other setters.
 */
#include "inventory/inventory_state.h"

#include <cstdio>
#include <cstring>

#include "game/roster.h"
#include "inventory/armory.h"

namespace {

constexpr const char* INV_GREETING = "Select an item to inspect. Give, move, or store only when you choose.";
constexpr const char* SORT_KEY_LABEL[] = {"Type", "Name", "Uses", "Owner"};
// Sorts supply entries (owner -1) after every unit, and unbreakable items
// before any finite number of uses.
constexpr int32_t OWNER_LAST = 1000;
constexpr int32_t USES_UNBREAKABLE = 1000;
constexpr int32_t TYPE_GROUP_OTHER_WEAPON = 8;
constexpr int32_t TYPE_GROUP_ITEM = 9;

// Supply entries carry owner_index -1 and become OWNER_LAST, so they follow every unit in owner
// order.
int32_t owner_rank(const ItemListEntry& e) { return e.owner_index < 0 ? OWNER_LAST : e.owner_index; }

// Staff and weapon entries group by weapon_type, and any type at or past WEAPON_TYPE_COUNT shares
// group 8. Everything else, including an entry with no info, lands in group 9 after all weapons.
int32_t type_group(const ItemListEntry& e) {
  if (!e.info || !(e.info->attributes & (ITEM_ATTR_WEAPON | ITEM_ATTR_STAFF))) return TYPE_GROUP_ITEM;
  return e.info->weapon_type < WEAPON_TYPE_COUNT ? e.info->weapon_type : TYPE_GROUP_OTHER_WEAPON;
}

// Finite uses are the high byte of the item word, so a word whose high byte is 30 ranks 30. No
// high byte can exceed 255, so an unbreakable item's 1000 always ranks above it.
int32_t uses_rank(const ItemListEntry& e) {
  if (e.info && (e.info->attributes & ITEM_ATTR_UNBREAKABLE)) return USES_UNBREAKABLE;
  return e.word >> 8;
}

// Negative when a sorts before b, positive after, 0 when equal. Names are
// compared case-blind byte by byte; then owner, then slot.
int compare_by_name(const ItemListEntry& a, const ItemListEntry& b) {
  // A missing info compares as an empty name, which sorts before any real name.
  const auto* na = reinterpret_cast<const unsigned char*>(a.info ? a.info->name : "");
  const auto* nb = reinterpret_cast<const unsigned char*>(b.info ? b.info->name : "");
  for (;; ++na, ++nb) {
    unsigned ca = *na, cb = *nb;
    if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
    if (ca != cb) return ca < cb ? -1 : 1;
    // The strings matched through their terminator, so they are equal and the tie falls to owner
    // and then slot.
    if (!ca) break;
  }
  if (owner_rank(a) != owner_rank(b)) return owner_rank(a) < owner_rank(b) ? -1 : 1;
  // The unsigned compare puts any negative slot after every valid one.
  if (a.ref.slot != b.ref.slot) return static_cast<unsigned>(a.ref.slot) < static_cast<unsigned>(b.ref.slot) ? -1 : 1;
  return 0;
}

// Entries with an empty word (0) sort after all filled ones, and among themselves by slot only.
// Filled entries are compared by the chosen key, and any tie falls back to name, then owner, then
// slot.
int compare_entries(const ItemListEntry& a, const ItemListEntry& b, int32_t key) {
  if (!a.word || !b.word) {
    if (a.word) return -1;
    if (b.word) return 1;
    if (a.ref.slot == b.ref.slot) return 0;
    return static_cast<unsigned>(a.ref.slot) < static_cast<unsigned>(b.ref.slot) ? -1 : 1;
  }
  switch (key) {
    case SORT_BY_NAME:
      break;
    case SORT_BY_USES:
      // Uses sort in descending order: unbreakable items first, then the most uses remaining.
      if (uses_rank(a) != uses_rank(b)) return uses_rank(a) > uses_rank(b) ? -1 : 1;
      break;
    case SORT_BY_OWNER:
      if (owner_rank(a) != owner_rank(b)) return owner_rank(a) < owner_rank(b) ? -1 : 1;
      if (a.ref.slot != b.ref.slot) return static_cast<unsigned>(a.ref.slot) < static_cast<unsigned>(b.ref.slot) ? -1 : 1;
      break;
    default:
      // Any key that is not name, uses or owner sorts by type group and then by required rank. The
      // rank is compared only when both entries have info.
      if (type_group(a) != type_group(b)) return type_group(a) < type_group(b) ? -1 : 1;
      if (a.info && b.info && a.info->required_rank != b.info->required_rank)
        return a.info->required_rank < b.info->required_rank ? -1 : 1;
      break;
  }
  return compare_by_name(a, b);
}

// A unit-slot hit index packs unit * UNIT_ITEM_SLOTS + slot, so its range is the unit count times
// the slots per unit.
bool unit_slot_index_valid(const RosterSnapshot* roster, int32_t index) {
  return index >= 0 && index < roster->unit_count * UNIT_ITEM_SLOTS;
}

// Entries past ITEM_LIST_MAX are dropped without notice, so the list holds at most that many rows.
void append(InventoryState* state, const RosterSnapshot* roster, SlotRef ref) {
  if (state->item_count >= ITEM_LIST_MAX) return;
  state->items[state->item_count++] = inv_list_entry_resolve(roster, ref);
}

}  // namespace

// Zeroing the whole state first means every field not set below starts at 0.
void inv_state_init(InventoryState* state) {
  if (!state) return;
  std::memset(state, 0, sizeof *state);
  state->classic_scale = 1;
  state->ui_scale_percent = INV_UI_SCALE_DEFAULT;
}

void inv_set_message(InventoryState* state, const char* text) {
  if (!state) return;
  // A null text clears the message, and longer text is cut to the buffer.
  std::snprintf(state->message, sizeof state->message, "%s", text ? text : "");
}

// Linear search by record address, bounded by both unit_count and ARMY_UNIT_COUNT. The first match
// wins, and index is written only on a hit.
const RosterUnit* inv_unit_by_addr(const RosterSnapshot* roster, uint32_t record_addr, int32_t* index) {
  if (!roster) return nullptr;
  for (int i = 0; i < roster->unit_count && i < ARMY_UNIT_COUNT; ++i) {
    if (roster->units[i].record_addr == record_addr) {
      if (index) *index = i;
      return &roster->units[i];
    }
  }
  return nullptr;
}

const char* inv_owner_name(const RosterSnapshot* roster, SlotRef ref) {
  // A supply ref, or a unit ref whose address no longer names a unit, reports the supply owner
  // name.
  const RosterUnit* unit = ref.kind == SLOT_KIND_UNIT ? inv_unit_by_addr(roster, ref.owner, nullptr) : nullptr;
  return unit ? unit->name : INV_SUPPLY_OWNER_NAME;
}

const RosterUnit* inv_recipient(const InventoryState* state, const RosterSnapshot* roster) {
  if (!state || !roster) return nullptr;
  // A recipient index outside the current roster counts as no recipient.
  return state->recipient >= 0 && state->recipient < roster->unit_count ? &roster->units[state->recipient] : nullptr;
}

void inv_hover_clear(InventoryState* state) {
  if (!state) return;
  state->hover_valid = 0;
  state->hover_type = 0;
  state->hover_unit = 0;
}

void inv_drop_move(InventoryState* state, const char* message) {
  if (!state) return;
  state->moving = 0;
  inv_set_message(state, message);
}

void inv_select(InventoryState* state, SlotRef ref) {
  if (!state) return;
  state->selected_ref = ref;
  state->selected = 1;
  state->details_scroll = 0;
}

// Opening resets the view to the first unit as recipient (-1 with no units), type order, no move,
// no selection and no popup. It then rebuilds the list against this roster and shows the greeting.
void inv_open(InventoryState* state, const RosterSnapshot* roster) {
  if (!state) return;
  state->open = 1;
  state->recipient_scroll = 0;
  state->list_scroll = 0;
  state->recipient = roster && roster->unit_count > 0 ? 0 : -1;
  state->supply_only = 0;
  state->sort_key = SORT_BY_TYPE;
  armory_cancel_drag(state);
  state->moving = 0;
  state->hover_valid = 0;
  state->selected = 0;
  state->compare_set = 0;
  state->popup_open = 0;
  state->undo_count = 0;
  state->highlight_frames = 0;
  state->roster_scroll = 0;
  state->supply_scroll = 0;
  armory_clear_pins(state);
  state->search_focused = 0;
  state->details_scroll = 0;
  state->sort_reverse = 0;
  inv_list_build(state, roster);
  inv_set_message(state, INV_GREETING);
}

// Resolves a ref against the snapshot. A convoy slot is looked up by index alone, without checking
// its owner. A unit slot is found by the unit's record address, and the entry's owner_index is
// that unit's position. An out-of-range slot or unknown unit leaves info null and word 0, which
// the sort places last.
ItemListEntry inv_list_entry_resolve(const RosterSnapshot* roster, SlotRef ref) {
  ItemListEntry e{};
  e.ref = ref;
  e.owner_index = -1;
  if (!roster) return e;
  if (ref.kind == SLOT_KIND_SUPPLY) {
    if (ref.slot >= 0 && ref.slot < roster->supply_capacity && ref.slot < SUPPLY_MAX) {
      e.info = &roster->supply_infos[ref.slot];
      e.word = roster->supply_words[ref.slot];
    }
    return e;
  }
  int32_t index = -1;
  const RosterUnit* unit = inv_unit_by_addr(roster, ref.owner, &index);
  if (!unit) return e;
  e.owner_index = index;
  if (ref.slot >= 0 && ref.slot < UNIT_ITEM_SLOTS) {
    e.info = &unit->item_infos[ref.slot];
    e.word = unit->items[ref.slot];
  }
  return e;
}

void inv_list_sort(InventoryState* state) {
  if (!state) return;
  // Insertion sort: stable, and the list is at most 510 rows.
  for (int32_t i = 1; i < state->item_count; ++i) {
    ItemListEntry e = state->items[i];
    int32_t j = i;
    // The strict < 0 never moves an entry past an equal one, which keeps equal rows in their
    // gathered order.
    while (j > 0 && compare_entries(e, state->items[j - 1], state->sort_key) < 0) {
      state->items[j] = state->items[j - 1];
      --j;
    }
    state->items[j] = e;
  }
}

// The list is rebuilt from scratch, in this order: prune armory pins, clear hover (its row index
// would be stale), repair the recipient, gather, sort, then clamp the scroll. A null roster
// empties the list.
void inv_list_build(InventoryState* state, const RosterSnapshot* roster) {
  if (!state) return;
  // Pins are pruned against the roster before any entry is gathered from it.
  armory_prune_pins(state, roster);
  state->item_count = 0;
  inv_hover_clear(state);
  if (!roster) {
    state->list_scroll = 0;
    return;
  }
  if (!inv_recipient(state, roster))
    state->recipient = roster->unit_count > 0 ? 0 : -1;
  if (!state->supply_only) {
    // Unit slots are listed only when their word is nonzero, and only unless the view is
    // supply-only.
    for (int u = 0; u < roster->unit_count; ++u) {
      const RosterUnit& unit = roster->units[u];
      for (int s = 0; s < UNIT_ITEM_SLOTS; ++s)
        if (unit.items[s]) append(state, roster, SlotRef{SLOT_KIND_UNIT, unit.record_addr, s});
    }
  }
  // Every convoy list entry is appended in list order, capped at SUPPLY_MAX; the sort then moves
  // empty words last.
  for (int i = 0; i < roster->supply_list_len && i < SUPPLY_MAX; ++i)
    append(state, roster, SlotRef{SLOT_KIND_SUPPLY, roster->supply_addr, roster->supply_list[i]});
  inv_list_sort(state);
  // The scroll stays on a valid row: with 5 items a scroll of 12 becomes 4, and with none it
  // becomes 0.
  if (state->list_scroll >= state->item_count) state->list_scroll = state->item_count > 0 ? state->item_count - 1 : 0;
}

void inv_cycle_sort(InventoryState* state, const RosterSnapshot* roster) {
  if (!state) return;
  // A key out of range sorts as by type, so it steps on from there.
  const int32_t key = state->sort_key >= SORT_BY_TYPE && state->sort_key <= SORT_BY_OWNER ? state->sort_key : 0;
  // The key steps cyclically through SORT_KEY_COUNT values. The scroll resets and the list is
  // rebuilt so the new order shows from the top.
  state->sort_key = (key + 1) % SORT_KEY_COUNT;
  state->list_scroll = 0;
  inv_list_build(state, roster);
  std::snprintf(state->message, sizeof state->message, "Sorted by %s", inv_sort_key_name(state->sort_key));
}

void inv_toggle_supply_only(InventoryState* state, const RosterSnapshot* roster) {
  if (!state) return;
  state->list_scroll = 0;
  // The scroll resets before the flip, so the rebuilt list shows from its first row.
  state->supply_only = !state->supply_only;
  inv_list_build(state, roster);
  std::snprintf(state->message, sizeof state->message, "Showing %s items",
                state->supply_only ? "supply" : "all carried and supply");
}

const char* inv_sort_key_name(int32_t key) {
  // An out-of-range key gets the type label, which matches how compare_entries sorts it.
  return key >= SORT_BY_NAME && key <= SORT_BY_OWNER ? SORT_KEY_LABEL[key] : SORT_KEY_LABEL[SORT_BY_TYPE];
}

// Turns a view hit code and index into a slot reference. Anything unmatched or invalid falls back
// to convoy slot 0 (owner 0 without a roster).
SlotRef inv_hit_to_ref(const InventoryState* state, const RosterSnapshot* roster, int32_t code, int32_t index) {
  SlotRef ref{SLOT_KIND_SUPPLY, roster ? roster->supply_addr : 0u, 0};
  if (!state || !roster) return ref;
  if ((code == INV_HIT_UNIT_SLOT || code == INV_HIT_COMPARE) && unit_slot_index_valid(roster, index)) {
    // Index UNIT_ITEM_SLOTS + 1, for example, names the second unit's second slot.
    ref = SlotRef{SLOT_KIND_UNIT, roster->units[index / UNIT_ITEM_SLOTS].record_addr, index % UNIT_ITEM_SLOTS};
  } else if (const RosterUnit* recipient = inv_recipient(state, roster);
             code == INV_HIT_RECIPIENT_SLOT && recipient && index >= 0 && index < UNIT_ITEM_SLOTS) {
    ref = SlotRef{SLOT_KIND_UNIT, recipient->record_addr, index};
  } else if (code == INV_HIT_LIST_ROW && index >= 0 && index < state->item_count) {
    // A list row maps through the current sorted list, so the index is only meaningful until the
    // next rebuild.
    ref = state->items[index].ref;
  }
  return ref;
}

// Empty, unresolved or out-of-range refs give word 0.
uint16_t inv_item_at_ref(const RosterSnapshot* roster, SlotRef ref) { return inv_list_entry_resolve(roster, ref).word; }

int32_t inv_slot_not_fixed(const RosterSnapshot* roster, SlotRef ref) {
  const ItemInfo* info = inv_list_entry_resolve(roster, ref).info;
  // Returns 0 only for a resolved slot whose info has a nonzero id and is not movable; empty and
  // unresolved slots count as movable.
  return info && info->id != 0 && !info->movable ? 0 : 1;
}

const ItemInfo* inv_item_info_at_ref(const RosterSnapshot* roster, SlotRef ref) {
  if (!roster || ref.slot < 0) return nullptr;
  if (ref.kind == SLOT_KIND_SUPPLY) {
    // Unlike the list's lookup, a convoy reference must name this convoy.
    if (ref.owner != roster->supply_addr || ref.slot >= roster->supply_capacity || ref.slot >= SUPPLY_MAX)
      return nullptr;
    // The convoy's infos are indexed by the slot, as in inv_list_entry_resolve.
    return &roster->supply_infos[ref.slot];
  }
  // Any kind other than unit or supply returns null here.
  if (ref.kind != SLOT_KIND_UNIT || ref.slot >= UNIT_ITEM_SLOTS) return nullptr;
  const RosterUnit* unit = inv_unit_by_addr(roster, ref.owner, nullptr);
  return unit ? &unit->item_infos[ref.slot] : nullptr;
}

// The hover is cleared first, so an invalid hit or a closed screen leaves no stale hover behind.
void inv_hover_set(InventoryState* state, const RosterSnapshot* roster, int32_t code, int32_t index) {
  if (!state) return;
  inv_hover_clear(state);
  if (!roster || !state->open) return;
  switch (code) {
    case INV_HIT_UNIT_ROW:
    case INV_HIT_UNIT_CHARACTER:
    case INV_HIT_UNIT_CLASS:
    case INV_HIT_UNIT_ROW_DETAIL:
      // The hover records the unit's record address rather than its index, so it still names the
      // same unit after the roster reorders.
      if (index >= 0 && index < roster->unit_count) {
        state->hover_type = code;
        state->hover_unit = roster->units[index].record_addr;
      }
      break;
    case INV_HIT_SUPPLY_TOGGLE:
    case INV_HIT_SORT_CYCLE:
    case INV_HIT_DENSITY:
    case INV_HIT_SORT_COLUMN:
      state->hover_type = code;
      break;
    case INV_HIT_RECIPIENT_SLOT:
    case INV_HIT_LIST_ROW:
    case INV_HIT_UNIT_SLOT: {
      // Each hit kind checks its index the same way inv_hit_to_ref does. hover_valid and hover_ref
      // are set only for item slots.
      bool valid = code == INV_HIT_RECIPIENT_SLOT
                       ? inv_recipient(state, roster) && index >= 0 && index < UNIT_ITEM_SLOTS
                   : code == INV_HIT_LIST_ROW ? index >= 0 && index < state->item_count
                                              : unit_slot_index_valid(roster, index);
      if (valid) {
        state->hover_ref = inv_hit_to_ref(state, roster, code, index);
        state->hover_type = code;
        state->hover_valid = 1;
      }
      break;
    }
    default:
      break;
  }
}
