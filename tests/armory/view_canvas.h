// A canvas for drawing one Armory view at scale 1, its text calls recorded,
// with exact fill probes in 0xAARRGGBB; and a whole frame at any scale.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "inventory/armory.h"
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

// One whole Armory frame drawn into pixels of its own at the scale its
// canvas gets, its text calls recorded.
struct FramePixels {
  int w, h;
  std::vector<uint32_t> pixels;
  TextLog log;
  float scale;

  FramePixels(InventoryState* state, const RosterSnapshot* roster, int width, int height)
      : w(width), h(height), pixels(size_t(width) * height), scale(armory_scale(state, width, height)) {
    armory_draw(state, roster, pixels.data(), w, w, h);
  }
  FramePixels(const FramePixels&) = delete;
  FramePixels& operator=(const FramePixels&) = delete;

  // The canvas pixel where drawing puts logical coordinate v.
  int px(int32_t v) const { return static_cast<int>(static_cast<float>(v) * scale + 0.5f); }
};
