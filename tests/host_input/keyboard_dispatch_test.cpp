// What each key event does to the held buttons, the hotkeys and the
// speed-up, from synthetic SDL events and the settings alone.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "host/events.h"
#include "host/keyboard.h"
#include "sdl_events.h"
#include "shared/settings.h"

namespace {

// Default keys.
constexpr int Z = SDL_SCANCODE_Z, X = SDL_SCANCODE_X, SPACE = SDL_SCANCODE_SPACE, F5 = SDL_SCANCODE_F5,
              F6 = SDL_SCANCODE_F6, F8 = SDL_SCANCODE_F8, I = SDL_SCANCODE_I, Q = SDL_SCANCODE_Q;

// MOTION stands for any event that is not a key event; REPEAT is a key-down whose SDL repeat field
// is 1, the way SDL reports auto-repeat while a key stays down.
enum Kind { DOWN, REPEAT, UP, MOTION };

// Both DOWN and REPEAT give SDL_KEYDOWN and differ only in the repeat field. MOTION ignores the
// scancode and modifiers and gives a pointer motion at (0, 0).
SDL_Event event_of(Kind kind, int scancode, uint16_t mod = KMOD_NONE) {
  if (kind == MOTION) return test_motion_event(0, 0);
  return test_key_event(kind == UP ? SDL_KEYUP : SDL_KEYDOWN, static_cast<SDL_Scancode>(scancode), mod,
                        kind == REPEAT ? 1 : 0);
}

// A binding change made for one case (-1 for none).
struct Rebind {
  // Index into settings.binding, and the scancode it gets. Only that one button's key is replaced,
  // so the default keys of every other button stay bound.
  int button = -1, button_key = 0;
  // Index into settings.hotkey and its new scancode. As with buttons, this can put a second action
  // on a key that already has one.
  int hotkey = -1, hotkey_key = 0;
};

// One row of the table: the event, the state and context before it, an optional rebind, then the
// expected route, state and one-shot flags.
struct DispatchCase {
  const char* name;
  Kind kind;
  int scancode;
  uint16_t mod;
  KeyboardState before;
  int inventory_open;
  // Zero means no quick-state file is set. With zero, F8 still holds its hotkey bit but quick_load
  // stays 0.
  int quick_state_set;
  Rebind rebind;
  // Expected.
  int32_t route;
  KeyboardState after;
  // Each of these is a one-shot report for this single event, separate from the held state in
  // after.
  int32_t toggle_extended, quick_save, quick_load, stop_mouse_walk, speedup_changed;
};

class KeyboardDispatch : public testing::TestWithParam<DispatchCase> {};

// Starts from the default settings, changes at most one button binding and one hotkey binding, and
// dispatches a single event. Each field of the resulting state is then compared on its own, so a
// failure names the field.
TEST_P(KeyboardDispatch, RoutesAndHolds) {
  const DispatchCase& c = GetParam();
  Settings settings;
  settings_init_defaults(&settings);
  if (c.rebind.button >= 0) settings.binding[c.rebind.button] = c.rebind.button_key;
  if (c.rebind.hotkey >= 0) settings.hotkey[c.rebind.hotkey] = c.rebind.hotkey_key;
  const SDL_Event e = event_of(c.kind, c.scancode, c.mod);
  const KeyOutcome k = keyboard_dispatch(&settings, keyboard_event_of(&e), c.before, c.inventory_open,
                                         c.quick_state_set);
  EXPECT_EQ(k.route, c.route);
  EXPECT_EQ(k.after.held_buttons, c.after.held_buttons);
  EXPECT_EQ(k.after.tapped_buttons, c.after.tapped_buttons);
  EXPECT_EQ(k.after.held_hotkeys, c.after.held_hotkeys);
  EXPECT_EQ(k.after.speedup_active, c.after.speedup_active);
  EXPECT_EQ(k.toggle_extended, c.toggle_extended);
  EXPECT_EQ(k.quick_save, c.quick_save);
  EXPECT_EQ(k.quick_load, c.quick_load);
  EXPECT_EQ(k.stop_mouse_walk, c.stop_mouse_walk);
  EXPECT_EQ(k.speedup_changed, c.speedup_changed);
}

// The four values are held buttons, buttons tapped in this poll, held hotkey bits and the speed-up
// flag, in the order the rows use them.
constexpr KeyboardState NOTHING{0, 0, 0, 0};
// A is held from an earlier poll, so its tapped bit is clear.
constexpr KeyboardState A_HELD{GBA_KEY_A, 0, 0, 0};
// A press sets both the held and the tapped bit. The tapped bit lets a release in the same poll
// still reach the game once, as tap_outlasts_its_release shows.
constexpr KeyboardState A_PRESSED{GBA_KEY_A, GBA_KEY_A, 0, 0};  // in this poll
constexpr KeyboardState SPEEDING{0, 0, HOTKEY_BIT_SPEED_UP, 1};
// KEY_ROUTE_KEYS is the ordinary route, used whenever no special key or open manager takes the
// event.
constexpr int KEYS = KEY_ROUTE_KEYS;

INSTANTIATE_TEST_SUITE_P(
    Events, KeyboardDispatch,
    testing::Values(
        // GBA buttons.
        DispatchCase{"button_press_holds_it", DOWN, Z, 0, NOTHING, 0, 1, {}, KEYS, A_PRESSED, 0, 0, 0, 1, 0},
        DispatchCase{"button_release_lets_go", UP, Z, 0, A_HELD, 0, 1, {}, KEYS, NOTHING, 0, 0, 0, 1, 0},
        DispatchCase{"tap_outlasts_its_release", UP, Z, 0, A_PRESSED, 0, 1, {}, KEYS, {0, GBA_KEY_A, 0, 0}, 0, 0, 0,
                     1, 0},
        DispatchCase{"button_repeat_does_not_press", REPEAT, Z, 0, NOTHING, 0, 1, {}, KEYS, NOTHING, 0, 0, 0, 1, 0},
        DispatchCase{"button_repeat_keeps_it_held", REPEAT, Z, 0, A_HELD, 0, 1, {}, KEYS, A_HELD, 0, 0, 0, 1, 0},
        DispatchCase{"release_keeps_other_buttons", UP, X, 0, {GBA_KEY_A | GBA_KEY_B, 0, 0, 0}, 0, 1, {}, KEYS,
                     A_HELD, 0, 0, 0, 1, 0},
        DispatchCase{"shift_does_not_change_the_button", DOWN, Z, KMOD_LSHIFT, NOTHING, 0, 1, {}, KEYS, A_PRESSED, 0,
                     0, 0, 1, 0},
        DispatchCase{"unbound_key_does_nothing", DOWN, Q, 0, NOTHING, 0, 1, {}, KEYS, NOTHING, 0, 0, 0, 0, 0},
        DispatchCase{"one_key_for_two_buttons", DOWN, Z, 0, NOTHING, 0, 1, {1, Z}, KEYS,
                     {GBA_KEY_A | GBA_KEY_B, GBA_KEY_A | GBA_KEY_B, 0, 0}, 0, 0, 0, 1, 0},
        // Speed-up.
        DispatchCase{"speed_up_on", DOWN, SPACE, 0, NOTHING, 0, 1, {}, KEYS, SPEEDING, 0, 0, 0, 0, 1},
        DispatchCase{"speed_up_repeat_changes_nothing", REPEAT, SPACE, 0, SPEEDING, 0, 1, {}, KEYS, SPEEDING, 0, 0,
                     0, 0, 0},
        DispatchCase{"speed_up_off", UP, SPACE, 0, SPEEDING, 0, 1, {}, KEYS, NOTHING, 0, 0, 0, 0, 1},
        DispatchCase{"button_and_speed_up_on_one_key", DOWN, Z, 0, NOTHING, 0, 1, {-1, 0, HOTKEY_SPEED_UP, Z}, KEYS,
                     {GBA_KEY_A, GBA_KEY_A, HOTKEY_BIT_SPEED_UP, 1}, 0, 0, 0, 1, 1},
        DispatchCase{"speed_up_follows_keys_let_go_elsewhere", MOTION, 0, 0, {0, 0, 0, 1}, 0, 1, {}, KEYS, NOTHING, 0,
                     0, 0, 0, 1},
        DispatchCase{"other_events_change_nothing_else", MOTION, 0, 0, A_HELD, 0, 1, {}, KEYS, A_HELD, 0, 0, 0, 0,
                     0},
        // Quick save and load.
        DispatchCase{"quick_save", DOWN, F5, 0, NOTHING, 0, 1, {}, KEYS, {0, 0, HOTKEY_BIT_QUICK_SAVE, 0}, 0, 1, 0, 0,
                     0},
        DispatchCase{"quick_save_with_ctrl", DOWN, F5, KMOD_LCTRL, NOTHING, 0, 1, {}, KEYS,
                     {0, 0, HOTKEY_BIT_QUICK_SAVE, 0}, 0, 1, 0, 0, 0},
        DispatchCase{"quick_save_once_while_held", REPEAT, F5, 0, {0, 0, HOTKEY_BIT_QUICK_SAVE, 0}, 0, 1, {}, KEYS,
                     {0, 0, HOTKEY_BIT_QUICK_SAVE, 0}, 0, 0, 0, 0, 0},
        DispatchCase{"quick_load", DOWN, F8, 0, NOTHING, 0, 1, {}, KEYS, {0, 0, HOTKEY_BIT_QUICK_LOAD, 0}, 0, 0, 1, 0,
                     0},
        DispatchCase{"quick_load_without_a_file", DOWN, F8, 0, NOTHING, 0, 0, {}, KEYS,
                     {0, 0, HOTKEY_BIT_QUICK_LOAD, 0}, 0, 0, 0, 0, 0},
        DispatchCase{"save_and_load_on_one_key", DOWN, F5, 0, NOTHING, 0, 1, {-1, 0, HOTKEY_QUICK_LOAD, F5}, KEYS,
                     {0, 0, HOTKEY_BIT_QUICK_SAVE | HOTKEY_BIT_QUICK_LOAD, 0}, 0, 1, 1, 0, 0},
        // The extended-renderer hotkey.
        DispatchCase{"extended_toggles", DOWN, F6, 0, NOTHING, 0, 1, {}, KEY_ROUTE_EXTENDED, NOTHING, 1, 0, 0, 0, 0},
        DispatchCase{"extended_repeat_is_ignored", REPEAT, F6, 0, NOTHING, 0, 1, {}, KEY_ROUTE_EXTENDED, NOTHING, 0,
                     0, 0, 0, 0},
        DispatchCase{"extended_release_is_ignored", UP, F6, 0, NOTHING, 0, 1, {}, KEY_ROUTE_EXTENDED, NOTHING, 0, 0,
                     0, 0, 0},
        DispatchCase{"extended_key_never_reaches_a_button", DOWN, F6, 0, NOTHING, 0, 1, {0, F6}, KEY_ROUTE_EXTENDED,
                     NOTHING, 1, 0, 0, 0, 0},
        DispatchCase{"extended_works_in_the_inventory_manager", DOWN, F6, 0, NOTHING, 1, 1, {}, KEY_ROUTE_EXTENDED,
                     NOTHING, 1, 0, 0, 0, 0},
        // The I key.
        DispatchCase{"i_opens_or_closes", DOWN, I, 0, NOTHING, 0, 1, {}, KEY_ROUTE_INVENTORY, NOTHING, 0, 0, 0, 0,
                     0},
        DispatchCase{"i_repeat_does_not_toggle", REPEAT, I, 0, NOTHING, 0, 1, {}, KEYS, NOTHING, 0, 0, 0, 0, 0},
        DispatchCase{"button_bound_to_i_is_never_pressed", DOWN, I, 0, NOTHING, 0, 1, {0, I}, KEY_ROUTE_INVENTORY,
                     NOTHING, 0, 0, 0, 0, 0},
        DispatchCase{"i_closes_the_inventory_manager", DOWN, I, 0, NOTHING, 1, 1, {}, KEY_ROUTE_INVENTORY, NOTHING,
                     0, 0, 0, 0, 0},
        // The open inventory manager keeps the other keys.
        DispatchCase{"no_button_while_the_manager_is_open", DOWN, Z, 0, NOTHING, 1, 1, {}, KEY_ROUTE_MANAGER,
                     NOTHING, 0, 0, 0, 0, 0},
        DispatchCase{"no_quick_save_while_the_manager_is_open", DOWN, F5, 0, NOTHING, 1, 1, {}, KEY_ROUTE_MANAGER,
                     NOTHING, 0, 0, 0, 0, 0},
        DispatchCase{"no_speed_up_while_the_manager_is_open", DOWN, SPACE, 0, NOTHING, 1, 1, {}, KEY_ROUTE_MANAGER,
                     NOTHING, 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

// Presses the ten default keys in button order, keeping each one down, then releases them in the
// same order. This shows that button i owns bit i and that no key touches another button's bit.
TEST(KeyboardDispatch, EveryDefaultButtonHoldsItsOwnBit) {
  Settings settings;
  settings_init_defaults(&settings);
  // Z, X, Backspace, Return, Right, Left, Up, Down, S, A.
  const int keys[GBA_BUTTON_COUNT] = {29, 27, 42, 40, 79, 80, 82, 81, 22, 4};
  KeyboardState held = NOTHING;
  for (int i = 0; i < GBA_BUTTON_COUNT; ++i) {
    const SDL_Event e = event_of(DOWN, keys[i]);
    held = keyboard_dispatch(&settings, keyboard_event_of(&e), held, 0, 0).after;
    // After press i, bits 0..i are set. For example, i = 2 gives (2 << 2) - 1 = 7.
    EXPECT_EQ(held.held_buttons, (2u << i) - 1) << settings_button_name(i);
  }
  for (int i = 0; i < GBA_BUTTON_COUNT; ++i) {
    const SDL_Event e = event_of(UP, keys[i]);
    held = keyboard_dispatch(&settings, keyboard_event_of(&e), held, 0, 0).after;
    // After release i, bits 0..i are cleared from the full ten-bit mask. For example, i = 2 gives
    // 0x3FF & ~7 = 0x3F8, and the last release leaves 0.
    EXPECT_EQ(held.held_buttons, 0x3FFu & ~((2u << i) - 1)) << settings_button_name(i);
  }
}

// Reuses a mouse-button event with only its type rewritten to SDL_TEXTINPUT, so the kind must
// depend on the event type alone. A null event also gives KEY_KIND_NONE.
TEST(KeyboardDispatch, OnlyKeyEventsCarryAKey) {
  SDL_Event e = test_button_event(SDL_MOUSEBUTTONDOWN, 0, 0);
  EXPECT_EQ(keyboard_event_of(&e).kind, KEY_KIND_NONE);
  e.type = SDL_TEXTINPUT;
  EXPECT_EQ(keyboard_event_of(&e).kind, KEY_KIND_NONE);
  EXPECT_EQ(keyboard_event_of(nullptr).kind, KEY_KIND_NONE);
  const SDL_Event up = event_of(UP, Z);
  EXPECT_EQ(keyboard_event_of(&up).kind, KEY_KIND_UP);
  EXPECT_EQ(keyboard_event_of(&up).scancode, Z);
}

// Steps are clamped to [-1, 1] while fractions pass through, and a flipped wheel negates the
// amount. For example, 3.5 gives 1, -7 gives -1, 0.25 stays 0.25, and a flipped -0.5 gives 0.5.
TEST(WheelSteps, OneNotchAtMostAndFlippedWheelsTurnedBack) {
  EXPECT_DOUBLE_EQ(event_wheel_steps(1.0f, SDL_MOUSEWHEEL_NORMAL), 1.0);
  EXPECT_DOUBLE_EQ(event_wheel_steps(3.5f, SDL_MOUSEWHEEL_NORMAL), 1.0);
  EXPECT_DOUBLE_EQ(event_wheel_steps(-7.0f, SDL_MOUSEWHEEL_NORMAL), -1.0);
  EXPECT_DOUBLE_EQ(event_wheel_steps(0.25f, SDL_MOUSEWHEEL_NORMAL), 0.25);
  EXPECT_DOUBLE_EQ(event_wheel_steps(1.0f, SDL_MOUSEWHEEL_FLIPPED), -1.0);
  EXPECT_DOUBLE_EQ(event_wheel_steps(-0.5f, SDL_MOUSEWHEEL_FLIPPED), 0.5);
  EXPECT_DOUBLE_EQ(event_wheel_steps(0.0f, SDL_MOUSEWHEEL_NORMAL), 0.0);
}

}  // namespace
