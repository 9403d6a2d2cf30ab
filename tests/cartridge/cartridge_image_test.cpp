// The cartridge image: built the same way twice, laid out as the supported
// build, and recognised as profile rows 0 and 1.
#include <gtest/gtest.h>

#include <cstring>

#include "cart_gen.h"
#include "cartridge_core.h"
#include "game/swap.h"

namespace {

// Records a non-fatal failure naming the path when the file cannot be read, then returns the
// vector as cart_read_file left it, so the caller's comparisons still run and fail on their own.
std::vector<uint8_t> read_or_fail(const std::string& path) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(cart_read_file(path, &bytes)) << path;
  return bytes;
}

// Each variant is built twice from the same program to show the output is deterministic, then
// compared with the file that cartridge_path names, which the other tests boot.
TEST(CartridgeImage, GeneratorGivesTheSameBytesAsTheBuiltFiles) {
  std::vector<uint8_t> program = read_or_fail(VANTORIN_CARTRIDGE_PROGRAM);
  ASSERT_FALSE(program.empty());
  for (bool thornwake : {false, true}) {
    CartVariant v = thornwake ? CART_VARIANT_THORNWAKE : CART_VARIANT_BASE;
    std::vector<uint8_t> first, second;
    std::string error;
    ASSERT_TRUE(cart_build_image(program, v, &first, &error)) << error;
    ASSERT_TRUE(cart_build_image(program, v, &second, &error)) << error;
    EXPECT_TRUE(first == second) << "two builds differ";
    EXPECT_TRUE(first == read_or_fail(cartridge_path(thornwake))) << "the built file is not what the generator makes";
  }
}

// A program of CART_ROM_SIZE bytes fills the whole image by itself, so the build must fail, leave
// the output empty and say why in the error.
TEST(CartridgeImage, RefusesAProgramThatDoesNotFit) {
  std::vector<uint8_t> huge(CART_ROM_SIZE, 0), image;
  std::string error;
  EXPECT_FALSE(cart_build_image(huge, CART_VARIANT_BASE, &image, &error));
  EXPECT_TRUE(image.empty());
  EXPECT_FALSE(error.empty());
}

// The header checksum rule: bytes 0xA0 to 0xBD plus 0x19 must wrap to zero modulo 256. For
// example, if those bytes sum to 0xE7, adding 0x19 gives 0x100, which truncates to 0.
TEST(CartridgeImage, HeaderIsTheSupportedBuilds) {
  for (bool thornwake : {false, true}) {
    SCOPED_TRACE(thornwake ? "thornwake" : "base");
    std::vector<uint8_t> rom = read_or_fail(cartridge_path(thornwake));
    ASSERT_EQ(rom.size(), size_t(CART_ROM_SIZE));
    // Byte 3 is the top byte of the little-endian first word, the same byte that the final check
    // of RomTablesStandAtTheFixedAddresses masks.
    EXPECT_EQ(rom[3], 0xEA) << "an ARM branch at 0 is what makes the core take the file";
    EXPECT_EQ(std::string(rom.begin() + 0xA0, rom.begin() + 0xAC), "FIREEMBLEM2E");
    EXPECT_EQ(std::string(rom.begin() + 0xAC, rom.begin() + 0xB0), "BE8E");
    EXPECT_EQ(std::string(rom.begin() + 0xB0, rom.begin() + 0xB2), "01");
    EXPECT_EQ(rom[0xB2], 0x96);
    uint8_t sum = 0;
    for (size_t i = 0xA0; i <= 0xBD; ++i) sum = uint8_t(sum + rom[i]);
    EXPECT_EQ(uint8_t(sum + 0x19), 0) << "header checksum";
  }
}

// What each build must show once booted: its profile row, convoy address and capacity, and whether
// the snapshot reports HP bars.
struct VariantCase {
  const char* name;
  bool thornwake;
  int profile_row;
  uint32_t convoy;
  uint32_t capacity;
  bool hp_hook;
};

const VariantCase VARIANTS[] = {
    {"base build", false, 0, CART_CONVOY_ADDR, 100, false},
    {"Thornwake", true, 1, CART_CONVOY_THORNWAKE_ADDR, 200, true},
};

TEST(CartridgeImage, EachVariantIsRecognisedAsItsBuild) {
  for (const VariantCase& v : VARIANTS) {
    SCOPED_TRACE(v.name);
    CartridgeCore c;
    ASSERT_TRUE(cartridge_open(&c, cartridge_path(v.thornwake)));
    ASSERT_TRUE(cartridge_boot(&c));
    EXPECT_TRUE(profile_rom_is_fe8(&c.reader));
    EXPECT_EQ(c.profile, &GAME_PROFILES[v.profile_row]);

    uint32_t convoy = 0, capacity = 0;
    game_convoy_locate(&c.reader, c.profile, &convoy, &capacity);
    EXPECT_EQ(convoy, v.convoy);
    EXPECT_EQ(capacity, v.capacity);
    // The cartridge keeps its convoy where the getter says, with its items.
    EXPECT_EQ(cart32(c, CART_STATUS_ADDR + offsetof(CartStatus, convoy_addr)), v.convoy);
    auto seed = cart_convoy_seed();
    // Convoy slots are 16-bit, so slot i sits at convoy + 2*i. Slots past the seed must be zero,
    // so all 200 Thornwake slots are checked.
    for (size_t i = 0; i < v.capacity; ++i)
      ASSERT_EQ(cart16(c, convoy + 2 * uint32_t(i)), i < seed.size() ? seed[i] : 0) << "convoy slot " << i;

    auto snap = std::make_unique<MapSnapshot>();
    ASSERT_TRUE(snap_read_tactical_map(&c.reader, c.profile, snap.get()));
    EXPECT_EQ((snap->flags & SNAP_HP_BARS) != 0, v.hp_hook);
    cartridge_close(&c);
  }
}

TEST(CartridgeImage, RomTablesStandAtTheFixedAddresses) {
  std::vector<uint8_t> rom = read_or_fail(cartridge_path(false));
  // Maps a GBA ROM address to a file offset by subtracting CART_ROM_BASE.
  auto word = [&](uint32_t address) {
    uint32_t v;
    std::memcpy(&v, &rom[address - CART_ROM_BASE], 4);
    return v;
  };
  // True when the n bytes starting at a all lie inside the ROM image.
  auto in_rom = [](uint32_t a, uint32_t n) { return a >= CART_ROM_BASE && a + n <= CART_ROM_BASE + CART_ROM_SIZE; };
  EXPECT_TRUE(in_rom(word(CART_ROM_MESSAGE_TABLE_VAR), 4));
  EXPECT_TRUE(in_rom(word(CART_ROM_TEXT_NODES_VAR), 4));
  uint32_t root_word = word(CART_ROM_TEXT_ROOT_VAR);
  ASSERT_TRUE(in_rom(root_word, 4));
  // The root variable holds a pointer to a word that itself points into ROM, so both levels are
  // checked.
  EXPECT_TRUE(in_rom(word(root_word), 4)) << "the root is reached through a second word";
  EXPECT_TRUE(in_rom(word(CART_ROM_PORTRAIT_TABLE_VAR), 28));
  EXPECT_EQ(word(CART_ROM_METATILE_ROWS_VAR), CART_METATILE_ROW_TABLE_ADDR);
  // Entry 0 is skipped; every other record must carry its own index in its id byte.
  auto items = cart_items();
  for (size_t id = 1; id < items.size(); ++id)
    EXPECT_EQ(rom[CART_ROM_ITEM_TABLE - CART_ROM_BASE + id * CART_ITEM_SIZE + CART_ITEM_ID], id);
  // Nothing of the program or its data overlaps a fixed word.
  EXPECT_EQ(word(CART_ROM_DIRECTORY), CART_DIRECTORY_MAGIC);
  EXPECT_EQ(word(CART_ROM_BASE) & 0xFF000000u, 0xEA000000u);
}

}  // namespace
