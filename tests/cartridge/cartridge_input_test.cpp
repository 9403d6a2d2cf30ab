// The cartridge plays like the game's map: the cursor walks a cell per
// press (B held or not), the camera follows it a few pixels a frame, A
// confirms a cell or selects a unit, B alone cancels, Start opens a menu
// that locks the map's input.
#include <gtest/gtest.h>

#include "cart_gen.h"
#include "cartridge_core.h"

namespace {

constexpr uint32_t IO_BG3HOFS = 0x0400001C;
constexpr uint32_t IO_BG3VOFS = 0x0400001E;

uint32_t status32(const CartridgeCore& c, size_t offset) { return cart32(c, CART_STATUS_ADDR + uint32_t(offset)); }

uint32_t unit_record(int array_base_slot) {
  return CART_PLAYER_UNITS_ADDR + uint32_t(array_base_slot) * CART_UNIT_SIZE;
}

TEST_F(CartridgeTest, EachDirectionPressMovesTheCursorOneCell) {
  struct Case {
    const char* name;
    uint32_t press;  // the direction, for one frame
    uint32_t held;   // then held for the following frames
    int dx, dy;
  };
  const Case cases[] = {
      {"right", GBA_KEY_RIGHT, 0, 1, 0},
      {"down", GBA_KEY_DOWN, 0, 0, 1},
      {"left", GBA_KEY_LEFT, 0, -1, 0},
      {"up", GBA_KEY_UP, 0, 0, -1},
      // As the mouse path presses: direction with B, then B alone.
      {"right with B held", GBA_KEY_RIGHT | GBA_KEY_B, GBA_KEY_B, 1, 0},
      {"down with B held", GBA_KEY_DOWN | GBA_KEY_B, GBA_KEY_B, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MapHeader before = cartridge_header(cart);
    cartridge_run(&cart, 1, k.press);
    // The header stays valid on every frame of the move, the pixel pairs
    // inside the map, until both rest on the new cell.
    int frames = 0;
    MapHeader h{};
    for (; frames < 16; ++frames) {
      cartridge_run(&cart, 1, k.held);
      ASSERT_TRUE(snap_read_map_header(&cart.reader, cart.profile, &h));
      bool moved = h.cursor_x == before.cursor_x + k.dx && h.cursor_y == before.cursor_y + k.dy;
      bool settled = h.cursor_px_x == 16 * h.cursor_x && h.cursor_px_y == 16 * h.cursor_y &&
                     h.cursor_target_px_x == 16 * h.cursor_x && h.cursor_target_px_y == 16 * h.cursor_y;
      if (moved && settled) break;
    }
    EXPECT_EQ(h.cursor_x, before.cursor_x + k.dx);
    EXPECT_EQ(h.cursor_y, before.cursor_y + k.dy);
    EXPECT_LT(frames, 16) << "settled on 16 x the cell";
    EXPECT_EQ(h.input_lock, 0) << "B held locks nothing";
    cartridge_run(&cart, 4);
  }
}

TEST_F(CartridgeTest, CursorStopsAtTheMapEdge) {
  walk_to(0, 0);
  press(GBA_KEY_LEFT);
  press(GBA_KEY_UP);
  MapHeader h = cartridge_header(cart);
  EXPECT_EQ(h.cursor_x, 0);
  EXPECT_EQ(h.cursor_y, 0);
  EXPECT_EQ(h.cursor_px_x, 0);
  EXPECT_EQ(h.cursor_px_y, 0);
}

TEST_F(CartridgeTest, HeldDirectionRepeats) {
  MapHeader before = cartridge_header(cart);
  cartridge_run(&cart, 40, GBA_KEY_RIGHT);
  cartridge_run(&cart, 8);
  EXPECT_GE(cartridge_header(cart).cursor_x, before.cursor_x + 3);
}

// The camera follows the cursor inside the map, at most 8 pixels a frame,
// and every picture is drawn at the camera the game memory names.
TEST_F(CartridgeTest, CameraFollowsTheCursorAFewPixelsAFrame) {
  MapHeader prev = cartridge_header(cart);
  uint32_t frames_before = status32(cart, offsetof(CartStatus, frames));
  int runs = 0;
  for (int step = 0; step < 26; ++step) {
    uint32_t key = step % 2 ? GBA_KEY_RIGHT | GBA_KEY_B : GBA_KEY_RIGHT;
    if (step > 14) key = step % 2 ? GBA_KEY_DOWN | GBA_KEY_B : GBA_KEY_DOWN;
    for (int f = 0; f < 4; ++f) {
      cartridge_run(&cart, 1, f == 0 ? key : (key & GBA_KEY_B));
      ++runs;
      MapHeader h = cartridge_header(cart);
      EXPECT_LE(std::abs(h.camera_x - prev.camera_x), 8);
      EXPECT_LE(std::abs(h.camera_y - prev.camera_y), 8);
      EXPECT_GE(h.camera_x, 0);
      EXPECT_GE(h.camera_y, 0);
      EXPECT_LE(h.camera_x, 16 * CART_MAP_W - 240);
      EXPECT_LE(h.camera_y, 16 * CART_MAP_H - 160);
      EXPECT_EQ(cart16(cart, IO_BG3HOFS), uint16_t(h.camera_x));
      EXPECT_EQ(cart16(cart, IO_BG3VOFS), uint16_t(h.camera_y));
      prev = h;
    }
  }
  cartridge_run(&cart, 40);
  ++runs;
  MapHeader h = cartridge_header(cart);
  EXPECT_GT(h.camera_x, 0);
  EXPECT_GT(h.camera_y, 0);
  // The cursor is kept on screen, inside a margin.
  EXPECT_GE(h.cursor_px_x - h.camera_x, 16);
  EXPECT_LE(h.cursor_px_x - h.camera_x, 240 - 32);
  EXPECT_GE(h.cursor_px_y - h.camera_y, 16);
  EXPECT_LE(h.cursor_px_y - h.camera_y, 160 - 32);
  // Scrolling never costs the cartridge a frame.
  EXPECT_EQ(status32(cart, offsetof(CartStatus, frames)) - frames_before, uint32_t(runs - 1 + 40));
}

TEST_F(CartridgeTest, AOnAnEmptyCellConfirmsIt) {
  walk_to(7, 6);  // plain, nobody there
  uint32_t count = status32(cart, offsetof(CartStatus, confirm_count));
  press(GBA_KEY_A);
  EXPECT_EQ(status32(cart, offsetof(CartStatus, confirm_count)), count + 1);
  EXPECT_EQ(cart8(cart, CART_STATUS_ADDR + offsetof(CartStatus, confirm_x)), 7);
  EXPECT_EQ(cart8(cart, CART_STATUS_ADDR + offsetof(CartStatus, confirm_y)), 6);
  MapHeader h = cartridge_header(cart);
  EXPECT_EQ(h.input_lock, 0);
  EXPECT_EQ(h.active_unit, 0u);
}

TEST_F(CartridgeTest, AOnAPlayerUnitSelectsItAndBAloneCancels) {
  const CartUnitDef& lord = cart_units()[0];
  walk_to(lord.x, lord.y);
  press(GBA_KEY_A);
  auto s = snapshot();
  EXPECT_EQ(s->active_unit, unit_record(lord.slot));
  EXPECT_EQ(s->state_bits & 0x3, 0x3) << "range overlay and path choice";
  EXPECT_EQ(s->input_lock, 0);
  const uint8_t* move = s->layers[MAP_LAYER_MOVEMENT];
  const uint8_t* range = s->layers[MAP_LAYER_RANGE];
  EXPECT_LT(move[lord.y * CART_MAP_W + lord.x], 0x80);
  EXPECT_LT(move[lord.y * CART_MAP_W + lord.x + 1], 0x80);
  EXPECT_GE(move[19 * CART_MAP_W + 29], 0x80) << "far corner is out of reach";
  EXPECT_GE(move[1 * CART_MAP_W + 4], 0x80) << "water cannot be entered";
  int reachable = 0, in_range = 0;
  for (int i = 0; i < CART_MAP_W * CART_MAP_H; ++i) {
    reachable += move[i] < 0x80;
    in_range += range[i] != 0;
  }
  EXPECT_GT(reachable, 10);
  EXPECT_GT(in_range, reachable) << "a sword reaches one cell past every reachable cell";
  // The squares are on BG2, and the BG2 buffer holds a 2x2 block of them.
  bool block = false;
  for (uint32_t r = 0; r < 31 && !block; ++r)
    for (uint32_t c = 0; c < 31 && !block; ++c) {
      uint16_t e = cart16(cart, CART_BG2_BUFFER_ADDR + 2 * (r * 32 + c));
      block = e == (CART_TILE_MOVE_SQUARE | (CART_PAL_MOVE << 12)) &&
              cart16(cart, CART_BG2_BUFFER_ADDR + 2 * (r * 32 + c + 1)) == e + 1 &&
              cart16(cart, CART_BG2_BUFFER_ADDR + 2 * ((r + 1) * 32 + c)) == e + 2 &&
              cart16(cart, CART_BG2_BUFFER_ADDR + 2 * ((r + 1) * 32 + c + 1)) == e + 3;
    }
  EXPECT_TRUE(block);

  // Moving the cursor with B held keeps the selection.
  press(GBA_KEY_RIGHT | GBA_KEY_B, 6, GBA_KEY_B);
  EXPECT_EQ(cartridge_header(cart).active_unit, unit_record(lord.slot));
  // B on its own cancels: no unit, no squares.
  cartridge_run(&cart, 1);
  press(GBA_KEY_B);
  s = snapshot();
  EXPECT_EQ(s->active_unit, 0u);
  EXPECT_EQ(s->state_bits & 0x3, 0);
  for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(cart16(cart, CART_BG2_BUFFER_ADDR + 2 * i), 0) << "BG2 cell " << i;
}

TEST_F(CartridgeTest, ASelectedUnitMovesToAReachableCell) {
  const CartUnitDef& lord = cart_units()[0];
  walk_to(lord.x, lord.y);
  press(GBA_KEY_A);
  walk_to(lord.x + 2, lord.y);
  press(GBA_KEY_A);
  uint32_t record = unit_record(lord.slot);
  EXPECT_EQ(cart8(cart, record + CART_UNIT_X), lord.x + 2);
  EXPECT_EQ(cart8(cart, record + CART_UNIT_Y), lord.y);
  auto s = snapshot();
  EXPECT_EQ(s->active_unit, 0u);
  bool listed = false;
  for (int k = 0; k < s->sprite_count; ++k) listed |= s->sprites[k].x == 16 * (lord.x + 2) && s->sprites[k].y == 16 * lord.y;
  EXPECT_TRUE(listed) << "its map sprite moved with it";
  EXPECT_EQ(s->layers[MAP_LAYER_1][lord.y * CART_MAP_W + lord.x + 2], cart8(cart, record + CART_UNIT_INDEX));
  EXPECT_EQ(s->layers[MAP_LAYER_1][lord.y * CART_MAP_W + lord.x], 0);
}

TEST_F(CartridgeTest, StartOpensAMenuThatLocksTheMap) {
  struct Case {
    const char* name;
    uint32_t close;
  };
  const Case cases[] = {{"closed with Start", GBA_KEY_START}, {"closed with B", GBA_KEY_B}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    press(GBA_KEY_START);
    MapHeader h = cartridge_header(cart);
    EXPECT_EQ(h.input_lock, 1);
    EXPECT_EQ(h.windows_visible, 1) << "the window block and the BG1 buffer show the menu";
    EXPECT_EQ(cart8(cart, CART_WINDOW_BLOCK_ADDR + CART_WINDOW_COUNT_OFFSET), 1);
    EXPECT_TRUE(mem_is_gba_pointer(cart32(cart, CART_WINDOW_BLOCK_ADDR)));
    // The map takes no input meanwhile.
    press(GBA_KEY_RIGHT);
    EXPECT_EQ(cartridge_header(cart).cursor_x, h.cursor_x);
    press(k.close);
    h = cartridge_header(cart);
    EXPECT_EQ(h.input_lock, 0);
    EXPECT_EQ(h.windows_visible, 0);
    EXPECT_EQ(cart8(cart, CART_WINDOW_BLOCK_ADDR + CART_WINDOW_COUNT_OFFSET), 0);
  }
}

}  // namespace
