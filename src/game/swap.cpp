/*
 * Exchanges two item words between unit inventory slots and the convoy. It resolves each SlotRef
 * to an address, checks that the army array looks live and that both items are movable, and
 * confirms that both slots still hold the words the caller saw. It then writes each word into the
 * other slot one byte at a time and reads both back. If the read-back differs, it writes the
 * original words back and reports failure. game_convoy_locate is used both here and when resolving
 * a convoy slot, so both see the same convoy address and capacity.
 */
#include "game/swap.h"

#include "game/rom_data.h"

namespace {

// Each slot holds one 16-bit word; game_item_movable takes its low byte as the item id.
constexpr uint32_t ITEM_WORD_BYTES = 2;


// The address of the item word a reference names, or false when the
// reference is not an item slot of this build.
bool resolve_slot(const ByteReader* reader, const GameProfile* profile, SlotRef ref, uint32_t* address) {
  // A unit reference must name the start of a record inside the player army array, and its slot
  // must be 0 to UNIT_ITEM_SLOTS-1; slot 2 gives owner + UNIT_ITEMS_OFFSET + 4.
  if (ref.kind == SLOT_KIND_UNIT) {
    uint32_t start = profile->faction00_units_addr;
    if (ref.owner < start || ref.owner - start >= ARMY_ARRAY_BYTES) return false;
    if ((ref.owner - start) % UNIT_RECORD_SIZE != 0) return false;
    if (!mem_ewram_fits(ref.owner, UNIT_RECORD_SIZE)) return false;
    if (ref.slot < 0 || ref.slot >= UNIT_ITEM_SLOTS) return false;
    *address = ref.owner + UNIT_ITEMS_OFFSET + ITEM_WORD_BYTES * uint32_t(ref.slot);
    return true;
  }
  if (ref.kind == SLOT_KIND_SUPPLY) {
    // A convoy reference must name exactly the convoy address that game_convoy_locate returns,
    // with a slot below its capacity; slot 3 gives owner + 6.
    uint32_t convoy = 0, capacity = 0;
    game_convoy_locate(reader, profile, &convoy, &capacity);
    if (ref.owner != convoy || ref.slot < 0 || uint32_t(ref.slot) >= capacity) return false;
    *address = ref.owner + ITEM_WORD_BYTES * uint32_t(ref.slot);
    return mem_ewram_fits(*address, ITEM_WORD_BYTES);
  }
  return false;
}

}  // namespace

bool game_army_live(const ByteReader* reader, const GameProfile* profile) {
  if (!mem_reader_usable(reader) || !profile) return false;
  uint32_t start = profile->faction00_units_addr;
  if (!mem_ewram_fits(start, ARMY_ARRAY_BYTES)) return false;
  // One record whose first word points to enough ROM for a character record is enough to call the
  // array live.
  for (uint32_t k = 0; k < ARMY_UNIT_COUNT; ++k) {
    if (mem_rom_fits(mem_read32(reader, start + k * UNIT_RECORD_SIZE), CHARACTER_RECORD_LIVE_BYTES)) return true;
  }
  return false;
}

void game_convoy_locate(const ByteReader* reader, const GameProfile* profile, uint32_t* out_address,
                        uint32_t* out_capacity) {
  uint32_t address = profile ? profile->supply_addr : 0;
  uint32_t capacity = profile ? profile->supply_capacity : 0;
  // A capacity of zero, or one above SUPPLY_CAPACITY_MAX, falls back to SUPPLY_CAPACITY_DEFAULT
  // before the getter literal is checked against it.
  if (capacity == 0 || capacity > SUPPLY_CAPACITY_MAX) capacity = SUPPLY_CAPACITY_DEFAULT;
  if (profile && mem_reader_usable(reader)) {
    uint32_t literal = 0;
    // The literal replaces the profile's address only if all capacity words at it fit in EWRAM.
    if (profile_getter_literal(reader, profile->supply_getter_addr, &literal) &&
        mem_ewram_fits(literal, ITEM_WORD_BYTES * capacity))
      address = literal;
  }
  if (out_address) *out_address = address;
  if (out_capacity) *out_capacity = capacity;
}

bool game_item_movable(const ByteReader* reader, const GameProfile* profile, uint16_t word) {
  uint8_t id = uint8_t(word & 0xFF);
  // Id 0 is an empty slot and may always move; a zero mask bars nothing.
  if (id == 0) return true;
  if (!profile) return false;
  if (profile->immovable_mask == 0) return true;
  if (!mem_reader_usable(reader)) return false;
  uint32_t record = profile->item_table_addr + uint32_t(ITEM_RECORD_SIZE) * id;
  if (!mem_rom_fits(record, ITEM_RECORD_SIZE)) return false;
  // The record must carry its own id, so a wrong table address reads as immovable rather than as
  // some other item's attributes.
  if (mem_read8(reader, record + ITEM_OWN_ID) != id) return false;
  return (mem_read32(reader, record + ITEM_ATTRIBUTES) & profile->immovable_mask) == 0;
}

void game_write16(const ByteWriter* writer, uint32_t address, uint16_t value) {
  if (!writer || !writer->write8) return;
  // Little-endian, low byte first: 0x1234 writes 0x34 at address and 0x12 at address + 1.
  writer->write8(writer->context, address, uint8_t(value & 0xFF));
  writer->write8(writer->context, address + 1, uint8_t(value >> 8));
}

bool game_swap_items(const ByteReader* reader, const ByteWriter* writer, const GameProfile* profile, SlotRef ref_a,
                     uint16_t word_a, SlotRef ref_b, uint16_t word_b) {
  if (!writer || !writer->write8 || !mem_reader_usable(reader) || !profile) return false;
  if (!game_army_live(reader, profile)) return false;
  if (!game_item_movable(reader, profile, word_a) || !game_item_movable(reader, profile, word_b)) return false;

  uint32_t a = 0, b = 0;
  if (!resolve_slot(reader, profile, ref_a, &a) || !resolve_slot(reader, profile, ref_b, &b)) return false;
  // Two words that share one byte cannot be exchanged: each write would
  // clobber half of the other, and the restore could not undo it. Only a
  // convoy at an odd address (from the getter's literal) makes this possible.
  if (a != b && (a + 1 == b || b + 1 == a)) return false;

  // The slots must still hold what the caller saw, so a change since the caller read them aborts
  // the swap before anything is written.
  if (mem_read16(reader, a) != word_a || mem_read16(reader, b) != word_b) return false;

  game_write16(writer, a, word_b);
  game_write16(writer, b, word_a);
  // A write that did not take is undone by writing the original words back in the same order.
  if (mem_read16(reader, a) == word_b && mem_read16(reader, b) == word_a) return true;

  game_write16(writer, a, word_a);
  game_write16(writer, b, word_b);
  return false;
}
