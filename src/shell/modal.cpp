#include "shell/modal.h"

#include <SDL2/SDL.h>


#include "display/display.h"
#include "platform/quit_signals.h"

namespace {

// Long enough to leave the processor to others, short enough that a key
// press or the chooser's end is seen at once.
constexpr Uint32 MODAL_TURN_MS = 10;

// The window an input event is aimed at, or 0 for none; -1 for events that
// are not keyboard or mouse input.
int64_t input_window(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    default:
      return -1;
  }
}

int modal_wait_turn(void* context) { return shell_modal_turn(static_cast<ShellModal*>(context), nullptr, nullptr); }

// Runs a dialog's wait with SDL's events (and so its SIGTERM and SIGINT
// handling) available, whoever asked.
template <typename Show>
void with_modal(SDL_Window* owner, Show show) {
  const int own_events = !SDL_WasInit(SDL_INIT_EVENTS) && SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  if (own_events) platform_quit_signals_events_started();
  ShellModal modal;
  shell_modal_begin(&modal, owner);
  show(&modal);
  shell_modal_end(&modal);
  // A quit request must outlive the box: SDL's events then stay up, so that
  // it stays queued for the caller and for a game that starts after all.
  if (own_events && !modal.quit) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace

void shell_show_box(SDL_Window* owner, PlatformBoxIcon icon, const char* title, const char* text) {
  if (shell_quit_asked()) {
    platform_tell_unboxed(title, text);
    return;
  }
  with_modal(owner, [&](ShellModal* modal) {
    platform_desktop()->show_box(owner, icon, title, text, modal_wait_turn, modal);
  });
}

PlatformPickResult shell_pick_file(const PlatformPickRequest& request, char** path) {
  PlatformPickResult result = PLATFORM_PICK_FAILED;
  with_modal(request.owner, [&](ShellModal* modal) {
    result = platform_desktop()->pick_file(&request, modal_wait_turn, modal, path);
  });
  return result;
}

int shell_ask(SDL_Window* owner, const char* title, const char* text) {
  // Nobody is left to answer: a No.
  if (shell_quit_asked()) return 0;
  int answer = 0;
  with_modal(owner, [&](ShellModal* modal) {
    answer = platform_desktop()->ask(owner, title, text, modal_wait_turn, modal);
  });
  return answer;
}

int shell_quit_waiting() {
  return SDL_WasInit(SDL_INIT_EVENTS) && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

int shell_quit_asked() { return platform_quit_signalled(); }

void shell_modal_begin(ShellModal* modal, SDL_Window* owner) {
  modal->owner = owner;
  modal->owner_id = owner ? SDL_GetWindowID(owner) : 0;
  modal->quit = 0;
}

int shell_modal_turn(ShellModal* modal, ShellModalHandler handler, void* context) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Delay(MODAL_TURN_MS);
    return 1;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      modal->quit = 1;
      return 0;
    }
    // The window stands still, but its own picture shows where a window
    // that covered it (the closed chooser) went away, and at its own size
    // in a window resized meanwhile.
    if (modal->owner && e.type == SDL_WINDOWEVENT && e.window.windowID == modal->owner_id &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      display_present_layers(display_of_window(modal->owner), nullptr, 0);
    const int64_t target = input_window(e);
    // The owner is disabled while a dialog is up.
    if (modal->owner && target == modal->owner_id) continue;
    if (handler && !handler(context, &e)) return 0;
  }
  SDL_Delay(MODAL_TURN_MS);
  return 1;
}

void shell_modal_end(ShellModal* modal) {
  if (modal->owner) {
    SDL_RaiseWindow(modal->owner);
    // A dialog window that had the focus is gone; the keyboard must not be
    // left without a window.
    SDL_SetWindowInputFocus(modal->owner);
  }
  if (modal->quit) {
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    quit.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&quit);
  }
}
