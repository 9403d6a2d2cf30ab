/*
 * Holds the default key bindings and fixed name and factor tables for buttons, hotkeys,
 * fast-forward speeds and display filters. Index lookups fall back to a default entry on
 * out-of-range input. Scancode lookups return a bitmask with one bit for every slot bound to that
 * key, so one key can drive several buttons or hotkeys.
 */
#include "shared/settings.h"

#include <array>
#include <cstring>
#include <span>

namespace {

// Z, X, Backspace, Return, Right, Left, Up, Down, S, A.
constexpr std::array<int32_t, GBA_BUTTON_COUNT> DEFAULT_BINDING = {29, 27, 42, 40, 79, 80, 82, 81, 22, 4};
// Space, F5, F8, F6.
constexpr std::array<int32_t, HOTKEY_COUNT> DEFAULT_HOTKEY = {44, 62, 65, 63};

// Names follow the same index order as DEFAULT_BINDING, whose comment lists the matching keys.
constexpr std::array<const char*, GBA_BUTTON_COUNT> BUTTON_NAMES = {"A",     "B",    "Select", "Start", "Right",
                                                                    "Left",  "Up",   "Down",   "R",     "L"};
constexpr std::array<const char*, HOTKEY_COUNT> HOTKEY_NAMES = {"Speed Up", "Quick Save", "Quick Load",
                                                                "Extended Renderer"};
// A factor of 0 pairs with the last name, Unlimited.
constexpr std::array<int, FAST_FORWARD_SPEED_COUNT> SPEED_FACTORS = {2, 3, 4, 0};
constexpr std::array<const char*, FAST_FORWARD_SPEED_COUNT> SPEED_NAMES = {"2\u00d7", "3\u00d7", "4\u00d7",
                                                                           "Unlimited"};
constexpr std::array<const char*, DISPLAY_FILTER_COUNT> FILTER_NAMES = {
    "Off",           "CRT (TV Mode)",   "Scanlines", "CRT Aperture Grille", "CRT Shadow Mask", "CRT Slot Mask",
    "CRT Consumer TV", "crt-geom",      "crt-lottes", "zfast-crt",          "crt-aperture",    "crt-easymode"};

// Bit i set for every key i bound to the scancode.
uint32_t keys_mask(std::span<const int32_t> keys, int scancode) {
  uint32_t mask = 0;
  // Duplicate bindings set several bits; scancode 4 bound to slots 0 and 9 gives 0x201.
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == scancode) mask |= 1u << i;
  return mask;
}

}  // namespace

void settings_init_defaults(Settings* settings) {
  if (!settings) return;
  // Zeroing first leaves every field not set below, change_counter included, at 0.
  std::memset(settings, 0, sizeof *settings);
  for (int i = 0; i < GBA_BUTTON_COUNT; ++i) settings->binding[i] = DEFAULT_BINDING[i];
  for (int i = 0; i < HOTKEY_COUNT; ++i) settings->hotkey[i] = DEFAULT_HOTKEY[i];
  settings->audio = 1;
  settings->vsync = 1;
  settings->extended = 1;
  settings->mouse = 1;
  // Index 0 is Off in the filter name table.
  settings->filter = 0;
  settings->speed = SPEED_4X;
  settings->zoom_sensitivity = ZOOM_SENSITIVITY_LOW;
}

// Out-of-range indices, negatives included, give Unknown instead of reading past the table.
const char* settings_button_name(int index) {
  return index >= 0 && index < GBA_BUTTON_COUNT ? BUTTON_NAMES[index] : "Unknown";
}

const char* settings_hotkey_name(int index) {
  return index >= 0 && index < HOTKEY_COUNT ? HOTKEY_NAMES[index] : "Unknown";
}

uint32_t settings_button_mask(const Settings* settings, int scancode) {
  return settings ? keys_mask(settings->binding, scancode) : 0;
}

uint32_t settings_hotkey_mask(const Settings* settings, int scancode) {
  return settings ? keys_mask(settings->hotkey, scancode) : 0;
}

int settings_speed_factor(int index) {
  // Any out-of-range index gives the 4× factor, the same as the default speed.
  return index >= 0 && index < FAST_FORWARD_SPEED_COUNT ? SPEED_FACTORS[index] : SPEED_FACTORS[SPEED_4X];
}

const char* settings_speed_name(int index) {
  return index >= 0 && index < FAST_FORWARD_SPEED_COUNT ? SPEED_NAMES[index] : SPEED_NAMES[SPEED_4X];
}

const char* display_filter_name(int index) {
  // Unknown filter indices read as Off.
  return index >= 0 && index < DISPLAY_FILTER_COUNT ? FILTER_NAMES[index] : FILTER_NAMES[0];
}

void settings_toggle_extended(Settings* settings) {
  if (!settings) return;
  settings->extended = settings->extended ? 0 : 1;
  // Incremented as unsigned, so INT32_MAX wraps to INT32_MIN instead of overflowing a signed
  // value.
  settings->change_counter = static_cast<int32_t>(static_cast<uint32_t>(settings->change_counter) + 1u);
}

const char* settings_on_off(int value) { return value ? "on" : "off"; }
