// The tactical map snapshot over the fixture: a valid map, every rule that
// rejects, the flags, and where the reads go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "game/snapshot.h"
#include "game_fixture.h"

namespace {

// Width and height differ, so a swapped x/y index into a layer would not match fixture_layer_cell.
constexpr uint32_t MAP_W = 16;
constexpr uint32_t MAP_H = 12;

// Every test starts from a recognised header and a 16 × 12 map. Table-driven tests call SetUp
// again per case to rebuild the fixture and the snapshot.
class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_init(&f);
    fixture_header(&f);
    fixture_map(&f, MAP_W, MAP_H);
    // make_unique value-initialises the snapshot, so untouched bytes such as those past the packed
    // cells read as zero.
    snapshot = std::make_unique<MapSnapshot>();
  }

  bool read_header(MapHeader* header) {
    ByteReader reader = fixture_reader(&f);
    return snap_read_map_header(&reader, f.profile, header);
  }
  bool read_snapshot() {
    ByteReader reader = fixture_reader(&f);
    return snap_read_tactical_map(&reader, f.profile, snapshot.get());
  }
  // Faction 0 and 0x80 have their own unit arrays; any other value gives faction 0x40's array.
  uint32_t units(int faction) const {
    const GameProfile* p = f.profile;
    return faction == 0 ? p->faction00_units_addr : faction == 0x80 ? p->faction80_units_addr : p->faction40_units_addr;
  }
  // Writes a ROM record with only its attribute word set and returns its address, for a unit to
  // point at.
  uint32_t rom_character(uint32_t attributes) {
    FixtureCharacter c;
    c.attributes = attributes;
    return fixture_character(&f, c);
  }
  uint32_t rom_class(uint32_t attributes) {
    FixtureClass c;
    c.attributes = attributes;
    return fixture_class(&f, c);
  }

  Fe8Fixture f;
  std::unique_ptr<MapSnapshot> snapshot;
};

TEST_F(SnapshotTest, ValidMapIsCopiedWithEveryLayerAndItsFlags) {
  // Tile (5, 7) at 16 pixels per tile gives pixels 80 and 112. Setting target_px_x to 96 makes
  // target and current cursor pixels differ, so the snapshot must keep both.
  FixtureMapState state = fixture_cursor_at(5, 7);
  state.camera_x = -8;
  state.camera_y = 40;
  state.target_px_x = 96;  // the cursor still moving toward its tile
  state.state_bits = MAP_STATE_RANGE_OVERLAY | MAP_STATE_PATH_CHOICE;
  state.map_id = 9;
  state.chapter_byte15 = 3;
  state.active_unit = fixture_unit_address(&f, units(0), 4);
  fixture_map_state(&f, state);
  for (int layer = 1; layer < MAP_LAYER_COUNT; ++layer) {
    // Rows may lie in IWRAM as well as EWRAM.
    fixture_pattern_layer(&f, layer, MAP_W, MAP_H, layer == MAP_LAYER_RANGE ? FIXTURE_IWRAM : FIXTURE_EWRAM);
  }
  // Read before the snapshot because it stores the row-table pointers themselves, not copies of
  // the rows.
  const uint32_t metatiles = fake_mem_get32(&f.mem, f.profile->metatile_rows_var);
  const uint32_t fog_table = fake_mem_get32(&f.mem, f.profile->fog_map_var);

  ASSERT_TRUE(read_snapshot());
  const MapSnapshot& s = *snapshot;
  // Every layer plus the sprite list; SNAP_UNITS and SNAP_HP_BARS stay clear since no unit or hook
  // was placed.
  EXPECT_EQ(s.flags, SNAP_LAYER0 | SNAP_LAYER1 | SNAP_MOVEMENT | SNAP_RANGE | SNAP_FOG | SNAP_LAYER5 | SNAP_LAYER6 |
                         SNAP_SPRITES);
  EXPECT_EQ(s.map_w, MAP_W);
  EXPECT_EQ(s.map_h, MAP_H);
  EXPECT_EQ(s.camera_x, -8);
  EXPECT_EQ(s.camera_y, 40);
  EXPECT_EQ(s.cursor_x, 5);
  EXPECT_EQ(s.cursor_y, 7);
  EXPECT_EQ(s.cursor_target_px_x, 96);
  EXPECT_EQ(s.cursor_target_px_y, 112);
  EXPECT_EQ(s.cursor_px_x, 80);
  EXPECT_EQ(s.cursor_px_y, 112);
  EXPECT_EQ(s.active_unit, state.active_unit);
  EXPECT_EQ(s.state_bits, state.state_bits);
  EXPECT_EQ(s.input_lock, 0);
  EXPECT_EQ(s.map_id, 9);
  EXPECT_EQ(s.chapter_byte15, 3);
  EXPECT_EQ(s.windows_visible, 0);
  EXPECT_EQ(s.metatile_rows, metatiles);
  EXPECT_EQ(s.fog_rows, fog_table);
  EXPECT_EQ(s.bg2_buffer, f.profile->bg2_buffer_addr);
  EXPECT_EQ(s.unit_count, 0);
  EXPECT_EQ(s.sprite_count, 0);
  for (int layer = 0; layer < MAP_LAYER_COUNT; ++layer) {
    for (uint32_t y = 0; y < MAP_H; ++y) {
      for (uint32_t x = 0; x < MAP_W; ++x) {
        ASSERT_EQ(s.layers[layer][y * MAP_W + x], fixture_layer_cell(layer, x, y))
            << "layer " << layer << " at " << x << "," << y;
      }
    }
    // Nothing is written past the packed w × h bytes.
    EXPECT_EQ(s.layers[layer][MAP_W * MAP_H], 0) << layer;
  }
}

// change edits the fixture after SetUp; ok is the expected result of both the header read and the
// full snapshot.
struct SnapshotHeaderCase {
  const char* name;
  std::function<void(Fe8Fixture*)> change;
  bool ok;
};

TEST_F(SnapshotTest, HeaderValidationAcceptsTheEdgesAndRejectsOneBeyond) {
  // A valid size gets a whole map of that size, so the snapshot can succeed.
  auto size = [](uint16_t w, uint16_t h) {
    return [=](Fe8Fixture* fx) {
      // Sizes outside 1 to MAP_DIM_MAX only rewrite the size field, over the 16 × 12 map SetUp
      // left behind.
      if (w >= 1 && w <= MAP_DIM_MAX && h >= 1 && h <= MAP_DIM_MAX) fixture_map(fx, w, h);
      fixture_map_size(fx, w, h);
    };
  };
  // Starts from a cursor at tile (0, 0) so each case alters one field.
  auto cursor = [](std::function<void(FixtureMapState&)> edit) {
    return [=](Fe8Fixture* fx) {
      FixtureMapState s = fixture_cursor_at(0, 0);
      edit(s);
      fixture_map_state(fx, s);
    };
  };
  // Largest pixel on the map: 16 × 15 = 240 and 16 × 11 = 176. One pixel more fails, and so does
  // -1 on any axis.
  const int16_t last_x = 16 * (MAP_W - 1), last_y = 16 * (MAP_H - 1);
  // Only the low byte of cursor_x is checked, so 0x0300 reads as column 0. The active unit must
  // fit a 72-byte record in EWRAM: 0x0203FFB8 + 72 ends exactly at 0x02040000, while one byte
  // later overruns.
  const SnapshotHeaderCase cases[] = {
      {"unchanged", [](Fe8Fixture*) {}, true},
      {"64 x 64", size(64, 64), true},
      {"1 x 1", size(1, 1), true},
      {"width 65", size(65, 10), false},
      {"height 65", size(10, 65), false},
      {"width 0", size(0, 10), false},
      {"height 0", size(10, 0), false},
      {"cursor on the last tile", cursor([&](FixtureMapState& s) { s = fixture_cursor_at(MAP_W - 1, MAP_H - 1); }), true},
      {"cursor x = width", cursor([](FixtureMapState& s) { s.cursor_x = MAP_W; }), false},
      {"cursor y = height", cursor([](FixtureMapState& s) { s.cursor_y = MAP_H; }), false},
      {"only the cursor's low byte counts", cursor([](FixtureMapState& s) { s.cursor_x = 0x0300; }), true},
      {"target x at the last tile", cursor([&](FixtureMapState& s) { s.target_px_x = last_x; }), true},
      {"target x one beyond", cursor([&](FixtureMapState& s) { s.target_px_x = last_x + 1; }), false},
      {"target y one beyond", cursor([&](FixtureMapState& s) { s.target_px_y = last_y + 1; }), false},
      {"cursor px x one beyond", cursor([&](FixtureMapState& s) { s.px_x = last_x + 1; }), false},
      {"cursor px y at the last tile", cursor([&](FixtureMapState& s) { s.px_y = last_y; }), true},
      {"cursor px y one beyond", cursor([&](FixtureMapState& s) { s.px_y = last_y + 1; }), false},
      {"target x -1", cursor([](FixtureMapState& s) { s.target_px_x = -1; }), false},
      {"target y -1", cursor([](FixtureMapState& s) { s.target_px_y = -1; }), false},
      {"cursor px x -1", cursor([](FixtureMapState& s) { s.px_x = -1; }), false},
      {"cursor px y -1", cursor([](FixtureMapState& s) { s.px_y = -1; }), false},
      {"active unit in EWRAM", cursor([](FixtureMapState& s) { s.active_unit = 0x0202BE4C; }), true},
      {"active unit at the end of EWRAM", cursor([](FixtureMapState& s) { s.active_unit = 0x0203FFB8; }), true},
      {"active unit without room", cursor([](FixtureMapState& s) { s.active_unit = 0x0203FFB9; }), false},
      {"active unit in IWRAM", cursor([](FixtureMapState& s) { s.active_unit = 0x03001000; }), false},
      {"active unit in ROM", cursor([](FixtureMapState& s) { s.active_unit = 0x08100000; }), false},
  };
  for (const SnapshotHeaderCase& c : cases) {
    // Resets the fixture and snapshot so each case starts from the valid map.
    SetUp();
    c.change(&f);
    MapHeader header{};
    EXPECT_EQ(read_header(&header), c.ok) << c.name;
    EXPECT_EQ(read_snapshot(), c.ok) << c.name;
  }
}

// A rejected header returns before any output is written, so every byte keeps its 0x5A fill.
TEST_F(SnapshotTest, FailedHeaderLeavesTheSnapshotUntouched) {
  fixture_map_size(&f, 65, 10);
  std::memset(snapshot.get(), 0x5A, sizeof *snapshot);
  EXPECT_FALSE(read_snapshot());
  const auto* bytes = reinterpret_cast<const uint8_t*>(snapshot.get());
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof *snapshot, [](uint8_t b) { return b == 0x5A; }));
}

TEST_F(SnapshotTest, MissingArgumentsOrMisplacedProfileRecordsFailWithoutTouchingTheHeader) {
  ByteReader reader = fixture_reader(&f);
  ByteReader no_read{&f.mem, nullptr};
  MapHeader header{};
  std::memset(&header, 0x77, sizeof header);
  const MapHeader before = header;
  // A null reader, a missing read function, a null profile or a null output each fail at once.
  EXPECT_FALSE(snap_read_map_header(nullptr, f.profile, &header));
  EXPECT_FALSE(snap_read_map_header(&no_read, f.profile, &header));
  EXPECT_FALSE(snap_read_map_header(&reader, nullptr, &header));
  EXPECT_FALSE(snap_read_map_header(&reader, f.profile, nullptr));
  EXPECT_FALSE(snap_read_tactical_map(&reader, f.profile, nullptr));

  struct Case {
    const char* name;
    uint32_t GameProfile::*field;
    uint32_t value;
  };
  // 0x0203FFD5 + 44 = 0x02040001, one byte past EWRAM. Chapter state in IWRAM and map size in ROM
  // are refused as well.
  const Case cases[] = {
      {"map state without 44 bytes", &GameProfile::map_state_addr, 0x0203FFD5},
      {"chapter state in IWRAM", &GameProfile::chapter_state_addr, 0x03000100},
      {"map size in ROM", &GameProfile::map_size_addr, 0x08000000},
  };
  for (const Case& c : cases) {
    GameProfile moved = *f.profile;
    moved.*c.field = c.value;
    EXPECT_FALSE(snap_read_map_header(&reader, &moved, &header)) << c.name;
    // The header keeps its 0x77 fill on each refusal.
    EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0) << c.name;
  }
}

// corrupt receives the layer's variable address and the row table it points to.
struct LayerCase {
  const char* name;
  std::function<void(Fe8Fixture*, uint32_t variable, uint32_t table)> corrupt;
};

// Layer 0 decides the snapshot; any other layer that fails only loses its flag
// and stays zero.
TEST_F(SnapshotTest, LayerPointersOutsideTheirAreasAreRefused) {
  auto set = [](Fe8Fixture* fx, uint32_t address, uint32_t value) { fake_mem_put32(&fx->mem, address, value); };
  // Room checks for a 12-row, 16-wide map. 0x02040000 - 48 + 1 leaves 47 bytes for 48 bytes of row
  // pointers. A last row at 0x02040000 - 16 + 1 leaves 15 bytes for 16 cells, and the IWRAM case
  // repeats this at 0x03008000.
  const LayerCase cases[] = {
      {"variable null", [&](Fe8Fixture* fx, uint32_t v, uint32_t) { set(fx, v, 0); }},
      {"row table in ROM", [&](Fe8Fixture* fx, uint32_t v, uint32_t) { set(fx, v, 0x08100000); }},
      {"row table without room", [&](Fe8Fixture* fx, uint32_t v, uint32_t) { set(fx, v, 0x02040000 - 4 * MAP_H + 1); }},
      {"row pointer in ROM", [&](Fe8Fixture* fx, uint32_t, uint32_t t) { set(fx, t + 4 * 3, 0x08100000); }},
      {"row pointer in I/O", [&](Fe8Fixture* fx, uint32_t, uint32_t t) { set(fx, t + 4 * 3, 0x04000000); }},
      {"last row without room",
       [&](Fe8Fixture* fx, uint32_t, uint32_t t) { set(fx, t + 4 * (MAP_H - 1), 0x02040000 - MAP_W + 1); }},
      {"IWRAM row without room", [&](Fe8Fixture* fx, uint32_t, uint32_t t) { set(fx, t, 0x03008000 - MAP_W + 1); }},
  };
  // Each corruption runs once against layer 0, where the snapshot must fail, and once against the
  // movement layer. There the snapshot succeeds, drops only SNAP_MOVEMENT and leaves those cells
  // zero.
  for (int layer : {int(MAP_LAYER_0), int(MAP_LAYER_MOVEMENT)}) {
    for (const LayerCase& c : cases) {
      SetUp();
      const uint32_t variable = fixture_layer_variable(&f, layer);
      const uint32_t table = fixture_pattern_layer(&f, layer, MAP_W, MAP_H);
      c.corrupt(&f, variable, table);
      const bool ok = read_snapshot();
      if (layer == MAP_LAYER_0) {
        EXPECT_FALSE(ok) << c.name;
        continue;
      }
      ASSERT_TRUE(ok) << c.name;
      EXPECT_EQ(snapshot->flags & SNAP_MOVEMENT, 0u) << c.name;
      EXPECT_EQ(snapshot->flags & SNAP_LAYER0, SNAP_LAYER0) << c.name;
      const uint8_t* cells = snapshot->layers[MAP_LAYER_MOVEMENT];
      EXPECT_TRUE(std::all_of(cells, cells + MAP_LAYER_BYTES, [](uint8_t b) { return b == 0; })) << c.name;
    }
  }
}

TEST_F(SnapshotTest, FailedLayerLeavesItsOutputUntouched) {
  const uint32_t table = fixture_pattern_layer(&f, MAP_LAYER_1, MAP_W, MAP_H);
  // Only the last row is bad, yet no part of the earlier good rows reaches out.
  fake_mem_put32(&f.mem, table + 4 * (MAP_H - 1), 0);  // the last row only
  std::vector<uint8_t> out(MAP_LAYER_BYTES, 0x5A);
  ByteReader reader = fixture_reader(&f);
  EXPECT_FALSE(snap_read_map_layer(&reader, f.profile->map_layer1_var, MAP_W, MAP_H, out.data()));
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0x5A; }));
  // Zero width, height 65, and a variable at 0x0203FFFD (three bytes before EWRAM's end, too few
  // for a pointer) each fail too.
  EXPECT_FALSE(snap_read_map_layer(&reader, f.profile->map_layer0_var, 0, MAP_H, out.data()));
  EXPECT_FALSE(snap_read_map_layer(&reader, f.profile->map_layer0_var, MAP_W, 65, out.data()));
  EXPECT_FALSE(snap_read_map_layer(&reader, 0x0203FFFD, MAP_W, MAP_H, out.data()));
}

// The row table and its rows must lie in EWRAM. Cells are two bytes, so a 16-wide row needs 32
// bytes: 0x02040000 - 32 + 1 leaves 31. The table needs 48 bytes, and 0x02040000 - 48 + 2 leaves
// 46.
TEST_F(SnapshotTest, MetatileRowsMustLieInEwram) {
  struct Case {
    const char* name;
    std::function<void(Fe8Fixture*, uint32_t table)> corrupt;
  };
  const Case cases[] = {
      {"table in IWRAM", [](Fe8Fixture* fx, uint32_t) { fake_mem_put32(&fx->mem, fx->profile->metatile_rows_var, 0x03000000); }},
      {"table without room", [](Fe8Fixture* fx, uint32_t) {
         fake_mem_put32(&fx->mem, fx->profile->metatile_rows_var, 0x02040000 - 4 * MAP_H + 2);
       }},
      {"row in IWRAM", [](Fe8Fixture* fx, uint32_t t) { fake_mem_put32(&fx->mem, t + 8, 0x03000000); }},
      {"row without room for u16 cells", [](Fe8Fixture* fx, uint32_t t) {
         fake_mem_put32(&fx->mem, t + 8, 0x02040000 - 2 * MAP_W + 1);
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    const uint32_t table = fake_mem_get32(&f.mem, f.profile->metatile_rows_var);
    c.corrupt(&f, table);
    EXPECT_FALSE(read_snapshot()) << c.name;
  }
  GameProfile moved = *f.profile;
  moved.metatile_rows_var = 0x02000000;  // a RAM word cannot name the table
  SetUp();
  ByteReader reader = fixture_reader(&f);
  EXPECT_FALSE(snap_read_tactical_map(&reader, &moved, snapshot.get()));
}

TEST_F(SnapshotTest, UnitsAreTakenOnlyWhenOnTheMapWithAValidCharacter) {
  struct Case {
    const char* name;
    std::function<void(FixtureUnit&)> edit;
    bool taken;
    uint32_t attributes;
  };
  // State bits 0x1, 0x4, 0x8 and 0x200 exclude a unit, while 0x2 and 0x10 do not. Coordinates must
  // lie in 0 to width - 1 and 0 to height - 1, and a zero or I/O character pointer drops the unit.
  // The attributes are the character's 0x100 ORed with the class's 0x8000. A class outside ROM, or
  // a record without room, only loses its own part, giving 0x100 or 0x8000.
  const Case cases[] = {
      {"plain unit", [](FixtureUnit&) {}, true, 0x8100},
      {"last tile", [](FixtureUnit& u) { u.x = MAP_W - 1; u.y = MAP_H - 1; }, true, 0x8100},
      {"state 0x1", [](FixtureUnit& u) { u.state = 0x1; }, false, 0},
      {"state 0x4", [](FixtureUnit& u) { u.state = 0x4; }, false, 0},
      {"state 0x8", [](FixtureUnit& u) { u.state = 0x8; }, false, 0},
      {"state 0x200", [](FixtureUnit& u) { u.state = 0x200; }, false, 0},
      {"state 0x2 and 0x10 are fine", [](FixtureUnit& u) { u.state = 0x12; }, true, 0x8100},
      {"x = width", [](FixtureUnit& u) { u.x = MAP_W; }, false, 0},
      {"y = height", [](FixtureUnit& u) { u.y = MAP_H; }, false, 0},
      {"x = -1", [](FixtureUnit& u) { u.x = -1; }, false, 0},
      {"y = -128", [](FixtureUnit& u) { u.y = -128; }, false, 0},
      {"no character", [](FixtureUnit& u) { u.character = 0; }, false, 0},
      {"character in I/O", [](FixtureUnit& u) { u.character = 0x04000000; }, false, 0},
      {"class outside every area", [](FixtureUnit& u) { u.job = 0x0A000000; }, true, 0x100},
      {"class in VRAM", [](FixtureUnit& u) { u.job = 0x06000000; }, true, 0x100},
      {"character without room for its attributes", [](FixtureUnit& u) { u.character = 0x0203FFE0; }, true, 0x8000},
      {"class at the end of ROM without room", [](FixtureUnit& u) { u.job = 0x09FFFFE0; }, true, 0x100},
  };
  for (const Case& c : cases) {
    SetUp();
    FixtureUnit u;
    u.character = rom_character(0x100);
    u.job = rom_class(0x8000);
    u.index = 0x42;
    u.x = 3;
    u.y = 4;
    u.state = 0;
    u.max_hp = 30;
    u.hp = 17;
    u.sprite_handle = fixture_sprite_handle(&f, 0x5123, 1);
    c.edit(u);
    // Slot 7 of faction 0x80, so the earlier empty slots must be passed over.
    fixture_unit(&f, units(0x80), 7, u);
    ASSERT_TRUE(read_snapshot()) << c.name;
    if (!c.taken) {
      EXPECT_EQ(snapshot->unit_count, 0) << c.name;
      EXPECT_EQ(snapshot->flags & SNAP_UNITS, 0u) << c.name;
      continue;
    }
    ASSERT_EQ(snapshot->unit_count, 1) << c.name;
    EXPECT_EQ(snapshot->flags & SNAP_UNITS, SNAP_UNITS) << c.name;
    const MapUnit& m = snapshot->units[0];
    EXPECT_EQ(m.index, 0x42) << c.name;
    EXPECT_EQ(m.faction, MAP_FACTION_80) << c.name;
    EXPECT_EQ(m.x, u.x) << c.name;
    EXPECT_EQ(m.y, u.y) << c.name;
    EXPECT_EQ(m.state, u.state) << c.name;
    EXPECT_EQ(m.attributes, c.attributes) << c.name;
    EXPECT_EQ(m.sprite_handle, u.sprite_handle) << c.name;
    EXPECT_EQ(m.max_hp, 30) << c.name;
    EXPECT_EQ(m.hp, 17) << c.name;
  }
}

// Arrays are read in the order player, 0x80, 0x40, and copying stops at MAP_UNIT_MAX units.
TEST_F(SnapshotTest, AllThreeArraysFullKeepTheFirst128Units) {
  const uint32_t character = rom_character(0);
  struct Array {
    int faction;
    uint32_t count;
  };
  const Array arrays[] = {{0x00, FIXTURE_PLAYER_UNITS}, {0x80, FIXTURE_FACTION80_UNITS}, {0x40, FIXTURE_FACTION40_UNITS}};
  for (const Array& a : arrays) {
    for (uint32_t k = 0; k < a.count; ++k) {
      FixtureUnit u;
      u.character = character;
      // The index encodes faction and slot, so the loop below can check order.
      u.index = static_cast<uint8_t>(a.faction | (k + 1));
      u.x = static_cast<int8_t>(k % MAP_W);
      u.y = static_cast<int8_t>(k / MAP_W);
      fixture_unit(&f, units(a.faction), k, u);
    }
  }
  ASSERT_TRUE(read_snapshot());
  ASSERT_EQ(snapshot->unit_count, MAP_UNIT_MAX);
  int i = 0;
  for (const Array& a : arrays) {
    for (uint32_t k = 0; k < a.count && i < MAP_UNIT_MAX; ++k, ++i) {
      EXPECT_EQ(snapshot->units[i].faction, a.faction) << i;
      EXPECT_EQ(snapshot->units[i].index, static_cast<uint8_t>(a.faction | (k + 1))) << i;
    }
  }
  EXPECT_EQ(snapshot->units[MAP_UNIT_MAX - 1].index, 0x40 | 16) << "16 of the third array";
}

// Each bad array is refused before any read. 0x01FFFFB8 + 72 ends at EWRAM's base, 0x0203FFB9 + 72
// runs one byte past, 0x40000 / 72 + 1 records exceed the whole area, and IWRAM is not accepted.
TEST_F(SnapshotTest, UnitArraysWithoutRoomInEwramAreSkipped) {
  const uint32_t character = rom_character(0);
  FixtureUnit u;
  u.character = character;
  struct Case {
    const char* name;
    uint32_t base;
    uint32_t count;
  };
  const Case cases[] = {
      {"array below EWRAM", 0x01FFFFB8, 1},
      {"array running past EWRAM", 0x0203FFB9, 1},
      {"array larger than EWRAM", 0x02000000, 0x40000 / 72 + 1},
      {"array in IWRAM", 0x03000000, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    fixture_unit(&f, c.base, 0, u);
    ByteReader reader = fixture_reader(&f);
    // Cleared so the check sees only what this call adds.
    snapshot->unit_count = 0;
    snap_read_units(&reader, c.base, c.count, 0, MAP_W, MAP_H, snapshot.get());
    EXPECT_EQ(snapshot->unit_count, 0) << c.name;
    EXPECT_EQ(fake_mem_total_reads(&f.mem), 0u) << c.name;
  }
  SetUp();
  fixture_unit(&f, 0x0203FFB8, 0, u);
  ByteReader reader = fixture_reader(&f);
  snap_read_units(&reader, 0x0203FFB8, 1, 0, MAP_W, MAP_H, snapshot.get());
  EXPECT_EQ(snapshot->unit_count, 1) << "the last record of EWRAM";
}

struct SpriteCase {
  const char* name;
  std::vector<FixtureSprite> sprites;
  std::function<void(Fe8Fixture*)> corrupt;
  // kept lists the sprites expected in output order. flag says whether SNAP_SPRITES stays set,
  // which it does only when the walk ends normally.
  std::vector<int> kept;  // indices into sprites
  bool flag;
};

TEST_F(SnapshotTest, SpriteListIsWalkedSafely) {
  // Sprites up to 32 pixels off the map are kept: x from -32 to 16 × 18 = 288, and y from -32 to
  // 16 × 14 = 224.
  const int16_t max_x = 16 * (MAP_W + 2), max_y = 16 * (MAP_H + 2);
  auto s = [](int16_t x, int16_t y) { return FixtureSprite{x, y, static_cast<uint16_t>(x ^ 0x1234), 2}; };
  // Rewrites node k's next link, either to node next_k_or_address's address or, when is_node is
  // false, to that raw address.
  auto link = [](uint32_t k, uint32_t next_k_or_address, bool is_node = true) {
    return [=](Fe8Fixture* fx) {
      fixture_sprite_link(fx, k, is_node ? fixture_sprite_node(fx, next_k_or_address) : next_k_or_address);
    };
  };
  std::vector<FixtureSprite> full;
  for (int i = 0; i < MAP_SPRITE_MAX; ++i) full.push_back(s(static_cast<int16_t>(i), 0));
  std::vector<int> all_full;
  for (int i = 0; i < MAP_SPRITE_MAX; ++i) all_full.push_back(i);

  // A link back to an earlier node or to itself, a misaligned node, a node past the array or a
  // link to the head ends the walk. What was read so far is kept but the flag clears. An off-map
  // sprite is only skipped.
  const SpriteCase cases[] = {
      {"empty", {}, nullptr, {}, true},
      {"three", {s(0, 0), s(16, 32), s(100, 50)}, nullptr, {0, 1, 2}, true},
      {"edges kept", {s(-32, -32), s(max_x, max_y)}, nullptr, {0, 1}, true},
      {"beyond the edges skipped, walk goes on",
       {s(-33, 0), s(0, -33), s(max_x + 1, 0), s(0, max_y + 1), s(8, 8)}, nullptr, {4}, true},
      {"links back to an earlier node", {s(1, 1), s(2, 2), s(3, 3)}, link(3, 2), {0, 1, 2}, false},
      {"links to itself", {s(1, 1), s(2, 2)}, link(2, 2), {0, 1}, false},
      {"misaligned node", {s(1, 1), s(2, 2)}, link(1, 0x0203A018 + 12 + 6, false), {0}, false},
      {"node past the array", {s(1, 1)}, link(1, 0x0203A018 + 1200, false), {0}, false},
      {"link to the head", {s(1, 1)}, link(1, 0x0203A018, false), {0}, false},
      {"head links outside", {s(1, 1)}, link(0, 0x02000000, false), {}, false},
      {"all 99 nodes", full, nullptr, all_full, true},
  };
  for (const SpriteCase& c : cases) {
    SetUp();
    fixture_sprites(&f, c.sprites);
    if (c.corrupt) c.corrupt(&f);
    ASSERT_TRUE(read_snapshot()) << c.name;
    EXPECT_EQ((snapshot->flags & SNAP_SPRITES) != 0, c.flag) << c.name;
    ASSERT_EQ(snapshot->sprite_count, c.kept.size()) << c.name;
    for (size_t i = 0; i < c.kept.size(); ++i) {
      const FixtureSprite& want = c.sprites[c.kept[i]];
      const MapSprite& got = snapshot->sprites[i];
      EXPECT_EQ(got.x, want.x) << c.name << " " << i;
      EXPECT_EQ(got.y, want.y) << c.name << " " << i;
      EXPECT_EQ(got.attr, want.attr) << c.name << " " << i;
      EXPECT_EQ(got.size_class, want.size_class) << c.name << " " << i;
    }
  }
}

TEST_F(SnapshotTest, SpriteListWithoutRoomIsNotWalked) {
  GameProfile moved = *f.profile;
  // Leaves 1196 bytes, four short of the 1200 the list spans, so nothing is walked but the
  // snapshot still succeeds.
  moved.map_sprite_list_addr = 0x02040000 - 1200 + 4;
  ByteReader reader = fixture_reader(&f);
  ASSERT_TRUE(snap_read_tactical_map(&reader, &moved, snapshot.get()));
  EXPECT_EQ(snapshot->flags & SNAP_SPRITES, 0u);
  EXPECT_EQ(snapshot->sprite_count, 0);
}

struct WindowCase {
  const char* name;
  uint8_t input_lock;
  std::vector<FixtureWindow> windows;
  // -1 writes a count equal to the number of windows. extra draws additional BG1 cells.
  int count;  // -1: the number of windows
  std::function<void(Fe8Fixture*)> extra;
  bool visible;
};

TEST_F(SnapshotTest, WindowsAreVisibleOnlyWhenDrawnWithTheirPalette) {
  auto w = [](uint8_t column, uint8_t row, uint32_t cells, uint32_t pointer = 0x08000000) {
    return FixtureWindow{pointer, column, row, cells};
  };
  // A window needs a nonzero input lock, a count other than 0 and 3, and a record pointer like
  // 0x08000000 rather than 0x04000000. One window passes with 4 drawn cells and fails with 3. A
  // cell counts only with a nonzero tile, palette 1, and a place inside the probe and the 30 × 20
  // screen; windows at column 30 or row 20 are refused.
  const WindowCase cases[] = {
      {"one window drawn", 1, {w(2, 3, 40)}, -1, nullptr, true},
      {"input not locked", 0, {w(2, 3, 40)}, -1, nullptr, false},
      {"count 0", 1, {w(2, 3, 40)}, 0, nullptr, false},
      {"count 3", 1, {w(2, 3, 40), w(2, 10, 40), w(15, 3, 40)}, -1, nullptr, false},
      {"exactly 4 cells", 1, {w(2, 3, 4)}, -1, nullptr, true},
      {"3 cells", 1, {w(2, 3, 3)}, -1, nullptr, false},
      {"two windows counted together", 2, {w(2, 3, 40), w(15, 10, 2)}, -1, nullptr, true},
      {"two windows too sparse", 1, {w(2, 3, 3), w(15, 10, 4)}, -1, nullptr, false},
      {"column 30", 1, {w(30, 3, 0)}, -1, [](Fe8Fixture* fx) {
         for (uint32_t c = 20; c < 30; ++c) fixture_bg1_cell(fx, c, 3, 1, 1);
       }, false},
      {"row 20", 1, {w(2, 20, 0)}, -1, [](Fe8Fixture* fx) {
         for (uint32_t c = 2; c < 12; ++c) fixture_bg1_cell(fx, c, 19, 1, 1);
       }, false},
      {"record pointer not a GBA pointer", 1, {w(2, 3, 40, 0x04000000)}, -1, nullptr, false},
      {"cells of another palette", 1, {w(2, 3, 0)}, -1, [](Fe8Fixture* fx) {
         for (uint32_t c = 2; c < 12; ++c) fixture_bg1_cell(fx, c, 3, 1, 2);
       }, false},
      {"tile 0 cells", 1, {w(2, 3, 0)}, -1, [](Fe8Fixture* fx) {
         for (uint32_t c = 2; c < 12; ++c) fixture_bg1_cell(fx, c, 3, 0, 1);
       }, false},
      {"cells outside the probe", 1, {w(2, 3, 0)}, -1, [](Fe8Fixture* fx) {
         for (uint32_t c = 12; c < 22; ++c) fixture_bg1_cell(fx, c, 3, 1, 1);
         for (uint32_t c = 2; c < 12; ++c) fixture_bg1_cell(fx, c, 7, 1, 1);
       }, false},
      {"window at the bottom-right corner", 1, {w(26, 18, 0)}, -1, [](Fe8Fixture* fx) {
         for (uint32_t c = 26; c < 30; ++c) fixture_bg1_cell(fx, c, 19, 1, 1);
         fixture_bg1_cell(fx, 30, 19, 1, 1);  // beyond the screen, not counted
       }, true},
  };
  for (const WindowCase& c : cases) {
    SetUp();
    FixtureMapState state = fixture_cursor_at(0, 0);
    state.input_lock = c.input_lock;
    fixture_map_state(&f, state);
    fixture_windows(&f, c.windows, c.count);
    if (c.extra) c.extra(&f);
    MapHeader header{};
    ASSERT_TRUE(read_header(&header)) << c.name;
    EXPECT_EQ(header.windows_visible, c.visible ? 1 : 0) << c.name;
    EXPECT_EQ(header.input_lock, c.input_lock) << c.name;
  }
}

TEST_F(SnapshotTest, HpBarHookIsRecognisedOnlyWhenComplete) {
  struct Case {
    const char* name;
    std::function<void(Fe8Fixture*)> setup;
    bool flag;
  };
  // The hook target must be odd and lie in ROM or IWRAM. Changing one code byte at 0x080276B6
  // stops recognition.
  const Case cases[] = {
      {"no hook", [](Fe8Fixture*) {}, false},
      {"hook to ROM", [](Fe8Fixture* fx) { fixture_hp_hook(fx, 0x08123457); }, true},
      {"hook to IWRAM", [](Fe8Fixture* fx) { fixture_hp_hook(fx, 0x03000101); }, true},
      {"even target", [](Fe8Fixture* fx) { fixture_hp_hook(fx, 0x08123456); }, false},
      {"target outside", [](Fe8Fixture* fx) { fixture_hp_hook(fx, 0x0A000001); }, false},
      {"code differs", [](Fe8Fixture* fx) {
         fixture_hp_hook(fx, 0x08123457);
         fake_mem_put8(&fx->mem, 0x080276B6, 0x19);
       }, false},
  };
  for (const Case& c : cases) {
    SetUp();
    c.setup(&f);
    ASSERT_TRUE(read_snapshot()) << c.name;
    EXPECT_EQ((snapshot->flags & SNAP_HP_BARS) != 0, c.flag) << c.name;
  }
}

// A full map read stays inside the areas its records must lie in, also when
// every pointer the game holds is garbage.
TEST_F(SnapshotTest, ReadsStayInsideEwramIwramAndRom) {
  // A full 64 × 64 map with every optional part present makes the read touch as many records as
  // possible.
  const uint32_t w = 64, h = 64;
  fixture_map(&f, w, h);
  for (int layer = 1; layer < MAP_LAYER_COUNT; ++layer) fixture_pattern_layer(&f, layer, w, h);
  FixtureMapState state = fixture_cursor_at(3, 3);
  state.input_lock = 1;
  fixture_map_state(&f, state);
  fixture_windows(&f, std::vector<FixtureWindow>{FixtureWindow{0x08000000, 1, 1, 40}});
  fixture_hp_hook(&f, 0x08123457);
  const uint32_t character = rom_character(1);
  for (uint32_t k = 0; k < FIXTURE_PLAYER_UNITS; ++k) {
    FixtureUnit u;
    u.character = character;
    u.job = rom_class(2);
    u.x = static_cast<int8_t>(k % w);
    fixture_unit(&f, units(0), k, u);
  }
  ASSERT_TRUE(read_snapshot());
  EXPECT_EQ(snapshot->unit_count, FIXTURE_PLAYER_UNITS);
  EXPECT_EQ(fake_mem_reads_outside(&f.mem, {FAKE_AREA_EWRAM, FAKE_AREA_IWRAM, FAKE_AREA_ROM}), 0u);

  // Garbage: pointers aimed at every area and at the edges of the valid ones.
  std::mt19937 random(1234);
  // Area bases and the last words of valid areas. The ±32 jitter below pushes pointers across each
  // border.
  const uint32_t targets[] = {0x00000000, 0x01FFFFFC, 0x0203FFF0, 0x0203FFFE, 0x03007FF8, 0x04000000,
                              0x05000000, 0x06000000, 0x07000000, 0x09FFFFF8, 0x0A000000, 0xFFFFFFF0};
  auto garbage_pointer = [&]() {
    uint32_t base = targets[random() % std::size(targets)];
    return base + (random() % 64) - 32;
  };
  for (int round = 0; round < 20; ++round) {
    for (uint32_t k = 0; k < FIXTURE_PLAYER_UNITS + FIXTURE_FACTION80_UNITS + FIXTURE_FACTION40_UNITS; ++k) {
      // 72 bytes per unit. The two pointer words get garbage, and the word at 12 has bits 0x20D
      // (the excluding state bits) cleared so units stay eligible. Byte 16 gets up to 79, past the
      // 64-tile map.
      const uint32_t unit = units(0) + 72 * k;
      fake_mem_put32(&f.mem, unit + 0, garbage_pointer());
      fake_mem_put32(&f.mem, unit + 4, garbage_pointer());
      fake_mem_put32(&f.mem, unit + 12, random() & ~0x20Du);
      fake_mem_put8(&f.mem, unit + 16, static_cast<uint8_t>(random() % 80));
    }
    for (uint32_t k = 0; k <= FIXTURE_SPRITE_NODES; ++k) {
      // Every link, head included, goes either to garbage or to one of node indices 0 to 100.
      fixture_sprite_link(&f, k, random() % 2 ? garbage_pointer() : fixture_sprite_node(&f, random() % 101));
    }
    for (int layer = 1; layer < MAP_LAYER_COUNT; ++layer) {
      const uint32_t table = fake_mem_get32(&f.mem, fixture_layer_variable(&f, layer));
      // One row pointer of each layer except 0 turns to garbage. Those layers may lose their
      // flags, but the snapshot must still succeed.
      fake_mem_put32(&f.mem, table + 4 * (random() % h), garbage_pointer());
    }
    fake_mem_put32(&f.mem, 0x0203E1F0, garbage_pointer());
    // Counts restart so each round checks only its own reads.
    fake_mem_reset_counts(&f.mem);
    ASSERT_TRUE(read_snapshot()) << round;
    EXPECT_EQ(fake_mem_reads_outside(&f.mem, {FAKE_AREA_EWRAM, FAKE_AREA_IWRAM, FAKE_AREA_ROM}), 0u) << round;
  }
}

}  // namespace
