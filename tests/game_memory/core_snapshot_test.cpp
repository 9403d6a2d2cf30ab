// Recognition and the map snapshot on the real core, through a MemoryView
// built the way the runner builds it, over a cartridge made from the fixture.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "fixture_rom.h"
#include "game/snapshot.h"
#include "platform/mgba.h"

namespace {

// Map size shared by build_map and the fog cell check, where row y starts at y * CORE_MAP_W.
constexpr uint32_t CORE_MAP_W = 20;
constexpr uint32_t CORE_MAP_H = 14;

// A map with something in every part of the snapshot.
void build_map(Fe8Fixture* f) {
  fixture_map(f, CORE_MAP_W, CORE_MAP_H);
  // Layer 0 comes from fixture_map. Every other layer gets a pattern: the fog layer in IWRAM, the
  // rest in EWRAM, so the snapshot reads from both RAM areas.
  for (int layer = 1; layer < MAP_LAYER_COUNT; ++layer) {
    fixture_pattern_layer(f, layer, CORE_MAP_W, CORE_MAP_H, layer == MAP_LAYER_FOG ? FIXTURE_IWRAM : FIXTURE_EWRAM);
  }
  FixtureMapState state = fixture_cursor_at(4, 9);
  state.camera_x = 16;
  state.input_lock = 1;
  state.state_bits = MAP_STATE_RANGE_OVERLAY;
  state.map_id = 5;
  // The active unit is unit 2 of the faction-0x00 array filled below, which the header read must
  // report too.
  state.active_unit = fixture_unit_address(f, f->profile->faction00_units_addr, 2);
  fixture_map_state(f, state);
  fixture_windows(f, std::vector<FixtureWindow>{FixtureWindow{0x08000000, 3, 2, 40}});
  fixture_hp_hook(f, 0x08123457);

  FixtureCharacter c;
  c.attributes = 0x10;
  FixtureClass k;
  k.attributes = 0x8000;
  const uint32_t character = fixture_character(f, c);
  const uint32_t job = fixture_class(f, k, FIXTURE_EWRAM);
  const uint32_t arrays[] = {f->profile->faction00_units_addr, f->profile->faction80_units_addr,
                             f->profile->faction40_units_addr};
  // Three faction arrays of five units each make the 15 units expected later. Indices are a * 16 +
  // i + 1 (1..5, 17..21, 33..37), x steps by 3 and y by 4 per array.
  for (uint32_t a = 0; a < 3; ++a) {
    for (uint32_t i = 0; i < 5; ++i) {
      FixtureUnit u;
      u.character = character;
      u.job = job;
      u.index = static_cast<uint8_t>(a * 16 + i + 1);
      u.x = static_cast<int8_t>(i * 3);
      u.y = static_cast<int8_t>(a * 4);
      u.hp = static_cast<uint8_t>(10 + i);
      u.sprite_handle = fixture_sprite_handle(f, static_cast<uint16_t>(0x1000 + i), 0);
      fixture_unit(f, arrays[a], i, u);
    }
  }
  // The third sprite at x 400 is the one expected to be dropped, leaving a sprite count of 2.
  const FixtureSprite sprites[] = {{0, 0, 0x2001, 0}, {-16, 40, 0x2002, 1}, {400, 0, 0x2003, 2}};
  fixture_sprites(f, sprites);
}

// Freeing in the destructor releases the core even when a fatal assertion ends a test early.
struct CoreHolder {
  FixtureCore fc{};
  ~CoreHolder() { fixture_core_free(&fc); }
};

class CoreSnapshotTest : public ::testing::Test {
 protected:
  // Boots the fixture's cartridge and builds the runner's view over it.
  void boot(const std::vector<uint8_t>& image) {
    // A fatal failure here returns from boot only, leaving view and reader in their zeroed state.
    ASSERT_TRUE(fixture_core_start(&holder.fc, image));
    ASSERT_TRUE(mem_view_init_core(&view, holder.fc.core));
    reader = ByteReader{&view, mem_view_read8};
  }

  CoreHolder holder;
  MemoryView view{};
  ByteReader reader{};
};

TEST_F(CoreSnapshotTest, ViewHoldsTheSixBlocksInTheRunnersOrder) {
  Fe8Fixture f;
  fixture_init(&f);
  fixture_header(&f);
  boot(fixture_rom_image(&f));
  // The view's regions must follow this order, EWRAM first and ROM last, and each must alias the
  // core's own memory block at that base.
  const uint32_t bases[] = {0x02000000, 0x03000000, 0x05000000, 0x06000000, 0x07000000, 0x08000000};
  ASSERT_EQ(view.region_count, std::size(bases));
  for (size_t i = 0; i < std::size(bases); ++i) {
    size_t size = 0;
    void* block = mCoreGetMemoryBlock(holder.fc.core, bases[i], &size);
    EXPECT_EQ(view.regions[i].base, bases[i]) << i;
    EXPECT_EQ(view.regions[i].data, block) << i;
    EXPECT_EQ(view.regions[i].size, size) << i;
  }
  EXPECT_EQ(view.regions[0].size, 0x40000u);
  EXPECT_EQ(view.regions[1].size, 0x8000u);
  EXPECT_EQ(view.fallback_read8, mem_core_read8);
  // A null core or a null view is refused.
  EXPECT_FALSE(mem_view_init_core(&view, nullptr));
  EXPECT_FALSE(mem_view_init_core(nullptr, holder.fc.core));
}

TEST_F(CoreSnapshotTest, CartridgeFromTheFixtureIsRecognisedAndSnapshotsLikeTheFixture) {
  Fe8Fixture f;
  fixture_init(&f);
  fixture_header(&f);
  build_map(&f);
  const std::vector<uint8_t> image = fixture_rom_image(&f);
  ASSERT_FALSE(image.empty());
  boot(image);

  // The boot copy put every RAM byte of the fixture in place.
  for (const auto& [base, page] : f.mem.pages) {
    const FakeArea area = fake_area_of(base);
    if (area != FAKE_AREA_EWRAM && area != FAKE_AREA_IWRAM) continue;
    for (uint32_t i = 0; i < FAKE_PAGE_SIZE; ++i) {
      ASSERT_EQ(mem_view_read8(&view, base + i), page[i]) << std::hex << base + i;
    }
  }

  EXPECT_TRUE(profile_rom_is_fe8(&reader));
  // With no convoy getter written, selection must give the default profile.
  const GameProfile* profile = profile_select(&reader);
  EXPECT_EQ(profile, profile_default());

  auto on_core = std::make_unique<MapSnapshot>();
  auto on_fixture = std::make_unique<MapSnapshot>();
  ASSERT_TRUE(snap_read_tactical_map(&reader, profile, on_core.get()));
  ByteReader fixture = fixture_reader(&f);
  ASSERT_TRUE(snap_read_tactical_map(&fixture, profile, on_fixture.get()));

  EXPECT_EQ(on_core->flags, SNAP_LAYER0 | SNAP_LAYER1 | SNAP_MOVEMENT | SNAP_RANGE | SNAP_FOG | SNAP_LAYER5 |
                                SNAP_LAYER6 | SNAP_UNITS | SNAP_SPRITES | SNAP_HP_BARS);
  EXPECT_EQ(on_core->unit_count, 15);
  EXPECT_EQ(on_core->sprite_count, 2) << "the third sprite lies beyond the map's margin";
  EXPECT_EQ(on_core->windows_visible, 1);
  EXPECT_EQ(on_core->cursor_x, 4);
  EXPECT_EQ(on_core->cursor_y, 9);
  EXPECT_EQ(on_core->layers[MAP_LAYER_FOG][3 * CORE_MAP_W + 7], fixture_layer_cell(MAP_LAYER_FOG, 7, 3));
  // The whole struct is compared byte-wise; both snapshots start value-initialised by make_unique,
  // so bytes neither read touches are zero on both sides.
  EXPECT_EQ(std::memcmp(on_core.get(), on_fixture.get(), sizeof(MapSnapshot)), 0)
      << "the core and the fixture disagree";

  MapHeader header{};
  EXPECT_TRUE(snap_read_map_header(&reader, profile, &header));
  EXPECT_EQ(header.active_unit, on_core->active_unit);
}

TEST_F(CoreSnapshotTest, ConvoyGetterOnTheCartridgeSelectsTheFirstDerivedBuild) {
  Fe8Fixture f;
  fixture_init(&f);
  fixture_header(&f);
  // With this getter in the cartridge, profile_select picks GAME_PROFILES[1] instead of the
  // default.
  fixture_getter(&f, 0x0803159C, 0, 0x0203B200);
  boot(fixture_rom_image(&f));
  EXPECT_EQ(profile_select(&reader), &GAME_PROFILES[1]);
}

TEST_F(CoreSnapshotTest, AnotherGameIsNotRecognised) {
  Fe8Fixture f;
  fixture_init(&f);
  // A different game code, maker and title, with the same map and getter, so only the header leads
  // to the refusal.
  fixture_header(&f, "AGBE", "01", "FIREEMBLEM2E");
  build_map(&f);
  fixture_getter(&f, 0x0803159C, 0, 0x0203B200);
  boot(fixture_rom_image(&f));
  EXPECT_FALSE(profile_rom_is_fe8(&reader));
  EXPECT_EQ(profile_select(&reader), profile_default());
}

// The digest names the ROM file, not the core's mapping of it: a small ROM is
// mirrored over a larger block, so hashing the block would name another file.
TEST_F(CoreSnapshotTest, DigestIsTheSha1OfTheRomFileWhateverItsMappedSize) {
  // A 1 MiB and a 16 MiB image; each must be exactly the requested size.
  for (size_t size : {size_t{0x100000}, size_t{0x1000000}}) {
    CoreHolder local;
    Fe8Fixture f;
    fixture_init(&f);
    fixture_header(&f);
    const std::vector<uint8_t> image = fixture_rom_image(&f, size);
    ASSERT_EQ(image.size(), size);
    ASSERT_TRUE(fixture_core_start(&local.fc, image, 1));
    MemoryView v{};
    ASSERT_TRUE(mem_view_init_core(&v, local.fc.core));
    std::array<uint8_t, 20> expected{};
    // The expected digest is computed over the image as built, not over the block the core maps.
    sha1Buffer(image.data(), image.size(), expected.data());
    const uint8_t* digest = mem_view_rom_digest(&v);
    ASSERT_NE(digest, nullptr) << size;
    EXPECT_EQ(std::memcmp(digest, expected.data(), 20), 0) << size;
  }
}

}  // namespace
