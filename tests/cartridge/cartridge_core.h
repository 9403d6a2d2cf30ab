// The test cartridge running on the real core, read through the project's
// own memory view the way the runner builds it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cartridge_layout.h"
#include "game/memory.h"
#include "game/profile.h"
#include "game/snapshot.h"
#include "platform/mgba.h"
#include "shared/gba.h"
#include "test_core.h"

inline std::string cartridge_path(bool thornwake) {
  return std::string(VANTORIN_BINARY_DIR) + (thornwake ? "/test-cartridge-thornwake.gba" : "/test-cartridge.gba");
}

struct CartridgeCore {
  struct mCore* core = nullptr;
  std::vector<uint32_t> video;
  MemoryView view{};
  ByteReader reader{};
  ByteWriter writer{};
  const GameProfile* profile = nullptr;
};

inline int cartridge_open(CartridgeCore* c, const std::string& path) {
  c->video.assign(GBA_SCREEN_W * GBA_SCREEN_H, 0);
  c->core = test_core_create(VFileOpen(path.c_str(), MGBA_OPEN_READ), nullptr, c->video.data());
  if (!c->core) {
    *c = CartridgeCore{};
    return 0;
  }
  mem_view_init_core(&c->view, c->core);
  c->reader = ByteReader{&c->view, mem_view_read8};
  c->writer = ByteWriter{c->core, mem_core_write8};
  c->profile = profile_select(&c->reader);
  return 1;
}

inline void cartridge_close(CartridgeCore* c) {
  test_core_destroy(c->core);
  *c = CartridgeCore{};
}

inline void cartridge_run(CartridgeCore* c, int frames, uint32_t keys = 0) { test_core_frames(c->core, frames, keys); }

inline uint8_t cart8(const CartridgeCore& c, uint32_t a) { return c.reader.read8(c.reader.context, a); }
inline uint16_t cart16(const CartridgeCore& c, uint32_t a) { return mem_read16(&c.reader, a); }
inline uint32_t cart32(const CartridgeCore& c, uint32_t a) { return mem_read32(&c.reader, a); }

// Runs the cartridge until its map is up (it says so in its status record).
inline int cartridge_boot(CartridgeCore* c) {
  for (int frame = 0; frame < 60; ++frame) {
    cartridge_run(c, 1);
    if (cart32(*c, CART_STATUS_ADDR) == CART_STATUS_MAGIC) return 1;
  }
  return 0;
}

inline MapHeader cartridge_header(const CartridgeCore& c) {
  MapHeader h{};
  EXPECT_TRUE(snap_read_map_header(&c.reader, c.profile, &h));
  return h;
}

// A fixture over the base cartridge, booted to its map.
class CartridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cartridge_open(&cart, cartridge_path(false))) << "build the test-cartridge target first";
    ASSERT_TRUE(cartridge_boot(&cart));
  }
  void TearDown() override { cartridge_close(&cart); }

  std::unique_ptr<MapSnapshot> snapshot() {
    auto s = std::make_unique<MapSnapshot>();
    EXPECT_TRUE(snap_read_tactical_map(&cart.reader, cart.profile, s.get()));
    return s;
  }
  // One press for a frame, then the keys released (or `after` held) for
  // `settle` frames.
  void press(uint32_t keys, int settle = 8, uint32_t after = 0) {
    cartridge_run(&cart, 1, keys);
    cartridge_run(&cart, settle, after);
  }
  // Walks the cursor to (x, y) with single presses, as the mouse path does.
  void walk_to(int x, int y) {
    for (int guard = 0; guard < 200; ++guard) {
      MapHeader h = cartridge_header(cart);
      if (h.cursor_x == x && h.cursor_y == y) return;
      uint32_t key = h.cursor_x < x ? GBA_KEY_RIGHT
                     : h.cursor_x > x ? GBA_KEY_LEFT
                     : h.cursor_y < y ? GBA_KEY_DOWN
                                      : GBA_KEY_UP;
      press(key, 4);
    }
    ADD_FAILURE() << "cursor never reached " << x << "," << y;
  }

  CartridgeCore cart;
};
