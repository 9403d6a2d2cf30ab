// ROM data behind the inventory screens: item records (with their lock
// lists) decoded into ItemInfo, character portraits decoded into an indexed
// 80 x 72 image with a 16-colour palette, and the two blob formats they are
// stored in (raw, and the GBA BIOS LZ77 format).
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/memory.h"
#include "game/records.h"
#include "game/rom_text.h"

constexpr int ITEM_NAME_MAX = 28;          // bytes, NUL included
constexpr int ITEM_DESCRIPTION_MAX = 192;  // bytes, NUL included
constexpr int LOCK_TABLE_ENTRIES = 256;
constexpr int LOCK_ID_BYTES = 32;  // a 256-bit set

enum LockKind : uint32_t {
  LOCK_KIND_NONE = 0,
  LOCK_KIND_CHARACTER = 1,  // lock_ids holds character numbers
  LOCK_KIND_CLASS = 2,      // lock_ids holds class numbers
  LOCK_KIND_UNKNOWN = 3,    // the lock list could not be read
};

// One decoded item word (id in the low byte, uses in the high byte).
struct ItemInfo {
  uint8_t id;
  uint8_t uses;
  uint8_t max_uses;
  uint8_t weapon_type;  // WEAPON_TYPE_*; 8 and above: none
  uint8_t might;
  uint8_t hit;
  uint8_t weight;
  uint8_t crit;
  uint8_t range_min;  // 0..15
  uint8_t range_max;  // 0..15
  uint8_t required_rank;
  uint32_t attributes;
  uint8_t movable;     // 1 when no immovable bit of the build is set
  uint32_t lock_kind;  // LockKind
  uint8_t lock_ids[LOCK_ID_BYTES];  // bit n: byte n / 8, bit n % 8
  char name[ITEM_NAME_MAX];
  char description[ITEM_DESCRIPTION_MAX];
};

// What is shown for an item whose record the ROM lacks, and for a character
// or class the ROM gives no description.
constexpr const char* ROM_UNKNOWN_ITEM_NAME = "Unknown item";
constexpr const char* ROM_NO_CHARACTER_DESCRIPTION = "No character description is available in this ROM.";
constexpr const char* ROM_NO_CLASS_DESCRIPTION = "No class description is available in this ROM.";

// True when the item's number n is in its lock list.
bool rom_item_lock_has(const ItemInfo* info, uint8_t n);

// Decodes `item_word`. `info` always holds id and uses afterwards (and
// nothing else when the record is not found); true when the record was found.
bool rom_item_info_read(const ByteReader* reader, const RomTextContext* ctx, uint16_t item_word, ItemInfo* info);

// The second derived build's description rewrite, in place on a
// NUL-terminated text of ITEM_DESCRIPTION_MAX bytes: "Eff: {|" becomes
// "Eff: Cavalry, Armored" and "Eff: }" becomes "Eff: Fliers"; the result is
// cut to ITEM_DESCRIPTION_MAX - 1 characters.
void rom_item_description_rewrite(char* description);

constexpr int PORTRAIT_W = 80;
constexpr int PORTRAIT_H = 72;
constexpr int PORTRAIT_PIXELS = PORTRAIT_W * PORTRAIT_H;
constexpr int PORTRAIT_PALETTE_SIZE = 16;
constexpr int PORTRAIT_RECORD_SIZE = 28;
// A main sheet is a 32-tile-wide grid of 4-bit tiles; a mini portrait is
// 4 x 4 tiles.
constexpr size_t PORTRAIT_SHEET_BYTES = 4096;
constexpr size_t PORTRAIT_MINI_BYTES = 512;

// Loads portrait `portrait_id` into `pixels` (PORTRAIT_PIXELS palette indices,
// 0 = transparent) and `palette` (PORTRAIT_PALETTE_SIZE canvas colours, bytes
// R, G, B, A in memory; entry 0 is 0). Both are zeroed first. Falls back to
// the mini portrait when the main sheet is missing or blank. On failure the
// image is blank; the palette stays filled once it was read.
bool rom_portrait_load(const ByteReader* reader, const RomTextContext* ctx, uint16_t portrait_id, uint8_t* pixels,
                       uint32_t* palette);

// Image builders over decoded tile data; `pixels` is the 80 x 72 image. True
// when at least one written pixel is nonzero.
bool rom_portrait_from_sheet(const uint8_t* sheet, size_t length, uint8_t* pixels);
bool rom_portrait_from_mini(const uint8_t* mini, size_t length, uint8_t* pixels);

// Blob header types (the low byte of the blob's u32 header).
constexpr uint8_t ROM_BLOB_RAW = 0x00;
constexpr uint8_t ROM_BLOB_LZ77 = 0x10;

// Loads a raw or LZ77 blob at `address` into `buf`. On failure
// `*out_length` is 0 and nothing of the blob is left in `buf`.
bool rom_blob_load(const ByteReader* reader, uint32_t address, uint8_t* buf, size_t capacity, size_t* out_length);
// GBA BIOS LZ77 (type 0x10). Fails when the stream leaves the ROM space, its
// size exceeds `capacity`, or a back-reference reaches before the output's
// start.
bool rom_lz77_decompress(const ByteReader* reader, uint32_t address, uint8_t* buf, size_t capacity,
                         size_t* out_length);
