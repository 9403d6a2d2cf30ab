/*
 * Tests the Settings helpers. settings_init_defaults sets key bindings, hotkeys, flags, speed and
 * zoom sensitivity. Name lookups are checked for their fallbacks on out-of-range indices, along
 * with speed factors and scancode-to-mask lookups. The last test covers the change counter that
 * settings_toggle_extended bumps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/settings.h"

namespace {

TEST(Settings, DefaultsAreTheDocumentedOnes) {
  Settings s;
  // Filling every byte with 0x5a means any field that settings_init_defaults leaves untouched
  // shows up as a wrong value.
  std::memset(&s, 0x5a, sizeof s);
  settings_init_defaults(&s);
  const int32_t bindings[] = {29, 27, 42, 40, 79, 80, 82, 81, 22, 4};
  const int32_t hotkeys[] = {44, 62, 65, 63};
  for (int i = 0; i < GBA_BUTTON_COUNT; ++i) EXPECT_EQ(s.binding[i], bindings[i]) << i;
  for (int i = 0; i < HOTKEY_COUNT; ++i) EXPECT_EQ(s.hotkey[i], hotkeys[i]) << i;
  // For flags that are 0 or 1, a sum of 4 needs all four set.
  EXPECT_EQ(s.audio + s.vsync + s.extended + s.mouse, 4);
  EXPECT_EQ(s.filter, 0);
  EXPECT_EQ(s.speed, SPEED_4X);
  EXPECT_DOUBLE_EQ(s.zoom_sensitivity, 0.005);
  // The counter starts at zero; each toggle bumps it, as ToggleExtendedFlipsAndCounts shows.
  EXPECT_EQ(s.change_counter, 0);
}

struct NameCase {
  const char* (*lookup)(int);
  int index;
  const char* expected;
};

class SettingsNames : public testing::TestWithParam<NameCase> {};

TEST_P(SettingsNames, LookUp) {
  const NameCase& c = GetParam();
  EXPECT_STREQ(c.lookup(c.index), c.expected);
}

// Out-of-range indices fall back: buttons and hotkeys to "Unknown", speeds to the 4× name, filters
// to "Off". Filter names run up to index 11.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsNames,
    testing::Values(NameCase{settings_button_name, 0, "A"}, NameCase{settings_button_name, 3, "Start"},
                    NameCase{settings_button_name, 9, "L"}, NameCase{settings_button_name, -1, "Unknown"},
                    NameCase{settings_button_name, 10, "Unknown"},
                    NameCase{settings_hotkey_name, 0, "Speed Up"},
                    NameCase{settings_hotkey_name, 3, "Extended Renderer"},
                    NameCase{settings_hotkey_name, 4, "Unknown"}, NameCase{settings_hotkey_name, -1, "Unknown"},
                    NameCase{settings_speed_name, 0, "2\u00d7"}, NameCase{settings_speed_name, 3, "Unlimited"},
                    NameCase{settings_speed_name, 7, "4\u00d7"}, NameCase{settings_speed_name, -1, "4\u00d7"},
                    NameCase{display_filter_name, 0, "Off"}, NameCase{display_filter_name, 1, "CRT (TV Mode)"},
                    NameCase{display_filter_name, 11, "crt-easymode"},
                    NameCase{display_filter_name, 12, "Off"}, NameCase{display_filter_name, -1, "Off"}));

TEST(Settings, SpeedFactorsWithOutOfRangeAsFourTimes) {
  // Index 3, named "Unlimited", has factor 0; out-of-range indices get 4.
  const int expected[] = {2, 3, 4, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(settings_speed_factor(i), expected[i]) << i;
  EXPECT_EQ(settings_speed_factor(7), 4);
  EXPECT_EQ(settings_speed_factor(-1), 4);
}

TEST(Settings, MasksCollectEverySharedScancode) {
  Settings s;
  settings_init_defaults(&s);
  EXPECT_EQ(settings_button_mask(&s, 29), GBA_KEY_A);
  // The hotkey mask has bit i set for hotkey i, so hotkey[3] = 63 gives 0x8.
  EXPECT_EQ(settings_hotkey_mask(&s, 63), 0x8u);
  EXPECT_EQ(settings_button_mask(&s, 63), 0u);
  EXPECT_EQ(settings_hotkey_mask(&s, 29), 0u);
  s.binding[1] = 29;  // B on A's key
  // Masks OR together every button or hotkey bound to the scancode, so sharing a key gives both
  // bits. The speed-up hotkey (bit 0) and quick load give 0x5, and null settings give 0.
  EXPECT_EQ(settings_button_mask(&s, 29), GBA_KEY_A | GBA_KEY_B);
  s.hotkey[HOTKEY_QUICK_LOAD] = 44;  // shares Space with the speed-up
  EXPECT_EQ(settings_hotkey_mask(&s, 44), 0x5u);
  EXPECT_EQ(settings_button_mask(nullptr, 29), 0u);
}

TEST(Settings, ToggleExtendedFlipsAndCounts) {
  Settings s;
  settings_init_defaults(&s);
  settings_toggle_extended(&s);
  EXPECT_EQ(s.extended, 0);
  settings_toggle_extended(&s);
  EXPECT_EQ(s.extended, 1);
  // Two toggles restore the flag and add two changes.
  EXPECT_EQ(s.change_counter, 2);
  // Only inequality matters, so the counter wraps instead of overflowing.
  s.change_counter = INT32_MAX;
  settings_toggle_extended(&s);
  EXPECT_NE(s.change_counter, INT32_MAX);
  // A null Settings must be accepted without effect.
  settings_toggle_extended(nullptr);
}

}  // namespace
