// Every text the Armory hands to the text renderer during a test, with its
// pixel box, size, colour (0xAARRGGBB, as the drawing code names it), bold
// and wrap. Installed for the life of the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inventory/armory_draw.h"

struct RecordedText {
  std::string text;
  int32_t x, y, w, h;
  float size;
  uint32_t colour;
  int32_t bold;
  int32_t wrap;
};

struct TextLog {
  std::vector<RecordedText> calls;

  TextLog() { armory_text_recorder_set(&TextLog::record, this); }
  ~TextLog() { armory_text_recorder_set(nullptr, nullptr); }
  TextLog(const TextLog&) = delete;
  TextLog& operator=(const TextLog&) = delete;

  // The first call that drew exactly this text, or null.
  const RecordedText* find(const std::string& text) const {
    for (const RecordedText& c : calls)
      if (c.text == text) return &c;
    return nullptr;
  }
  bool has(const std::string& text) const { return find(text) != nullptr; }

 private:
  static void record(void* user, const ArmoryTextCall& call) {
    // The canvas order is its own inverse: swapping back gives 0xAARRGGBB.
    static_cast<TextLog*>(user)->calls.push_back(RecordedText{call.text ? call.text : "", call.x, call.y, call.w,
                                                              call.h, call.size, armory_canvas_colour(call.colour),
                                                              call.bold, call.wrap});
  }
};
