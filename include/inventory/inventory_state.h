// Everything the inventory manager remembers for the run, and its item list.
#pragma once

#include <cstdint>

#include "game/item_rules.h"

struct ItemInfo;
struct RosterSnapshot;
struct RosterUnit;

constexpr int ITEM_LIST_MAX = 510;
constexpr int INV_MESSAGE_MAX = 192;
constexpr int INV_SEARCH_MAX = 64;
constexpr int32_t INV_UI_SCALE_DEFAULT = 100;
constexpr int ARMORY_PIN_MAX = 62;
// The owner name of every convoy slot.
constexpr const char* INV_SUPPLY_OWNER_NAME = "Supply";
// Said when a move is given up before anything was exchanged.
constexpr const char* INV_MSG_MOVE_CANCELLED = "Move cancelled. No items changed.";
// Frames the destination of the last transfer or undo stays highlighted.
constexpr int32_t TRANSFER_HIGHLIGHT_FRAMES = 120;

enum SortKey : int32_t {
  SORT_BY_TYPE = 0,
  SORT_BY_NAME = 1,
  SORT_BY_USES = 2,
  SORT_BY_OWNER = 3,
  SORT_KEY_COUNT = 4,
};

// What lies under a point of the inventory screens. The classic panel gives
// 0..8, the Armory 0..34. Unit-slot codes carry unit index * 5 + slot.
enum InventoryHit : int32_t {
  INV_HIT_NONE = 0,
  INV_HIT_UNIT_ROW = 1,
  INV_HIT_RECIPIENT_SLOT = 2,
  INV_HIT_LIST_ROW = 3,
  INV_HIT_SUPPLY_TOGGLE = 4,
  INV_HIT_SORT_CYCLE = 5,
  INV_HIT_UNIT_CHARACTER = 6,
  INV_HIT_UNIT_CLASS = 7,
  INV_HIT_UNIT_ROW_DETAIL = 8,
  INV_HIT_DENSITY = 9,
  INV_HIT_SORT_COLUMN = 10,
  INV_HIT_SEARCH = 11,
  INV_HIT_TYPE_CHIP = 12,
  INV_HIT_USABLE_BY = 13,
  INV_HIT_CLEAR_FILTERS = 14,
  INV_HIT_MOVE_SWAP = 15,
  INV_HIT_GIVE = 16,
  INV_HIT_STORE = 17,
  INV_HIT_CANCEL_MOVE = 18,
  INV_HIT_CLOSE = 19,
  INV_HIT_ROW_ACTION = 20,
  INV_HIT_SLOT_ACTION = 21,
  INV_HIT_TAB_BY_ITEM = 22,
  INV_HIT_TAB_BY_UNIT = 23,
  INV_HIT_UNIT_SLOT = 24,
  INV_HIT_COMPARE = 25,
  INV_HIT_DETAILS_TOGGLE = 26,
  INV_HIT_POPUP_ROW = 27,
  INV_HIT_POPUP_OUTSIDE = 28,
  INV_HIT_UNDO = 29,
  INV_HIT_BROWSE_SUPPLY = 30,
  INV_HIT_STATS_MODE = 31,
  INV_HIT_PIN = 32,
  INV_HIT_UNPIN_ALL = 33,
  INV_HIT_PIN_PAGE = 34,
};

enum RowDensity : int32_t {
  DENSITY_COMPACT = 0,
  DENSITY_COMFORTABLE = 1,
};

enum ArmoryView : int32_t {
  ARMORY_VIEW_BY_ITEM = 0,
  ARMORY_VIEW_BY_UNIT = 1,
};

enum StatsMode : int32_t {
  STATS_MODE_TOTAL = 0,  // verified totals where the stats core gave them
  STATS_MODE_BASE = 1,
};

// One pinned unit of the Armory's by-unit view. A pin matches a roster unit
// whose non-zero record address equals `unit` and whose character is
// `character`.
struct ArmoryPin {
  uint32_t unit;
  uint8_t character;
};

struct ItemListEntry {
  SlotRef ref;
  const ItemInfo* info;  // inside the RosterSnapshot; null when unresolved
  uint16_t word;
  int32_t owner_index;  // -1 for supply entries and unknown owners
};

struct InventoryState {
  int32_t open;
  int32_t recipient_scroll;
  int32_t list_scroll;
  int32_t recipient;
  int32_t classic_scale;
  int32_t armory_active;
  float dpr;
  int32_t ui_scale_percent;
  int32_t density;
  int32_t supply_only;
  int32_t sort_key;
  ItemListEntry items[ITEM_LIST_MAX];
  int32_t item_count;
  SlotRef moving_ref;
  int32_t moving;
  SlotRef hover_ref;
  int32_t hover_valid;
  int32_t hover_type;
  uint32_t hover_unit;
  char message[INV_MESSAGE_MAX];
  char search[INV_SEARCH_MAX];
  int32_t search_focused;
  int32_t type_filter;
  int32_t usable_by;
  int32_t sort_reverse;
  SlotRef selected_ref;
  int32_t selected;
  int32_t details_scroll;
  int32_t drag_armed, dragging;
  int32_t press_x, press_y;
  // The last left press's control, index, canvas point and click count as
  // counted here.
  int32_t last_press_code, last_press_index, last_press_clicks;
  int32_t last_press_x, last_press_y;
  int32_t drag_x, drag_y;
  SlotRef drag_ref;
  uint16_t drag_word;
  int32_t drop_code;
  int32_t drop_index;
  int32_t view;
  int32_t roster_scroll, supply_scroll;
  int32_t details_open;
  ArmoryPin pins[ARMORY_PIN_MAX];
  int32_t pin_count;
  int32_t pin_page;
  int32_t stats_mode;
  int32_t cursor_x, cursor_y;
  SlotRef compare_ref;
  int32_t compare_set;
  SlotRef drop_hover_ref;
  int32_t drop_hover_valid;
  int32_t popup_open;
  uint32_t popup_unit;
  SlotRef popup_ref;
  uint16_t popup_word;
  int32_t popup_anchor_x, popup_anchor_y;
  int32_t undo_count;  // copy of the journal's count for drawing
  SlotRef last_transfer_ref;
  int32_t highlight_frames;
};

// Zeroes the record, then the scales that must never read 0.
void inv_state_init(InventoryState* state);

// Prepares the state for a newly opened manager: selection, scrolls, drag,
// popup and pins cleared, the list rebuilt, the greeting message set.
void inv_open(InventoryState* state, const RosterSnapshot* roster);
// Rebuilds and sorts the item list from the roster, prunes the pins and
// re-clamps what depends on the list. The hover is always dropped.
void inv_list_build(InventoryState* state, const RosterSnapshot* roster);
// Resolves one slot against the roster; an unresolvable slot has no info,
// word 0 and owner -1.
ItemListEntry inv_list_entry_resolve(const RosterSnapshot* roster, SlotRef ref);
// Stable sort of the list by sort_key.
void inv_list_sort(InventoryState* state);
void inv_cycle_sort(InventoryState* state, const RosterSnapshot* roster);
void inv_toggle_supply_only(InventoryState* state, const RosterSnapshot* roster);
// "Type", "Name", "Uses", "Owner"; any other key reads "Type".
const char* inv_sort_key_name(int32_t key);
// The slot an item hit names; convoy slot 0 for any other hit.
SlotRef inv_hit_to_ref(const InventoryState* state, const RosterSnapshot* roster, int32_t code, int32_t index);
// The item word at a slot, 0 when empty or unresolvable.
uint16_t inv_item_at_ref(const RosterSnapshot* roster, SlotRef ref);
// 0 only when the slot holds a fixed (immovable) item.
int32_t inv_slot_not_fixed(const RosterSnapshot* roster, SlotRef ref);
// Records what lies under the pointer.
void inv_hover_set(InventoryState* state, const RosterSnapshot* roster, int32_t code, int32_t index);
// The ItemInfo of the slot a reference names inside the roster, or null.
const ItemInfo* inv_item_info_at_ref(const RosterSnapshot* roster, SlotRef ref);
// Writes a message into the state's status line, cut to fit.
void inv_set_message(InventoryState* state, const char* text);

// True when both name the same slot of the same owner.
inline bool slot_ref_equal(SlotRef a, SlotRef b) { return a.kind == b.kind && a.owner == b.owner && a.slot == b.slot; }
// The roster unit whose record lies at record_addr, or null (also for a null
// roster); `index`, when not null, receives its place in the roster.
const RosterUnit* inv_unit_by_addr(const RosterSnapshot* roster, uint32_t record_addr, int32_t* index);
// The name of the unit whose slot the reference names; "Supply" for a convoy
// slot or an owner the roster does not hold.
const char* inv_owner_name(const RosterSnapshot* roster, SlotRef ref);
// The unit chosen to exchange with, or null when none is chosen.
const RosterUnit* inv_recipient(const InventoryState* state, const RosterSnapshot* roster);
// Forgets what lies under the pointer.
void inv_hover_clear(InventoryState* state);
// Ends the move under way, saying why in the status line.
void inv_drop_move(InventoryState* state, const char* message);
// Selects the item in the slot, its details shown from the top.
void inv_select(InventoryState* state, SlotRef ref);
