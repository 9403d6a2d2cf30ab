// Where the game keeps what the program reads: the layouts of its unit,
// character, class, item, map state and chapter state records, and the sizes of
// its unit arrays. Every reader of game memory takes its offsets from here,
// so a layout is corrected in one place. Addresses of the records differ
// between builds and live in the profile.
#pragma once

#include <cstdint>

// Unit arrays: the player army at the profile's faction00_units_addr, then
// the two other factions' arrays.
constexpr int ARMY_UNIT_COUNT = 62;
constexpr uint32_t FACTION80_UNIT_COUNT = 50;
constexpr uint32_t FACTION40_UNIT_COUNT = 20;

// Unit record: 72 bytes.
constexpr uint32_t UNIT_RECORD_SIZE = 72;
constexpr uint32_t ARMY_ARRAY_BYTES = ARMY_UNIT_COUNT * UNIT_RECORD_SIZE;
constexpr uint32_t UNIT_CHARACTER = 0;  // pointer to the character record
constexpr uint32_t UNIT_CLASS = 4;      // pointer to the class record
constexpr uint32_t UNIT_LEVEL = 8;
constexpr uint32_t UNIT_EXP = 9;
constexpr uint32_t UNIT_INDEX = 11;
constexpr uint32_t UNIT_STATE = 12;
constexpr uint32_t UNIT_X = 16;
constexpr uint32_t UNIT_Y = 17;
constexpr uint32_t UNIT_MAX_HP = 18;
constexpr uint32_t UNIT_HP = 19;
constexpr uint32_t UNIT_POW = 20;
constexpr uint32_t UNIT_SKL = 21;
constexpr uint32_t UNIT_SPD = 22;
constexpr uint32_t UNIT_DEF = 23;
constexpr uint32_t UNIT_RES = 24;
constexpr uint32_t UNIT_LCK = 25;
constexpr uint32_t UNIT_CON_BONUS = 26;
constexpr uint32_t UNIT_MOV_BONUS = 29;
// A unit's five item words, u16 each.
constexpr uint32_t UNIT_ITEMS_OFFSET = 30;
constexpr int UNIT_ITEM_SLOTS = 5;
constexpr uint32_t UNIT_RANKS = 40;
constexpr uint32_t UNIT_STATUS = 48;
constexpr uint32_t UNIT_SPRITE_HANDLE = 60;
constexpr uint8_t UNIT_STATUS_MASK = 0x0F;
// State bits: a record the army has not taken, and the bits of a unit that
// is not on the map (dead, hidden, not deployed, rescued).
constexpr uint32_t UNIT_STATE_NOT_TAKEN = 0x4;
constexpr uint32_t UNIT_STATE_OFF_MAP = 0x20D;

// Character and class records (ROM) share the name, description, number and
// attribute fields.
constexpr uint32_t RECORD_NAME_ID = 0;
constexpr uint32_t RECORD_DESCRIPTION_ID = 2;
constexpr uint32_t RECORD_NUMBER = 4;
constexpr uint32_t RECORD_ATTRIBUTES = 40;
constexpr uint32_t ATTRIBUTE_RECORD_SIZE = 44;  // up to and with the attribute word
constexpr uint32_t CHARACTER_PORTRAIT = 6;
constexpr uint32_t CHARACTER_CON = 19;
constexpr uint32_t CLASS_CON = 17;
constexpr uint32_t CLASS_MOV = 18;
// Room a unit's character record must have in ROM for the army to count as
// a live game.
constexpr uint32_t CHARACTER_RECORD_LIVE_BYTES = 52;

// Item record (ROM).
constexpr int ITEM_RECORD_SIZE = 36;
constexpr uint32_t ITEM_NAME_ID = 0;
constexpr uint32_t ITEM_DESCRIPTION_ID = 2;
constexpr uint32_t ITEM_OWN_ID = 6;
constexpr uint32_t ITEM_WEAPON_TYPE = 7;
constexpr uint32_t ITEM_ATTRIBUTES = 8;
constexpr uint32_t ITEM_MAX_USES = 20;
constexpr uint32_t ITEM_MIGHT = 21;
constexpr uint32_t ITEM_HIT = 22;
constexpr uint32_t ITEM_WEIGHT = 23;
constexpr uint32_t ITEM_CRIT = 24;
constexpr uint32_t ITEM_RANGE = 25;
constexpr uint32_t ITEM_RANK = 28;

// Map state record.
constexpr uint32_t MAP_STATE_SIZE = 44;
constexpr uint32_t MAP_STATE_INPUT_LOCK = 1;
constexpr uint32_t MAP_STATE_FLAGS = 4;
constexpr uint32_t MAP_STATE_CAMERA_X = 12;
constexpr uint32_t MAP_STATE_CAMERA_Y = 14;
constexpr uint32_t MAP_STATE_CURSOR_X = 20;
constexpr uint32_t MAP_STATE_CURSOR_Y = 22;
constexpr uint32_t MAP_STATE_TARGET_PX_X = 28;
constexpr uint32_t MAP_STATE_TARGET_PX_Y = 30;
constexpr uint32_t MAP_STATE_CURSOR_PX_X = 32;
constexpr uint32_t MAP_STATE_CURSOR_PX_Y = 34;

// Chapter state record.
constexpr uint32_t CHAPTER_STATE_SIZE = 20;
constexpr uint32_t CHAPTER_MAP_ID = 14;
constexpr uint32_t CHAPTER_BYTE15 = 15;
