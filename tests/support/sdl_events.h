// The SDL events a test pushes as a user's keys and mouse would make them,
// built in one place so that every test fills in the same fields.
#pragma once

#include <SDL2/SDL.h>

// A key press or release (SDL_KEYDOWN, SDL_KEYUP), its key code the one the
// scancode has in the current layout.
SDL_Event test_key_event(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, int repeat = 0);
// A key press or release with this key code, on this scancode; by default
// the scancode the current layout gives the key code. A shifted key ('+' on
// the '=' key) or a key pushed before SDL's keymap exists names both.
SDL_Event test_keycode_event(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN,
                             Uint16 mod = KMOD_NONE, int repeat = 0);
// A button press or release (SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) at
// window point (x, y).
SDL_Event test_button_event(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, int clicks = 1);
// The pointer moved to (x, y) with these buttons held (SDL_BUTTON_LMASK ...).
SDL_Event test_motion_event(int x, int y, Uint32 held = 0);
// A wheel turn of precise_y steps (positive away from the user).
SDL_Event test_wheel_event(float precise_y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL);
// The event addressed to window `window_id`, in the member its type uses
// (key, button, motion, wheel, window, drop or text events).
SDL_Event test_event_in_window(SDL_Event e, Uint32 window_id);
