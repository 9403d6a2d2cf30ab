// Runs the readers a ROM drives over a game memory that is the fuzzer's
// input (memory_input.h): build recognition, the text context, the convoy
// locator, item records and their lock lists, portraits and the army check.
// What must hold whatever the ROM holds, beyond no stray access: a chosen
// profile is a row of the table, the convoy lies in EWRAM with a capacity
// the game allows, an item's texts end within their fields and keep its id
// and uses, a portrait uses its 16 colours with colour 0 clear, and each
// read stays within a bounded number of memory reads.
//
// Control bytes: profile (0..2 a row, else the one recognised), item word
// (u16), portrait id (u16).
#include <cstdio>
#include <cstring>

#include "game/profile.h"
#include "game/rom_data.h"
#include "game/rom_text.h"
#include "game/swap.h"
#include "memory_input.h"
#include "fuzz_checks.h"

namespace {

// Far above what any one read needs (a portrait is two blobs of a few KiB,
// an item a record, a lock list and two messages), far below a runaway loop.
constexpr uint64_t READ_LIMIT = 4u << 20;

bool is_profile_row(const GameProfile* profile) {
  for (const GameProfile& row : GAME_PROFILES)
    if (profile == &row) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryInput in;
  if (!memory_input_parse(data, size, &in)) return 0;
  ByteReader reader = memory_input_reader(&in);

  const GameProfile* selected = profile_select(&reader);
  require(selected == nullptr || is_profile_row(selected));
  (void)profile_rom_is_fe8(&reader);
  const GameProfile* profile = memory_input_profile(&in, selected);
  require(profile != nullptr);

  uint32_t convoy = 0, capacity = 0;
  game_convoy_locate(&reader, profile, &convoy, &capacity);
  require(capacity > 0 && capacity <= SUPPLY_CAPACITY_MAX);
  require(mem_ewram_fits(convoy, capacity * 2));
  (void)game_army_live(&reader, profile);

  RomTextContext ctx{};
  const bool valid = rom_text_ctx_init(&reader, profile, &ctx);
  require(bool(ctx.valid) == valid);

  const uint16_t word = uint16_t(in.control[1] | in.control[2] << 8);
  ItemInfo info;
  std::memset(&info, 0xA5, sizeof info);
  in.reads = 0;
  const bool found = rom_item_info_read(&reader, &ctx, word, &info);
  require(in.reads <= READ_LIMIT);
  require(info.id == (word & 0xFF) && info.uses == word >> 8);
  if (found) {
    require(fuzz_ends_within(info.name, sizeof info.name));
    require(fuzz_ends_within(info.description, sizeof info.description));
    require(info.range_min <= 15 && info.range_max <= 15);
    require(info.lock_kind <= LOCK_KIND_UNKNOWN);
    require(info.movable <= 1);
    (void)game_item_movable(&reader, profile, word);
  }

  static uint8_t pixels[PORTRAIT_PIXELS];
  static uint32_t palette[PORTRAIT_PALETTE_SIZE];
  const uint16_t portrait = uint16_t(in.control[3] | in.control[4] << 8);
  in.reads = 0;
  const bool drawn = rom_portrait_load(&reader, &ctx, portrait, pixels, palette);
  require(in.reads <= READ_LIMIT);
  bool any = false;
  for (uint8_t p : pixels) {
    require(p < PORTRAIT_PALETTE_SIZE);
    any = any || p != 0;
  }
  require(palette[0] == 0);
  require(drawn == any);
  return 0;
}
