#include "shell/key_capture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "shell/modal.h"
#include "uitext/text.h"

namespace {

constexpr const char* CAPTURE_TITLE = "Keyboard binding";
constexpr const char* CAPTURE_TEXT = "Press a key to assign it.\nEscape cancels without changes.";
constexpr int CAPTURE_W = 400;
constexpr int CAPTURE_H = 140;
// Below and to the right of the owner's corner, as a dialog opens.
constexpr int CAPTURE_OFFSET_X = 60;
constexpr int CAPTURE_OFFSET_Y = 80;
constexpr int TEXT_X = 20;
constexpr int TEXT_Y = 20;
constexpr int TEXT_W = 340;
constexpr int TEXT_H = 65;
constexpr float TEXT_SIZE = 15.0f;
constexpr uint32_t CAPTURE_BACKGROUND = 0xffffffffu;
constexpr uint32_t CAPTURE_INK = 0xff000000u;

// The keys a binding may use: those a standard keyboard's dialog reports
// with a fixed meaning. Modifiers alone count; lock, print and pause keys
// and the media keys do not.
constexpr auto BINDABLE = [] {
  std::array<uint16_t, 98> codes{};
  size_t n = 0;
  for (uint16_t c = 4; c <= 29; ++c) codes[n++] = c;    // A to Z
  for (uint16_t c = 30; c <= 39; ++c) codes[n++] = c;   // 1 to 9, 0
  for (uint16_t c : {40, 42, 43, 44, 45, 46, 47, 48, 49, 51, 52, 53, 54, 55, 56, 57}) codes[n++] = c;
  for (uint16_t c = 58; c <= 69; ++c) codes[n++] = c;   // F1 to F12
  for (uint16_t c : {73, 74, 75, 76, 77, 78, 79, 80, 81, 82}) codes[n++] = c;
  for (uint16_t c = 84; c <= 99; ++c) codes[n++] = c;   // keypad / * - + Enter, 1 to 9, 0, .
  for (uint16_t c = 224; c <= 231; ++c) codes[n++] = c; // Ctrl, Shift, Alt, GUI, left and right
  return codes;
}();
static_assert(BINDABLE[97] == 231, "every bindable key is listed");

struct Capture {
  SDL_Window* window;
  uint32_t window_id;
  std::vector<uint32_t> pixels;
  int scancode;
};

void draw(Capture* c) {
  std::fill(c->pixels.begin(), c->pixels.end(), CAPTURE_BACKGROUND);
  UiTextContext text{};
  if (uitext_begin(&text, c->pixels.data(), CAPTURE_W, CAPTURE_W, CAPTURE_H)) {
    uitext_draw(&text, TEXT_X, TEXT_Y, TEXT_W, TEXT_H, CAPTURE_TEXT, TEXT_SIZE, CAPTURE_INK, 0, 1);
    uitext_end(&text);
  }
  SDL_Surface* target = SDL_GetWindowSurface(c->window);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(c->pixels.data(), CAPTURE_W, CAPTURE_H, 32,
                                                           CAPTURE_W * 4, SDL_PIXELFORMAT_ABGR8888);
  if (target && source) {
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(c->window);
  }
  SDL_FreeSurface(source);
}

int capture_event(void* context, const SDL_Event* e) {
  Capture* c = static_cast<Capture*>(context);
  if (e->type == SDL_KEYDOWN) {
    const int code = e->key.keysym.scancode;
    if (code == SDL_SCANCODE_ESCAPE) return 0;
    if (!shell_capture_accepts(code)) return 1;
    c->scancode = code;
    return 0;
  }
  // A click on the frozen owner gives it the focus, where keys are dropped:
  // the capture is raised again and takes the keyboard back.
  if (e->type == SDL_WINDOWEVENT && e->window.windowID != c->window_id &&
      e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
    SDL_RaiseWindow(c->window);
    SDL_SetWindowInputFocus(c->window);
    return 1;
  }
  if (e->type == SDL_WINDOWEVENT && e->window.windowID == c->window_id) {
    switch (e->window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        return 0;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        draw(c);
        break;
      default:
        break;
    }
  }
  return 1;
}

}  // namespace

int shell_capture_accepts(int scancode) {
  return std::find(BINDABLE.begin(), BINDABLE.end(), scancode) != BINDABLE.end();
}

int shell_capture_key(SDL_Window* owner) {
  ShellModal modal;
  shell_modal_begin(&modal, owner);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (owner) {
    SDL_GetWindowPosition(owner, &x, &y);
    x += CAPTURE_OFFSET_X;
    y += CAPTURE_OFFSET_Y;
  }
  Capture c{};
  c.window = SDL_CreateWindow(CAPTURE_TITLE, x, y, CAPTURE_W, CAPTURE_H, SDL_WINDOW_SHOWN | SDL_WINDOW_SKIP_TASKBAR);
  if (!c.window) return 0;
  c.window_id = SDL_GetWindowID(c.window);
  c.pixels.assign(static_cast<size_t>(CAPTURE_W) * CAPTURE_H, CAPTURE_BACKGROUND);
  // Drawn first: SDL's X11 driver makes the window's surface on first use
  // and may create the X window anew then, which would lose the modal
  // hint, the raise and the focus given to the old one.
  draw(&c);
  // Not every video driver knows modal windows; the loop keeps the owner
  // still either way.
  if (owner) SDL_SetWindowModalFor(c.window, owner);
  SDL_RaiseWindow(c.window);
  // Keys must reach this window wherever the pointer is, with or without a
  // window manager to hand it the focus.
  SDL_SetWindowInputFocus(c.window);
  while (shell_modal_turn(&modal, capture_event, &c)) {
  }
  if (modal.quit) c.scancode = 0;
  SDL_DestroyWindow(c.window);
  shell_modal_end(&modal);
  return c.scancode;
}
