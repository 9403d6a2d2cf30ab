// One Armory view drawn alone into a sentinel-filled canvas, with every text
// call recorded, for exact pixel probes and text checks.
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/armory_draw.h"
#include "inventory/armory_layout.h"
#include "text_log.h"

using ArmoryViewDrawer = void (*)(ArmoryCanvas*, const InventoryState*, const RosterSnapshot*, const ArmoryLayout*);

struct Drawn {
  static constexpr uint32_t SENTINEL = 0x5a5a5a5a;
  int32_t w, h;
  std::vector<uint32_t> pixels;
  ArmoryLayout l{};
  TextLog log;

  Drawn(ArmoryViewDrawer view, const InventoryState* state, const RosterSnapshot* roster, int32_t width, int32_t height,
        uint32_t fill = SENTINEL)
      : w(width), h(height), pixels(size_t(width) * size_t(height), fill) {
    armory_layout(state, w, h, &l);
    ArmoryCanvas canvas{UiTextContext{}, pixels.data(), w, w, h, armory_scale(state, w, h)};
    if (!uitext_begin(&canvas.text, pixels.data(), w, w, h)) return;
    view(&canvas, state, roster, &l);
    uitext_end(&canvas.text);
  }
  // The pixel at a canvas point, as 0xAARRGGBB.
  uint32_t at(int32_t x, int32_t y) const { return armory_canvas_colour(pixels[size_t(y) * size_t(w) + size_t(x)]); }
  // The text drawn with its box's left edge at (x, y), or null.
  const RecordedText* text_at(int32_t x, int32_t y) const {
    for (const RecordedText& c : log.calls)
      if (c.x == x && c.y == y) return &c;
    return nullptr;
  }
};
