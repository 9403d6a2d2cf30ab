/*
 * Reads one item's record from the ROM's item table into an ItemInfo: its stats, range nibbles,
 * movable flag, decoded name and description, and the set of numbers in the item's lock list. The
 * lock list is reached through a table of pointers indexed by the attribute word's top byte. The
 * list's first byte gives its kind, and the numbers follow until a 0. Descriptions from the
 * THIRD_BUILD_ITEM_TABLE table get two byte sequences replaced by readable text.
 */
#include <cstring>
#include <string_view>

#include "game/rom_data.h"

namespace {

// The attribute word's top byte numbers the item's lock list.
constexpr uint32_t LOCK_NUMBER_SHIFT = 24;
// Each lock table entry is a 4-byte pointer.
constexpr uint32_t LOCK_TABLE_BYTES = LOCK_TABLE_ENTRIES * 4;
// The list's 0 terminator must come within this many bytes after its kind.
constexpr uint32_t LOCK_LIST_SPAN = 256;
constexpr uint8_t LOCK_LIST_NONE = 0;
constexpr uint8_t LOCK_LIST_CHARACTERS = 1;
constexpr uint8_t LOCK_LIST_NONE_TOO = 2;
constexpr uint8_t LOCK_LIST_CLASSES = 3;


constexpr std::string_view EFF_MOUNTED = "Eff: {|";
constexpr std::string_view EFF_MOUNTED_TEXT = "Eff: Cavalry, Armored";
constexpr std::string_view EFF_FLIERS = "Eff: }";
constexpr std::string_view EFF_FLIERS_TEXT = "Eff: Fliers";



// lock_ids is a bitset: number n sets bit n%8 of byte n/8, so 13 sets bit 5 of byte 1.
void lock_set(ItemInfo* info, uint8_t n) { info->lock_ids[n / 8] |= uint8_t(1u << (n % 8)); }

// A null pointer and list kinds 0 and 2 all mean no lock. Any other kind except characters or
// classes is reported as unknown.
uint32_t read_lock_list(const ByteReader* reader, const RomTextContext* ctx, uint8_t number, ItemInfo* info) {
  if (!mem_rom_fits(ctx->lock_table, LOCK_TABLE_BYTES)) return LOCK_KIND_UNKNOWN;
  uint32_t list = mem_read32(reader, ctx->lock_table + 4u * number);
  if (list == 0) return LOCK_KIND_NONE;
  if (!mem_rom_fits(list, 1)) return LOCK_KIND_UNKNOWN;
  uint8_t kind = mem_read8(reader, list);
  if (kind == LOCK_LIST_NONE || kind == LOCK_LIST_NONE_TOO) return LOCK_KIND_NONE;
  if (kind != LOCK_LIST_CHARACTERS && kind != LOCK_LIST_CLASSES) return LOCK_KIND_UNKNOWN;
  // Numbers start at the byte after the kind. At most LOCK_LIST_SPAN are read, and reading stops
  // early at the end of ROM space.
  for (uint32_t i = 1; i <= LOCK_LIST_SPAN; ++i) {
    if (!mem_rom_fits(list + i, 1)) break;
    uint8_t n = mem_read8(reader, list + i);
    if (n == 0) return kind == LOCK_LIST_CHARACTERS ? LOCK_KIND_CHARACTER : LOCK_KIND_CLASS;
    lock_set(info, n);
  }
  // No terminator: the numbers read so far stay set, but the list is not
  // trusted.
  return LOCK_KIND_UNKNOWN;
}

}  // namespace

// A null info answers false.
bool rom_item_lock_has(const ItemInfo* info, uint8_t n) {
  return info && (info->lock_ids[n / 8] >> (n % 8)) & 1;
}

// Rewrites in place, truncating input to ITEM_DESCRIPTION_MAX-1 characters. out starts zero-filled
// and put never fills its last byte, so the copy back always ends in a terminator.
void rom_item_description_rewrite(char* description) {
  if (!description) return;
  char out[ITEM_DESCRIPTION_MAX] = {};
  size_t length = strnlen(description, ITEM_DESCRIPTION_MAX - 1);
  std::string_view in(description, length);
  size_t written = 0;
  auto put = [&](std::string_view text) {
    for (char c : text) {
      if (written + 1 >= ITEM_DESCRIPTION_MAX) return;
      out[written++] = c;
    }
  };
  for (size_t i = 0; i < in.size();) {
    if (in.substr(i).starts_with(EFF_MOUNTED)) {
      put(EFF_MOUNTED_TEXT);
      i += EFF_MOUNTED.size();
    } else if (in.substr(i).starts_with(EFF_FLIERS)) {
      put(EFF_FLIERS_TEXT);
      i += EFF_FLIERS.size();
    } else {
      put(in.substr(i, 1));
      ++i;
    }
  }
  std::memcpy(description, out, ITEM_DESCRIPTION_MAX);
}

// info is cleared first, so on every false return after the null check the caller still gets the
// id (low byte of item_word) and uses (high byte), with everything else zero. The record lies at
// item_table + ITEM_RECORD_SIZE × id; id 0 is refused.
bool rom_item_info_read(const ByteReader* reader, const RomTextContext* ctx, uint16_t item_word, ItemInfo* info) {
  if (!info) return false;
  *info = ItemInfo{};
  info->id = uint8_t(item_word & 0xFF);
  info->uses = uint8_t(item_word >> 8);
  if (info->id == 0 || !mem_reader_usable(reader) || !ctx || !ctx->valid) return false;
  uint32_t record = ctx->item_table + uint32_t(ITEM_RECORD_SIZE) * info->id;
  if (!mem_rom_fits(record, ITEM_RECORD_SIZE)) return false;
  // A record whose own id byte differs from the requested id is rejected.
  if (mem_read8(reader, record + ITEM_OWN_ID) != info->id) return false;

  uint16_t name_id = mem_read16(reader, record + ITEM_NAME_ID);
  uint16_t description_id = mem_read16(reader, record + ITEM_DESCRIPTION_ID);
  info->weapon_type = mem_read8(reader, record + ITEM_WEAPON_TYPE);
  info->attributes = mem_read32(reader, record + ITEM_ATTRIBUTES);

  uint8_t lock_number = uint8_t(info->attributes >> LOCK_NUMBER_SHIFT);
  if (lock_number != 0 && ctx->lock_table != 0) info->lock_kind = read_lock_list(reader, ctx, lock_number, info);

  info->movable = (info->attributes & ctx->immovable_mask) == 0;
  info->max_uses = mem_read8(reader, record + ITEM_MAX_USES);
  info->might = mem_read8(reader, record + ITEM_MIGHT);
  info->hit = mem_read8(reader, record + ITEM_HIT);
  info->weight = mem_read8(reader, record + ITEM_WEIGHT);
  info->crit = mem_read8(reader, record + ITEM_CRIT);
  uint8_t range = mem_read8(reader, record + ITEM_RANGE);
  // Range byte: high nibble is the minimum and low nibble the maximum, so 0x12 gives 1 to 2.
  info->range_min = range >> 4;
  info->range_max = range & 0x0F;
  info->required_rank = mem_read8(reader, record + ITEM_RANK);

  // A name that fails to decode becomes ROM_UNKNOWN_ITEM_NAME and the read still succeeds.
  if (!rom_message_decode(reader, ctx, name_id, info->name, sizeof info->name))
    std::strcpy(info->name, ROM_UNKNOWN_ITEM_NAME);
  if (rom_message_decode(reader, ctx, description_id, info->description, sizeof info->description) &&
      ctx->item_table == THIRD_BUILD_ITEM_TABLE)
    rom_item_description_rewrite(info->description);
  return true;
}
