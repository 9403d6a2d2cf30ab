// A canvas for drawing one Armory view at scale 1, its text calls recorded,
// with exact fill probes in 0xAARRGGBB.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "inventory/armory_filters.h"
#include "inventory/armory_views.h"
#include "text_log.h"

struct ViewCanvas {
  static constexpr uint32_t SENTINEL = 0x5a5a5a5a;
  int w, h;
  std::vector<uint32_t> pixels;
  ArmoryCanvas canvas{};
  TextLog log;

  ViewCanvas(int width, int height, float scale = 1.0f)
      : w(width), h(height), pixels(size_t(width) * height, SENTINEL) {
    canvas = ArmoryCanvas{UiTextContext{}, pixels.data(), width, width, height, scale};
    EXPECT_TRUE(uitext_begin(&canvas.text, pixels.data(), width, width, height));
  }
  ~ViewCanvas() { uitext_end(&canvas.text); }
  ViewCanvas(const ViewCanvas&) = delete;
  ViewCanvas& operator=(const ViewCanvas&) = delete;

  // The colour at a logical point, as the drawing code names colours.
  uint32_t at(int x, int y) const { return armory_canvas_colour(pixels[size_t(y) * w + x]); }
  // Every recorded call of this text.
  std::vector<const RecordedText*> all(const std::string& text) const {
    std::vector<const RecordedText*> out;
    for (const RecordedText& c : log.calls)
      if (c.text == text) out.push_back(&c);
    return out;
  }
};
