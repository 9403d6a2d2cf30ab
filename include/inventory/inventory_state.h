// Everything the inventory manager remembers for the run, and its item list.
#pragma once

#include <cstdint>

#include "shared.h"

struct ItemInfo;

constexpr int ITEM_LIST_MAX = 510;
constexpr int INV_MESSAGE_MAX = 192;
constexpr int INV_SEARCH_MAX = 64;
constexpr int32_t INV_UI_SCALE_DEFAULT = 100;

enum SortKey : int32_t {
  SORT_BY_TYPE = 0,
  SORT_BY_NAME = 1,
  SORT_BY_USES = 2,
  SORT_BY_OWNER = 3,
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
  int32_t saved_min_width, saved_min_height;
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
  int32_t drag_x, drag_y;
  SlotRef drag_ref;
  uint16_t drag_word;
  int32_t drop_code;
  int32_t drop_index;
  int32_t view;
  int32_t roster_scroll, supply_scroll;
  int32_t details_open;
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
