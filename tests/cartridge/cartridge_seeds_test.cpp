// The game-memory fuzzers' seeds, taken from the test cartridges booted to
// their maps: every page of RAM, I/O, palette, VRAM and OAM that holds
// anything, and the ROM pages the readers touched. Each seed must read back
// as the live memory did, so that the fuzzers start from a whole game.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "../../fuzz/game_memory/memory_input.h"
#include "cartridge_core.h"
#include "game/rom_data.h"
#include "game/rom_text.h"
#include "game/roster.h"
#include "game/snapshot.h"
#include "game/swap.h"

namespace {

// The pages a reader's reads land on, beside the reads themselves.
struct PageRecorder {
  // The reader the recorded reads pass to; `pages` holds the start address of every page they
  // touched.
  const ByteReader* inner;
  std::set<uint32_t> pages;
};

// The mask assumes the page size is a power of two: with 0x100-byte pages, address 0x08001234
// records 0x08001200.
uint8_t recorded_read8(void* context, uint32_t address) {
  auto* recorder = static_cast<PageRecorder*>(context);
  recorder->pages.insert(address & ~(MEMORY_INPUT_PAGE - 1));
  return mem_read8(recorder->inner, address);
}

struct Area {
  uint32_t base, size;
};
// Palette, VRAM and OAM are copied with the sizes given here, page by page.
constexpr Area RAM_AREAS[] = {
    {GBA_EWRAM_BASE, GBA_EWRAM_SIZE}, {GBA_IWRAM_BASE, GBA_IWRAM_SIZE}, {GBA_IO_BASE, GBA_IO_SIZE},
    {GBA_PALETTE_BASE, 0x400},        {GBA_VRAM_BASE, 0x18000},         {GBA_OAM_BASE, 0x400},
};

// Reads byte by byte through the given reader, so it works for any reader.
std::vector<uint8_t> page_bytes(const ByteReader* reader, uint32_t base, uint32_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = mem_read8(reader, base + i);
  return bytes;
}

// Creates the target's folder under the seed directory and overwrites any earlier seed of the same
// name.
void write_seed(const char* target, const char* name, const std::vector<uint8_t>& input) {
  const std::filesystem::path dir = std::filesystem::path(VANTORIN_FUZZ_SEED_DIR) / target;
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
  ASSERT_TRUE(out.good()) << (dir / name);
}

// Results of one pass of the readers. A read that fails or never runs leaves its field at the
// default shown here.
struct Reads {
  const GameProfile* profile = nullptr;
  std::unique_ptr<MapSnapshot> snapshot = std::make_unique<MapSnapshot>();
  std::unique_ptr<RosterSnapshot> roster = std::make_unique<RosterSnapshot>();
  bool mapped = false, listed = false;
  uint32_t convoy = 0, capacity = 0;
};

// What the fuzzers' readers make of a memory.
void read_all(const ByteReader* reader, Reads* r) {
  // Without a recognised profile nothing else is read.
  r->profile = profile_select(reader);
  if (!r->profile) return;
  RomTextContext ctx{};
  // The context's return value is not checked; the roster read takes the context either way.
  rom_text_ctx_init(reader, r->profile, &ctx);
  r->mapped = snap_read_tactical_map(reader, r->profile, r->snapshot.get());
  r->listed = roster_snapshot_read(reader, r->profile, &ctx, r->roster.get());
  game_convoy_locate(reader, r->profile, &r->convoy, &r->capacity);
}

class CartridgeSeeds : public ::testing::TestWithParam<bool> {
 protected:
  // Closing in TearDown also runs when an ASSERT ends the test early.
  void TearDown() override { cartridge_close(&cart); }
  CartridgeCore cart;
};

TEST_P(CartridgeSeeds, GameMemoryFuzzersStartFromTheBootedCartridge) {
  const bool thornwake = GetParam();
  ASSERT_TRUE(cartridge_open(&cart, cartridge_path(thornwake))) << "build the test-cartridge target first";
  ASSERT_TRUE(cartridge_boot(&cart));

  // Every read of the live pass goes through the recorder, so the ROM pages the readers need are
  // collected.
  PageRecorder recorder{&cart.reader, {}};
  const ByteReader recording{&recorder, recorded_read8};
  Reads live;
  read_all(&recording, &live);
  ASSERT_NE(live.profile, nullptr);
  ASSERT_TRUE(live.mapped);
  ASSERT_TRUE(live.listed);
  ASSERT_GT(live.roster->unit_count, 0);

  std::vector<MemoryInputRun> runs;
  for (const Area& area : RAM_AREAS)
    for (uint32_t at = 0; at < area.size; at += MEMORY_INPUT_PAGE) {
      std::vector<uint8_t> bytes = page_bytes(&cart.reader, area.base + at, std::min(MEMORY_INPUT_PAGE, area.size - at));
      // Only pages with at least one nonzero byte go into the seed.
      bool blank = true;
      for (uint8_t b : bytes) blank = blank && b == 0;
      if (!blank) runs.push_back({area.base + at, std::move(bytes)});
    }
  // Of the touched pages, only those mem_rom_fits accepts are added; RAM pages were taken whole
  // above.
  for (uint32_t page : recorder.pages)
    if (mem_rom_fits(page, MEMORY_INPUT_PAGE)) runs.push_back({page, page_bytes(&cart.reader, page, MEMORY_INPUT_PAGE)});

  // The recognised profile; the first unit's first item and its portrait.
  const RosterUnit& first = live.roster->units[0];
  // The state seed's control bytes are all zero after the first.
  const uint8_t control[MEMORY_INPUT_CONTROL_BYTES] = {
      3, 0, 0, 0, 0, 0, 0, 0,
  };
  // The ROM seed carries the first unit's first item word and portrait id, low byte first: the
  // item word 0x0105 becomes 0x05, 0x01.
  const uint8_t rom_control[MEMORY_INPUT_CONTROL_BYTES] = {
      3, uint8_t(first.items[0]), uint8_t(first.items[0] >> 8), uint8_t(first.portrait_id),
      uint8_t(first.portrait_id >> 8), 0, 0, 0,
  };
  // Both seeds share the same memory runs and differ only in their control bytes.
  const std::vector<uint8_t> state_seed = memory_input_make(control, runs);
  const std::vector<uint8_t> rom_seed = memory_input_make(rom_control, runs);

  // Read back from the seed, the memory gives what the live one gave.
  MemoryInput in;
  // Only the state seed is parsed back; its memory runs are the ones the ROM seed also holds.
  ASSERT_TRUE(memory_input_parse(state_seed.data(), state_seed.size(), &in));
  const ByteReader seeded = memory_input_reader(&in);
  Reads again;
  read_all(&seeded, &again);
  EXPECT_EQ(again.profile, live.profile);
  ASSERT_TRUE(again.mapped);
  // The snapshots are compared as raw bytes, so every byte of each struct must match.
  EXPECT_EQ(std::memcmp(again.snapshot.get(), live.snapshot.get(), sizeof(MapSnapshot)), 0);
  ASSERT_TRUE(again.listed);
  EXPECT_EQ(std::memcmp(again.roster.get(), live.roster.get(), sizeof(RosterSnapshot)), 0);
  EXPECT_EQ(again.convoy, live.convoy);
  EXPECT_EQ(again.capacity, live.capacity);

  // Each cartridge writes its own file name, so the two instances do not overwrite each other's
  // seeds.
  const char* name = thornwake ? "thornwake_cartridge_map" : "cartridge_map";
  write_seed("fuzz_state_readers", name, state_seed);
  write_seed("fuzz_rom_readers", name, rom_seed);
}

// Runs the test once per cartridge, naming the instances base and thornwake.
INSTANTIATE_TEST_SUITE_P(Cartridges, CartridgeSeeds, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "thornwake" : "base"); });

}  // namespace
