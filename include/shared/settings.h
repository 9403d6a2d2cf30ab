// The record of user preferences a process works with: key bindings for the
// ten GBA buttons and the four hotkeys, four switches, the display-filter
// preset, the fast-forward speed, the wheel zoom sensitivity and a change
// counter, with the small vocabularies that belong to them.
#pragma once

#include <cstdint>

#include "shared/gba.h"

constexpr int HOTKEY_COUNT = 4;

enum Hotkey : int {
  HOTKEY_SPEED_UP = 0,
  HOTKEY_QUICK_SAVE = 1,
  HOTKEY_QUICK_LOAD = 2,
  HOTKEY_EXTENDED_RENDERER = 3,
};

enum FastForwardSpeed : int {
  SPEED_2X = 0,
  SPEED_3X = 1,
  SPEED_4X = 2,
  SPEED_UNLIMITED = 3,
};
constexpr int FAST_FORWARD_SPEED_COUNT = 4;

// Wheel zoom change per notch offered by the menu.
constexpr double ZOOM_SENSITIVITY_LOW = 0.005;
constexpr double ZOOM_SENSITIVITY_MEDIUM = 0.015;
constexpr double ZOOM_SENSITIVITY_HIGH = 0.03;

constexpr int DISPLAY_FILTER_COUNT = 12;

struct Settings {
  int32_t binding[GBA_BUTTON_COUNT];  // SDL scancode per GBA key bit 1 << i
  int32_t hotkey[HOTKEY_COUNT];       // SDL scancode per Hotkey
  int32_t audio;
  int32_t vsync;
  int32_t extended;
  int32_t mouse;
  int32_t filter;
  int32_t speed;  // FastForwardSpeed
  double zoom_sensitivity;
  // Bumped by every change made from outside the runner; only inequality
  // with the runner's last applied value matters, so wrapping is harmless.
  int32_t change_counter;
};

void settings_init_defaults(Settings* settings);
const char* settings_button_name(int index);
const char* settings_hotkey_name(int index);
uint32_t settings_button_mask(const Settings* settings, int scancode);
uint32_t settings_hotkey_mask(const Settings* settings, int scancode);
// Frames per pass while the speed-up is held; 0 means unlimited.
int settings_speed_factor(int index);
const char* settings_speed_name(int index);
const char* display_filter_name(int index);
void settings_toggle_extended(Settings* settings);
// "on" or "off", as switches are printed.
const char* settings_on_off(int value);
