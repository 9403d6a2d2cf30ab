#include "platform/quit_signals.h"

#include <SDL2/SDL.h>
#include <signal.h>

#include <cerrno>

namespace {

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int QUIT_SIGNAL_COUNT = sizeof QUIT_SIGNALS / sizeof QUIT_SIGNALS[0];

volatile sig_atomic_t quit_signalled = 0;
// Set once SDL's events have run: from then on a signal never ends the
// process by itself.
volatile sig_atomic_t events_started = 0;
int watched[QUIT_SIGNAL_COUNT] = {};
// SDL's own handler, which turns SIGINT and SIGTERM into a quit request at
// its next event pump. SDL puts it in place only over a default handler, so
// with this program's handler there it is called from here.
// Checked against SDL 2.26.5, Debian 12's. Relied upon: starting SDL's
// events puts one handler on SIGINT and on SIGTERM where the default
// stands, and ending them puts the default back where that handler still
// stands; the handler only marks a quit for the next event pump (so this
// handler may call it), and only for SIGINT and SIGTERM (so SIGHUP is
// handed to it as SIGTERM); it puts itself back with signal(), over this
// handler; SDL_HINT_NO_SIGNAL_HANDLERS is left unset. Another SDL may
// change any of these.
void (*sdl_handler)(int) = nullptr;
struct sigaction own_action = {};

void take_back() {
  for (int i = 0; i < QUIT_SIGNAL_COUNT; ++i)
    if (watched[i]) sigaction(QUIT_SIGNALS[i], &own_action, nullptr);
}

void on_quit_signal(int sig) {
  const int saved_errno = errno;
  quit_signalled = 1;
  const int events_running = SDL_WasInit(SDL_INIT_EVENTS) != 0;
  if (sdl_handler && events_running) {
    // A closed terminal is asked to end as SIGTERM asks.
    sdl_handler(sig == SIGHUP ? SIGTERM : sig);
    // SDL's handler puts itself back in place of this one.
    take_back();
    errno = saved_errno;
    return;
  }
  // SDL's events have run and are down again: either the run's own end is
  // under way (SDL ends before the core's deinit writes the last battery
  // save, which the signal's own end would lose) or the next event loop is
  // handed the request as it starts.
  if (events_started && !events_running) {
    errno = saved_errno;
    return;
  }
  // No event loop yet to hand the request to: the signal's own end, once
  // this handler returns.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigaction(sig, &fallback, nullptr);
  raise(sig);
  errno = saved_errno;
}

// SDL's handler, learnt from SDL itself: its events started once while the
// default stands.
void learn_sdl_handler() {
  struct sigaction before = {};
  if (sigaction(SIGTERM, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) return;
  const int own_events = !SDL_WasInit(SDL_INIT_EVENTS);
  if (own_events && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return;
  struct sigaction sdl = {};
  if (sigaction(SIGTERM, nullptr, &sdl) == 0 && sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN)
    sdl_handler = sdl.sa_handler;
  if (own_events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace

void platform_quit_signals_watch() {
  if (own_action.sa_handler == on_quit_signal) return;
  learn_sdl_handler();
  own_action.sa_handler = on_quit_signal;
  sigemptyset(&own_action.sa_mask);
  for (int sig : QUIT_SIGNALS) sigaddset(&own_action.sa_mask, sig);
  own_action.sa_flags = SA_RESTART;
  for (int i = 0; i < QUIT_SIGNAL_COUNT; ++i) {
    struct sigaction current = {};
    if (sigaction(QUIT_SIGNALS[i], nullptr, &current) != 0) continue;
    // SDL's own handler stands where SDL's events already run.
    if (current.sa_handler != SIG_DFL && current.sa_handler != sdl_handler) continue;
    watched[i] = sigaction(QUIT_SIGNALS[i], &own_action, nullptr) == 0;
  }
}

void platform_quit_signals_events_started() {
  // Only where the signals are watched: nothing else here could change.
  if (own_action.sa_handler != on_quit_signal) return;
  events_started = 1;
  if (!quit_signalled || !SDL_WasInit(SDL_INIT_EVENTS)) return;
  // Asked while no events ran: the new loop ends as SDL's own handler would
  // have made it end.
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return;
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

int platform_quit_signalled() { return quit_signalled; }
