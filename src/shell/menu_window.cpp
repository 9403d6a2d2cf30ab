/*
 * Draws a menu bar into a pixel strip, handed to the `set_strip` callback, and runs its popups in
 * a modal SDL event loop until a command is chosen or the popups close. `shell_menu_window_update`
 * lays out the bar and allocates the strip, so clicks and key-opened menus do nothing until it has
 * run; `shell_menu_window_free` releases the strip. Open popups are drawn as layers and passed to
 * the `present` callback. The pressed bar item lives in the window so the strip can highlight it.
 * Keyboard access goes through F10 and Alt with a letter marked by '&' in a bar label.
 */
#include "shell/menu_window.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/settings.h"
#include "uitext/text.h"

namespace {

// The popup loop's longest sleep; pointer and keys wake it at once.
constexpr int TRACK_WAIT_MS = 100;

int32_t measure(const char* text, float size) { return uitext_text_width(text, size, 0); }

// Built anew on each call, so layout, drawing and hit tests always use the current scale and
// output size.
MenuView view_of(const ShellMenuWindow* mw) {
  return MenuView{&mw->menu, mw->scale, mw->output_w, mw->output_h, measure};
}

// A window coordinate, x or y, in output pixels.
int to_output(const ShellMenuWindow* mw, int units) { return static_cast<int>(std::floor(units * mw->scale)); }

// Does nothing until update has allocated the strip; otherwise repaints the whole bar with the
// pressed item highlighted.
void draw_strip(ShellMenuWindow* mw) {
  if (!mw->strip) return;
  shell_menu_draw_strip(view_of(mw), mw->bar, mw->pressed, mw->strip, mw->strip_w, mw->strip_h);
  if (mw->set_strip) mw->set_strip(mw->context, mw->strip, mw->strip_w, mw->strip_h);
}

// The open popups drawn and shown over the window's last picture.
void show(ShellMenuWindow* mw, const MenuTrack& track) {
  const MenuView view = view_of(mw);
  // The buffers sit beside the layers because each layer points into its buffer's data, which must
  // stay alive until `present` returns.
  std::vector<uint32_t> pixels[MENU_DEPTH_MAX];
  DisplayLayer layers[MENU_DEPTH_MAX] = {};
  for (int i = 0; i < track.depth; ++i) {
    const MenuRect& r = track.rect[i];
    pixels[i].assign(static_cast<size_t>(r.w) * static_cast<size_t>(r.h), 0);
    shell_menu_draw_popup(view, track.popup[i], track.hot[i], track.scroll[i], pixels[i].data(), r.w, r.h);
    layers[i] = DisplayLayer{pixels[i].data(), r.x, r.y, r.w, r.h};
  }
  // The strip is repainted only when the highlighted bar title changes, for example when the
  // pointer slides from one title to the next.
  if (mw->pressed != track.bar_item) {
    mw->pressed = track.bar_item;
    draw_strip(mw);
  }
  if (mw->present) mw->present(mw->context, layers, track.depth);
}

// Enter, keypad Enter and Space all choose; any other key returns 0 and leaves `key` unset.
int key_of(SDL_Keycode sym, MenuKey* key) {
  switch (sym) {
    case SDLK_UP:
      *key = MENU_KEY_UP;
      return 1;
    case SDLK_DOWN:
      *key = MENU_KEY_DOWN;
      return 1;
    case SDLK_LEFT:
      *key = MENU_KEY_LEFT;
      return 1;
    case SDLK_RIGHT:
      *key = MENU_KEY_RIGHT;
      return 1;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      *key = MENU_KEY_ENTER;
      return 1;
    case SDLK_ESCAPE:
      *key = MENU_KEY_ESCAPE;
      return 1;
    default:
      return 0;
  }
}

// The letter a bar label marks with '&', lower case, or 0.
int access_letter(const char* label) {
  char visible[MENU_LABEL_SIZE];
  const int at = shell_menu_visible_label(label, visible, sizeof visible);
  // A negative position means the label marks no letter. The letter is lowered so that it compares
  // equal to SDL's lower-case letter keycodes.
  return at < 0 ? 0 : std::tolower(static_cast<unsigned char>(visible[at]));
}

// The next bar item after `after` (going round; MENU_NO_ITEM: from the
// first) whose label marks `letter`, or MENU_NO_ITEM.
int access_item(const ShellMenu* menu, int letter, int after) {
  // With bar items A(s), B(x), C(s) and after=A, A only becomes `first`, then sets `passed`, and C
  // is returned. With after=C, C sets `passed` only after its own test, so the loop ends and A is
  // returned, wrapping round.
  int first = MENU_NO_ITEM, passed = after == MENU_NO_ITEM;
  for (int i = shell_menu_next_child(menu, MENU_NO_ITEM, MENU_NO_ITEM); i != MENU_NO_ITEM;
       i = shell_menu_next_child(menu, MENU_NO_ITEM, i)) {
    if (access_letter(menu->items[i].label) == letter) {
      if (passed) return i;
      if (first == MENU_NO_ITEM) first = i;
    }
    if (i == after) passed = 1;
  }
  return first;
}

struct Tracking {
  ShellMenuWindow* mw;
  MenuTrack track;
  Uint32 window_id;
  // Set by SDL_QUIT and pushed back onto the queue once the popups are gone.
  int quit;
  std::vector<SDL_Event> released;  // key-ups the game must still see
};

// One event of the popup loop: the tracking's new result.
int track_event(Tracking* t, const SDL_Event& e) {
  ShellMenuWindow* mw = t->mw;
  const MenuView view = view_of(mw);
  switch (e.type) {
    case SDL_QUIT:
      t->quit = 1;
      return MENU_TRACK_CLOSED;
    case SDL_KEYUP:
      // Stored rather than dropped, so a key pressed before the popup opened is not left held down
      // after it closes.
      t->released.push_back(e);
      return MENU_TRACK_OPEN;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != t->window_id) return MENU_TRACK_OPEN;
      // Focus loss, a resize or a close request ends tracking without a command.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_RESIZED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_CLOSE)
        return MENU_TRACK_CLOSED;
      return MENU_TRACK_OPEN;
    case SDL_MOUSEMOTION:
      if (e.motion.windowID != t->window_id) return MENU_TRACK_OPEN;
      return shell_menu_track_motion(view, mw->bar, &t->track, to_output(mw, e.motion.x), to_output(mw, e.motion.y));
    case SDL_MOUSEBUTTONDOWN:
      // A press in any other window closes the popups.
      if (e.button.windowID != t->window_id) return MENU_TRACK_CLOSED;
      return shell_menu_track_press(view, mw->bar, &t->track, to_output(mw, e.button.x), to_output(mw, e.button.y));
    case SDL_MOUSEBUTTONUP:
      if (e.button.windowID != t->window_id) return MENU_TRACK_OPEN;
      return shell_menu_track_release(view, mw->bar, &t->track, to_output(mw, e.button.x),
                                      to_output(mw, e.button.y));
    case SDL_MOUSEWHEEL: {
      if (e.wheel.windowID != t->window_id) return MENU_TRACK_OPEN;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      // Flipped wheels report inverted deltas; negating them keeps one step direction for both
      // kinds of wheel.
      const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      return shell_menu_track_wheel(view, mw->bar, &t->track, to_output(mw, x), to_output(mw, y), steps);
    }
    case SDL_KEYDOWN: {
      // Alt with a letter moves to the next item marking it, as two labels
      // may share one (State and Settings).
      if (shell_menu_key_item(&mw->menu, nullptr, e.key) != MENU_NO_ITEM && e.key.keysym.sym != SDLK_F10) {
        // Searching from the open bar item makes repeated presses step through every item sharing
        // the letter.
        const int item = access_item(&mw->menu, e.key.keysym.sym, t->track.bar_item);
        if (mw->menu.items[item].kind == MENU_ITEM_COMMAND) return mw->menu.items[item].id;
        shell_menu_track_open(view, mw->bar, &t->track, item, 1);
        return MENU_TRACK_OPEN;
      }
      MenuKey key;
      if (!key_of(e.key.keysym.sym, &key)) return MENU_TRACK_OPEN;
      return shell_menu_track_key(view, mw->bar, &t->track, key);
    }
    default:
      return MENU_TRACK_OPEN;
  }
}

// Shows a bar item's popup and tracks it until it closes: the command
// chosen, or 0.
int track_popup(ShellMenuWindow* mw, int item, int with_first_row) {
  if (mw->before_popup) mw->before_popup(mw->context, &mw->menu);
  Tracking t{mw, {}, SDL_GetWindowID(mw->window), 0, {}};
  shell_menu_track_open(view_of(mw), mw->bar, &t.track, item, with_first_row);
  show(mw, t.track);
  int result = MENU_TRACK_OPEN;
  while (result == MENU_TRACK_OPEN) {
    SDL_Event e;
    // A timeout returns 0 and the loop simply waits again.
    if (!SDL_WaitEventTimeout(&e, TRACK_WAIT_MS)) continue;
    // Tracking state is copied so that a redraw happens only when the event changed it or the
    // window was exposed.
    const MenuTrack before = t.track;
    result = track_event(&t, e);
    const int exposed = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED;
    if (result == MENU_TRACK_OPEN && (exposed || std::memcmp(&before, &t.track, sizeof before) != 0)) {
      // The callback runs again before another bar item's popup is drawn, as it did before the
      // first one.
      if (t.track.bar_item != before.bar_item && mw->before_popup) mw->before_popup(mw->context, &mw->menu);
      show(mw, t.track);
    }
  }
  // The popup goes before the command runs: a dialog it opens sits over the
  // plain picture.
  mw->pressed = MENU_NO_ITEM;
  draw_strip(mw);
  if (mw->present) mw->present(mw->context, nullptr, 0);
  // Key-ups are pushed back before the quit request, so the game sees the releases before it sees
  // the quit.
  for (SDL_Event& e : t.released) SDL_PushEvent(&e);
  if (t.quit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  // Results that are not above 0, such as a close, are reported as no command.
  return result > 0 ? result : 0;
}

// 1 when the key is bound to a GBA button or a hotkey.
int game_key(const Settings* settings, SDL_Scancode code) {
  // Without settings no key belongs to the game.
  return settings && (settings_button_mask(settings, code) || settings_hotkey_mask(settings, code));
}

}  // namespace

// Returns the bar item to open for F10 or Alt+letter, or MENU_NO_ITEM. Key-ups, auto-repeats and
// any press with Ctrl or GUI give MENU_NO_ITEM.
int shell_menu_key_item(const ShellMenu* menu, const Settings* settings, const SDL_KeyboardEvent& key) {
  if (!menu || key.type != SDL_KEYDOWN || key.repeat) return MENU_NO_ITEM;
  const uint16_t mod = key.keysym.mod;
  if (mod & (KMOD_CTRL | KMOD_GUI)) return MENU_NO_ITEM;
  const SDL_Keycode sym = key.keysym.sym;
  // F10 alone opens the first bar item unless the settings bind F10 to a button or hotkey.
  if (sym == SDLK_F10 && !(mod & (KMOD_ALT | KMOD_SHIFT)))
    return game_key(settings, SDL_SCANCODE_F10) ? MENU_NO_ITEM : shell_menu_next_child(menu, MENU_NO_ITEM, MENU_NO_ITEM);
  if (!(mod & KMOD_ALT) || sym < SDLK_a || sym > SDLK_z) return MENU_NO_ITEM;
  // An Alt held as a game key is the game's, with whatever it is pressed with.
  if (((mod & KMOD_LALT) && game_key(settings, SDL_SCANCODE_LALT)) ||
      ((mod & KMOD_RALT) && game_key(settings, SDL_SCANCODE_RALT)))
    return MENU_NO_ITEM;
  return access_item(menu, sym, MENU_NO_ITEM);
}

void shell_menu_window_init(ShellMenuWindow* mw, SDL_Window* window, int in_game) {
  if (!mw) return;
  // Zeroed first, so the strip pointer is null until update allocates the strip.
  std::memset(mw, 0, sizeof *mw);
  mw->window = window;
  mw->pressed = MENU_NO_ITEM;
  mw->scale = 1.0f;
  shell_build_menu(&mw->menu, in_game);
  // SDL's X11 driver drops a click that comes with the focus by default.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

int shell_menu_window_min_width(const ShellMenuWindow* mw) {
  if (!mw) return 0;
  // Measured at scale 1 whatever scale the window currently uses.
  return shell_menu_bar_width(MenuView{&mw->menu, 1.0f, 0, 0, measure});
}

void shell_menu_window_free(ShellMenuWindow* mw) {
  if (!mw) return;
  std::free(mw->strip);
  mw->strip = nullptr;
  mw->strip_w = mw->strip_h = 0;
}

int shell_menu_window_update(ShellMenuWindow* mw, int output_w, int output_h, float scale) {
  // The negated comparison also rejects a NaN scale.
  if (!mw || output_w <= 0 || output_h <= 0 || !(scale > 0.0f)) return 0;
  // An unchanged size and scale with a strip already made returns 0 and redraws nothing.
  if (mw->strip && output_w == mw->output_w && output_h == mw->output_h && scale == mw->scale) return 0;
  mw->output_w = output_w;
  mw->output_h = output_h;
  mw->scale = scale;
  shell_menu_bar_layout(view_of(mw), &mw->bar);
  // The strip is reallocated only when its width or the laid-out bar height changes.
  if (!mw->strip || mw->strip_w != output_w || mw->strip_h != mw->bar.strip_h) {
    auto* pixels = static_cast<uint32_t*>(
        std::malloc(static_cast<size_t>(output_w) * static_cast<size_t>(mw->bar.strip_h) * sizeof(uint32_t)));
    if (!pixels) return 0;
    std::free(mw->strip);
    mw->strip = pixels;
    mw->strip_w = output_w;
    mw->strip_h = mw->bar.strip_h;
  }
  draw_strip(mw);
  return 1;
}

int shell_menu_window_on_strip(const ShellMenuWindow* mw, int x, int y) {
  if (!mw || !mw->strip) return 0;
  const int py = to_output(mw, y);
  // `x` is tested against 0 in window units and against the right edge in output pixels.
  return x >= 0 && py >= 0 && py < mw->bar.strip_h && to_output(mw, x) < mw->output_w;
}

int shell_menu_window_click(ShellMenuWindow* mw, int x, int y) {
  if (!shell_menu_window_on_strip(mw, x, y)) return 0;
  const int item = shell_menu_bar_hit(mw->bar, to_output(mw, x), to_output(mw, y));
  if (item == MENU_NO_ITEM) return 0;
  // A command of the bar itself runs on the click.
  if (mw->menu.items[item].kind == MENU_ITEM_COMMAND) return mw->menu.items[item].id;
  return track_popup(mw, item, 0);
}

int shell_menu_window_open(ShellMenuWindow* mw, int item) {
  // Only a top-level item in range qualifies, and only after update has made the strip.
  if (!mw || !mw->strip || item < 0 || item >= mw->menu.count || mw->menu.items[item].parent != MENU_NO_ITEM)
    return 0;
  if (mw->menu.items[item].kind == MENU_ITEM_COMMAND) return mw->menu.items[item].id;
  // Passes 1 where a click on the strip passes 0.
  return track_popup(mw, item, 1);
}
