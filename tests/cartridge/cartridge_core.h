// The test cartridge running on the real core, read through the project's
// own memory view the way the runner builds it.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "cartridge_layout.h"
#include "game/memory.h"
#include "game/profile.h"
#include "game/snapshot.h"
#include "platform/mgba.h"
#include "shared.h"

inline std::string cartridge_path(bool thornwake) {
  return std::string(VANTORIN_BINARY_DIR) + (thornwake ? "/test-cartridge-thornwake.gba" : "/test-cartridge.gba");
}

inline void cartridge_silent_log(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}

struct CartridgeCore {
  struct mCore* core = nullptr;
  std::vector<uint32_t> video;
  MemoryView view{};
  ByteReader reader{};
  ByteWriter writer{};
  const GameProfile* profile = nullptr;
};


inline int cartridge_open(CartridgeCore* c, const std::string& path) {
  static struct mLogger silent = {cartridge_silent_log, nullptr};
  mLogSetDefaultLogger(&silent);
  struct VFile* file = VFileOpen(path.c_str(), MGBA_OPEN_READ);
  if (!file) return 0;
  struct mCore* core = mCoreFindVF(file);
  if (!core || !core->init(core)) {
    file->close(file);
    return 0;
  }
  mCoreInitConfig(core, nullptr);
  if (!core->loadROM(core, file)) {
    file->close(file);
    mCoreConfigDeinit(&core->config);
    core->deinit(core);
    return 0;
  }
  c->video.assign(GBA_SCREEN_W * GBA_SCREEN_H, 0);
  core->setVideoBuffer(core, reinterpret_cast<color_t*>(c->video.data()), GBA_SCREEN_W);
  core->reset(core);
  c->core = core;
  mem_view_init(&c->view, core, mem_core_read8);
  const uint32_t bases[] = {0x02000000, 0x03000000, 0x05000000, 0x06000000, 0x07000000, 0x08000000};
  for (uint32_t base : bases) {
    size_t size = 0;
    void* block = mCoreGetMemoryBlock(core, base, &size);
    if (block && size) mem_view_add_region(&c->view, base, block, size);
  }
  c->reader = ByteReader{&c->view, mem_view_read8};
  c->writer = ByteWriter{core, mem_core_write8};
  c->profile = profile_select(&c->reader);
  return 1;
}

inline void cartridge_close(CartridgeCore* c) {
  if (c->core) {
    mCoreConfigDeinit(&c->core->config);
    c->core->deinit(c->core);
  }
  *c = CartridgeCore{};
}

inline void cartridge_run(CartridgeCore* c, int frames, uint32_t keys = 0) {
  for (int i = 0; i < frames; ++i) {
    c->core->setKeys(c->core, keys);
    c->core->runFrame(c->core);
  }
}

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
