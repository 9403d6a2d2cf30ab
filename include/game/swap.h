// The one write the program makes into the running game on its own: the
// exchange of two item words (unit slots or convoy slots), proven safe before
// it is written and read back after. Also finds the convoy, which the roster
// read shares.
#pragma once

#include <cstdint>

#include "game/item_rules.h"
#include "game/memory.h"
#include "game/profile.h"
#include "game/records.h"

// Convoy capacity used when the profile's is 0 or above SUPPLY_CAPACITY_MAX.
constexpr uint32_t SUPPLY_CAPACITY_DEFAULT = 100;
constexpr uint32_t SUPPLY_CAPACITY_MAX = 200;

// True when the army array fits EWRAM and at least one of its records names
// a character record in ROM (not the title screen or uninitialised RAM).
bool game_army_live(const ByteReader* reader, const GameProfile* profile);

// The convoy's address and capacity: the profile's, unless the build's convoy
// getter routine names another address that fits the capacity. Never fails.
void game_convoy_locate(const ByteReader* reader, const GameProfile* profile, uint32_t* out_address,
                        uint32_t* out_capacity);

// True when the item may leave or enter a slot in this build.
bool game_item_movable(const ByteReader* reader, const GameProfile* profile, uint16_t word);

// Low byte at `address`, then the high byte at `address` + 1.
void game_write16(const ByteWriter* writer, uint32_t address, uint16_t value);

// Exchanges the item words of two slots; `word_a` and `word_b` are the words
// the caller believes the slots hold. Writes nothing unless both references
// resolve to item words of this build, both items are movable and both slots
// still hold the expected words. True only when the exchange was written and
// read back; a read-back that differs puts both old words back.
bool game_swap_items(const ByteReader* reader, const ByteWriter* writer, const GameProfile* profile, SlotRef ref_a,
                     uint16_t word_a, SlotRef ref_b, uint16_t word_b);
