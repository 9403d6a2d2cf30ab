/*
 * Builds SDL_Event values for tests from a zeroed event. Each function fills only the member its
 * type uses and derives the pressed or released state from the type. test_key_event finds the key
 * code for a scancode and passes it to test_keycode_event. test_event_in_window then sets windowID
 * on whichever member the type selects.
 */
#include "sdl_events.h"

SDL_Event test_key_event(Uint32 type, SDL_Scancode scancode, Uint16 mod, int repeat) {
  return test_keycode_event(type, SDL_GetKeyFromScancode(scancode), scancode, mod, repeat);
}

SDL_Event test_keycode_event(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, int repeat) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = static_cast<Uint8>(repeat);
  // SDL_SCANCODE_UNKNOWN asks for the scancode that the current keymap gives this key code.
  e.key.keysym.scancode = scancode == SDL_SCANCODE_UNKNOWN ? SDL_GetScancodeFromKey(sym) : scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event test_button_event(Uint32 type, int x, int y, Uint8 button, int clicks) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = static_cast<Uint8>(clicks);
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event test_motion_event(int x, int y, Uint32 held) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.state = held;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event test_wheel_event(float precise_y, Uint32 direction) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // The integer y truncates toward zero, so 0.5 gives 0 and -1.7 gives -1, while preciseY keeps
  // the fraction.
  e.wheel.y = static_cast<Sint32>(precise_y);
  e.wheel.preciseY = precise_y;
  e.wheel.direction = direction;
  return e;
}

SDL_Event test_event_in_window(SDL_Event e, Uint32 window_id) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: e.key.windowID = window_id; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: e.button.windowID = window_id; break;
    case SDL_MOUSEMOTION: e.motion.windowID = window_id; break;
    case SDL_MOUSEWHEEL: e.wheel.windowID = window_id; break;
    case SDL_WINDOWEVENT: e.window.windowID = window_id; break;
    case SDL_DROPFILE: e.drop.windowID = window_id; break;
    case SDL_TEXTINPUT: e.text.windowID = window_id; break;
    // Events of any other type come back unchanged.
    default: break;
  }
  return e;
}
